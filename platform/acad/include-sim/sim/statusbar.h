#pragma once
// What the status bar's progress meter was asked to show, for tests: a
// console has no status bar, so the calls are recorded.
#include <string>
#include <vector>

#include "acexport.h"

namespace sim::acad {

struct ProgressCall {
  enum Kind { kShow, kPosition, kRestore } kind;
  std::wstring label;  // kShow
  int first = 0;       // kShow: the range's start; kPosition: the position
  int last = 0;        // kShow: the range's end
};
// The calls since the last take, oldest first.
CB_ACAD_API std::vector<ProgressCall> takeProgressCalls();
// Whether a meter is shown now.
CB_ACAD_API bool progressMeterShown();

}  // namespace sim::acad
