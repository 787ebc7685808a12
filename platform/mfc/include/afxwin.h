// MFC windows and their message maps, dialogs and data exchange, the control
// classes, message boxes, extension modules and resource handles, over
// user32's windows, controls and dialogs (windows.h).
#pragma once

#include <windows.h>

#include <vector>

#include "afx.h"

// ---- message maps -----------------------------------------------------------
#ifndef PASCAL
#define PASCAL
#endif
#define AFX_MSG_CALL
// Marks a message handler in a class declaration; it expands to nothing.
#define afx_msg

class CCmdTarget;
class CWnd;
class CDataExchange;

typedef void (AFX_MSG_CALL CCmdTarget::*AFX_PMSG)(void);

// How an entry's handler is called (its signature).
enum AfxSig : UINT_PTR {
  AfxSig_end = 0,
  AfxSigCmd_v,  // void ()
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // WM_COMMAND, WM_NOTIFY, ...
  UINT nCode;     // the control's notification code, or 0
  UINT nID;       // control id, or 0 for window messages
  UINT nLastID;   // the last of a range of ids
  UINT_PTR nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP*(PASCAL* pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AFX_PMSG pmf;
};

// Leaves the class's access protected, as MFC's does: put it last.
#define DECLARE_MESSAGE_MAP()                         \
 protected:                                           \
  static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                        \
    using ThisClass [[maybe_unused]] = theClass;                                  \
    using TheBaseClass = baseClass;                                               \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                      \
  {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}                                                        \
  }                                                                                            \
  ;                                                                                            \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                          \
  }

#define CN_COMMAND 0
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, static_cast<AFX_PMSG>(memberFxn)},
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v, static_cast<AFX_PMSG>(memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
// A check list box's check changed by the user (WM_COMMAND to its parent).
#define CLBN_CHKCHANGE 40
#define ON_CLBN_CHKCHANGE(id, memberFxn) ON_CONTROL(CLBN_CHKCHANGE, id, memberFxn)

// ---- windows --------------------------------------------------------------
class CB_MFC_API CCmdTarget : public CObject {
 public:
  // Finds the handler of a command or control notification in the class's
  // message map, then in its bases' maps, and calls it (with pHandlerInfo, only
  // finds it). nCode is the notification code; for WM_NOTIFY,
  // MAKELONG(code, WM_NOTIFY), with pExtra the AFX_NOTIFY.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

 protected:
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// What OnNotify hands to an ON_NOTIFY handler through OnCmdMsg.
struct AFX_NOTIFY {
  LRESULT* pResult;
  void* pNMHDR;  // NMHDR*
};

// RunModalLoop's flags.
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// A CWnd is attached to at most one window, and a window to at most one
// CWnd; destroying the CWnd destroys its window, and destroying the window
// (DestroyWindow) leaves its CWnd without one.
//
// A window MFC creates or subclasses gets AfxWndProc as its procedure: its
// messages reach the CWnd's WindowProc, and what the CWnd does not handle
// goes to the window's own procedure (DefWindowProc).
class CB_MFC_API CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  BOOL Attach(HWND wnd);
  HWND Detach();
  virtual BOOL DestroyWindow();
  // Attaches and routes the window's messages through this CWnd.
  BOOL SubclassWindow(HWND wnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Gives the window its own procedure back and detaches it.
  HWND UnsubclassWindow();
  virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);

  // The CWnd attached to a handle; for a live handle without one, a temporary
  // CWnd that lives as long as the window. NULL for NULL or a dead handle.
  static CWnd* FromHandle(HWND wnd);
  static CWnd* FromHandlePermanent(HWND wnd);

  // Owned by this window; a NULL caption is the application's name.
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  DWORD GetStyle() const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  CWnd* GetDlgItem(int id) const;
  void GetDlgItem(int id, HWND* wnd) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // TRUE when the window was disabled before.
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  // TRUE when the window was visible before.
  BOOL ShowWindow(int cmdShow);
  BOOL IsWindowVisible() const;
  // The window that had the focus.
  CWnd* SetFocus();
  static CWnd* PASCAL GetFocus();

  void SetWindowText(LPCTSTR text);
  int GetWindowText(LPTSTR text, int maxCount) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCTSTR text);
  int GetDlgItemText(int id, LPTSTR text, int maxCount) const;
  int GetDlgItemText(int id, CString& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);

  // Moves data between the controls and the members through DoDataExchange:
  // to the members with save, to the controls without. FALSE when a
  // validation failed (the user was told) or another MFC exception was
  // reported; control notifications to this window are ignored meanwhile.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // Called for each message of the modal loop before it is dispatched, for the
  // target window and each window above it; TRUE: the message was handled.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // The dialog manager's keyboard handling (IsDialogMessageW) for this window.
  BOOL IsDialogMessage(LPMSG msg);

  // The modal loop: messages are taken, pre-translated and dispatched until
  // EndModalLoop. MLF_SHOWONIDLE shows the window once the queue first runs
  // empty. Returns EndModalLoop's result, or -1 when the loop failed.
  virtual int RunModalLoop(DWORD flags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int result);

  HWND m_hWnd = nullptr;

 protected:
  // Routes a message: OnWndMsg, then DefWindowProc for what it left.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // WM_COMMAND: the command's or notification's handler in the message map.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // WM_NOTIFY: the ON_NOTIFY handler for the code and control id.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The window's own procedure (the one it had before MFC subclassed it).
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL PreTranslateInput(LPMSG msg);

  enum : UINT { WF_MODALLOOP = 0x0001, WF_CONTINUEMODAL = 0x0002 };
  UINT m_nFlags = 0;
  int m_nModalResult = -1;

  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// The window procedure of the windows MFC created or subclassed.
CB_MFC_API LRESULT CALLBACK AfxWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

class CB_MFC_API CFrameWnd : public CWnd {};
class CB_MFC_API CMDIFrameWnd : public CFrameWnd {};

// The host's main window; may be NULL.
CB_MFC_API CWnd* AFXAPI AfxGetMainWnd();
// The caption of AfxMessageBox; the host's program name.
CB_MFC_API LPCTSTR AFXAPI AfxGetAppName();
// Owned by the main window, captioned with the application's name. Without an
// icon in type, OK and OK/Cancel boxes get the exclamation icon and Yes/No
// boxes the question icon, as MFC adds them.
CB_MFC_API int AFXAPI AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);

