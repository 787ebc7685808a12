// CWnd and its handle map, MFC's message boxes and the host's application settings.
#include <mutex>
#include <unordered_map>

#include "afxwin.h"
#include "internal.h"
#include "sim/mfc.h"
#include "sim/win32.h"

namespace {

// What MFC keeps of a window: the CWnd attached to it.
struct Attached {
  CWnd* wnd;
  bool temporary;  // a CWnd made by FromHandle, owned here
};

void windowDestroyed(HWND wnd);

struct HandleMap {
  HandleMap() { sim::win32::setWindowDestroyedObserver(windowDestroyed); }

  std::mutex mutex;
  std::unordered_map<HWND, Attached> windows;
  // The procedure a window had before MFC subclassed it; kept while the window
  // lives, attached or not, so its messages always reach it.
  std::unordered_map<HWND, WNDPROC> supers;
  CWnd* mainWindow = nullptr;
  std::wstring appName = L"AutoCAD";
};

// Never destroyed: CWnd objects in other libraries may outlive static destruction here.
HandleMap& map() {
  static HandleMap* m = new HandleMap;
  return *m;
}

// The system destroyed the window: its CWnd has none now, a temporary one goes.
void windowDestroyed(HWND wnd) {
  auto& m = map();
  Attached attached{};
  {
    std::lock_guard lock(m.mutex);
    m.supers.erase(wnd);
    auto it = m.windows.find(wnd);
    if (it == m.windows.end()) return;
    attached = it->second;
    m.windows.erase(it);
    attached.wnd->m_hWnd = nullptr;
  }
  if (attached.temporary) delete attached.wnd;
}

}  // namespace

CWnd::~CWnd() {
  if (m_hWnd) ::DestroyWindow(m_hWnd);
}

BOOL CWnd::Attach(HWND wnd) {
  auto& m = map();
  CWnd* temporary = nullptr;
  {
    // Liveness is asked under the map's lock, so a window destroyed meanwhile
    // is taken out of the map after this entry is made.
    std::lock_guard lock(m.mutex);
    if (m_hWnd || !wnd || !::IsWindow(wnd)) return FALSE;
    auto [it, added] = m.windows.try_emplace(wnd, Attached{this, false});
    if (!added) {
      if (!it->second.temporary) return FALSE;
      temporary = it->second.wnd;
      temporary->m_hWnd = nullptr;
      it->second = {this, false};
    }
    m_hWnd = wnd;
  }
  delete temporary;
  return TRUE;
}

HWND CWnd::Detach() {
  auto& m = map();
  std::lock_guard lock(m.mutex);
  HWND wnd = m_hWnd;
  if (auto it = m.windows.find(wnd); it != m.windows.end() && it->second.wnd == this) m.windows.erase(it);
  m_hWnd = nullptr;
  return wnd;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

BOOL CWnd::SubclassWindow(HWND wnd) {
  if (!Attach(wnd)) return FALSE;
  const auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // Subclassed before by a CWnd since detached: the procedure to call is the one kept then.
  if (old != &AfxWndProc) {
    auto& m = map();
    std::lock_guard lock(m.mutex);
    m.supers[wnd] = old;
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND control = ::GetDlgItem(parent->GetSafeHwnd(), static_cast<int>(id));
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  if (WNDPROC super = sim::mfc::superProc(m_hWnd)) {
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    auto& m = map();
    std::lock_guard lock(m.mutex);
    m.supers.erase(m_hWnd);
  }
  return Detach();
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_hWnd) return FALSE;
  HWND wnd = ::CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu,
                               AfxGetInstanceHandle(), param);
  if (!wnd) return FALSE;
  if (!SubclassWindow(wnd)) {
    ::DestroyWindow(wnd);
    return FALSE;
  }
  return TRUE;
}

CWnd* CWnd::FromHandle(HWND wnd) {
  auto& m = map();
  std::lock_guard lock(m.mutex);
  if (auto it = m.windows.find(wnd); it != m.windows.end()) return it->second.wnd;
  if (!wnd || !::IsWindow(wnd)) return nullptr;
  auto* temporary = new CWnd;
  temporary->m_hWnd = wnd;
  m.windows.emplace(wnd, Attached{temporary, true});
  return temporary;
}

CWnd* CWnd::FromHandlePermanent(HWND wnd) {
  auto& m = map();
  std::lock_guard lock(m.mutex);
  auto it = m.windows.find(wnd);
  return it != m.windows.end() && !it->second.temporary ? it->second.wnd : nullptr;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  return ::MessageBoxW(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

CWnd* AfxGetMainWnd() {
  auto& m = map();
  std::lock_guard lock(m.mutex);
  return m.mainWindow;
}

LPCTSTR AfxGetAppName() {
  auto& m = map();
  std::lock_guard lock(m.mutex);
  return m.appName.c_str();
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

WNDPROC superProc(HWND wnd) {
  auto& m = map();
  std::lock_guard lock(m.mutex);
  auto it = m.supers.find(wnd);
  return it != m.supers.end() ? it->second : nullptr;
}

void setMainWindow(CWnd* wnd) {
  auto& m = map();
  std::lock_guard lock(m.mutex);
  m.mainWindow = wnd;
}

void setAppName(std::wstring name) {
  auto& m = map();
  std::lock_guard lock(m.mutex);
  m.appName = std::move(name);
}

void resetWindowSettings() {
  auto& m = map();
  std::lock_guard lock(m.mutex);
  m.mainWindow = nullptr;
  m.appName = L"AutoCAD";
}

}  // namespace sim::mfc
