// The status bar's progress meter, as modules drive it.
#include <gtest/gtest.h>

#include "aced.h"
#include "sim/host.h"
#include "sim/statusbar.h"

namespace {

TEST(StatusBar, MeterShownMovedAndRestored) {
  // The reset comes first so that calls recorded by earlier tests do not enter the count below.
  sim::acad::resetHost();
  EXPECT_EQ(acedSetStatusBarProgressMeterPos(1), -1) << "no meter yet";
  EXPECT_EQ(acedSetStatusBarProgressMeter(L"Reading Excel data ...", 0, 10), 0);
  EXPECT_TRUE(sim::acad::progressMeterShown());
  EXPECT_EQ(acedSetStatusBarProgressMeterPos(3), 0);
  acedRestoreStatusBar();
  EXPECT_FALSE(sim::acad::progressMeterShown());
  EXPECT_EQ(acedSetStatusBarProgressMeter(L"backwards", 5, 4), -1);

  const auto calls = sim::acad::takeProgressCalls();
  // Five calls were made but three are recorded: the position set without a meter and the range
  // from 5 to 4 were refused and leave no trace.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, sim::acad::ProgressCall::kShow);
  EXPECT_EQ(calls[0].label, L"Reading Excel data ...");
  EXPECT_EQ(calls[0].last, 10);
  // A position call carries its value in first.
  EXPECT_EQ(calls[1].first, 3);
  EXPECT_EQ(calls[2].kind, sim::acad::ProgressCall::kRestore);
  // Taking the calls empties the record.
  EXPECT_TRUE(sim::acad::takeProgressCalls().empty());
  sim::acad::resetHost();
}

}  // namespace
