// Tables and table styles: cells, sizes, styles by row, hit test, extents; the current table style.
#include "dbtable.h"

#include <cmath>

#include "acutads.h"
#include "dbdict.h"
#include "geometry.h"
#include "mtext.h"
#include "sim/dbimpl.h"
#include "sim/table.h"

using namespace sim::acad::geom;

// A table keeps its cells row by row in one vector, beside vectors of row heights, column widths
// and row styles; resize rebuilds all four together so that they stay in step. Its placement comes
// from the block reference it derives from, with columns running along x and rows down along
// negative y, and the hit test and extents convert between that frame and the world. Table styles
// are entries of a dictionary under the named objects, and the current one is remembered by name
// in a header variable. Until that dictionary exists, the style lookups find nothing.
ACRX_DXF_DEFINE_MEMBERS(AcDbTableStyle, AcDbObject, L"TABLESTYLE")
ACRX_DXF_DEFINE_MEMBERS(AcDbTable, AcDbBlockReference, L"ACAD_TABLE")
ACRX_DXF_DEFINE_MEMBERS(AcDbDataLink, AcDbObject, L"DATALINK")

namespace {

constexpr double kDefaultRowHeight = 0.5;
constexpr double kDefaultColumnWidth = 2.5;
constexpr const wchar_t* kStyleDictionary = L"ACAD_TABLESTYLE";
constexpr const wchar_t* kCurrentStyleVar = L"$CTABLESTYLE";

// Gives the slot in a style's heights: 0 for data, 1 for header, 2 for title. It compares for
// equality, so a combination of row types falls to slot 0; callers pass one type at a time.
int heightIndex(AcDb::RowType type) { return type == AcDb::kHeaderRow ? 1 : type == AcDb::kTitleRow ? 2 : 0; }

// Looks up without creating anything. Null means that the root, the entry or the expected class is
// missing, and nothing has to be closed afterwards.
AcDbDictionary* styleDictionary(const AcDbDatabase& db) {
  auto* root = AcDbDictionary::cast(AcDbSystemInternals::impl(db).peek(db.namedObjectsDictionaryId()));
  AcDbObjectId id;
  if (!root || root->getAt(kStyleDictionary, id) != Acad::eOk) return nullptr;
  return AcDbDictionary::cast(AcDbSystemInternals::impl(db).peek(id));
}

}  // namespace

// ---- table styles ---------------------------------------------------------------

Acad::ErrorStatus AcDbTableStyle::setDescription(const ACHAR* text) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mDescription = text;
  return Acad::eOk;
}

double AcDbTableStyle::textHeight(AcDb::RowType rowType) const { return mHeights[heightIndex(rowType)]; }

Acad::ErrorStatus AcDbTableStyle::setTextHeight(double height, int rowTypes) {
  // Written as a negated comparison so that a NaN is refused along with zero and negative heights.
  // The row types form a bit mask that must name at least one known type.
  if (!(height > 0) || (rowTypes & AcDb::kAllRows) == 0) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  // Header and title together set slots 1 and 2 and leave the data height as it was.
  for (AcDb::RowType t : {AcDb::kDataRow, AcDb::kHeaderRow, AcDb::kTitleRow})
    if (rowTypes & t) mHeights[heightIndex(t)] = height;
  return Acad::eOk;
}

// The stored name is looked up afresh on each call. If it is unset or no longer in the dictionary,
// "Standard" is tried, and failing that the result is a null id.
AcDbObjectId AcDbDatabase::tablestyle() const {
  AcDbDictionary* styles = styleDictionary(*this);
  if (!styles) return AcDbObjectId();
  const resbuf* name = mImpl->headerVar(kCurrentStyleVar);
  AcDbObjectId id;
  if (name && name->resval.rstring && styles->getAt(name->resval.rstring, id) == Acad::eOk) return id;
  return styles->getAt(L"Standard", id) == Acad::eOk ? id : AcDbObjectId();
}

