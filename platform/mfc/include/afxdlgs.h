// MFC's common dialogs: the file dialog.
#pragma once

#include <commdlg.h>

#include "afxwin.h"

// The system runs these dialogs itself, with no template of the module's:
// each overrides DoModal.
class CB_MFC_API CCommonDialog : public CDialog {
 public:
  explicit CCommonDialog(CWnd* pParentWnd) : CDialog(static_cast<UINT>(0), pParentWnd) {}
};

// The system's open or save-as dialog (GetOpenFileNameW, GetSaveFileNameW)
// over m_ofn. The filter is given as MFC takes it, pairs of description and
// pattern separated by '|' and ended by "||": "CSV (*.csv)|*.csv||".
class CB_MFC_API CFileDialog : public CCommonDialog {
 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
  ~CFileDialog() override;

  // IDOK with the chosen file, IDCANCEL when cancelled or refused. The owner
  // is the parent window, or the application's main window.
  INT_PTR DoModal() override;

  CString GetPathName() const;  // C:\Data\x.csv
  CString GetFileName() const;  // x.csv
  CString GetFileExt() const;   // csv; empty without an extension

  OPENFILENAME m_ofn;

 protected:
  BOOL m_bOpenFileDialog;
  CString m_strFilter;  // the filter with each '|' turned into NUL, as m_ofn takes it
  TCHAR m_szFileTitle[64];
  TCHAR m_szFileName[_MAX_PATH];
};