// ---- extension modules and resources ------------------------------------
// An extension DLL's state; define it as `static AFX_EXTENSION_MODULE ext = {};`.
struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  HMODULE hResource;
};

// Called from DllMain(DLL_PROCESS_ATTACH): records the module as its own
// resource module. TRUE once initialised (again TRUE when already so).
CB_MFC_API BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Called from DllMain(DLL_PROCESS_DETACH): deletes the module's CDynLinkLibrary
// objects (all of them with bAll) and marks the state uninitialised.
CB_MFC_API void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// Links a module into the process's chain of resource modules, searched after
// the current resource handle. Created with new in the module's DllMain;
// AfxTermExtensionModule deletes it.
class CB_MFC_API CDynLinkLibrary : public CCmdTarget {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
};

CB_MFC_API HINSTANCE AFXAPI AfxGetInstanceHandle();  // the executable's, GetModuleHandleW(NULL)
CB_MFC_API HINSTANCE AFXAPI AfxGetResourceHandle();  // AfxGetInstanceHandle() until set
CB_MFC_API void AFXAPI AfxSetResourceHandle(HINSTANCE resource);

// ---- dialogs and data exchange ---------------------------------------------
// Thrown (by pointer) when a validation failed after the user was told;
// UpdateData catches it.
class CB_MFC_API CUserException : public CSimpleException {
 public:
  using CSimpleException::CSimpleException;
};
[[noreturn]] CB_MFC_API void AFXAPI AfxThrowUserException();

// The direction and the dialog of one UpdateData.
class CB_MFC_API CDataExchange {
 public:
  CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate);

  // The control's handle, remembered as the one to go back to on Fail;
  // a missing control throws CNotSupportedException*.
  HWND PrepareCtrl(int idc);
  HWND PrepareEditCtrl(int idc);
  // Validation failed: the focus goes back to the last control prepared (an
  // edit control's text is selected) and CUserException* is thrown.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  UINT m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

// Binds the control to the object: subclasses it on the first exchange.
CB_MFC_API void AFXAPI DDX_Control(CDataExchange* dx, int idc, CWnd& control);
// The control's text; a number that does not read back ("Please enter an
// integer." / "Please enter a number.") fails the exchange. Doubles are
// written with 15 significant digits.
CB_MFC_API void AFXAPI DDX_Text(CDataExchange* dx, int idc, CString& value);
CB_MFC_API void AFXAPI DDX_Text(CDataExchange* dx, int idc, int& value);
CB_MFC_API void AFXAPI DDX_Text(CDataExchange* dx, int idc, double& value);
// A check box's state: 0, 1 or 2 (indeterminate).
CB_MFC_API void AFXAPI DDX_Check(CDataExchange* dx, int idc, int& value);
// The index of the checked button of the group that idc starts, -1 for none.
CB_MFC_API void AFXAPI DDX_Radio(CDataExchange* dx, int idc, int& value);
// A combo box's selected index, -1 for none.
CB_MFC_API void AFXAPI DDX_CBIndex(CDataExchange* dx, int idc, int& value);
// A combo box's text; written as the selection of the first entry that
// starts with it, or as the text of an editable one.
CB_MFC_API void AFXAPI DDX_CBString(CDataExchange* dx, int idc, CString& value);

