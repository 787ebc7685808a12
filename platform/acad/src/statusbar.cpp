// The status bar's progress meter, recorded.
#include "sim/statusbar.h"

#include "aced.h"
#include "hoststate.h"

namespace {
struct Meter {
  std::vector<sim::acad::ProgressCall> calls;
  bool shown = false;
  int first = 0, last = 0;
};
// Built on first use and shared by every function here, so calls recorded by one are seen by the
// next.
Meter& meter() {
  static Meter m;
  return m;
}
}  // namespace

int acedSetStatusBarProgressMeter(const ACHAR* label, int minPos, int maxPos) {
  // A reversed range is refused before any state changes, so it leaves no record; equal ends are
  // accepted.
  if (maxPos < minPos) return -1;
  Meter& m = meter();
  m.shown = true;
  m.first = minPos;
  m.last = maxPos;
  m.calls.push_back({sim::acad::ProgressCall::kShow, label ? label : L"", minPos, maxPos});
  return 0;
}

int acedSetStatusBarProgressMeterPos(int pos) {
  Meter& m = meter();
  // A position counts only between a show and a restore; otherwise it fails unrecorded.
  if (!m.shown) return -1;
  m.calls.push_back({sim::acad::ProgressCall::kPosition, {}, pos, 0});
  return 0;
}

void acedRestoreStatusBar() {
  Meter& m = meter();
  m.shown = false;
  m.calls.push_back({sim::acad::ProgressCall::kRestore, {}, 0, 0});
}

namespace sim::acad {
std::vector<ProgressCall> takeProgressCalls() {
  // Swapping with an empty list hands over the record and clears it in one step; the shown flag
  // stays as it was.
  std::vector<ProgressCall> taken;
  taken.swap(meter().calls);
  return taken;
}
bool progressMeterShown() { return meter().shown; }
void detail::resetStatusBar() { meter() = Meter(); }
}  // namespace sim::acad
