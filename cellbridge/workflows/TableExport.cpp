#include "workflows/TableExport.h"

#include <algorithm>

#include "ArxUtils/ArxUtils.h"
#include "actrans.h"
#include "dbobjptr.h"
#include "dbtable.h"
#include "params/ADNAssocSampleUtils.h"

const ACHAR* const kDataCellStyle = L"_DATA";

namespace {

// Rows are 1.5 text heights high; a column gets 1.25 text heights per character.
constexpr double kRowHeightFactor = 1.5;
constexpr double kCharacterWidthFactor = 1.25;
// A text style's fixed height below this means its texts give their own height.
constexpr double kFixedHeightThreshold = 0.00001;

// Writes text as an ordinary text cell and widens the column's length when the text is longer.
void writeCell(AcDbTable* table, int row, int column, const CString& text, std::vector<unsigned>& lengths) {
  table->setCellType(row, column, AcDb::kTextCell);
  table->setTextString(row, column, text);
  lengths[column] = std::max(lengths[column], static_cast<unsigned>(text.GetLength()));
}

// The table made in memory: rows and columns, row heights, at the origin, no title row.
AcDbTable* newExportTable(int rows, int columns, double textHeight) {
  auto* table = new AcDbTable;
  table->setNumRows(rows);
  table->setRowHeight(kRowHeightFactor * textHeight);
  table->setNumColumns(columns);
  table->setPosition(AcGePoint3d::kOrigin);
  table->suppressTitleRow(true);
  return table;
}

}  // namespace

double GetTableTextHeight() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return 0.0;
  {
    AcDbObjectPointer<AcDbTableStyle> style(db->tablestyle(), AcDb::kForRead);
    if (style.openStatus() == Acad::eOk && style->textHeight(AcDb::kDataRow) > 0)
      return style->textHeight(AcDb::kDataRow);
  }
  double height = db->textsize();
  AcDbObjectPointer<AcDbTextStyleTableRecord> textStyle(db->textstyle(), AcDb::kForRead);
  if (textStyle.openStatus() == Acad::eOk && textStyle->textSize() > kFixedHeightThreshold)
    height = textStyle->textSize();
  return height;
}

Acad::ErrorStatus ExportParametersToTable(const CStringArrayEx& chosenNames, const ExportFields& fields) {
  const int columns = fields.columnCount();
  if (columns == 0) return Acad::eInvalidInput;
  const double textHeight = GetTableTextHeight();

  AcDbObjectId networkId;
  Acad::ErrorStatus es = getCurrentSpaceNetwork(networkId);
  if (es != Acad::eOk) return es;

  const int headerRows = fields.header ? 1 : 0;
  std::vector<unsigned> lengths(static_cast<size_t>(columns), 0);
  AcDbTable* table = nullptr;
  {
    // Held while the table is filled, so the parameters are read from the network that was checked.
    AcDbObjectPointer<AcDbAssocNetwork> network(networkId, AcDb::kForRead);
    if (network.openStatus() != Acad::eOk) return network.openStatus();

    table = newExportTable(static_cast<int>(chosenNames.GetSize()) + headerRows, columns, textHeight);
    CStringArray texts;
    if (fields.header) {
      GetExportTitles(fields, texts);
      for (int c = 0; c < columns; ++c) writeCell(table, 0, c, texts[c], lengths);
    }
    enumerateVariables([&](AcDbAssocVariable* variable) {
      const int index = chosenNames.Find(CString(variable->name().kwszPtr()), TRUE);
      if (index < 0) return;
      GetExportTexts(variable, fields, texts);
      for (int c = 0; c < columns; ++c) writeCell(table, index + headerRows, c, texts[c], lengths);
    });
  }

  es = addToCurrentSpace(table, acdbHostApplicationServices()->workingDatabase());
  if (es != Acad::eOk) {
    delete table;
    return es;
  }
  const AcDbObjectId tableId = table->objectId();
  table->close();
  FormatExportedTable(tableId, textHeight, lengths);

  // Without an entity name the table cannot be dragged; it stays at the origin.
  ads_name name;
  es = acdbGetAdsName(name, tableId);
  if (es != Acad::eOk) return es;
  // The table is drawn as laid out before it is taken off the screen for the drag.
  if (AcTransactionManager* transactions = actrTransactionManager) transactions->flushGraphics();
  acedRedraw(name, 2);
  ads_name ss;
  if (acedSSAdd(name, nullptr, ss) != RTNORM) return Acad::eInvalidInput;
  dragToInsertionPoint(ss, L"\nSpecify insertion point: ", AcGePoint3d::kOrigin);
  return Acad::eOk;
}

void FormatExportedTable(AcDbObjectId tableId, double textHeight, const std::vector<unsigned>& columnTextLengths) {
  {
    AcDbObjectPointer<AcDbTable> table(tableId, AcDb::kForWrite);
    if (table.openStatus() == Acad::eOk) {
      for (int c = 0; c < table->numColumns() && c < static_cast<int>(columnTextLengths.size()); ++c)
        table->setColumnWidth(c, std::max(columnTextLengths[c], 1u) * textHeight * kCharacterWidthFactor);
      for (int row = 0; row < 2 && row < table->numRows(); ++row) {
        if (_wcsicmp(table->cellStyle(row, 0).kwszPtr(), kDataCellStyle) != 0)
          table->setCellStyle(row, -1, kDataCellStyle);
      }
      table->setRowHeight(kRowHeightFactor * textHeight);
    }
  }
  ads_name name;
  if (acdbGetAdsName(name, tableId) == Acad::eOk) acdbQueueForRegen(&name, 1);
}
