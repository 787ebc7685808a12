// Message maps, the window procedure of MFC's windows and the routing of their
// messages, CWnd's thin wrappers over user32, data exchange and the modal loop.
#include <commctrl.h>

#include "afxwin.h"
#include "internal.h"

namespace {

// The window whose control notifications UpdateData holds back while it moves data.
thread_local HWND tLockoutNotifyWindow = nullptr;

const AFX_MSGMAP_ENTRY* findEntry(const AFX_MSGMAP_ENTRY* entry, UINT message, UINT code, UINT id) {
  for (; entry->nSig != AfxSig_end; ++entry)
    if (entry->nMessage == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID)
      return entry;
  return nullptr;
}

LRESULT callSuper(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (WNDPROC super = sim::mfc::superProc(wnd)) return ::CallWindowProcW(super, wnd, message, wParam, lParam);
  return ::DefWindowProcW(wnd, message, wParam, lParam);
}

// What MFC's window procedure does with an exception a handler let through:
// the user was told of a failed validation; anything else is reported.
void processWndProcException(CException* e) {
  if (!dynamic_cast<CUserException*>(e)) e->ReportError(MB_ICONSTOP);
  e->Delete();
}

// Pre-translation walks from the message's window up its parents (and a
// popup's owner) to the main window, as MFC's message pump does.
BOOL walkPreTranslateTree(MSG* msg) {
  CWnd* main = AfxGetMainWnd();
  const HWND stop = main ? main->GetSafeHwnd() : nullptr;
  for (HWND wnd = msg->hwnd; wnd; wnd = ::GetParent(wnd)) {
    CWnd* target = CWnd::FromHandlePermanent(wnd);
    if (target && target->PreTranslateMessage(msg)) return TRUE;
    if (wnd == stop) break;
  }
  return FALSE;
}

constexpr UINT kKeyFirst = 0x0100, kKeyLast = 0x0109;
constexpr UINT kMouseFirst = 0x0200, kMouseLast = 0x020E;

}  // namespace

// ---- message maps -----------------------------------------------------------
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* /*pExtra*/, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = HIWORD(nCode);
  const UINT code = LOWORD(nCode);
  if (message == 0) message = WM_COMMAND;
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    const AFX_MSGMAP_ENTRY* entry = findEntry(map->lpEntries, message, code, nID);
    if (!entry) continue;
    if (pHandlerInfo) {
      pHandlerInfo->pTarget = this;
      pHandlerInfo->pmf = entry->pfn;
      return TRUE;
    }
    if (entry->nSig != AfxSigCmd_v) return FALSE;
    (this->*entry->pfn)();
    return TRUE;
  }
  return FALSE;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

// ---- routing ----------------------------------------------------------------
LRESULT CALLBACK AfxWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* target = CWnd::FromHandlePermanent(wnd);
  if (!target) return callSuper(wnd, message, wParam, lParam);
  try {
    return target->WindowProc(message, wParam, lParam);
  } catch (CException* e) {
    processWndProcException(e);
    return message == WM_CREATE ? -1 : 0;
  }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    r = 1;
  } else if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || !header->hwndFrom || !OnNotify(wParam, lParam, &r)) return FALSE;
  } else {
    return FALSE;
  }
  if (result) *result = r;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const HWND control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  if (!control) {
    // A menu or accelerator command.
    if (id == 0) return FALSE;
    code = CN_COMMAND;
  } else {
    if (tLockoutNotifyWindow == m_hWnd) return TRUE;  // held back during data exchange
    if (id == 0) return FALSE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (tLockoutNotifyWindow == m_hWnd) return TRUE;
  AFX_NOTIFY notify{result, header};
  return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(header->code, WM_NOTIFY), &notify, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return callSuper(m_hWnd, message, wParam, lParam);
}

void CWnd::DoDataExchange(CDataExchange* /*dx*/) {}

BOOL CWnd::PreTranslateMessage(MSG* /*msg*/) { return FALSE; }

BOOL CWnd::IsDialogMessage(LPMSG msg) { return ::IsDialogMessageW(m_hWnd, msg); }

BOOL CWnd::PreTranslateInput(LPMSG msg) {
  const bool key = msg->message >= kKeyFirst && msg->message <= kKeyLast;
  const bool mouse = msg->message >= kMouseFirst && msg->message <= kMouseLast;
  return key || mouse ? IsDialogMessage(msg) : FALSE;
}

// ---- the modal loop ---------------------------------------------------------
int CWnd::RunModalLoop(DWORD flags) {
  bool showIdle = (flags & MLF_SHOWONIDLE) && !IsWindowVisible();
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  MSG msg{};
  while (ContinueModal()) {
    if (showIdle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      ShowWindow(SW_SHOWNORMAL);
      showIdle = false;
    }
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // WM_QUIT is left for the loop outside; either way this one ends.
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
      return -1;
    }
    if (!walkPreTranslateTree(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  m_nFlags &= ~WF_MODALLOOP;
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  m_nFlags &= ~WF_CONTINUEMODAL;
}

// ---- data exchange ----------------------------------------------------------
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  struct Lockout {
    HWND old;
    explicit Lockout(HWND wnd) : old(tLockoutNotifyWindow) { tLockoutNotifyWindow = wnd; }
    ~Lockout() { tLockoutNotifyWindow = old; }
  } lockout(m_hWnd);
  try {
    DoDataExchange(&dx);
    return TRUE;
  } catch (CUserException* e) {
    e->Delete();  // the user was told
  } catch (CException* e) {
    e->ReportError(MB_ICONEXCLAMATION);
    e->Delete();
  }
  return FALSE;
}

// ---- thin wrappers ----------------------------------------------------------
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return CWnd::FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetDlgItem(int id) const { return CWnd::FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* wnd) const { *wnd = ::GetDlgItem(m_hWnd, id); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
}
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
CWnd* CWnd::SetFocus() { return CWnd::FromHandle(::SetFocus(m_hWnd)); }
CWnd* PASCAL CWnd::GetFocus() { return CWnd::FromHandle(::GetFocus()); }

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPTSTR text, int maxCount) const { return ::GetWindowTextW(m_hWnd, text, maxCount); }
void CWnd::GetWindowText(CString& text) const {
  const int length = ::GetWindowTextLengthW(m_hWnd);
  ::GetWindowTextW(m_hWnd, text.GetBufferSetLength(length), length + 1);
  text.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, LPTSTR text, int maxCount) const {
  return static_cast<int>(::GetDlgItemTextW(m_hWnd, id, text, maxCount));
}
int CWnd::GetDlgItemText(int id, CString& text) const {
  const HWND control = ::GetDlgItem(m_hWnd, id);
  const int length = control ? ::GetWindowTextLengthW(control) : 0;
  if (control) ::GetWindowTextW(control, text.GetBufferSetLength(length), length + 1);
  text.ReleaseBuffer(control ? -1 : 0);
  return text.GetLength();
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
  ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}
