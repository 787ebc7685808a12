/*
 * Saves the Links Manager's list as text and reads such files back. Export formats one line for
 * each row; import first collects the candidate lines, then splits each into key and expression
 * and passes the pair to the list. Both report a file error and stop without a success message.
 */
#include "ui/LinkListFiles.h"

#include <afxdlgs.h>

#include "links/LinkStorage.h"
#include "ui/ParametersManagerDialog.h"

namespace {

constexpr const wchar_t* kFilter = L"CSV (Comma delimited) (*.csv)|*.csv||";
constexpr const wchar_t* kProductCaption = L"Norvale Cellbridge";
// A byte-order mark as the runtime's conversion hands it on: the mark
// itself, or its three UTF-8 bytes read as the ANSI code page's characters.
constexpr const wchar_t* kByteOrderMarks[] = {L"\xFEFF", L"\xEF\xBB\xBF"};

}  // namespace

CString FormatLinkLine(const CString& key, const CString& cellExpression) {
  CString line;
  line.Format(L"%s,%s\n", static_cast<LPCTSTR>(key), static_cast<LPCTSTR>(cellExpression));
  return line;
}

BOOL ParseLinkLine(const CString& line, CString& key, CString& cellExpression) {
  const int comma = line.Find(L',');
  // Refuses a missing comma (-1) and an empty key (0) in one test. For "d1, A1,B1" the comma is at
  // 2, which gives the key "d1" and, once trimmed, the expression "A1,B1".
  if (comma <= 0) return FALSE;
  key = line.Left(comma);
  cellExpression = line.Mid(comma + 1);
  key.Trim();
  cellExpression.Trim();
  return !key.IsEmpty() && !cellExpression.IsEmpty();
}

void ReadLinkLines(CStdioFile& file, CStringArray& lines) {
  CString line;
  for (bool first = true; file.ReadString(line); first = false) {
    if (first)
      for (const wchar_t* mark : kByteOrderMarks)
        if (line.Find(mark) == 0) line.Delete(0, static_cast<int>(wcslen(mark)));
    if (!line.IsEmpty() && line.Find(L',') != 0) lines.Add(line);
  }
}

void CParametersManagerDialog::OnExportLinks() {
  CFileDialog dialog(FALSE, L"csv", L"Untitled", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
  if (dialog.DoModal() != IDOK) return;

  CStdioFile file;
  CFileException error;
  if (!file.Open(dialog.GetPathName(), CFile::modeCreate | CFile::modeWrite | CFile::typeText, &error)) {
    error.ReportError();
    return;
  }
  try {
    for (int row = 0; row < m_linkList.GetItemCount(); ++row)
      file.WriteString(FormatLinkLine(m_linkList.GetItemText(row, 0), m_linkList.GetItemText(row, 1)));
    // Inside the try because buffered text may reach the disk only now, so closing can fail like a
    // write.
    file.Close();
  } catch (CException* e) {
    // A failed write (a full disk): the file is let go of, no success is claimed.
    e->ReportError();
    e->Delete();
    file.Abort();
    return;
  }
  MessageBox(L"Successfully export the links.", kProductCaption, MB_OK | MB_ICONINFORMATION);
}

void CParametersManagerDialog::OnImportLinks() {
  CFileDialog dialog(TRUE, L"csv", L"", OFN_HIDEREADONLY, kFilter, this);
  if (dialog.DoModal() != IDOK) return;

  CStdioFile file;
  CFileException error;
  if (!file.Open(dialog.GetPathName(), CFile::modeRead | CFile::typeText, &error)) {
    error.ReportError();
    return;
  }
  CStringArray lines;
  try {
    // The whole file is read and closed before a row is touched, so a read error leaves the list
    // as it was.
    ReadLinkLines(file, lines);
    file.Close();
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    file.Abort();
    return;
  }

  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    CString key, cellExpression;
    if (!ParseLinkLine(lines[i], key, cellExpression)) continue;
    // The link is written to storage only when the row call returns 1; after another result the
    // loop simply goes on.
    if (AddOrReplaceLinkRow(key, cellExpression) == 1) writeParameterLink(key, cellExpression, this);
  }
  MessageBox(L"Successfully import the links.", kProductCaption, MB_OK | MB_ICONINFORMATION);
}
