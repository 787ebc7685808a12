// DXF fields of tables (ACAD_TABLE) and table styles (TABLESTYLE).
//
//   ACAD_TABLE   the block reference's groups but its rotation (50), then
//                100 AcDbTable
//                342 table style   11 horizontal direction (world; it
//                carries the rotation, as other readers take it)   90 value flags
//                 91 rows   92 columns   93-96 overrides (0)
//                280 title suppressed   281 header suppressed
//                141 a row's height, each followed by 301 its row's cell
//                    style when it has its own
//                142 a column's width
//                per cell, row by row: 171 cell type, 172 flags, 173 merged,
//                    174 autofit, 175/176 merged width/height (1), 91 override
//                    flags, 178 virtual edge, 145 rotation, 1 text, and 300
//                    its own cell style when it has one
//   TABLESTYLE   100 AcDbTableStyle, 3 description, 70 flow, 71 flags,
//                40/41 cell margins, 280/281 title/header suppressed, then for
//                the data, header and title rows: 7 text style, 140 text
//                height, 170 alignment, 62 text colour, 63 fill colour,
//                283 fill enabled
//   DATALINK     100 AcDbDataLink, 1 data adapter, 300 description,
//                301 connection string, 302 name, 91 update option
//
// Readers take what they know and pass over the rest. Data links declare
// their codes once (dataLinkFields); tables, with their rows, columns and
// cells, and table styles, with a group per row type, keep their code.
#include <cmath>
#include <string>

#include "dbtable.h"
#include "geometry.h"
#include "dxfread.h"

using namespace sim::acad::geom;

namespace {


// Hands the block reference's reader the items before "100 AcDbTable", so
// that the table reads its own part.
class UpToTable : public AcDbDxfFiler {
 public:
  explicit UpToTable(AcDbDxfFiler* inner) : mInner(inner) {}
  AcDbDatabase* database() const override { return mInner->database(); }
  Acad::ErrorStatus filerStatus() const override { return mInner->filerStatus(); }
  void setError(Acad::ErrorStatus status, const std::wstring& message) override { mInner->setError(status, message); }
  Acad::ErrorStatus readItem(resbuf* item) override {
    if (mEnded) return Acad::eEndOfFile;
    Acad::ErrorStatus es = mInner->readItem(item);
    if (es == Acad::eOk && item->restype == 100 && itemText(*item) == L"AcDbTable") {
      mInner->pushBackItem();
      mEnded = true;
      return Acad::eEndOfFile;
    }
    return es;
  }
  Acad::ErrorStatus pushBackItem() override { return mEnded ? Acad::eInvalidInput : mInner->pushBackItem(); }
  bool atEOF() override { return mEnded || mInner->atEOF(); }
  bool atSubclassData(const ACHAR* name) override { return !mEnded && mInner->atSubclassData(name); }
  int lineNumber() const override { return mInner->lineNumber(); }
  Acad::ErrorStatus writeItem(const resbuf& item) override { return mInner->writeItem(item); }
  Acad::ErrorStatus writeString(int code, const ACHAR* value) override { return mInner->writeString(code, value); }
  Acad::ErrorStatus writeInt16(int code, Adesk::Int16 value) override { return mInner->writeInt16(code, value); }
  Acad::ErrorStatus writeInt32(int code, Adesk::Int32 value) override { return mInner->writeInt32(code, value); }
  Acad::ErrorStatus writeInt64(int code, Adesk::Int64 value) override { return mInner->writeInt64(code, value); }
  Acad::ErrorStatus writeBool(int code, bool value) override { return mInner->writeBool(code, value); }
  Acad::ErrorStatus writeDouble(int code, double value) override { return mInner->writeDouble(code, value); }
  Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& value) override { return mInner->writePoint3d(code, value); }
  Acad::ErrorStatus writeVector3d(int code, const AcGeVector3d& value) override {
    return mInner->writeVector3d(code, value);
  }
  Acad::ErrorStatus writeObjectId(int code, const AcDbObjectId& id) override { return mInner->writeObjectId(code, id); }
  Acad::ErrorStatus writeHandle(int code, const AcDbHandle& handle) override { return mInner->writeHandle(code, handle); }