// A dialog from a template in the current resource module.
class CB_MFC_API CDialog : public CWnd {
 public:
  explicit CDialog(UINT idTemplate, CWnd* parent = nullptr);
  explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);

  // Finds the template in AfxGetResourceHandle()'s module only, creates the
  // dialog owned by the parent (or the main window), disables the owner, runs
  // the modal loop and re-enables the owner. The result is EndDialog's, or -1
  // when the template is missing or the dialog could not be created.
  virtual INT_PTR DoModal();
  // Ends the modal loop with the result.
  void EndDialog(int result);
  // The focus to the next or previous control in tab order, or to the control.
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);

  // UpdateData(FALSE); a failure ends the dialog with -1. TRUE: the focus goes
  // to the first control.
  virtual BOOL OnInitDialog();
  // The dialog's keys (Tab, Enter, Esc) for the input of its controls.
  BOOL PreTranslateMessage(MSG* msg) override;

  UINT m_nIDHelp;
  LPCTSTR m_lpszTemplateName;
  CWnd* m_pParentWnd;

 protected:
  // IDOK: UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
  virtual void OnOK();
  // IDCANCEL: EndDialog(IDCANCEL).
  virtual void OnCancel();

  friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// The dialog procedure of MFC's dialogs: WM_INITDIALOG calls OnInitDialog.
CB_MFC_API INT_PTR CALLBACK AfxDlgProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- controls ---------------------------------------------------------------
// Thin wrappers over the controls' messages; attach them to a dialog's
// controls with DDX_Control or SubclassDlgItem.
class CB_MFC_API CStatic : public CWnd {};

class CB_MFC_API CButton : public CWnd {
 public:
  int GetCheck() const;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(BOOL highlight);
  // The bitmap the button shows (BM_SETIMAGE); returns the previous one.
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
};

class CB_MFC_API CEdit : public CWnd {
 public:
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  void SetSel(int startChar, int endChar, BOOL noScroll = FALSE);
  void SetSel(DWORD selection, BOOL noScroll = FALSE);
  void GetSel(int& startChar, int& endChar) const;
  DWORD GetSel() const;
  void LimitText(int chars = 0);
};

class CB_MFC_API CComboBox : public CWnd {
 public:
  // Indices are zero-based; CB_ERR (-1) for a failure. A sorted box
  // (CBS_SORT) places added strings in order; InsertString does not sort.
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);  // the count left
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int select);  // CB_ERR for -1 (no selection) too
  int GetLBText(int index, LPTSTR text) const;
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  // Searches after startAfter (-1: from the start), wrapping around, without
  // regard to case: FindString for an entry beginning with the text,
  // FindStringExact for the whole entry.
  int FindString(int startAfter, LPCTSTR text) const;
  int FindStringExact(int startAfter, LPCTSTR text) const;
  int SelectString(int startAfter, LPCTSTR text);
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
};

class CB_MFC_API CListBox : public CWnd {
 public:
  // Indices are zero-based; LB_ERR (-1) for a failure. A sorted box
  // (LBS_SORT) places added strings in order; InsertString does not sort.
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);  // the count left
  void ResetContent();
  int GetCount() const;
  // The selected entry of a single-selection box, LB_ERR for none.
  int GetCurSel() const;
  int SetCurSel(int select);  // LB_ERR for -1 (no selection) too
  int GetText(int index, LPTSTR text) const;
  void GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  // Searches after startAfter (-1: from the start), wrapping around, without
  // regard to case: FindString for an entry beginning with the text,
  // FindStringExact for the whole entry.
  int FindString(int startAfter, LPCTSTR text) const;
  int FindStringExact(int startAfter, LPCTSTR text) const;
  int SelectString(int startAfter, LPCTSTR text);
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int GetTopIndex() const;
  int SetTopIndex(int index);
  int GetItemHeight(int index) const;
};

// An owner-drawn list box (LBS_OWNERDRAWFIXED with LBS_HASSTRINGS) that draws
// a check box before each entry. The user toggles an entry's check by
// clicking its box or with the space bar on the selected entry; the parent
// is then told CLBN_CHKCHANGE. Entries are added with CListBox's members.
class CB_MFC_API CCheckListBox : public CListBox {
 public:
  CCheckListBox() = default;

  // BS_AUTOCHECKBOX (the default) or BS_AUTO3STATE.
  void SetCheckStyle(UINT style);
  UINT GetCheckStyle() const { return m_nStyle; }
  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; 0 for an index out of range.
  void SetCheck(int index, int check);
  int GetCheck(int index) const;
  // A disabled entry's check cannot be changed by the user.
  void Enable(int index, BOOL enabled = TRUE);
  BOOL IsEnabled(int index) const;

 protected:
  // Keeps each entry's check beside it as entries are added, inserted and
  // deleted, and takes the user's clicks and keys on the boxes.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct CheckData {
    int check = BST_UNCHECKED;
    BOOL enabled = TRUE;
  };
  void toggle(int index);
  std::vector<CheckData> m_checks;  // parallel to the entries
  UINT m_nStyle = BS_AUTOCHECKBOX;
};

// ---- documents --------------------------------------------------------------
// An application's document: the file it was read from or saved to, and the
// title its windows show.
class CB_MFC_API CDocument : public CCmdTarget {
 public:
  CDocument() = default;
  ~CDocument() override;

  // The full path of the document's file; empty for a document never saved.
  const CString& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCTSTR pathName, BOOL addToMRU = TRUE);
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR title);

 protected:
  CString m_strPathName;
  CString m_strTitle;
};
