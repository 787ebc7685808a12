// winresrc.h, the header resource scripts include, spells each constant as
// the C++ headers do: this file is built with -Werror, so a constant defined
// otherwise there is a redefinition that fails the build.
#include <gtest/gtest.h>

#include "windows.h"
#include "commctrl.h"
#include "winresrc.h"

TEST(ResourceScriptHeader, DefinesWhatTheCppHeadersDefine) {
  EXPECT_EQ(WS_CHILD | WS_VISIBLE, 0x50000000L);
  EXPECT_EQ(LVS_REPORT, 0x0001);
  EXPECT_EQ(IDCANCEL, 2);
}
