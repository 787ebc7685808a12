#pragma once
// What the status bar's progress meter was asked to show, for tests: a
// console has no status bar, so the calls are recorded.
#include <string>
#include <vector>

namespace sim::acad {

struct ProgressCall {
  enum Kind { kShow, kPosition, kRestore } kind;
  std::wstring label;  // kShow
  int first = 0;       // kShow: the range's start; kPosition: the position
  int last = 0;        // kShow: the range's end
};
// The calls since the last take, oldest first.
std::vector<ProgressCall> takeProgressCalls();
// Whether a meter is shown now.
bool progressMeterShown();

}  // namespace sim::acad
