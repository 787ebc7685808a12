/*
 * Checks message boxes and the link between window handles and CWnd objects on a simulated
 * desktop. A scripted driver takes the place of the user: a test queues answers, opens boxes, then
 * inspects the recorded owner, caption, text and style. The window tests follow a handle and its
 * CWnd through attaching, detaching and destruction from either side. Driver, application name and
 * main window are global, so the fixture resets them around each message box test.
 */
#include <gtest/gtest.h>

#include "afxwin.h"
#include "sim/mfc.h"
#include "sim/ui.h"
#include "sim/win32.h"

namespace {

// A new window of the host, attached to wnd when given.
HWND newWindow(CWnd* wnd = nullptr) {
  const HWND h = sim::win32::createWindow();
  if (wnd) wnd->Attach(h);
  return h;
}

// The driver is set by pointer to a member of the fixture, so TearDown has to unset it before the
// fixture is destroyed.
class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::mfc::reset();
    sim::ui::setDriver(&ui);
  }
  void TearDown() override {
    sim::ui::setDriver(nullptr);
    sim::mfc::reset();
  }
  sim::ui::ScriptedDriver ui;
};

TEST_F(MessageBoxes, OkOnlyBoxIsAcknowledgedWithoutTakingAnAnswer) {
  CMDIFrameWnd frame;
  const HWND main = newWindow(&frame);
  sim::mfc::setMainWindow(&frame);
  // Queued to show that it is not used: a box with only an OK button returns IDOK and leaves the
  // answer waiting.
  ui.pushAnswer(IDNO);
  EXPECT_EQ(AfxMessageBox(L"Links updated."), IDOK);
  EXPECT_EQ(ui.pendingAnswers(), 1u);
  ASSERT_EQ(ui.boxes().size(), 1u);
  const auto& box = ui.boxes()[0];
  EXPECT_EQ(box.owner, main);
  EXPECT_EQ(box.text, L"Links updated.");
  EXPECT_EQ(box.caption, L"AutoCAD");
  EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);  // MFC's default icon
}