 private:
  AcDbDxfFiler* mInner;
  bool mEnded = false;
};

// A table's cells are one array of rows x columns in memory, some 80 bytes an
// empty cell, and cells a file leaves out are made empty: a few bytes of row
// heights and column widths could claim gigabytes. A million cells is far
// beyond any table a drawing shows and bounds an empty one to some 80 MB.
constexpr long long kMaxCells = 1'000'000;

// Why a table of this size cannot be read; empty when it can.
std::wstring sizeRefusal(long long rows, long long columns, const wchar_t* what) {
  if (rows < 0 || columns < 0)
    return std::wstring(what) + L" " + std::to_wstring(rows) + L" rows and " + std::to_wstring(columns) +
           L" columns";
  if (rows * columns <= kMaxCells) return {};
  return std::wstring(what) + L" " + std::to_wstring(rows) + L" rows and " + std::to_wstring(columns) +
         L" columns, " + std::to_wstring(rows * columns) + L" cells; a table holds at most " +
         std::to_wstring(kMaxCells);
}

}  // namespace

Acad::ErrorStatus AcDbTable::dxfInFields(AcDbDxfFiler* filer) {
  UpToTable head(filer);
  if (Acad::ErrorStatus es = AcDbBlockReference::dxfInFields(&head); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbTable")) return filer->filerStatus();
  mRowHeights.clear();
  mColumnWidths.clear();
  mRowStyles.clear();
  mCells.clear();
  std::vector<Cell> cells;  // as they are read, never sized from what the file declares
  bool inCells = false;
  long long declaredRows = 0, declaredColumns = 0;
  resbuf rb;
  while (readItem(filer, rb)) {
    if (rb.restype == 171) {
      inCells = true;
      cells.emplace_back();
      cells.back().type = rb.resval.rint == AcDb::kBlockCell ? AcDb::kBlockCell : AcDb::kTextCell;
      continue;
    }
    if (inCells) {
      if (rb.restype == 1) cells.back().text = itemText(rb);
      else if (rb.restype == 300) cells.back().style = itemText(rb);
      continue;
    }
    switch (rb.restype) {
      case 342: mStyle = itemObjectId(rb); break;
      case 91: declaredRows = rb.resval.rlong; break;
      case 92: declaredColumns = rb.resval.rlong; break;
      case 11: {
        // A direction along the table's own X axis is what older files of
        // ours wrote beside a rotation in 50: that rotation stays.
        const AcGeMatrix3d ocs = ocsToWorld(normal());
        const AcGeVector3d d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
        const double x = dot(d, ocs * AcGeVector3d::kXAxis), y = dot(d, ocs * AcGeVector3d::kYAxis);
        if (y != 0 || x < 0) {
          double angle = std::atan2(y, x);
          setRotation(angle < 0 ? angle + 2 * M_PI : angle);
        }
        break;
      }
      case 280: mTitleSuppressed = rb.resval.rint != 0; break;
      case 281: mHeaderSuppressed = rb.resval.rint != 0; break;
      case 141:
        mRowHeights.push_back(rb.resval.rreal);
        mRowStyles.emplace_back();
        break;
      case 301:
        if (!mRowStyles.empty()) mRowStyles.back() = itemText(rb);
        break;
      case 142: mColumnWidths.push_back(rb.resval.rreal); break;
      default: break;
    }
  }
  std::wstring refusal = sizeRefusal(declaredRows, declaredColumns, L"declares");
  if (refusal.empty())
    refusal = sizeRefusal(static_cast<long long>(mRowHeights.size()), static_cast<long long>(mColumnWidths.size()),
                          L"has the sizes of");
  if (!refusal.empty()) {
    mRowHeights.clear();
    mColumnWidths.clear();
    mRowStyles.clear();
    filer->setError(Acad::eInvalidInput, refusal);
    return filer->filerStatus();
  }
  // A file whose cells do not fill its rows and columns keeps what fits.
  cells.resize(mRowHeights.size() * mColumnWidths.size());
  mCells = std::move(cells);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbTable::dxfOutFields(AcDbDxfFiler* filer) const {
  dxfOutReferenceFields(filer, false);
  filer->writeString(100, L"AcDbTable");
  if (!mStyle.isNull() && !mStyle.isErased()) filer->writeObjectId(342, mStyle);
  filer->writeVector3d(11, ocsToWorld(normal()) * AcGeVector3d(std::cos(rotation()), std::sin(rotation()), 0));
  filer->writeInt32(90, 0);
  filer->writeInt32(91, numRows());
  filer->writeInt32(92, numColumns());
  for (int code : {93, 94, 95, 96}) filer->writeInt32(code, 0);
  filer->writeInt16(280, mTitleSuppressed ? 1 : 0);
  filer->writeInt16(281, mHeaderSuppressed ? 1 : 0);
  for (int r = 0; r < numRows(); ++r) {
    filer->writeDouble(141, mRowHeights[r]);
    if (!mRowStyles[r].empty()) filer->writeString(301, mRowStyles[r].c_str());
  }
  for (double w : mColumnWidths) filer->writeDouble(142, w);
  for (const Cell& cell : mCells) {
    filer->writeInt16(171, static_cast<Adesk::Int16>(cell.type));
    filer->writeInt16(172, 0);
    filer->writeInt16(173, 0);
    filer->writeInt16(174, 0);
    filer->writeInt16(175, 1);
    filer->writeInt16(176, 1);
    filer->writeInt32(91, 0);
    filer->writeInt16(178, 0);
    filer->writeDouble(145, 0);
    filer->writeString(1, cell.text.c_str());
    if (!cell.style.empty()) filer->writeString(300, cell.style.c_str());
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbTableStyle::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbTableStyle");
  int heights = 0;
  resbuf rb;
  while (readItem(filer, rb)) {
    if (rb.restype == 3) mDescription = itemText(rb).c_str();
    else if (rb.restype == 140 && heights < 3) mHeights[heights++] = rb.resval.rreal;
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbTableStyle::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbObject::dxfOutFields(filer);
  filer->writeString(100, L"AcDbTableStyle");
  filer->writeString(3, mDescription);
  filer->writeInt16(70, 0);
  filer->writeInt16(71, 0);
  filer->writeDouble(40, 0.06);
  filer->writeDouble(41, 0.06);
  filer->writeInt16(280, 0);
  filer->writeInt16(281, 0);
  for (double h : mHeights) {
    filer->writeString(7, L"Standard");
    filer->writeDouble(140, h);
    filer->writeInt16(170, 1);
    filer->writeInt16(62, 0);
    filer->writeInt16(63, 7);
    filer->writeInt16(283, 0);
  }
  return filer->filerStatus();
}

namespace {
auto dataLinkFields(auto& adapter, auto& description, auto& connection, auto& name, auto& updateOption) {
  using dxffields::field;
  return std::tuple{field(1, adapter), field(300, description), field(301, connection), field(302, name),
                    field(91, updateOption)};
}
}  // namespace

Acad::ErrorStatus AcDbDataLink::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  return dxffields::readFields(filer, L"AcDbDataLink",
                               dataLinkFields(mAdapter, mDescription, mConnection, mName, mUpdateOption));
}

Acad::ErrorStatus AcDbDataLink::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbObject::dxfOutFields(filer);
  return dxffields::writeFields(filer, L"AcDbDataLink",
                                dataLinkFields(mAdapter, mDescription, mConnection, mName, mUpdateOption));
}
