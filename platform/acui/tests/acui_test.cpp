/*
 * Checks that InitAcUiDLL raises the call count and that a reset clears it.
 */
#include <gtest/gtest.h>

#include "acui.h"
#include "sim/acui.h"

namespace {

TEST(AcUi, InitialisationIsRecorded) {
  sim::acui::reset();
  EXPECT_EQ(sim::acui::initCount(), 0);
  InitAcUiDLL();
  EXPECT_EQ(sim::acui::initCount(), 1);
  sim::acui::reset();
}

}  // namespace
