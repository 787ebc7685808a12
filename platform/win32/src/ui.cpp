/*
 * Holds the process's current user-interface driver and a scripted one that answers from queues
 * filled beforehand. Each request is recorded before it is answered, so it is kept even when no
 * answer is left.
 */
#include "sim/ui.h"

#include <algorithm>
#include <atomic>

namespace sim::ui {

namespace {
std::atomic<UiDriver*> gDriver{nullptr};
}

UiDriver::~UiDriver() = default;

void setDriver(UiDriver* driver) { gDriver = driver; }
UiDriver* driver() { return gDriver; }

int ScriptedDriver::messageBox(const MessageBoxRequest& request) {
  mBoxes.push_back(request);
  if ((request.type & MB_TYPEMASK) == MB_OK) return IDOK;
  if (mAnswers.empty()) return IDCANCEL;
  const int answer = mAnswers.front();
  mAnswers.pop_front();
  return answer;
}

std::optional<std::wstring> ScriptedDriver::fileDialog(const FileDialogRequest& request) {
  mFileRequests.push_back(request);
  if (mFiles.empty()) return std::nullopt;
  auto answer = std::move(mFiles.front());
  mFiles.pop_front();
  return answer;
}

bool ScriptedDriver::dialogInput(HWND dialog) {
  if (std::find(mSeen.begin(), mSeen.end(), dialog) == mSeen.end()) {
    mSeen.push_back(dialog);
    mDialogs.push_back(describeDialog(dialog));
  }
  // The first refused line sets mRefused, and from then on no further line is performed, whichever
  // dialog asks. False tells the caller that input is over.
  if (mRefused || mDialogLines.empty()) return false;
  const std::wstring line = std::move(mDialogLines.front());
  mDialogLines.pop_front();
  if (auto refusal = performDialogLine(dialog, line)) {
    mDialogErrors.push_back(*refusal);
    mRefused = true;
    return false;
  }
  return true;
}

}  // namespace sim::ui
