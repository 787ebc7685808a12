#include "links/LinkedParameterXlsInfo.h"

#include <shlwapi.h>

namespace {

// The folder of the current drawing's file, a backslash, the relative path,
// canonicalised; false when there is no drawing or the result is too long
// (resolved is then what could be made of it).
bool resolveAgainstDrawing(const CString& relative, CString& resolved) {
  resolved = relative;
  AcApDocument* doc = curDoc();
  if (!doc) return false;
  CString combined(doc->fileName());
  ::PathRemoveFileSpecW(combined.GetBuffer());
  combined.ReleaseBuffer();
  combined += L"\\";
  combined += relative;
  resolved = combined;
  wchar_t canonical[MAX_PATH] = L"";
  if (!::PathCanonicalizeW(canonical, combined)) return false;
  resolved = canonical;
  return true;
}

}  // namespace

bool CLinkedParameterXlsInfo::parseWorkbookCellExpression(const CString& text) {
  int position = 0;
  for (int field = 0; field < 4; ++field) {
    // Tokenize skips runs of separators, so empty fields are not counted.
    CString token = text.Tokenize(L"*", position);
    if (position < 0) break;
    switch (field) {
      case 0:
        m_workbookPath = token;
        break;
      case 1:
        m_sheet = token;
        break;
      case 2:
        m_cell = token;
        break;
      case 3: {
        DATE date = 0;
        const HRESULT hr = ::VarDateFromStr(token, LOCALE_USER_DEFAULT, 0, &date);
        if (SUCCEEDED(hr)) {
          m_date = date;
        } else {
          m_date.m_dt = hr == DISP_E_TYPEMISMATCH ? 0 : -1;
          m_date.SetStatus(COleDateTime::invalid);
        }
        break;
      }
    }
  }
  if (m_workbookPath.IsEmpty() || m_sheet.IsEmpty() || m_cell.IsEmpty()) return false;

  bool found = true;
  if (::PathIsRelativeW(m_workbookPath)) {
    CString resolved;
    found = resolveAgainstDrawing(m_workbookPath, resolved);
    m_workbookPath = resolved;
  }
  if (found && ::PathFileExistsW(m_workbookPath)) return true;
  acutPrintf(L"\nCannot find %s. Skip it.", m_workbookPath.GetString());
  return false;
}
