/*
 * Exercises simulated windows from bare handles up to a small window manager, then message boxes
 * and file dialogs. Windows of the test class share one procedure, which logs creation and
 * destruction messages to a global list, so tests can compare their exact order. The fixture
 * clears that list and registers the class when it is absent. The dialog tests install a scripted
 * driver that answers from queues and keeps what it was asked. Handles, classes and the message
 * queue outlast a test, so tests destroy the windows they create.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "sim/ui.h"
#include "sim/win32.h"

namespace {

TEST(Windows, LiveUntilDestroyedAndNeverReused) {
  const HWND a = sim::win32::createWindow(), b = sim::win32::createWindow();
  EXPECT_NE(a, b);
  // The handle must survive being stored in 32 bits and widened again.
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(b), 0xFFFFFFFFu);  // passes through a 32-bit field
  EXPECT_TRUE(IsWindow(a) && IsWindow(b));
  EXPECT_FALSE(IsWindow(nullptr));

  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_TRUE(DestroyWindow(b));  // not in front: the front stays
  EXPECT_EQ(GetForegroundWindow(), a);
  // Destroying the foreground window leaves none in front, and no other window is promoted.
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_EQ(GetForegroundWindow(), nullptr);

  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(SetForegroundWindow(a));
  SetLastError(0);
  // A second destroy fails with an error instead of being ignored, so a stale handle is noticed.
  EXPECT_FALSE(DestroyWindow(a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // A new window gets neither of the old values, so a handle kept too long cannot come to mean
  // another window.
  const HWND c = sim::win32::createWindow();
  EXPECT_TRUE(c != a && c != b);
  EXPECT_TRUE(DestroyWindow(c));
}

// The observer captures nothing, so what it hears is collected in this global.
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
  sim::win32::setWindowDestroyedObserver(nullptr);
  // This window is destroyed after the observer was removed, so the list below must still hold
  // only a.
  EXPECT_TRUE(DestroyWindow(sim::win32::createWindow()));
  EXPECT_EQ(gDestroyed, std::vector<HWND>{a});
}

// What the windows of the test class were told, in order: "name message".
std::vector<std::wstring> gTold;

// Logs the four creation and destruction messages. A window named "refused" turns down its own
// creation, and WM_USER answers twice its wParam, so a test can tell that a message really arrived
// here.
LRESULT CALLBACK toldProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  wchar_t name[32] = {};
  // Asks the default procedure directly. GetWindowText would send WM_GETTEXT back to this
  // procedure, which would ask again without end.
  DefWindowProcW(wnd, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(name));
  const wchar_t* what = msg == WM_NCCREATE    ? L"nccreate"
                        : msg == WM_CREATE    ? L"create"
                        : msg == WM_DESTROY   ? L"destroy"
                        : msg == WM_NCDESTROY ? L"ncdestroy"
                                              : nullptr;
  // The window has no stored name yet at this point, so it is taken from the creation data. The
  // default procedure must run as well, because it stores the name that later messages look up.
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    LRESULT r = DefWindowProcW(wnd, msg, wParam, lParam);  // takes the name
    gTold.push_back(std::wstring(cs->lpszName) + L" nccreate " + std::to_wstring(cs->cx) + L"x" +
                    std::to_wstring(cs->cy));
    return r;
  }
  if (what) gTold.push_back(std::wstring(name) + L" " + what);
  // Answering -1 to WM_CREATE makes CreateWindowEx destroy the window and return NULL.
  if (msg == WM_CREATE && std::wstring(name) == L"refused") return -1;
  if (msg == WM_USER) return static_cast<LRESULT>(wParam * 2);
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

class WindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    gTold.clear();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = toldProc;
    // Room for two eight-byte values, at offsets 0 and 8. WindowLongsAndSubclassing relies on
    // offset 8 being the last that fits.
    wc.cbWndExtra = 16;
    wc.lpszClassName = L"TestTold";
    // The class stays registered from one test to the next, and registering it twice would fail. A
    // lookup that finds nothing must leave wc as filled in above, since it is then used to
    // register.
    if (!GetClassInfoExW(nullptr, L"TestTold", &wc)) {
      ASSERT_TRUE(RegisterClassExW(&wc));
    }
  }
  // Asks for the class in lower case, so each window made here also depends on the lookup ignoring
  // case. A parent makes the window a child unless WS_POPUP is given, in which case the parent
  // becomes its owner. For a child the menu argument carries the control's id.
  static HWND make(const wchar_t* name, HWND parent = nullptr, DWORD style = 0, int id = 0) {
    return CreateWindowExW(0, L"testtold", name, style | (parent && !(style & WS_POPUP) ? WS_CHILD : 0), 1, 2, 30, 40,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
};

TEST_F(WindowManager, ClassesAreFoundWithoutRegardToCase) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = toldProc;
  wc.lpszClassName = L"TESTTOLD";
  SetLastError(0);
  // The name differs from the registered one only in case, and still counts as taken.
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(GetClassInfoExW(nullptr, L"button", &info));
  EXPECT_STREQ(info.lpszClassName, L"Button");
  EXPECT_TRUE(GetClassInfoExW(nullptr, WC_DIALOG, &info));
  EXPECT_EQ(info.cbWndExtra, DLGWINDOWEXTRA);
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));

  HWND w = make(L"w");
  wchar_t name[32];
  // Returns the length without the terminator, and the spelling used at registration, not the one
  // the window was created with.
  EXPECT_EQ(GetClassNameW(w, name, 32), 8);
  EXPECT_STREQ(name, L"TestTold");
  EXPECT_FALSE(UnregisterClassW(L"TestTold", nullptr));  // it has a window
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  EXPECT_FALSE(UnregisterClassW(L"Edit", nullptr));  // predefined
  DestroyWindow(w);
  // Works now that the window is gone. The next test's SetUp finds the class missing and registers
  // it again.
  EXPECT_TRUE(UnregisterClassW(L"testTOLD", nullptr));
  EXPECT_FALSE(GetClassInfoExW(nullptr, L"TestTold", &info));
}

TEST_F(WindowManager, CreationAndDestructionTellTheWindowsInOrder) {
  HWND parent = make(L"parent");
  HWND a = make(L"a", parent, 0, 11), b = make(L"b", parent, 0, 12);
  // An owned popup is tied to the parent's lifetime but is not among its children, so the GW_CHILD
  // chain below ends at b.
  HWND owned = make(L"owned", parent, WS_POPUP);
  EXPECT_EQ(make(L"refused", parent), nullptr);  // WM_CREATE answered -1
  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
  EXPECT_EQ(GetParent(a), parent);
  EXPECT_EQ(GetParent(owned), parent);  // a popup's parent is its owner
  EXPECT_EQ(GetParent(parent), nullptr);
  EXPECT_TRUE(IsChild(parent, a));
  EXPECT_FALSE(IsChild(parent, owned));
  EXPECT_EQ(GetDlgItem(parent, 12), b);
  RECT r;
  // Window rectangles are in screen coordinates. Parent and child are each placed at (1, 2) with a
  // height of 40, so the left edge is 1 + 1 = 2 and the bottom is 2 + 2 + 40 = 44.
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left, 2);  // its parent's client area starts at the parent's (1, 2)
  EXPECT_EQ(r.bottom, 44);
  gTold.erase(gTold.begin(), gTold.begin() + 2);  // the parent's own creation
  EXPECT_EQ(gTold, (std::vector<std::wstring>{L"a nccreate 30x40", L"a create", L"b nccreate 30x40", L"b create",
                                              L"owned nccreate 30x40", L"owned create", L"refused nccreate 30x40",
                                              L"refused create", L"refused destroy", L"refused ncdestroy"}));
  gTold.clear();
  EXPECT_TRUE(DestroyWindow(parent));
  // Owned windows go first, completely. The parent then hears WM_DESTROY before its children but
  // WM_NCDESTROY after them, so it can still reach them in the first and outlives them in the
  // second.
  EXPECT_EQ(gTold, (std::vector<std::wstring>{L"owned destroy", L"owned ncdestroy", L"parent destroy", L"a destroy",
                                              L"a ncdestroy", L"b destroy", L"b ncdestroy", L"parent ncdestroy"}));
  for (HWND gone : {parent, a, b, owned}) EXPECT_FALSE(IsWindow(gone));
}

// Subclasses an edit control: lower-case letters are raised by subtracting 32, so 'b' (98) becomes
// 'B' (66), and everything is passed on to the procedure kept in the window's user data.
LRESULT CALLBACK upperCase(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  if (msg == WM_CHAR && wParam >= 'a' && wParam <= 'z') wParam -= 'a' - 'A';
  return CallWindowProcW(original, wnd, msg, wParam, lParam);
}

TEST_F(WindowManager, WindowLongsAndSubclassing) {
  HWND parent = make(L"parent");
  HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent, reinterpret_cast<HMENU>(7),
                              nullptr, nullptr);
  // The call returns the procedure it replaces. That has to be in the user data before the next
  // message arrives, or upperCase would have nothing to call.
  const LONG_PTR original = SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(upperCase));
  SetWindowLongPtrW(edit, GWLP_USERDATA, original);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(upperCase));
  for (wchar_t c : std::wstring(L"ab1")) SendMessageW(edit, WM_CHAR, c, 0);
  wchar_t text[8];
  GetWindowTextW(edit, text, 8);
  EXPECT_STREQ(text, L"AB1");  // the edit's own procedure still keeps its text
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_ID), 7);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);

  // The class's extra bytes, and nothing beyond them.
  EXPECT_EQ(SetWindowLongPtrW(parent, 8, 1234), 0);
  // An eight-byte value at offset 8 ends exactly at the class's 16 extra bytes. At offset 9 it
  // would run past them, so that read fails with an error.
  EXPECT_EQ(GetWindowLongPtrW(parent, 8), 1234);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(parent, 9), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(SendMessageW(parent, WM_USER, 21, 0), 42);

  // Enabled and visible as documented: EnableWindow answers whether it was disabled.
  EXPECT_FALSE(EnableWindow(edit, FALSE));
  EXPECT_TRUE(EnableWindow(edit, TRUE));
  EXPECT_FALSE(IsWindowVisible(edit));  // its parent is not shown
  // ShowWindow answers whether the window was visible before, not whether it is now: FALSE for
  // this first show, TRUE for the hide that follows.
  EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
  DestroyWindow(parent);
}

TEST_F(WindowManager, PostedMessagesQueueUpPerThread) {
  HWND a = make(L"a"), b = make(L"b");
  // Three messages for two windows, with wParam 1, 2 and 3 so that each can be recognised however
  // it is fetched.
  PostMessageW(a, WM_USER, 1, 0);
  PostMessageW(b, WM_USER + 1, 2, 0);
  PostMessageW(a, WM_USER + 2, 3, 0);
  MSG msg;
  // PM_NOREMOVE leaves the message queued, so b's message is still there to be dropped when b is
  // destroyed.
  ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));  // by window
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));  // by message
  EXPECT_EQ(msg.wParam, 3u);
  // The oldest message left is the first one posted to a. Its wParam of 1 comes back from toldProc
  // as 2.
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_EQ(DispatchMessageW(&msg), 2);
  DestroyWindow(b);  // its messages go with it
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  // Another thread has a queue of its own.
  std::thread([] {
    MSG other;
    EXPECT_FALSE(PeekMessageW(&other, nullptr, 0, 0, PM_NOREMOVE));
  }).join();
  PostQuitMessage(3);
  // FALSE is how a message loop learns of WM_QUIT. The exit code travels in wParam.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  // With nothing queued and no dialog to give input to, nothing will ever come.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  DestroyWindow(a);
}

// The driver is a member, so it has to be uninstalled before the fixture is destroyed. Otherwise a
// later message box would call into a dead object.
class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override { sim::ui::setDriver(&ui); }
  void TearDown() override { sim::ui::setDriver(nullptr); }
  sim::ui::ScriptedDriver ui;
};

TEST_F(MessageBoxes, TheDriverAnswersWhatIsShown) {
  const HWND owner = sim::win32::createWindow();
  ui.pushAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(owner, L"Replace?", L"Cellbridge", MB_YESNO | MB_ICONQUESTION), IDNO);
  // Nothing is queued for this box, and it is answered with IDOK. NULL text is recorded as an
  // empty string.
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
    // Zero is no button's id, so a caller can tell a refused box from an answered one.
    EXPECT_EQ(MessageBoxW(c.owner, L"x", nullptr, c.type), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The refusals come before the driver is asked, so it has recorded nothing.
  EXPECT_TRUE(ui.boxes().empty());
  sim::ui::setDriver(nullptr);
  // With no driver installed the box returns zero at once instead of waiting for an answer.
  EXPECT_EQ(MessageBoxW(nullptr, L"nobody answers", nullptr, MB_YESNO), 0);
}

TEST(ScriptedDriver, FileDialogsTakeTheirOwnQueue) {
  sim::ui::ScriptedDriver ui;
  ui.pushFile(L"C:\\Data\\Sizes.xlsx");
  // nullopt scripts a dialog that the user cancels.
  ui.pushFile(std::nullopt);
  const sim::ui::FileDialogRequest request{true, L"Select workbook", L"xlsx", L"", L"*.xlsx", L"", 0};
  EXPECT_EQ(ui.fileDialog(request), L"C:\\Data\\Sizes.xlsx");
  EXPECT_EQ(ui.fileDialog(request), std::nullopt);
  EXPECT_EQ(ui.fileDialog(request), std::nullopt);  // exhausted: cancelled
  // Each request is kept, even the one that found the queue exhausted.
  ASSERT_EQ(ui.fileRequests().size(), 3u);
  EXPECT_EQ(ui.fileRequests()[0].title, L"Select workbook");
}

}  // namespace