TEST_F(MessageBoxes, QuestionsTakeTheQueueThenCancel) {
  sim::mfc::setAppName(L"cadconsole");
  ui.pushAnswer(IDNO);
  ui.pushAnswer(IDYES);
  EXPECT_EQ(AfxMessageBox(L"Overwrite?", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox(L"Really?", MB_YESNO | MB_ICONWARNING), IDYES);
  // Both answers were taken in the order they were queued, so this box finds none left.
  EXPECT_EQ(AfxMessageBox(L"Retry?", MB_RETRYCANCEL), IDCANCEL);  // queue exhausted
  ASSERT_EQ(ui.boxes().size(), 3u);
  EXPECT_EQ(ui.boxes()[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(ui.boxes()[1].type, MB_YESNO | MB_ICONWARNING);  // an icon given is kept
  // No icon is added for this button set, unlike the yes/no and OK boxes.
  EXPECT_EQ(ui.boxes()[2].type, MB_RETRYCANCEL);
  EXPECT_EQ(ui.boxes()[0].caption, L"cadconsole");
  EXPECT_EQ(ui.boxes()[0].owner, nullptr);  // no main window
}

TEST_F(MessageBoxes, OwnerAndCaption) {
  CFrameWnd wnd;
  const HWND h = newWindow(&wnd);
  // One answer is enough for three boxes, since only the first offers a choice.
  ui.pushAnswer(IDOK);
  EXPECT_EQ(wnd.MessageBox(L"From the frame", nullptr, MB_OKCANCEL), IDOK);
  EXPECT_EQ(MessageBoxW(h, L"Raw", nullptr, MB_OK), IDOK);
  EXPECT_EQ(MessageBox(nullptr, L"Alias", L"Title", MB_ICONSTOP), IDOK);
  ASSERT_EQ(ui.boxes().size(), 3u);
  EXPECT_EQ(ui.boxes()[0].owner, h);
  EXPECT_EQ(ui.boxes()[0].caption, L"AutoCAD");
  EXPECT_EQ(ui.boxes()[0].type, MB_OKCANCEL);  // only AfxMessageBox adds icons
  EXPECT_EQ(ui.boxes()[1].caption, L"Error");  // Windows' caption for NULL
  EXPECT_EQ(ui.boxes()[2].caption, L"Title");
}

TEST_F(MessageBoxes, FailuresReturnZero) {
  // Creates and destroys a real window, so the handle was valid once but no longer is.
  const HWND dead = newWindow();
  DestroyWindow(dead);
  EXPECT_EQ(MessageBoxW(dead, L"x", nullptr, MB_OK), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // The value 0x0F names no known set of buttons.
  EXPECT_EQ(MessageBoxW(nullptr, L"x", nullptr, 0x0F), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MSGBOX_STYLE));
  EXPECT_TRUE(ui.boxes().empty());
  sim::ui::setDriver(nullptr);
  // With no driver set, a question returns 0, which is none of the button ids; callers must not
  // take it for an answer.
  EXPECT_EQ(AfxMessageBox(L"nobody answers", MB_YESNO), 0);
}

TEST(Windows, HandlesAndTheirCWnd) {
  sim::mfc::reset();
  // Declared outside the block so that the handle can still be tested after its CWnd is gone.
  HWND h;
  {
    CWnd wnd;
    h = newWindow(&wnd);
    EXPECT_EQ(wnd.GetSafeHwnd(), h);
    EXPECT_EQ(static_cast<HWND>(wnd), h);
    EXPECT_EQ(CWnd::FromHandle(h), &wnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), &wnd);
    CWnd other;
    // A window has at most one permanent CWnd, so the second attach fails and the first stays in
    // place.
    EXPECT_FALSE(other.Attach(h));  // already has its CWnd
    EXPECT_TRUE(SetForegroundWindow(h));
    EXPECT_EQ(GetForegroundWindow(), h);
  }
  // Destroying the CWnd destroyed its window.
  EXPECT_FALSE(IsWindow(h));
  // Destroying the foreground window also clears the foreground; no stale handle remains.
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_FALSE(SetForegroundWindow(h));
  EXPECT_EQ(CWnd::FromHandle(h), nullptr);

  // A handle without a CWnd gets a temporary one, owned by the window.
  const HWND bare = newWindow();
  CWnd* temporary = CWnd::FromHandle(bare);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->m_hWnd, bare);
  // Asking again returns the same temporary object, but the permanent lookup below does not count
  // it.
  EXPECT_EQ(CWnd::FromHandle(bare), temporary);
  EXPECT_EQ(CWnd::FromHandlePermanent(bare), nullptr);
  CWnd permanent;
  EXPECT_TRUE(permanent.Attach(bare));  // replaces the temporary
  EXPECT_EQ(CWnd::FromHandle(bare), &permanent);
  EXPECT_EQ(permanent.Detach(), bare);
  EXPECT_EQ(permanent.m_hWnd, nullptr);
  EXPECT_TRUE(IsWindow(bare));  // detached, not destroyed
  // Since Detach gave up ownership, the window has to be destroyed by hand; a second attempt
  // reports failure.
  EXPECT_TRUE(DestroyWindow(bare));
  EXPECT_FALSE(DestroyWindow(bare));
}

// The opposite direction to the test above: the window goes first and the CWnd outlives it. Its
// m_hWnd must be cleared, or its later DestroyWindow call would act on a dead handle.
TEST(Windows, DestroyingTheWindowLeavesItsCWndWithout) {
  CFrameWnd frame;
  const HWND h = newWindow(&frame);
  const HWND bare = newWindow();
  ASSERT_NE(CWnd::FromHandle(bare), nullptr);  // a temporary, gone with its window
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_TRUE(DestroyWindow(bare));
  EXPECT_EQ(frame.m_hWnd, nullptr);
  EXPECT_FALSE(frame.DestroyWindow());
  EXPECT_EQ(CWnd::FromHandle(h), nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  EXPECT_EQ(CWnd::FromHandle(bare), nullptr);
  CWnd late;
  EXPECT_FALSE(late.Attach(h));  // a dead window takes no CWnd
}

}  // namespace
