// CDialog: modal dialogs from the current resource module's templates, and
// the dialog data exchange (DDX).
#include <cerrno>
#include <climits>
#include <cwchar>

#include "afxwin.h"

namespace {

// The dialog DoModal is creating: the dialog procedure attaches it to the
// window at the first message, before WM_INITDIALOG, as MFC's creation hook does.
thread_local CDialog* tDialogInit = nullptr;

// A popup cannot be owned by a child window: the owner is the parent's
// top-level window, or the main window when there is no parent.
HWND dialogOwner(CWnd* parent) {
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  if (!owner) {
    CWnd* main = AfxGetMainWnd();
    owner = main ? main->GetSafeHwnd() : nullptr;
  }
  while (owner && (::GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
  return owner;
}

// Sets the text only when it differs, so the control does not notify a change.
void setWindowTextIfChanged(HWND wnd, const wchar_t* text) {
  CString current;
  const int length = ::GetWindowTextLengthW(wnd);
  ::GetWindowTextW(wnd, current.GetBufferSetLength(length), length + 1);
  current.ReleaseBuffer();
  if (current != text) ::SetWindowTextW(wnd, text);
}

CString windowText(HWND wnd) {
  CString text;
  const int length = ::GetWindowTextLengthW(wnd);
  ::GetWindowTextW(wnd, text.GetBufferSetLength(length), length + 1);
  text.ReleaseBuffer();
  return text;
}

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// MFC's reading of an integer: blanks around one decimal number, nothing else.
bool parseInt(const wchar_t* text, int& value) {
  while (isBlank(*text)) ++text;
  wchar_t* end = nullptr;
  errno = 0;
  const long long v = std::wcstoll(text, &end, 10);
  if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  for (text = end; isBlank(*text); ++text) {
  }
  if (*text) return false;
  value = static_cast<int>(v);
  return true;
}

// MFC's reading of a number: a zero is taken only when the text starts with '0'.
bool parseDouble(const wchar_t* text, double& value) {
  while (isBlank(*text)) ++text;
  const wchar_t first = *text;
  wchar_t* end = nullptr;
  const double v = std::wcstod(text, &end);
  if (v == 0.0 && first != L'0') return false;
  for (text = end; isBlank(*text); ++text) {
  }
  if (*text) return false;
  value = v;
  return true;
}

}  // namespace

// ---- CDialog ----------------------------------------------------------------
CDialog::CDialog(UINT idTemplate, CWnd* parent)
    : m_nIDHelp(idTemplate), m_lpszTemplateName(MAKEINTRESOURCE(idTemplate)), m_pParentWnd(parent) {}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent)
    : m_nIDHelp(IS_INTRESOURCE(templateName) ? LOWORD(reinterpret_cast<ULONG_PTR>(templateName)) : 0),
      m_lpszTemplateName(templateName),
      m_pParentWnd(parent) {}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

INT_PTR CDialog::DoModal() {
  // Only the current resource module is searched: a module that did not make
  // its resources current gets no dialog.
  const HINSTANCE instance = AfxGetResourceHandle();
  const HRSRC resource = ::FindResourceW(instance, m_lpszTemplateName, RT_DIALOG);
  const HGLOBAL loaded = resource ? ::LoadResource(instance, resource) : nullptr;
  const void* dialogTemplate = loaded ? ::LockResource(loaded) : nullptr;
  if (!dialogTemplate) return -1;

  const HWND owner = dialogOwner(m_pParentWnd);
  // On every way out, a handler's exception included: the dialog goes and
  // the owner takes input again.
  struct Modal {
    CDialog* dialog;
    HWND owner;
    bool enableOwner = false;
    CDialog* outerInit = tDialogInit;
    ~Modal() {
      tDialogInit = outerInit;
      dialog->m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
      if (dialog->m_hWnd) ::ShowWindow(dialog->m_hWnd, SW_HIDE);
      if (enableOwner) ::EnableWindow(owner, TRUE);
      dialog->DestroyWindow();
    }
  } modal{this, owner};
  if (owner && ::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, FALSE);
    modal.enableOwner = true;
  }

