// A Range: its address, the text its first cell shows, cells and blocks
// relative to it, writing values into it, fitting its columns, and the
// defined name that covers it; and the Name object that hands out.
#include <cwctype>

#include "app_messages.h"
#include "app_objects.h"

namespace excel::app {

namespace {

// ReferenceStyle: the only style the program answers here is A1.
constexpr LONG kA1 = 1;
// The most cells one write may fill; the program runs out of resources beyond.
constexpr long long kMostCellsWritten = 1LL << 22;

bool optionalBool(const std::vector<VARIANT>& args, size_t i, bool byDefault) {
  return sim::com::isMissing(args, i) ? byDefault : sim::com::argBool(args, i);
}

std::wstring columnPart(int column, bool absolute) { return (absolute ? L"$" : L"") + columnLetters(column); }
std::wstring rowPart(int row, bool absolute) { return (absolute ? L"$" : L"") + std::to_wstring(row); }

// An area in A1 form with '$' where rows or columns are absolute.
std::wstring a1(const Area& area, bool rowAbsolute, bool columnAbsolute) {
  if (rowAbsolute && columnAbsolute) return formatAbsolute(area);
  if (area.wholeRows()) return rowPart(area.firstRow, rowAbsolute) + L":" + rowPart(area.lastRow, rowAbsolute);
  if (area.wholeColumns()) {
    return columnPart(area.firstColumn, columnAbsolute) + L":" + columnPart(area.lastColumn, columnAbsolute);
  }
  std::wstring text = columnPart(area.firstColumn, columnAbsolute) + rowPart(area.firstRow, rowAbsolute);
  if (area.firstRow != area.lastRow || area.firstColumn != area.lastColumn)
    text += L":" + columnPart(area.lastColumn, columnAbsolute) + rowPart(area.lastRow, rowAbsolute);
  return text;
}

// "[Book1.xlsx]Sheet1!", quoted as a whole when either name needs it.
std::wstring externalPrefix(const std::wstring& book, const std::wstring& sheet) {
  bool plain = quotedSheetName(sheet) == sheet;
  for (wchar_t c : book)
    if (!(std::iswalnum(c) || c == L'_' || c == L'.' || c > 0x7F)) plain = false;
  const std::wstring prefix = L"[" + book + L"]" + sheet;
  if (plain) return prefix + L"!";
  std::wstring quoted = L"'";
  for (wchar_t c : prefix) {
    quoted += c;
    if (c == L'\'') quoted += L'\'';
  }
  return quoted + L"'!";
}

// The block of rows x columns from (row, column), refused outside the grid.
Area block(long long row, long long column, long long rows, long long columns) {
  if (rows < 1 || columns < 1 || row < 1 || column < 1 || row + rows - 1 > kMaxRow || column + columns - 1 > kMaxColumn)
    fail(messages::kObjectError);
  return Area{{},
              static_cast<int>(row),
              static_cast<int>(column),
              static_cast<int>(row + rows - 1),
              static_cast<int>(column + columns - 1)};
}

// A value written into a cell: text as the program reads entered text.
CellValue writtenValue(const VARIANT& value) {
  VARIANT direct;
  VariantInit(&direct);
  if (FAILED(VariantCopyInd(&direct, &value))) throw sim::com::ArgumentError(DISP_E_TYPEMISMATCH, 0);
  CellValue cell;
  switch (direct.vt) {
    case VT_EMPTY:
    case VT_NULL:
      break;
    case VT_BSTR:
      cell = enteredValue(std::wstring_view(direct.bstrVal ? direct.bstrVal : L"", SysStringLen(direct.bstrVal)));
      break;
    case VT_I2:
      cell = CellValue::ofNumber(direct.iVal);
      break;
    case VT_I4:
      cell = CellValue::ofNumber(direct.lVal);
      break;
    case VT_R8:
      cell = CellValue::ofNumber(direct.dblVal);
      break;
    case VT_BOOL:
      cell = CellValue::ofBoolean(direct.boolVal != VARIANT_FALSE);
      break;
    default:
      VariantClear(&direct);
      throw sim::com::ArgumentError(DISP_E_TYPEMISMATCH, 0);
  }
  VariantClear(&direct);
  return cell;
}

// The values of a one- or two-dimensional array, by (row, column) from 0: a
// one-dimensional array is one row. Cells beyond the array get #N/A, as the
// program fills them.
class ArrayValues {
 public:
  explicit ArrayValues(SAFEARRAY* array) : mArray(array) {
    const UINT dims = SafeArrayGetDim(array);
    VARTYPE type = VT_EMPTY;
    if ((dims != 1 && dims != 2) || FAILED(SafeArrayGetVartype(array, &type)) ||
        (type != VT_BSTR && type != VT_VARIANT))
      throw sim::com::ArgumentError(DISP_E_TYPEMISMATCH, 0);
    mType = type;
    mTwoDimensional = dims == 2;
    if (mTwoDimensional) {
      bounds(1, mRowLow, mRows);
      bounds(2, mColumnLow, mColumns);
    } else {
      bounds(1, mColumnLow, mColumns);
    }
  }

