// CFileDialog over the system's file dialogs.
#include <cwchar>
#include <iterator>
#include <string>

#include "afxdlgs.h"

// Runs the common open or save dialog through one structure, m_ofn, that the object keeps for its
// whole life. The constructor points it at the object's own buffers, DoModal has the system write
// the choice there, and the getters read it back through the offsets the system stored. They
// describe a choice only once DoModal has returned IDOK.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD /*dwSize*/, BOOL /*bVistaStyle*/)
    : CCommonDialog(pParentWnd), m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_szFileTitle{}, m_szFileName{} {
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = _MAX_PATH;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = static_cast<DWORD>(std::size(m_szFileTitle));
  m_ofn.lpstrDefExt = lpszDefExt;
  m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
  if (lpszFileName) {
    std::wcsncpy(m_szFileName, lpszFileName, _MAX_PATH - 1);
    m_szFileName[_MAX_PATH - 1] = L'\0';
  }
  if (lpszFilter) {
    std::wstring filter(lpszFilter);
    // "Text|*.txt||" becomes "Text\0*.txt\0\0", where the double NUL ends the list. The explicit
    // length keeps what follows the first NUL.
    for (auto& c : filter)
      if (c == L'|') c = L'\0';
    m_strFilter = CString(filter.data(), static_cast<int>(filter.size()));
    m_ofn.lpstrFilter = m_strFilter.GetString();
  }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  m_ofn.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
  const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
  return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return m_ofn.lpstrFile; }

CString CFileDialog::GetFileName() const { return m_ofn.lpstrFile + m_ofn.nFileOffset; }

CString CFileDialog::GetFileExt() const {
  return m_ofn.nFileExtension == 0 ? CString() : CString(m_ofn.lpstrFile + m_ofn.nFileExtension);
}
