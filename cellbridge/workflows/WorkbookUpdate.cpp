#include "workflows/WorkbookUpdate.h"

#include <comdef.h>
#include <shlwapi.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "ArxUtils/ExcelUtils.h"
#include "app/Product.h"
#include "links/LinkStorage.h"
#include "links/LinkedParameterXlsInfo.h"
#include "params/ADNAssocSampleUtils.h"
#include "params/DynamicBlocks.h"
#include "workflows/UpdateState.h"

namespace {

// One workbook of the update, under the path of its first link, with the
// links into it (in any letter case) in set order.
struct LinkedWorkbook {
  CString path;
  std::vector<INT_PTR> links;
};

// Distinct paths without regard to case, in order of first appearance. A
// map keeps this linear in the links however many workbooks there are.
std::vector<LinkedWorkbook> workbookList(const CLinkedParameterXlsInfoArray& links) {
  std::vector<LinkedWorkbook> books;
  std::unordered_map<std::wstring, size_t> byPath;
  for (INT_PTR i = 0; i < links.GetSize(); ++i) {
    CString key = links[i].m_workbookPath;
    key.MakeLower();
    const auto [found, added] = byPath.try_emplace(key.GetString(), books.size());
    if (added) books.push_back({links[i].m_workbookPath, {}});
    books[found->second].links.push_back(i);
  }
  return books;
}

// The user cannot cancel here: the notice only asks that workbooks be saved,
// since the update reads the files, not what an open program shows.
void showNotice() {
  CString notice;
  notice.Format(L"%s will update the parameters from Excel. Please confirm that your Excel files have been saved.",
                Product::kName);
  resbuf value;
  if (acedGetVar(L"FILEDIA", &value) == RTNORM && value.restype == RTSHORT && value.resval.rint == 0) {
    acutPrintf(L"\n%s", notice.GetString());
    return;
  }
  CWnd* frame = acedGetAcadFrame();
  ::MessageBoxW(frame ? frame->GetSafeHwnd() : nullptr, notice, L"Norvale Cellbridge", MB_OK | MB_ICONINFORMATION);
}

// Fills the values of the links into one open workbook, last link first. A
// link whose sheet or cell cannot be read keeps its empty value.
void readLinks(CLinkedParameterXlsInfoArray& links, const LinkedWorkbook& book) {
  for (auto at = book.links.rbegin(); at != book.links.rend(); ++at) {
    CLinkedParameterXlsInfo& link = links[*at];
    if (!ExcelUtils::ActivateWorksheet(link.m_sheet)) continue;
    CString text;
    if (ExcelUtils::ReadCellText(link.m_cell, text)) link.m_value = AcString(text.GetString());
  }
}

// Reads every linked cell through an instance of its own, which the guard
// quits and lets go of on every path, also when a failure ends the reading.
void readWorkbooks(CLinkedParameterXlsInfoArray& links, const std::vector<LinkedWorkbook>& books) {
  try {
    ExcelInstanceGuard excel;
    for (const LinkedWorkbook& book : books) {
      // The file may have gone since the links were loaded.
      if (!::PathFileExistsW(book.path)) {
        acutPrintf(L"\nCannot find %s. Skip it.", book.path.GetString());
        continue;
      }
      if (!ExcelUtils::OpenWorkbook(book.path, 1)) {
        acutPrintf(L"\nCannot open the workbook: %s.", book.path.GetString());
        continue;
      }
      readLinks(links, book);
    }
  } catch (const _com_error& e) {
    acutPrintf(L"\n%s.", e.ErrorMessage());
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

}  // namespace

void UpdateFromWorkbooks() {
  CLinkedParameterXlsInfoArray links;
  bool nestedLinksFound = false;
  const Acad::ErrorStatus es = loadWorkbookLinks(links, nestedLinksFound);
  // References with nested links ask for a regeneration whether or not their links read workbooks.
  if (nestedLinksFound) UpdateState::SetRegenFlag();
  if (es != Acad::eOk || links.GetSize() == 0) return;

  const std::vector<LinkedWorkbook> books = workbookList(links);
  showNotice();
  readWorkbooks(links, books);
  ApplyLinkValues(links);
}

void ApplyLinkValues(CLinkedParameterXlsInfoArray& links) {
  for (INT_PTR i = 0; i < links.GetSize(); ++i) {
    const CLinkedParameterXlsInfo& link = links[i];
    if (link.m_isBlockProperty == 1) {
      // Only a text read from its cell is applied: an unread one would set a
      // distance to 0 or a state to nothing.
      if (!link.m_value.isEmpty()) ApplyDynamicBlockLink(link.m_objectId, link.m_name.kwszPtr(), link.m_value.kwszPtr());
      continue;
    }
    if (link.m_value.isEmpty()) {
      acutPrintf(L"\nCannot read the expression of the parameter %s from %s:%s[%s].", link.m_name.kwszPtr(),
                 link.m_workbookPath.GetString(), link.m_sheet.GetString(), link.m_cell.GetString());
      continue;
    }
    AcString message;
    const Acad::ErrorStatus es = setVariableExpression(link.m_objectId, link.m_value, AcString(), message);
    if (es == Acad::eOk)
      acutPrintf(L"\nUpdate the parameter %s successfully.", link.m_name.kwszPtr());
    else
      acutPrintf(L"\nCannot update the parameter %s. %s. %s.", link.m_name.kwszPtr(), acadErrorStatusText(es),
                 message.kwszPtr());
  }
}
