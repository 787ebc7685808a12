#pragma once
#include <string>
#include <vector>

#include "acexport.h"
#include "dbblkref.h"

// Options of a cell's text query.
class AcValue {
 public:
  enum FormatOption : int {
    kFormatOptionNone = 0,
    kForEditing = 1,
    kForExpression = 2,
    kUseMaximumPrecision = 4,
    kIgnoreMtextFormat = 8,  // the text without its MText formatting codes
  };
};

namespace AcDb {
enum CellType : int { kUnknownCell = 0, kTextCell = 1, kBlockCell = 2 };
// Row types of a table style, combinable as a mask.
enum RowType : int { kUnknownRow = 0, kDataRow = 1, kTitleRow = 2, kHeaderRow = 4, kAllRows = 7 };
}  // namespace AcDb

// A table style (an entry of the ACAD_TABLESTYLE dictionary): text heights by row type.
class ACDBCORE2D_PORT AcDbTableStyle : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTableStyle);
  AcString description() const { return mDescription; }
  Acad::ErrorStatus setDescription(const ACHAR* text);
  // The height of one row type (kDataRow, kHeaderRow or kTitleRow).
  double textHeight(AcDb::RowType rowType = AcDb::kDataRow) const;
  // Sets the height of every row type in the mask; a height not above 0 is refused.
  Acad::ErrorStatus setTextHeight(double height, int rowTypes = AcDb::kAllRows);

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcString mDescription;
  double mHeights[3] = {0.18, 0.18, 0.25};  // data, header, title
};

// A table: a block reference whose cells are laid out from its position to the
// right (columns) and downward (rows), row 0 at the top. Rows and columns count
// from 0. Its direction is the reference's rotation (in files, group 11).
class ACDBCORE2D_PORT AcDbTable : public AcDbBlockReference {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTable);
  AcDbTable() = default;

  AcDbObjectId tableStyle() const { return mStyle; }
  Acad::ErrorStatus setTableStyle(AcDbObjectId id);

  int numRows() const { return static_cast<int>(mRowHeights.size()); }
  int numColumns() const { return static_cast<int>(mColumnWidths.size()); }
  // Growing adds rows (columns) as tall (wide) as the last one; a count below 1 is refused.
  Acad::ErrorStatus setNumRows(int rows);
  Acad::ErrorStatus setNumColumns(int columns);
  // New empty rows (columns) before the index; the index may be the count, to append.
  Acad::ErrorStatus insertRows(int row, double height, int count = 1);
  Acad::ErrorStatus insertColumns(int column, double width, int count = 1);

  // The cell's text as stored, MText codes included; empty outside the table.
  AcString textString(int row, int column) const;
  // The cell's text under a format option; kIgnoreMtextFormat leaves the
  // formatting codes out. eInvalidIndex outside the table.
  Acad::ErrorStatus textString(int row, int column, AcValue::FormatOption option, AcString& text) const;
  Acad::ErrorStatus setTextString(int row, int column, const ACHAR* text);
  AcDb::CellType cellType(int row, int column) const;
  Acad::ErrorStatus setCellType(int row, int column, AcDb::CellType type);

  // The cell's style: its own, else its row's, else by its place ("_TITLE",
  // "_HEADER" for the rows not suppressed at the top, "_DATA"). Column -1 means the row.
  AcString cellStyle(int row, int column) const;
  // Column -1 styles the whole row: its cells lose their own styles.
  Acad::ErrorStatus setCellStyle(int row, int column, const ACHAR* style);

  double columnWidth(int column) const;
  Acad::ErrorStatus setColumnWidth(int column, double width);
  Acad::ErrorStatus setColumnWidth(double width);  // every column
  double rowHeight(int row) const;
  Acad::ErrorStatus setRowHeight(int row, double height);
  Acad::ErrorStatus setRowHeight(double height);  // every row
  double width() const;
  double height() const;

  bool isTitleSuppressed() const { return mTitleSuppressed; }
  Acad::ErrorStatus suppressTitleRow(bool suppress);
  bool isHeaderSuppressed() const { return mHeaderSuppressed; }
  Acad::ErrorStatus suppressHeaderRow(bool suppress);

  // The cell under a world point seen along the view direction; apertures
  // widen the table's outline by that much. False off the table or seen edge-on.
  bool hitTest(const AcGePoint3d& worldPoint, const AcGeVector3d& viewDirection, double xAperture,
               double yAperture, int& row, int& column) const;
  bool hitTest(const AcGePoint3d& worldPoint, const AcGeVector3d& viewDirection, int& row, int& column) const {
    return hitTest(worldPoint, viewDirection, 0, 0, row, column);
  }

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  void list() const override;
  // The outline of the cells; eInvalidExtents for a table without rows or columns.
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  // Moves and turns the table as a block reference; a scale goes into its row
  // heights and column widths, as the host's tables take it, not into the
  // reference's scale factors. Text heights stay (they are the style's).
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  struct Cell {
    std::wstring text;
    std::wstring style;
    AcDb::CellType type = AcDb::kTextCell;
  };
  bool valid(int row, int column) const { return row >= 0 && column >= 0 && row < numRows() && column < numColumns(); }
  Cell* at(int row, int column) { return &mCells[static_cast<size_t>(row) * mColumnWidths.size() + column]; }
  const Cell* at(int row, int column) const {
    return &mCells[static_cast<size_t>(row) * mColumnWidths.size() + column];
  }
  void resize(const std::vector<double>& heights, const std::vector<double>& widths, int rowAt, int rowCount,
              int columnAt, int columnCount);

  AcDbObjectId mStyle;
  std::vector<double> mRowHeights;
  std::vector<double> mColumnWidths;
  std::vector<std::wstring> mRowStyles;
  std::vector<Cell> mCells;  // row by row
  bool mTitleSuppressed = false;
  bool mHeaderSuppressed = false;
};

// A link from table cells to outside data (entries of the ACAD_DATALINK
// dictionary). Its modification is announced to database reactors on close,
// which is how the update of linked tables is noticed.
class ACDBCORE2D_PORT AcDbDataLink : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDataLink);
  AcString name() const { return mName; }
  Acad::ErrorStatus setName(const ACHAR* name);
  AcString description() const { return mDescription; }
  Acad::ErrorStatus setDescription(const ACHAR* text);
  // The adapter that reads the data ("AcExcel") and where the data is.
  AcString dataAdapterId() const { return mAdapter; }
  Acad::ErrorStatus setDataAdapterId(const ACHAR* id);
  AcString connectionString() const { return mConnection; }
  Acad::ErrorStatus setConnectionString(const ACHAR* text);
  Adesk::Int32 updateOption() const { return mUpdateOption; }
  Acad::ErrorStatus setUpdateOption(Adesk::Int32 option);

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcString mName, mDescription, mAdapter, mConnection;
  Adesk::Int32 mUpdateOption = 0;
};
