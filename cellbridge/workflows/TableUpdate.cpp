#include "workflows/TableUpdate.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ArxUtils/ArxUtils.h"
#include "dbobjptr.h"
#include "links/CellExpressions.h"
#include "links/LinkStorage.h"
#include "links/TableCells.h"
#include "params/ADNAssocSampleUtils.h"
#include "params/DynamicBlocks.h"
#include "workflows/UpdateState.h"

namespace {

// "property:reference" with the colon after the first character.
bool splitEntry(const CString& entry, CString& key, CString& reference) {
  const int colon = entry.Find(L':');
  if (colon < 1) return false;
  key = entry.Left(colon);
  reference = entry.Mid(colon + 1);
  return true;
}

// Property links of a dynamic block reference apply to itself. The reference
// is written only when a cell gives a value; one the host keeps from writers
// (a locked layer) is left as it is.
void applyOwnPropertyLinks(AcDbBlockReference* blockRef) {
  CStringArray entries;
  getAllXDataTexts(blockRef, kParameterLinkApp, entries);
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    CString property, reference, text;
    if (!splitEntry(entries[i], property, reference) || !getTableCellText(reference, text)) continue;
    if (!blockRef->isWriteEnabled() && blockRef->upgradeOpen() != Acad::eOk) continue;
    AcDbDynBlockReference dynRef(blockRef->objectId());
    SetDynamicBlockProperty(dynRef, property, text);
  }
}

// Links kept on a reference for dynamic block references nested in its
// definition: "handle 0x1D property:reference".
void applyNestedPropertyLinks(AcDbBlockReference* blockRef) {
  CStringArray entries;
  getAllXDataTexts(blockRef, kNestedLinkApp, entries);
  if (entries.GetSize() > 0) UpdateState::SetRegenFlag();
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    CString key, reference, text;
    if (!splitEntry(entries[i], key, reference)) continue;
    AcDbObjectId target;
    CString property = key;
    const int separator = key.Find(kInnerHandleSeparator);
    if (separator >= 0) {
      property = key.Mid(separator + 1);
      ads_name entity;
      if (acdbHandEnt(key.Left(separator), entity) != RTNORM || acdbGetObjectId(target, entity) != Acad::eOk)
        target = AcDbObjectId::kNull;
    }
    if (!getTableCellText(reference, text) || target.isNull()) continue;
    AcDbObjectPointer<AcDbBlockReference> inner(target, AcDb::kForWrite);
    if (inner.openStatus() != Acad::eOk) continue;
    AcDbDynBlockReference dynRef(target);
    if (dynRef.isDynamicBlock()) SetDynamicBlockProperty(dynRef, property, text);
  }
}

void updateFromBlockReferences() {
  forEachBlockReference([](AcDbBlockReference* blockRef) {
    if (AcDbDynBlockReference(blockRef->objectId()).isDynamicBlock()) applyOwnPropertyLinks(blockRef);
    applyNestedPropertyLinks(blockRef);
  });
}

// The parameter links into tables of one drawing's current space, by the
// upper-case "TABLE(handle)." they begin with, each with the rest of its
// text, in network order: a changed table then visits its own links only.
struct TableLinks {
  Acad::ErrorStatus status = Acad::eOk;
  std::unordered_map<std::wstring, std::vector<std::pair<AcDbObjectId, CString>>> byTable;
};

// Handles name objects only within their drawing, so links are kept per drawing.
using LinksByDrawing = std::unordered_map<const AcDbDatabase*, TableLinks>;

TableLinks collectTableLinks(AcDbDatabase* db) {
  TableLinks links;
  links.status = enumerateVariables(db, [&](AcDbAssocVariable* variable) {
    CString link;
    if (!getFirstXDataText(variable, kParameterLinkApp, link)) return;
    link.MakeUpper();
    // A handle is hexadecimal: the first ")." after "TABLE(" ends it.
    const int end = link.Find(L").");
    if (link.Find(L"TABLE(") != 0 || end < 0) return;
    links.byTable[link.Left(end + 2).GetString()].emplace_back(variable->objectId(), link.Mid(end + 2));
  });
  return links;
}

// Follows the links of the table's own drawing into it; a drawing's links
// are read when first needed.
Acad::ErrorStatus followOneTable(AcDbObjectId tableId, LinksByDrawing& linksByDrawing) {
  AcDbObjectPointer<AcDbTable> table(tableId, AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) return table.openStatus();
  AcDbDatabase* db = table->database();
  auto cached = linksByDrawing.find(db);
  if (cached == linksByDrawing.end()) cached = linksByDrawing.emplace(db, collectTableLinks(db)).first;
  const TableLinks& links = cached->second;
  if (links.status != Acad::eOk) return links.status;
  CString prefix;
  prefix.Format(L"Table(%s).", handleText(table->objectId()).GetString());
  prefix.MakeUpper();
  const auto found = links.byTable.find(prefix.GetString());
  if (found == links.byTable.end()) return Acad::eOk;
  for (const auto& [variableId, cellName] : found->second) {
    int row = 0, column = 0;
    if (!parseCellName(cellName, row, column) || row < 1 || column < 1) continue;
    AcDbObjectPointer<AcDbAssocVariable> variable(variableId, AcDb::kForRead);
    CString text;
    if (variable.openStatus() != Acad::eOk || readCellText(table.object(), row, column, text) != Acad::eOk) continue;
    ApplyCellTextToVariable(variable.object(), text);
  }
  return Acad::eOk;
}

}  // namespace

void ApplyCellTextToVariable(AcDbAssocVariable* variable, const CString& text) {
  const AcString expression(text.GetString());
  if (variable->expression() == expression) return;
  AcString message;
  if (variable->validateNameAndExpression(variable->name(), expression, message) != Acad::eOk) return;
  if (variable->upgradeOpen() != Acad::eOk) return;
  Acad::ErrorStatus es = variable->setExpression(expression, AcString(), true, true, message, false);
  if (es != Acad::eOk) {
    acutPrintf(L"\nFailed to set the expression of the parameter %s: %s", variable->name().kwszPtr(),
               acadErrorStatusText(es));
    return;
  }
  AcDbEvalVariant value;
  es = variable->evaluateExpression(value, message);
  if (es == Acad::eOk) es = variable->setValue(value);
  if (es != Acad::eOk) acutPrintf(L"\n%s.", acadErrorStatusText(es));
}

Acad::ErrorStatus UpdateFromAllTables() {
  const Acad::ErrorStatus es = enumerateVariables([](AcDbAssocVariable* variable) {
    CString reference, text;
    if (!getFirstXDataText(variable, kParameterLinkApp, reference)) return;
    if (getTableCellText(reference, text)) ApplyCellTextToVariable(variable, text);
  });
  if (es != Acad::eOk) return es;
  updateFromBlockReferences();
  return Acad::eOk;
}

Acad::ErrorStatus UpdateFromOneTable(AcDbObjectId tableId) {
  LinksByDrawing links;
  return followOneTable(tableId, links);
}

void ProcessPendingTables() {
  // A drawing's links are read once for all its tables of the run. The count
  // is read each time: processing may modify, and so queue, tables.
  LinksByDrawing links;
  for (int i = 0; i < UpdateState::PendingCount(); ++i) {
    const Acad::ErrorStatus es = followOneTable(UpdateState::PendingAt(i), links);
    if (es != Acad::eOk) acutPrintf(L"\n%s.", acadErrorStatusText(es));
  }
  UpdateState::ClearPending();
}
