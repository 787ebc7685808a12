/*
 * Checks simulated windows, message boxes and file dialogs. A window lives from createWindow to
 * DestroyWindow, after which its handle must be refused, and an observer can be told of its end.
 * Message boxes go to the driver installed with setDriver; ScriptedDriver answers from queues
 * filled beforehand and keeps the requests for the tests to inspect.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <windows.h>

#include "sim/ui.h"
#include "sim/win32.h"

namespace {

TEST(Windows, LiveUntilDestroyedAndNeverReused) {
  const HWND a = sim::win32::createWindow(), b = sim::win32::createWindow();
  EXPECT_NE(a, b);
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(b), 0xFFFFFFFFu);  // passes through a 32-bit field
  EXPECT_TRUE(IsWindow(a) && IsWindow(b));
  EXPECT_FALSE(IsWindow(nullptr));

  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_TRUE(DestroyWindow(b));  // not in front: the front stays
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_EQ(GetForegroundWindow(), nullptr);

  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(SetForegroundWindow(a));
  // Cleared so that the code read below must come from the refused call.
  SetLastError(0);
  EXPECT_FALSE(DestroyWindow(a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  const HWND c = sim::win32::createWindow();
  // Both earlier windows are gone by now, yet the new one must not get either handle.
  EXPECT_TRUE(c != a && c != b);
  EXPECT_TRUE(DestroyWindow(c));
}

// Kept outside the test because the observer captures nothing and so cannot reach a local
// variable.
std::vector<HWND> gDestroyed;

TEST(Windows, TheObserverHearsOfEachDestroyedWindow) {
  gDestroyed.clear();
  sim::win32::setWindowDestroyedObserver([](HWND wnd) {
    EXPECT_FALSE(IsWindow(wnd));  // told once it is gone
    gDestroyed.push_back(wnd);
  });
  const HWND a = sim::win32::createWindow();
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_FALSE(DestroyWindow(a));  // nothing destroyed: nothing told
  // Removed before the last window is destroyed, so that window must not appear in the list. This
  // also keeps the observer out of later tests.
  sim::win32::setWindowDestroyedObserver(nullptr);
  EXPECT_TRUE(DestroyWindow(sim::win32::createWindow()));
  EXPECT_EQ(gDestroyed, std::vector<HWND>{a});
}

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override { sim::ui::setDriver(&ui); }
  // The driver was installed by address, so it has to be withdrawn before the fixture and its ui
  // member are destroyed.
  void TearDown() override { sim::ui::setDriver(nullptr); }
  // The framework builds a new fixture for each test, so queued answers and recorded boxes do not
  // carry over.
  sim::ui::ScriptedDriver ui;
};

TEST_F(MessageBoxes, TheDriverAnswersWhatIsShown) {
  const HWND owner = sim::win32::createWindow();
  // This answer is used up by the first box; the MB_OK box gets IDOK without one.
  ui.pushAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(owner, L"Replace?", L"Cellbridge", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(nullptr, nullptr, nullptr, MB_OK), IDOK);
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[0].owner, owner);
  EXPECT_EQ(ui.boxes()[0].text, L"Replace?");
  EXPECT_EQ(ui.boxes()[0].caption, L"Cellbridge");
  EXPECT_EQ(ui.boxes()[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(ui.boxes()[1].owner, nullptr);
  EXPECT_EQ(ui.boxes()[1].text, L"");
  EXPECT_EQ(ui.boxes()[1].caption, L"Error");  // Windows' caption for NULL
  DestroyWindow(owner);
}

TEST_F(MessageBoxes, RefusedBoxesReturnZero) {
  const HWND dead = sim::win32::createWindow();
  DestroyWindow(dead);
  const struct {
    HWND owner;
    UINT type;
    DWORD error;
  } cases[] = {
      {dead, MB_OK, ERROR_INVALID_WINDOW_HANDLE},
      {nullptr, 0x07, ERROR_INVALID_MSGBOX_STYLE},
      {nullptr, 0x0F, ERROR_INVALID_MSGBOX_STYLE},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(MessageBoxW(c.owner, L"x", nullptr, c.type), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Refused boxes must not reach the driver at all.
  EXPECT_TRUE(ui.boxes().empty());
  // With no driver installed, a valid box returns 0 too.
  sim::ui::setDriver(nullptr);
  EXPECT_EQ(MessageBoxW(nullptr, L"nobody answers", nullptr, MB_YESNO), 0);
}

TEST(ScriptedDriver, FileDialogsTakeTheirOwnQueue) {
  sim::ui::ScriptedDriver ui;
  ui.pushFile(L"C:\\Data\\Sizes.xlsx");
  // An empty optional scripts a cancelled dialog, the same result an exhausted queue gives.
  ui.pushFile(std::nullopt);
  const sim::ui::FileDialogRequest request{true, L"Select workbook", L"xlsx", L"", L"*.xlsx", L"", 0};
  EXPECT_EQ(ui.fileDialog(request), L"C:\\Data\\Sizes.xlsx");
  EXPECT_EQ(ui.fileDialog(request), std::nullopt);
  EXPECT_EQ(ui.fileDialog(request), std::nullopt);  // exhausted: cancelled
  // The request made after the queue ran out is recorded as well.
  ASSERT_EQ(ui.fileRequests().size(), 3u);
  EXPECT_EQ(ui.fileRequests()[0].title, L"Select workbook");
}

}  // namespace
