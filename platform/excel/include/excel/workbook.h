#pragma once
// The in-memory workbook of the spreadsheet application: its sheets in tab
// order, their cells, column widths and states, and the defined names.
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "excel/address.h"
#include "excel/numfmt.h"
#include "excel/value.h"

namespace excel {

// What a cell holds beyond its place.
struct Cell {
  CellValue value;                         // for a formula, its cached result
  std::wstring formula;                    // without the leading '='; empty when none
  std::wstring numberFormat = L"General";  // the format code itself, as "0.00"

  // Nothing to keep: no value, no formula, the default format.
  bool isBlank() const {
    return value.kind == CellValue::Kind::kEmpty && formula.empty() && numberFormat == L"General";
  }
};

// Cells are ordered row by row, then by column.
struct CellKey {
  int row = 0;
  int column = 0;
  friend auto operator<=>(const CellKey&, const CellKey&) = default;
};

enum class SheetState { kVisible, kHidden, kVeryHidden };

// A run of columns first..last sharing one width.
struct ColumnSpan {
  int first = 1;
  int last = 1;
  double width = kDefaultColumnWidth;
  friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

class Sheet {
 public:
  explicit Sheet(std::wstring name) : name_(std::move(name)) {}

  const std::wstring& name() const { return name_; }
  SheetState state() const { return state_; }
  void setState(SheetState state) { state_ = state; }
  bool isProtected() const { return protected_; }
  void setProtected(bool on) { protected_ = on; }

  // Cells by (row, column) from 1, within kMaxRow x kMaxColumn.
  const Cell* cell(int row, int column) const;
  Cell& cellAt(int row, int column);  // made empty when missing
  void eraseCell(int row, int column);
  const std::map<CellKey, Cell>& cells() const { return cells_; }
  // The smallest rectangle holding every cell with a value or a formula;
  // nullopt for a sheet without any.
  std::optional<Area> usedRange() const;

  // Widths in characters of the default font, as the program shows them.
  double columnWidth(int column) const;
  void setColumnWidth(int first, int last, double width);
  void setColumnWidth(int column, double width) { setColumnWidth(column, column, width); }
  // Columns without a width of their own.
  double defaultColumnWidth() const { return defaultWidth_; }
  void setDefaultColumnWidth(double width) { defaultWidth_ = width; }
  // The columns that have their own width, in order, neighbours of one width joined.
  const std::vector<ColumnSpan>& columnSpans() const { return spans_; }

 private:
  std::wstring name_;
  SheetState state_ = SheetState::kVisible;
  bool protected_ = false;
  std::map<CellKey, Cell> cells_;
  std::vector<ColumnSpan> spans_;
  double defaultWidth_ = kDefaultColumnWidth;
};

// A name for a reference or a formula, for the whole workbook or local to a sheet.
struct DefinedName {
  std::wstring name;
  std::wstring scope;     // the sheet of a sheet-local name; empty for the workbook
  std::wstring refersTo;  // without '=': "Sheet1!$B$2:$C$5", "Sheet1!$A$1,Sheet1!$C$3", "0.2"
  bool hidden = false;

  // The areas it refers to; nullopt when it is not a plain reference (a
  // constant, a formula, "#REF!").
  std::optional<std::vector<Area>> areas() const { return parseAreas(refersTo); }
  friend bool operator==(const DefinedName&, const DefinedName&) = default;
};

// Sheet names: 1 to 31 characters, none of : \ / ? * [ ], not starting or
// ending with an apostrophe.
bool isValidSheetName(std::wstring_view name);

// Sheet and defined names are compared without regard to case: two names
// are the same when their keys (upper case) are.
std::wstring nameKey(std::wstring_view name);
bool sameName(std::wstring_view a, std::wstring_view b);

class Workbook {
 public:
  // The host path it was read from; empty for a new workbook.
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

  // Serial numbers count days from 1904-01-01 instead of 1899-12-30.
  bool date1904() const { return date1904_; }
  void setDate1904(bool on) { date1904_ = on; }

  // Sheets in tab order; their addresses stay valid while the workbook lives.
  size_t sheetCount() const { return sheets_.size(); }
  Sheet& sheet(size_t index) { return *sheets_[index]; }
  const Sheet& sheet(size_t index) const { return *sheets_[index]; }
  Sheet* findSheet(std::wstring_view name);
  const Sheet* findSheet(std::wstring_view name) const;
  // Appended after the last sheet; nullptr when the name is not valid or taken.
  Sheet* addSheet(std::wstring name);

  std::vector<DefinedName>& names() { return names_; }
  const std::vector<DefinedName>& names() const { return names_; }
  // The name in the given scope (a sheet's name, or empty for the workbook).
  const DefinedName* findName(std::wstring_view name, std::wstring_view scope = {}) const;

 private:
  std::string path_;
  bool date1904_ = false;
  std::vector<std::unique_ptr<Sheet>> sheets_;
  std::vector<DefinedName> names_;
};

}  // namespace excel