  CellValue at(LONG row, LONG column) const {
    if (row >= mRows || column >= mColumns) return CellValue::ofError(L"#N/A");
    LONG index[2] = {mRowLow + row, mColumnLow + column};
    LONG* indices = mTwoDimensional ? index : index + 1;
    VARIANT element;
    VariantInit(&element);
    if (mType == VT_BSTR) {
      BSTR text = nullptr;
      if (FAILED(SafeArrayGetElement(mArray, indices, &text))) throw sim::com::ArgumentError(DISP_E_BADINDEX, 0);
      element.vt = VT_BSTR;
      element.bstrVal = text;
    } else if (FAILED(SafeArrayGetElement(mArray, indices, &element))) {
      throw sim::com::ArgumentError(DISP_E_BADINDEX, 0);
    }
    try {
      CellValue value = writtenValue(element);
      VariantClear(&element);
      return value;
    } catch (...) {
      VariantClear(&element);
      throw;
    }
  }

 private:
  void bounds(UINT dim, LONG& low, LONG& count) {
    LONG high = 0;
    SafeArrayGetLBound(mArray, dim, &low);
    SafeArrayGetUBound(mArray, dim, &high);
    count = high - low + 1;
  }

  SAFEARRAY* mArray;
  VARTYPE mType = VT_EMPTY;
  bool mTwoDimensional = false;
  LONG mRowLow = 0, mColumnLow = 0;
  LONG mRows = 1, mColumns = 1;
};

class Range final : public BookObject<ExcelRange> {
 public:
  Range(std::shared_ptr<App> app, std::shared_ptr<Book> book, SheetRange range, bool columns)
      : BookObject(std::move(app), std::move(book)), mRange(std::move(range)), mColumns(columns) {}

