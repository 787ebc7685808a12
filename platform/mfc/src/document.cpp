// MFC's document: its file's path and its title.
#include "afxwin.h"

#include <algorithm>

CDocument::~CDocument() = default;

void CDocument::SetPathName(LPCTSTR pathName, BOOL /*addToMRU*/) {
  m_strPathName = pathName ? pathName : L"";
  // The title is the file's name, as the framework gives it.
  const int slash = std::max(m_strPathName.ReverseFind(L'\\'), m_strPathName.ReverseFind(L'/'));
  SetTitle(m_strPathName.Mid(slash + 1));
}

void CDocument::SetTitle(LPCTSTR title) { m_strTitle = title ? title : L""; }
