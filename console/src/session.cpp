#include "session.h"

#include <accmd.h>
#include <aced.h>
#include <sim/win32.h>

#include <cstdio>
#include <cwctype>

#include "excel_directives.h"
#include "help_command.h"

namespace cadconsole {

namespace {

Session* gSession = nullptr;

std::wstring trim(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::iswspace(s[b])) ++b;
  while (e > b && std::iswspace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::wstring upper(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towupper(c));
  return s;
}

bool isComment(const std::wstring& line) {
  std::wstring t = trim(line);
  return !t.empty() && t[0] == L';';
}

// A line that acts on a modal dialog (ui_driver.cpp): its first word.
bool isDialogLine(const std::wstring& line) {
  const std::wstring t = upper(trim(line));
  const std::wstring verb = t.substr(0, t.find_first_of(L" \t"));
  for (const wchar_t* v : {L"CLICK", L"SELECT", L"CHECK", L"TYPE", L"PICKROW", L"SHOW", L"CANCEL"})
    if (verb == v) return true;
  return false;
}

// A line "^C" is Esc: it cancels the prompt it answers, and with it the command.
bool isEscape(const std::wstring& line) { return upper(trim(line)) == L"^C"; }

std::wstring stripPrefixes(const std::wstring& typed) {
  size_t i = 0;
  while (i < typed.size() && (typed[i] == L'_' || typed[i] == L'.')) ++i;
  return typed.substr(i);
}

// The name in `(command "NAME")`, the only expression the console evaluates.
std::optional<std::wstring> queuedCommandName(const std::wstring& expression) {
  std::wstring e = trim(expression);
  if (e.size() < 2 || e.front() != L'(' || e.back() != L')') return std::nullopt;
  e = trim(e.substr(1, e.size() - 2));
  const std::wstring word = L"command";
  if (e.size() <= word.size() || upper(e.substr(0, word.size())) != upper(word) ||
      !std::iswspace(e[word.size()]))
    return std::nullopt;
  std::wstring arg = trim(e.substr(word.size()));
  if (arg.size() < 3 || arg.front() != L'"' || arg.back() != L'"') return std::nullopt;
  std::wstring name = arg.substr(1, arg.size() - 2);
  if (name.find_first_of(L"\" \t") != std::wstring::npos) return std::nullopt;
  return name;
}

// Message lines joined into one, for the one-line report on stderr.
std::wstring oneLine(const std::wstring& text) {
  std::wstring out, line;
  auto flushLine = [&] {
    std::wstring t = trim(line);
    if (!t.empty()) out += (out.empty() ? L"" : L" ") + t;
    line.clear();
  };
  for (wchar_t c : text) {
    if (c == L'\n' || c == L'\r')
      flushLine();
    else
      line += c;
  }
  flushLine();
  return out;
}

// The last line the command line shows of what was written since start (a
// command that failed saying so only through what it called).
std::wstring lastLineSince(size_t start) {
  const std::wstring& text = sim::acad::commandLineText();
  if (start > text.size()) start = 0;
  std::wstring written = text.substr(start);
  size_t end = written.find_last_not_of(L" \t\r\n");
  if (end == std::wstring::npos) return std::wstring();
  written.erase(end + 1);
  size_t begin = written.find_last_of(L"\r\n");
  return trim(begin == std::wstring::npos ? written : written.substr(begin + 1));
}

}  // namespace

Session* session() { return gSession; }

Session::Session(std::unique_ptr<LineReader> reader, bool script, CommandLineOutput& output)
    : mReader(std::move(reader)), mScript(script), mOutput(output) {
  gSession = this;
  sim::acad::setInputSource(this);
}

Session::~Session() {
  sim::acad::setInputSource(nullptr);
  gSession = nullptr;
}

int Session::run() {
  // What the modules loaded at start queued runs first, as the host is idle.
  runQueuedExpressions();
  while (!stopping()) {
    auto typed = readCommand();
    if (!typed) break;
    if (isExcelDirective(*typed)) {
      // Played at the spreadsheet program: no command runs. At the keyboard one simply types again.
      if (auto refused = runExcelDirective(*typed); refused && mScript) fail(*refused);
    } else {
      mLastCommand = *typed;
      runTyped(*typed, false);
      if (!stopping()) checkOpenObjects(*typed);
    }
    if (!stopping()) runQueuedExpressions();
  }
  return mAnyFailed ? 1 : 0;
}

std::optional<std::wstring> Session::readCommand() {
  for (;;) {
    if (!mScript) sim::acad::commandLineWrite(L"\nCommand: ");
    auto raw = mReader->read(mScript ? std::string() : mOutput.takePrompt());
    if (!raw) {
      mOutput.noInput();
      // Ctrl-D at the keyboard is QUIT, which asks about unsaved changes.
      if (!mScript && !mReader->ended()) {
        sim::acad::commandLineWrite(L"QUIT");
        return std::wstring(L"QUIT");
      }
      return std::nullopt;
    }
    std::wstring line = trim(sim::win32::fromUtf8(*raw));
    // Enter (or Space) at the keyboard repeats the last command, as the host does.
    if (line.empty() && !mScript && !mLastCommand.empty()) return mLastCommand;
    // Esc at "Command:" has nothing to cancel.
    if (line.empty() || line[0] == L';' || isEscape(line)) continue;
    // A script shows the prompt only for the lines it runs.
    if (mScript) sim::acad::commandLineWrite(L"\nCommand: ");
    sim::acad::commandLineEcho(line);
    // "?" at "Command:" lists the commands.
    if (line != L"?") return line;
    helpListsNext();
    return std::wstring(L"HELP");
  }
}

std::optional<std::wstring> Session::nextLine(const std::wstring&) {
  auto line = readInput();
  // Esc shows at the prompt it cancels: the command may go on (a dialog's
  // pick cancelled brings the dialog back).
  if (!line) {
    sim::acad::commandLineWrite(L"\n*Cancel*");
    mCancelShown = true;
  }
  return line;
}

std::optional<std::wstring> Session::readAnswer() { return readInput(); }

std::optional<std::wstring> Session::readInput() {
  if (stopping()) return std::nullopt;
  if (mRefused) {
    mRefused = false;
    if (mScript) {
      fail(mRefusal);
      return std::nullopt;
    }
  }
  std::wstring line;
  for (;;) {
    const std::wstring prompt = mOutput.currentLine();
    const std::optional<std::string> raw = mReader->read(mScript ? std::string() : mOutput.takePrompt());
    if (!raw) {
      mOutput.noInput();
      return std::nullopt;
    }
    line = sim::win32::fromUtf8(*raw);
    if (mScript && isComment(line)) continue;
    if (const std::wstring typed = trim(line); isExcelDirective(typed)) {
      // The user turns to the spreadsheet program while a prompt or a box
      // waits (to select the cells a dialog will ask it for), then comes back
      // to the same prompt.
      sim::acad::commandLineEcho(line);
      if (auto refused = runExcelDirective(typed); refused && mScript) {
        fail(*refused);
        return std::nullopt;
      }
      sim::acad::commandLineWrite(L"\n" + prompt);
      continue;
    }
    break;
  }
  mLastAnswer = std::move(line);
  if (isEscape(mLastAnswer)) return std::nullopt;
  return mLastAnswer;
}

void Session::answerRefused(const std::wstring& message) {
  mRefused = true;
  mRefusal = oneLine(message);
  if (mRefusal.empty()) mRefusal = L"The prompt cannot take \"" + mLastAnswer + L"\".";
}

void Session::refuseAnswer(const std::wstring& message) {
  sim::acad::commandLineWrite(message);
  answerRefused(message);
}

void Session::fail(const std::wstring& message) {
  if (mFailed) return;
  mAnyFailed = true;
  if (!mKeepGoing || !mScript) mFailed = true;
  mOutput.flush();
  std::string text = sim::win32::toUtf8(message);
  if (mScript)
    std::fprintf(stderr, "cadconsole: %s:%d: %s\n", mReader->name().c_str(), mReader->lineNumber(), text.c_str());
  else
    std::fprintf(stderr, "cadconsole: %s\n", text.c_str());
  std::fflush(stderr);
}

void Session::runTyped(const std::wstring& typed, bool queued) {
  mRefused = false;
  mCancelShown = false;
  std::wstring bare = stripPrefixes(typed);
  sim::acad::CommandOutcome outcome;
  const size_t start = sim::acad::commandLineText().size();
  const sim::acad::SysVarInfo* var = nullptr;
  // A system variable's name runs SETVAR for it, unless a command has that name.
  if (!bare.empty() && !acedRegCmds->lookupLocalCmd(bare.c_str()) && !acedRegCmds->lookupGlobalCmd(bare.c_str()))
    var = sim::acad::findSysVar(bare);
  if (var) {
    mDirectSysVar = var->name;
    outcome = sim::acad::runCommand(L"SETVAR");
    mDirectSysVar.clear();
  } else {
    outcome = sim::acad::runCommand(typed);
  }
  // Cancelled without a prompt that showed it (an answer too long for its buffer).
  if (outcome == sim::acad::CommandOutcome::kCancelled && !mCancelShown) sim::acad::commandLineWrite(L"\n*Cancel*");
  // A refused answer that no prompt asked again for (one too long for its
  // prompt cancels the command) still stops a script at its line.
  if (mRefused && mScript) fail(mRefusal);
  // A host command that failed fails its line, with what it said.
  if (outcome == sim::acad::CommandOutcome::kFailed && !queued && mScript && !stopping()) {
    std::wstring message = oneLine(sim::acad::failureMessage());
    if (message.empty()) message = lastLineSince(start);
    fail(message.empty() ? L"The command " + upper(typed) + L" failed." : message);
  }
  if (outcome == sim::acad::CommandOutcome::kUnknown && isDialogLine(typed)) {
    // Meant for a dialog that is not (or no longer) open: never a command.
    sim::acad::commandLineWrite(L"\nNo dialog is open for \"" + trim(typed) + L"\".");
    if (!queued && mScript) fail(L"No dialog is open for \"" + trim(typed) + L"\".");
  } else if (outcome == sim::acad::CommandOutcome::kUnknown) {
    std::wstring name = upper(typed);
    sim::acad::commandLineWrite(L"\nUnknown command \"" + name + L"\".  Type HELP for the commands.");
    // At the keyboard one simply types again.
    if (!queued && mScript) fail(L"Unknown command \"" + name + L"\".");
  }
}

void Session::runQueuedExpressions() {
  // A command that queues itself again must not hold the console forever.
  for (int round = 0; round < 100 && !stopping(); ++round) {
    auto expressions = sim::acad::takeQueuedExpressions();
    if (expressions.empty()) return;
    for (const auto& expression : expressions) {
      if (stopping()) return;
      auto name = queuedCommandName(expression);
      if (!name) {
        sim::acad::commandLineWrite(L"\n; error: expression not understood: " + expression);
        continue;
      }
      sim::acad::commandLineWrite(L"\nCommand: " + *name);
      runTyped(*name, true);
      if (!stopping()) checkOpenObjects(*name);
    }
  }
}

void Session::checkOpenObjects(const std::wstring& command) {
#ifdef CB_TEST_BUILD
  auto open = sim::acad::openObjects();
  if (open.empty()) return;
  std::wstring list;
  for (const auto& o : open) {
    ACHAR handle[20] = {};
    o.handle.getIntoAsciiBuffer(handle, 20);
    list += (list.empty() ? L"" : L", ") + std::wstring(handle) + L" " + o.className + L" (" +
            (o.writer ? std::wstring(L"write") : std::to_wstring(o.readers) + L" read") + L")";
  }
  fail(L"objects left open after " + upper(command) + L": " + list);
#else
  (void)command;
#endif
}

}  // namespace cadconsole