 private:
  HRESULT call(const Call& c) override {
    using namespace dispid;
    if (c.get(kAddress, 0, 5)) return sim::com::returnString(c.result, address(c.args)), S_OK;
    if (c.get(kText)) {
      const Area& first = mRange.areas.front();
      return sim::com::returnString(c.result, displayedText(sheet(), first.firstRow, first.firstColumn, mBook->workbook->dateSystem())), S_OK;
    }
    if (c.get(kItem, 1, 1)) return returnNew(c.result, item(c.args)), S_OK;
    if (c.get(kResize, 0, 2)) return returnNew(c.result, resize(c.args)), S_OK;
    if (c.put(kValue, 0, 1)) return write(c.value()), S_OK;
    if (c.get(kColumns)) return returnNew(c.result, newRange(mApp, mBook, mRange, true)), S_OK;
    if (c.method(kAutoFit)) {
      autoFit();
      sim::com::returnBool(c.result, true);
      return S_OK;
    }
    if (c.get(kName)) {
      const DefinedName* name = nameOfRange(*mBook->workbook, mRange);
      if (name) returnNew(c.result, newName(mApp, mBook, shownName(*name)));
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  Sheet& sheet() const { return *mRange.sheet; }
  const Area& first() const { return mRange.areas.front(); }

  std::wstring address(const std::vector<VARIANT>& args) const {
    const bool rowAbsolute = optionalBool(args, 0, true);
    const bool columnAbsolute = optionalBool(args, 1, true);
    if (!sim::com::isMissing(args, 2) && sim::com::argLong(args, 2) != kA1)
      fail(L"Method 'Address' of object 'Range' failed");
    const bool external = optionalBool(args, 3, false);
    std::wstring text;
    for (const Area& area : mRange.areas) {
      if (!text.empty()) text += L',';
      if (external) text += externalPrefix(mBook->name, sheet().name());
      text += a1(area, rowAbsolute, columnAbsolute);
    }
    return text;
  }

  // Item(RowIndex, ColumnIndex): the cell that far from the top left, which
  // may lie outside the range. Item(Index) counts the cells row by row, or
  // the columns of a range's Columns.
  IDispatch* item(const std::vector<VARIANT>& args) const {
    const long long index = sim::com::argLong(args, 0);
    const Area& origin = first();
    if (!sim::com::isMissing(args, 1)) {
      const long long column = sim::com::argLong(args, 1);
      return cells(block(origin.firstRow + index - 1, origin.firstColumn + column - 1, 1, 1));
    }
    if (index < 1) fail(messages::kObjectError);
    if (mColumns) {
      const Area column =
          block(origin.firstRow, origin.firstColumn + index - 1, origin.lastRow - origin.firstRow + 1, 1);
      return newRange(mApp, mBook, SheetRange{mRange.sheet, {column}}, true);
    }
    const long long width = origin.lastColumn - origin.firstColumn + 1;
    return cells(block(origin.firstRow + (index - 1) / width, origin.firstColumn + (index - 1) % width, 1, 1));
  }

  IDispatch* cells(const Area& area) const { return newRange(mApp, mBook, SheetRange{mRange.sheet, {area}}); }

  // Resize(RowSize, ColumnSize) from the top left; a size left out stays.
  IDispatch* resize(const std::vector<VARIANT>& args) const {
    const int rows = sim::com::isMissing(args, 0) ? first().lastRow - first().firstRow + 1 : sim::com::argLong(args, 0);
    const int columns =
        sim::com::isMissing(args, 1) ? first().lastColumn - first().firstColumn + 1 : sim::com::argLong(args, 1);
    return cells(block(first().firstRow, first().firstColumn, rows, columns));
  }

  // Value = a scalar for every cell, or an array laid from each area's top left.
  void write(const VARIANT& value) {
    if (sheet().isProtected()) fail(messages::kProtectedSheet);
    for (const Area& area : mRange.areas)
      if (cellCount(area) > kMostCellsWritten) fail(messages::kTooLarge);
    if (value.vt & VT_ARRAY) {
      if (!value.parray) throw sim::com::ArgumentError(DISP_E_TYPEMISMATCH, 0);
      const ArrayValues values(value.parray);
      for (const Area& area : mRange.areas)
        for (int row = area.firstRow; row <= area.lastRow; ++row)
          for (int column = area.firstColumn; column <= area.lastColumn; ++column)
            writeCell(sheet(), row, column, values.at(row - area.firstRow, column - area.firstColumn));
      return;
    }
    const CellValue cell = writtenValue(value);
    for (const Area& area : mRange.areas)
      for (int row = area.firstRow; row <= area.lastRow; ++row)
        for (int column = area.firstColumn; column <= area.lastColumn; ++column) writeCell(sheet(), row, column, cell);
  }

  // Columns.AutoFit: each column as wide as the widest text it shows within the range.
  void autoFit() {
    if (!mColumns || sheet().isProtected()) fail(L"AutoFit method of Range class failed");
    for (const Area& area : mRange.areas) {
      const std::optional<Area> used = usedPart(sheet(), area);
      if (!used) continue;
      for (int column = used->firstColumn; column <= used->lastColumn; ++column) {
        const std::optional<double> width = fittingWidth(sheet(), column, used->firstRow, used->lastRow, mBook->workbook->dateSystem());
        if (width) sheet().setColumnWidth(column, *width);
      }
    }
  }

  // A sheet's own name is shown with its sheet, as the program names it.
  std::wstring shownName(const DefinedName& name) const {
    return name.scope.empty() ? name.name : quotedSheetName(name.scope) + L"!" + name.name;
  }

  SheetRange mRange;
  bool mColumns;
};

class Name final : public BookObject<> {
 public:
  Name(std::shared_ptr<App> app, std::shared_ptr<Book> book, std::wstring name)
      : BookObject(std::move(app), std::move(book)), mName(std::move(name)) {}

 private:
  HRESULT call(const Call& c) override {
    if (c.get(dispid::kName)) return sim::com::returnString(c.result, mName), S_OK;
    return DISP_E_MEMBERNOTFOUND;
  }

  std::wstring mName;
};

}  // namespace

IDispatch* newRange(std::shared_ptr<App> app, std::shared_ptr<Book> book, SheetRange range, bool columns) {
  return new Range(std::move(app), std::move(book), std::move(range), columns);
}

IDispatch* newName(std::shared_ptr<App> app, std::shared_ptr<Book> book, std::wstring name) {
  return new Name(std::move(app), std::move(book), std::move(name));
}

}  // namespace excel::app
