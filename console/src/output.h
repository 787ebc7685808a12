#pragma once
// The command line on stdout, byte for byte in UTF-8. In interactive mode the
// text after the last line break is held back: it is the prompt, and the line
// editor shows it itself while the user types.
#include <string>

namespace cadconsole {

class CommandLineOutput {
 public:
  explicit CommandLineOutput(bool holdPrompt) : mHoldPrompt(holdPrompt) {}

  void write(const std::wstring& text);
  // The held prompt, now taken by the line editor (and not written).
  std::string takePrompt();
  // No line came for the prompt taken (end of input): the cursor still stands after it.
  void noInput() { mAfterInput = false; mEndsWithNewline = false; }
  // Writes what is held and flushes stdout.
  void flush();
  // Ends the output with a line break unless it already ends with one.
  void finish();
  // What was written since the last line break: the prompt an input answers.
  const std::wstring& currentLine() const { return mLine; }

 private:
  bool mHoldPrompt;
  std::string mHeld;
  std::wstring mLine;
  bool mEndsWithNewline = true;
  bool mStarted = false;
  bool mAfterInput = false;  // the terminal's cursor already stands on a new line
};

}  // namespace cadconsole
