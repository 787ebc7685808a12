// Window handles, CWnd, message boxes and the host's application settings.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "afxwin.h"
#include "internal.h"
#include "sim/mfc.h"
#include "sim/ui.h"

// What the system keeps of a window: the CWnd attached to it, if any.
struct HWND__ {
  CWnd* wnd = nullptr;
  bool temporary = false;  // a CWnd made by FromHandle, owned here
};

namespace {

struct WindowTable {
  std::recursive_mutex mutex;
  std::unordered_map<HWND, std::unique_ptr<HWND__>> windows;
  HWND foreground = nullptr;
  std::uintptr_t nextHandle = 0x10000;
  CWnd* mainWindow = nullptr;
  std::wstring appName = L"AutoCAD";
};

// Never destroyed: CWnd objects in other libraries may outlive static destruction here.
WindowTable& table() {
  static WindowTable* t = new WindowTable;
  return *t;
}

HWND__* find(WindowTable& t, HWND h) {
  auto it = t.windows.find(h);
  return it == t.windows.end() ? nullptr : it->second.get();
}

}  // namespace

BOOL WINAPI IsWindow(HWND wnd) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return find(t, wnd) != nullptr;
}

BOOL WINAPI DestroyWindow(HWND wnd) {
  auto& t = table();
  std::unique_ptr<HWND__> record;
  {
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(wnd);
    if (it == t.windows.end()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    record = std::move(it->second);
    t.windows.erase(it);
    if (t.foreground == wnd) t.foreground = nullptr;
  }
  if (record->wnd) {
    record->wnd->m_hWnd = nullptr;
    if (record->temporary) delete record->wnd;
  }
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
  if (!find(t, wnd)) return FALSE;
  t.foreground = wnd;
  return TRUE;
}

CWnd::~CWnd() {
  if (m_hWnd) ::DestroyWindow(m_hWnd);
}

BOOL CWnd::Attach(HWND wnd) {
  auto& t = table();
  CWnd* temporary = nullptr;
  {
    std::lock_guard lock(t.mutex);
    HWND__* record = find(t, wnd);
    if (m_hWnd || !record || (record->wnd && !record->temporary)) return FALSE;
    if (record->temporary) {
      temporary = record->wnd;
      temporary->m_hWnd = nullptr;
    }
    record->wnd = this;
    record->temporary = false;
    m_hWnd = wnd;
  }
  delete temporary;
  return TRUE;
}

HWND CWnd::Detach() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  HWND wnd = m_hWnd;
  if (HWND__* record = find(t, wnd); record && record->wnd == this) record->wnd = nullptr;
  m_hWnd = nullptr;
  return wnd;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

CWnd* CWnd::FromHandle(HWND wnd) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  HWND__* record = find(t, wnd);
  if (!record) return nullptr;
  if (!record->wnd) {
    record->wnd = new CWnd;
    record->wnd->m_hWnd = wnd;
    record->temporary = true;
  }
  return record->wnd;
}

CWnd* CWnd::FromHandlePermanent(HWND wnd) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  HWND__* record = find(t, wnd);
  return record && !record->temporary ? record->wnd : nullptr;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  return ::MessageBoxW(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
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

CWnd* AfxGetMainWnd() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return t.mainWindow;
}

LPCTSTR AfxGetAppName() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return t.appName.c_str();
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT /*helpId*/) {
  if ((type & MB_ICONMASK) == 0) {
    switch (type & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL:
        type |= MB_ICONEXCLAMATION;
        break;
      case MB_YESNO:
      case MB_YESNOCANCEL:
        type |= MB_ICONQUESTION;
        break;
      default:
        break;
    }
  }
  CWnd* main = AfxGetMainWnd();
  return ::MessageBoxW(main ? main->GetSafeHwnd() : nullptr, text, AfxGetAppName(), type);
}

namespace sim::mfc {

HWND createWindow(CWnd* attachTo) {
  auto& t = table();
  HWND wnd = nullptr;
  {
    std::lock_guard lock(t.mutex);
    // Handles are numbers, as the system's are: they fit in 32 bits, so a
    // handle passed through a 32-bit field (an automation server's Hwnd)
    // still names its window, and are never reused, so a destroyed window's
    // handle cannot come to name a new one.
    wnd = reinterpret_cast<HWND>(t.nextHandle += 4);
    t.windows.emplace(wnd, std::make_unique<HWND__>());
  }
  if (attachTo) attachTo->Attach(wnd);
  return wnd;
}

void setMainWindow(CWnd* wnd) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  t.mainWindow = wnd;
}

void setAppName(std::wstring name) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  t.appName = std::move(name);
}

void resetWindowSettings() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  t.mainWindow = nullptr;
  t.foreground = nullptr;
  t.appName = L"AutoCAD";
}

}  // namespace sim::mfc
