// user32's window handles, the foreground window and message boxes.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "sim/ui.h"
#include "sim/win32.h"

namespace {

struct WindowTable {
  std::mutex mutex;
  std::unordered_set<HWND> windows;
  HWND foreground = nullptr;
  std::uintptr_t nextHandle = 0x10000;
};

// Never destroyed: windows may be destroyed during static destruction elsewhere.
WindowTable& table() {
  static WindowTable* t = new WindowTable;
  return *t;
}

std::atomic<sim::win32::WindowDestroyed> gDestroyed{nullptr};

}  // namespace

BOOL WINAPI IsWindow(HWND wnd) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return t.windows.count(wnd) != 0;
}

BOOL WINAPI DestroyWindow(HWND wnd) {
  auto& t = table();
  {
    std::lock_guard lock(t.mutex);
    if (t.windows.erase(wnd) == 0) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (t.foreground == wnd) t.foreground = nullptr;
  }
  // Outside the lock: the observer may ask about windows.
  if (sim::win32::WindowDestroyed observer = gDestroyed) observer(wnd);
  return TRUE;
}

HWND WINAPI GetForegroundWindow() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return t.foreground;
}

BOOL WINAPI SetForegroundWindow(HWND wnd) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  if (t.windows.count(wnd) == 0) return FALSE;
  t.foreground = wnd;
  return TRUE;
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  if ((type & MB_TYPEMASK) > MB_CANCELTRYCONTINUE) {
    SetLastError(ERROR_INVALID_MSGBOX_STYLE);
    return 0;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  sim::ui::UiDriver* driver = sim::ui::driver();
  if (!driver) return 0;
  return driver->messageBox({owner, text ? text : L"", caption ? caption : L"Error", type});
}

namespace sim::win32 {

HWND createWindow() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  // Handles are numbers, as the system's are: they fit in 32 bits, so a
  // handle passed through a 32-bit field (an automation server's Hwnd)
  // still names its window, and are never reused, so a destroyed window's
  // handle cannot come to name a new one.
  const HWND wnd = reinterpret_cast<HWND>(t.nextHandle += 4);
  t.windows.insert(wnd);
  return wnd;
}

void setWindowDestroyedObserver(WindowDestroyed observer) { gDestroyed = observer; }

}  // namespace sim::win32
