/*
 * Holds the process-wide driver pointer, without owning it, and a driver that records each request
 * before answering from its queues in order.
 */
#include "sim/ui.h"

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
  // A box with only OK uses up no queued answer; for the others an empty queue means IDCANCEL.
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

}  // namespace sim::ui
