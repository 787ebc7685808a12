#pragma once
// One run of the console: the typed lines, the commands they start, the
// answers they give to prompts, message boxes and file dialogs, and the
// first failing line that ends a script.
#include <sim/host.h>

#include <memory>
#include <optional>
#include <string>

#include "lines.h"
#include "output.h"

namespace cadconsole {

class Session : public sim::acad::InputSource {
 public:
  // A script stops at its first failing line; the keyboard asks again.
  Session(std::unique_ptr<LineReader> reader, bool script, CommandLineOutput& output);
  ~Session() override;

  // Runs commands until the input ends, QUIT, or a failing line. The exit status.
  int run();

  std::optional<std::wstring> nextLine(const std::wstring& prompt) override;
  void answerRefused(const std::wstring& message) override;
  // The next line for a message box or a file dialog whose text was already
  // shown; nullopt when the input ended or the run is stopping.
  std::optional<std::wstring> readAnswer();

  // A host command cannot take the answer just given: shows the message and
  // lets it ask again. A script ends there.
  void refuseAnswer(const std::wstring& message);

  // Ends the run with status 1, naming the line read last. With keepGoing the
  // failure is reported and the script goes on; the status is still 1.
  void fail(const std::wstring& message);
  void setKeepGoing(bool keepGoing) { mKeepGoing = keepGoing; }
  bool failed() const { return mAnyFailed; }
  bool stopping() const { return mFailed || mQuit; }
  void requestQuit() { mQuit = true; }
  bool scriptMode() const { return mScript; }

  // Set while SETVAR runs for a variable typed by its name.
  const std::wstring& directSysVar() const { return mDirectSysVar; }

 private:
  std::optional<std::wstring> readCommand();
  std::optional<std::wstring> readInput();
  // Runs a command as typed; queued says it came from ads_queueexpr.
  void runTyped(const std::wstring& typed, bool queued);
  void runQueuedExpressions();
  void checkOpenObjects(const std::wstring& command);

  std::unique_ptr<LineReader> mReader;
  bool mScript;
  CommandLineOutput& mOutput;
  bool mFailed = false;     // the run stops
  bool mAnyFailed = false;  // some line failed
  bool mKeepGoing = false;
  bool mQuit = false;
  bool mRefused = false;
  bool mCancelShown = false;  // the running command's cancel was shown at its prompt
  std::wstring mRefusal;
  std::wstring mDirectSysVar;
  std::wstring mLastAnswer;
  std::wstring mLastCommand;  // what Enter at "Command:" runs again
};

// The running session; null outside a run.
Session* session();

}  // namespace cadconsole