Acad::ErrorStatus AcDbDatabase::setTablestyle(AcDbObjectId id) {
  AcDbDictionary* styles = styleDictionary(*this);
  if (!styles) return Acad::eKeyNotFound;
  // The id is searched for among the entries because the variable stores a name. An id that is not
  // in the dictionary is refused, and renaming an entry later makes tablestyle() fall back to
  // "Standard".
  for (const auto& [name, entry] : AcDbSystemInternals::entries(styles)) {
    if (entry != id) continue;
    // The closing 0 ends the argument list, so this builds a single string item.
    mImpl->setHeaderVar(kCurrentStyleVar, acutBuildList(7, name.kwszPtr(), 0));
    return Acad::eOk;
  }
  return Acad::eKeyNotFound;
}

// Finds or creates the dictionary and its "Standard" style. It can be called repeatedly: an
// existing entry is kept and its id returned.
AcDbObjectId sim::acad::standardTableStyle(AcDbDatabase& db) {
  AcDbDictionary* root = nullptr;
  if (db.getNamedObjectsDictionary(root, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
  AcDbObjectId dictId, styleId;
  if (root->getAt(kStyleDictionary, dictId) != Acad::eOk) {
    auto* dict = new AcDbDictionary;
    // After a successful setAt the database owns the dictionary and it needs closing; after a
    // failure it is still ours to delete. The style below is handled the same way.
    if (root->setAt(kStyleDictionary, dict, dictId) == Acad::eOk) dict->close();
    else delete dict;
  }
  // An object open for write bars other opens, so the root is released as soon as the entry is
  // settled.
  root->close();
  AcDbDictionary* styles = nullptr;
  if (acdbOpenObject(styles, dictId, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
  if (styles->getAt(L"Standard", styleId) != Acad::eOk) {
    auto* style = new AcDbTableStyle;
    if (styles->setAt(L"Standard", style, styleId) == Acad::eOk) style->close();
    else delete style;
  }
  styles->close();
  return styleId;
}

// ---- tables -----------------------------------------------------------------------

Acad::ErrorStatus AcDbTable::setTableStyle(AcDbObjectId id) {
  // A null id is accepted, and so is an id whose class is not known; only a known class that is
  // not a table style is refused.
  if (!id.isNull() && id.objectClass() && !id.objectClass()->isDerivedFrom(AcDbTableStyle::desc()))
    return Acad::eNotThatKindOfClass;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mStyle = id;
  return Acad::eOk;
}

// Rebuilds the cells for new sizes, keeping each old cell at its place after
// rowCount rows inserted at rowAt and columnCount columns at columnAt.
void AcDbTable::resize(const std::vector<double>& heights, const std::vector<double>& widths, int rowAt,
                       int rowCount, int columnAt, int columnCount) {
  // The new sizes must already include the inserted rows and columns. Cells that receive no old
  // content keep their default state.
  std::vector<Cell> cells(heights.size() * widths.size());
  std::vector<std::wstring> rowStyles(heights.size());
  for (int r = 0; r < numRows(); ++r) {
    // Rows from rowAt on move down by rowCount: with rowAt 1 and rowCount 2, old rows 0, 1, 2 land
    // at 0, 3, 4, and rows 1 and 2 are new.
    const int nr = r < rowAt ? r : r + rowCount;
    // When the table shrinks, rows past the new end are dropped here, and columns likewise below.
    if (nr < 0 || nr >= static_cast<int>(heights.size())) continue;
    rowStyles[nr] = mRowStyles[r];
    for (int c = 0; c < numColumns(); ++c) {
      const int nc = c < columnAt ? c : c + columnCount;
      // The target index uses the new width: with 4 columns, row 3 and column 1 give 3 * 4 + 1 =
      // 13.
      if (nc >= 0 && nc < static_cast<int>(widths.size())) cells[nr * widths.size() + nc] = *at(r, c);
    }
  }
  // The members are replaced only after copying, because numRows(), numColumns() and at() describe
  // the old table during the loop.
  mCells = std::move(cells);
  mRowStyles = std::move(rowStyles);
  mRowHeights = heights;
  mColumnWidths = widths;
}

Acad::ErrorStatus AcDbTable::setNumRows(int rows) {
  if (rows < 1) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  std::vector<double> heights = mRowHeights;
  // New rows are added at the bottom with the last row's height: heights 0.5 and 0.8 grown to four
  // rows become 0.5, 0.8, 0.8, 0.8. A smaller count cuts rows from the bottom, with their text.
  heights.resize(rows, heights.empty() ? kDefaultRowHeight : heights.back());
  // An insertion point at the end with a count of zero means that no old cell moves.
  resize(heights, mColumnWidths, numRows(), 0, numColumns(), 0);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::setNumColumns(int columns) {
  if (columns < 1) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  std::vector<double> widths = mColumnWidths;
  widths.resize(columns, widths.empty() ? kDefaultColumnWidth : widths.back());
  // The number of columns is the stride of the cell vector, so even cutting the last column means
  // moving cells, not just shortening the vector.
  resize(mRowHeights, widths, numRows(), 0, numColumns(), 0);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::insertRows(int row, double height, int count) {
  // A row equal to the row count is allowed and appends.
  if (row < 0 || row > numRows() || count < 1 || !(height > 0)) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  std::vector<double> heights = mRowHeights;
  heights.insert(heights.begin() + row, count, height);
  // Default styles go by position, so with title and header shown, rows inserted at 0 push the old
  // title down: one new row becomes the title and the old one the header, unless it has a style of
  // its own.
  resize(heights, mColumnWidths, row, count, numColumns(), 0);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::insertColumns(int column, double width, int count) {
  if (column < 0 || column > numColumns() || count < 1 || !(width > 0)) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  std::vector<double> widths = mColumnWidths;
  widths.insert(widths.begin() + column, count, width);
  resize(mRowHeights, widths, numRows(), 0, column, count);
  return Acad::eOk;
}

AcString AcDbTable::textString(int row, int column) const {
  // An index outside the table looks the same as an empty cell; the overload below tells them
  // apart with eInvalidIndex.
  if (!valid(row, column)) return AcString();
  return AcString(at(row, column)->text);
}

Acad::ErrorStatus AcDbTable::textString(int row, int column, AcValue::FormatOption option, AcString& text) const {
  text = AcString();
  if (!valid(row, column)) return Acad::eInvalidIndex;
  const std::wstring& raw = at(row, column)->text;
  // Without the ignore option the text is returned as stored, with its formatting codes.
  text = AcString((option & AcValue::kIgnoreMtextFormat) ? sim::acad::stripMTextFormat(raw) : raw);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::setTextString(int row, int column, const ACHAR* text) {
  if (!valid(row, column)) return Acad::eInvalidIndex;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  // Null clears the text. The cell's type is not changed.
  at(row, column)->text = text ? text : L"";
  return Acad::eOk;
}

AcDb::CellType AcDbTable::cellType(int row, int column) const {
  return valid(row, column) ? at(row, column)->type : AcDb::kUnknownCell;
}

Acad::ErrorStatus AcDbTable::setCellType(int row, int column, AcDb::CellType type) {
  if (!valid(row, column)) return Acad::eInvalidIndex;
  // The unknown type cannot be set, as cellType uses it to answer for an index outside the table.
  // Changing the type keeps the cell's text.
  if (type != AcDb::kTextCell && type != AcDb::kBlockCell) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  at(row, column)->type = type;
  return Acad::eOk;
}

// The cell's own style comes first, then the row's, then a default by position. Column -1 asks for
// the row itself and skips the first step.
AcString AcDbTable::cellStyle(int row, int column) const {
  if (row < 0 || row >= numRows() || column < -1 || column >= numColumns()) return AcString();
  if (column >= 0 && !at(row, column)->style.empty()) return AcString(at(row, column)->style);
  if (!mRowStyles[row].empty()) return AcString(mRowStyles[row]);
  int top = row;
  // The decrement takes place whenever the title is shown, so below it top counts from the row
  // after the title. With both shown, row 0 is the title, row 1 arrives with top 0 and is the
  // header, and row 2 with top 1 is data. With the title suppressed, row 0 is the header.
  if (!mTitleSuppressed && top-- == 0) return L"_TITLE";
  if (!mHeaderSuppressed && top == 0) return L"_HEADER";
  return L"_DATA";
}

Acad::ErrorStatus AcDbTable::setCellStyle(int row, int column, const ACHAR* style) {
  if (row < 0 || row >= numRows() || column < -1 || column >= numColumns()) return Acad::eInvalidIndex;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  // A null or empty name removes the setting, so the cell falls back to its row and the row to its
  // position.
  const std::wstring name = style ? style : L"";
  if (column >= 0) {
    at(row, column)->style = name;
    return Acad::eOk;
  }
  mRowStyles[row] = name;
  // A cell's own style would win over the row's, so the cells are cleared for the new row style to
  // show.
  for (int c = 0; c < numColumns(); ++c) at(row, c)->style.clear();
  return Acad::eOk;
}

// An index outside the table gives 0; the setters and inserts take only widths above 0.
double AcDbTable::columnWidth(int column) const {
  return column >= 0 && column < numColumns() ? mColumnWidths[column] : 0;
}

Acad::ErrorStatus AcDbTable::setColumnWidth(int column, double width) {
  if (column < 0 || column >= numColumns()) return Acad::eInvalidIndex;
  if (!(width > 0)) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mColumnWidths[column] = width;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::setColumnWidth(double width) {
  if (!(width > 0)) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  for (double& w : mColumnWidths) w = width;
  return Acad::eOk;
}

double AcDbTable::rowHeight(int row) const { return row >= 0 && row < numRows() ? mRowHeights[row] : 0; }

Acad::ErrorStatus AcDbTable::setRowHeight(int row, double height) {
  if (row < 0 || row >= numRows()) return Acad::eInvalidIndex;
  if (!(height > 0)) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mRowHeights[row] = height;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::setRowHeight(double height) {
  if (!(height > 0)) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  for (double& h : mRowHeights) h = height;
  return Acad::eOk;
}

// In the table's own units, before the placement's scale; the hit test and the extents apply the
// placement themselves.
double AcDbTable::width() const {
  double sum = 0;
  for (double w : mColumnWidths) sum += w;
  return sum;
}

double AcDbTable::height() const {
  double sum = 0;
  for (double h : mRowHeights) sum += h;
  return sum;
}

// Suppressing takes no row away. It shifts which rows cellStyle treats as title and header by
// default.
Acad::ErrorStatus AcDbTable::suppressTitleRow(bool suppress) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mTitleSuppressed = suppress;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTable::suppressHeaderRow(bool suppress) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mHeaderSuppressed = suppress;
  return Acad::eOk;
}

// Projects the point along the view onto the table's plane, solves for its position in the table's
// axes and walks the sizes to find the cell. On a miss both row and column are -1.
bool AcDbTable::hitTest(const AcGePoint3d& worldPoint, const AcGeVector3d& viewDirection, double xAperture,
                        double yAperture, int& row, int& column) const {
  row = column = -1;
  if (numRows() == 0 || numColumns() == 0) return false;
  // The table's axes in the world, from its placement.
  const AcGeMatrix3d m = blockTransform();
  const AcGePoint3d origin = m * AcGePoint3d::kOrigin;
  // The images of the unit axes, less the origin, carry the rotation and scale of the placement
  // without its shift.
  const AcGeVector3d ex = m * AcGePoint3d(1, 0, 0) - origin;
  const AcGeVector3d ey = m * AcGePoint3d(0, 1, 0) - origin;
  const AcGeVector3d n = cross(ex, ey);
  const double facing = dot(viewDirection, n);
  // The view runs along the plane, or the placement has collapsed it, so there is no single
  // crossing point and the division below would fail.
  if (std::fabs(facing) < 1e-12) return false;
  // Along the view onto the table's plane, then into the table's own coordinates.
  const AcGePoint3d onPlane = worldPoint + times(viewDirection, dot(origin - worldPoint, n) / facing);
  const AcGeVector3d d = onPlane - origin;
  // Solves d = x * ex + y * ey: crossing with one axis removes it, and the squared normal takes
  // out the scale. With ex = (2,0,0), ey = (0,2,0) and d = (6,0,0), n is (0,0,4) and x = 48 / 16 =
  // 3.
  const double det = dot(n, n);
  const double x = dot(cross(d, ey), n) / det;
  const double y = dot(cross(ex, d), n) / det;
  const double down = -y;
  // The apertures widen the table on each side and are compared in its own units.
  if (x < -xAperture || x > width() + xAperture || down < -yAperture || down > height() + yAperture) return false;
  double edge = 0;
  // The last column is the answer when no edge lies beyond the point, as on the right border or in
  // the aperture past it. With two columns of 2.5, x = 2.5 falls in column 1, because a border
  // belongs to the column after it; a point in the left aperture falls in column 0.
  column = numColumns() - 1;
  for (int c = 0; c < numColumns(); ++c)
    if (x < (edge += mColumnWidths[c])) {
      column = c;
      break;
    }
  edge = 0;
  row = numRows() - 1;
  for (int r = 0; r < numRows(); ++r)
    if (down < (edge += mRowHeights[r])) {
      row = r;
      break;
    }
  return true;
}

Acad::ErrorStatus AcDbTable::getGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  if (numRows() == 0 || numColumns() == 0) return Acad::eInvalidExtents;
  // All four corners are needed, since under a rotation any of them can be the outermost.
  const AcGeMatrix3d m = blockTransform();
  for (const AcGePoint3d& corner :
       {AcGePoint3d(0, 0, 0), AcGePoint3d(width(), 0, 0), AcGePoint3d(0, -height(), 0), AcGePoint3d(width(), -height(), 0)})
    extents.addPoint(m * corner);
  return Acad::eOk;
}

// Turns a scaling of the reference into larger or smaller rows and columns. Scaled by 2 from
// factors of 1, the base class gives 2; the factors go back to 1 and a column of 2.5 becomes 5.
Acad::ErrorStatus AcDbTable::transformBy(const AcGeMatrix3d& xform) {
  const AcGeScale3d before = scaleFactors();
  if (Acad::ErrorStatus es = AcDbBlockReference::transformBy(xform); es != Acad::eOk) return es;
  const AcGeScale3d after = scaleFactors();
  const double factor = after.sx / before.sx;
  // The sizes are left exactly as they were when the x factor has not changed, as after a move.
  if (factor == 1) return Acad::eOk;
  // The reference keeps its own factors (and a reflection's sign); the sizes take the scale.
  setScaleFactors(AcGeScale3d(before.sx, after.sy / factor, before.sz));
  // Heights take the x factor too. The y factor was divided by it above, so y factor times height
  // still gives the transformed size, and a mirrored y keeps its minus sign.
  for (double& w : mColumnWidths) w *= factor;
  for (double& h : mRowHeights) h *= factor;
  return Acad::eOk;
}

void AcDbTable::list() const {
  const AcGePoint3d p = position();
  acutPrintf(L"\n                at point, X=%9.4f  Y=%9.4f  Z=%9.4f", p.x, p.y, p.z);
  acutPrintf(L"\n          Rows: %d  Columns: %d", numRows(), numColumns());
  acutPrintf(L"\n          Width: %9.4f  Height: %9.4f", width(), height());
}

// ---- data links ---------------------------------------------------------------------

namespace {
// The field is a member of the object passed with it, and it is assigned only once that object is
// known to be writable.
Acad::ErrorStatus setText(AcDbObject* obj, AcString& field, const ACHAR* value) {
  if (Acad::ErrorStatus es = obj->assertWriteEnabled(); es != Acad::eOk) return es;
  field = value;
  return Acad::eOk;
}
}  // namespace

Acad::ErrorStatus AcDbDataLink::setName(const ACHAR* name) { return setText(this, mName, name); }
Acad::ErrorStatus AcDbDataLink::setDescription(const ACHAR* text) { return setText(this, mDescription, text); }
Acad::ErrorStatus AcDbDataLink::setDataAdapterId(const ACHAR* id) { return setText(this, mAdapter, id); }
Acad::ErrorStatus AcDbDataLink::setConnectionString(const ACHAR* text) { return setText(this, mConnection, text); }

Acad::ErrorStatus AcDbDataLink::setUpdateOption(Adesk::Int32 option) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mUpdateOption = option;
  return Acad::eOk;
}