  m_nModalResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  try {
    tDialogInit = this;
    const HWND wnd = ::CreateDialogIndirectParamW(instance, dialogTemplate, owner, AfxDlgProc, 0);
    tDialogInit = modal.outerInit;
    if (wnd && m_hWnd != wnd) ::DestroyWindow(wnd);  // never reached the dialog procedure
    if (wnd && m_hWnd == wnd && ContinueModal()) RunModalLoop(MLF_SHOWONIDLE);
  } catch (CException* e) {
    e->Delete();
    m_nModalResult = -1;
  }
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(result);
  ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->GetSafeHwnd()), 1);
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  return PreTranslateInput(msg);
}

INT_PTR CALLBACK AfxDlgProc(HWND wnd, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (CDialog* dialog = tDialogInit; dialog && !dialog->m_hWnd && !CWnd::FromHandlePermanent(wnd)) {
    tDialogInit = nullptr;
    dialog->SubclassWindow(wnd);
  }
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(wnd));
  return dialog ? dialog->OnInitDialog() : FALSE;
}

// ---- data exchange ----------------------------------------------------------
void AfxThrowUserException() { throw new CUserException; }

CDataExchange::CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

HWND CDataExchange::PrepareCtrl(int idc) {
  HWND control = nullptr;
  m_pDlgWnd->GetDlgItem(idc, &control);
  if (!control) AfxThrowNotSupportedException();
  m_idLastControl = static_cast<UINT>(idc);
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int idc) {
  HWND control = PrepareCtrl(idc);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl != 0) {
    HWND control = nullptr;
    m_pDlgWnd->GetDlgItem(static_cast<int>(m_idLastControl), &control);
    if (control) {
      ::SetFocus(control);
      if (m_bEditLastControl) ::SendMessageW(control, EM_SETSEL, 0, -1);
    }
  }
  AfxThrowUserException();
}

void DDX_Control(CDataExchange* dx, int idc, CWnd& control) {
  if (control.m_hWnd) return;
  HWND wnd = dx->PrepareCtrl(idc);
  if (!control.SubclassWindow(wnd)) AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* dx, int idc, CString& value) {
  HWND control = dx->PrepareEditCtrl(idc);
  if (dx->m_bSaveAndValidate)
    value = windowText(control);
  else
    setWindowTextIfChanged(control, value);
}

void DDX_Text(CDataExchange* dx, int idc, int& value) {
  HWND control = dx->PrepareEditCtrl(idc);
  if (dx->m_bSaveAndValidate) {
    if (!parseInt(windowText(control), value)) {
      AfxMessageBox(L"Please enter an integer.");
      dx->Fail();
    }
  } else {
    CString text;
    text.Format(L"%d", value);
    setWindowTextIfChanged(control, text);
  }
}

void DDX_Text(CDataExchange* dx, int idc, double& value) {
  HWND control = dx->PrepareEditCtrl(idc);
  if (dx->m_bSaveAndValidate) {
    if (!parseDouble(windowText(control), value)) {
      AfxMessageBox(L"Please enter a number.");
      dx->Fail();
    }
  } else {
    CString text;
    text.Format(L"%.*g", 15, value);  // DBL_DIG
    setWindowTextIfChanged(control, text);
  }
}

void DDX_Check(CDataExchange* dx, int idc, int& value) {
  HWND control = dx->PrepareCtrl(idc);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    if (value < 0 || value > 2) value = 0;
    ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* dx, int idc, int& value) {
  HWND control = dx->PrepareCtrl(idc);
  if (dx->m_bSaveAndValidate) value = -1;
  // The group: idc and the controls after it, up to the next with WS_GROUP.
  int button = 0;
  do {
    if (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (dx->m_bSaveAndValidate) {
        if (::SendMessageW(control, BM_GETCHECK, 0, 0) != 0) value = button;
      } else {
        ::SendMessageW(control, BM_SETCHECK, button == value ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      ++button;
    }
    control = ::GetWindow(control, GW_HWNDNEXT);
  } while (control && !(::GetWindowLongPtrW(control, GWL_STYLE) & WS_GROUP));
}

void DDX_CBIndex(CDataExchange* dx, int idc, int& value) {
  HWND control = dx->PrepareCtrl(idc);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void DDX_CBString(CDataExchange* dx, int idc, CString& value) {
  HWND control = dx->PrepareCtrl(idc);
  if (dx->m_bSaveAndValidate) {
    value = windowText(control);
  } else if (::SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
    setWindowTextIfChanged(control, value);  // an editable box's text; a list ignores it
  }
}
