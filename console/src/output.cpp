#include "output.h"

#include <sim/win32.h>

#include <cstdio>

namespace cadconsole {

namespace {

void put(const std::string& bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace

void CommandLineOutput::write(const std::wstring& text) {
  if (text.empty()) return;
  const size_t lineBreak = text.rfind(L'\n');
  mLine = lineBreak == std::wstring::npos ? mLine + text : text.substr(lineBreak + 1);
  std::string bytes = sim::win32::toUtf8(text);
  // The first line starts at the top, and what follows typed input starts on
  // the line the terminal already gave it.
  if (mAfterInput || !mStarted) {
    mAfterInput = false;
    mStarted = true;
    if (bytes[0] == '\n') bytes.erase(0, 1);
    if (bytes.empty()) return;
  }
  mEndsWithNewline = bytes.back() == '\n';
  if (!mHoldPrompt) {
    put(bytes);
    return;
  }
  size_t lastBreak = bytes.rfind('\n');
  if (lastBreak == std::string::npos) {
    mHeld += bytes;
    return;
  }
  put(mHeld);
  put(bytes.substr(0, lastBreak + 1));
  mHeld = bytes.substr(lastBreak + 1);
  std::fflush(stdout);
}

std::string CommandLineOutput::takePrompt() {
  std::fflush(stdout);
  std::string prompt;
  prompt.swap(mHeld);
  // What the user types ends the line on the terminal.
  mEndsWithNewline = true;
  mAfterInput = mHoldPrompt;
  return prompt;
}

void CommandLineOutput::flush() {
  put(mHeld);
  mHeld.clear();
  std::fflush(stdout);
}

void CommandLineOutput::finish() {
  flush();
  if (!mEndsWithNewline) {
    put("\n");
    mEndsWithNewline = true;
  }
  std::fflush(stdout);
}

}  // namespace cadconsole
