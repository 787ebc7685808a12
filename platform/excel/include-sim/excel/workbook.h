#pragma once
// The in-memory workbook of the spreadsheet application: its sheets in tab
// order, their cells, column widths and states, and the defined names.
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "excel/address.h"
#include "excel/export.h"
#include "excel/numfmt.h"
#include "excel/value.h"

namespace excel {

// A number format code ("General", "0.00", ...). A workbook has a handful of
// codes and every cell names one, so each distinct code is kept once for the
// life of the process and cells share it: copying or comparing one costs a
// pointer, and a cell costs no allocation for its format.
class CB_EXCEL_API NumberFormat {
 public:
  NumberFormat();  // "General"
  NumberFormat(std::wstring_view code);
  NumberFormat(const wchar_t* code) : NumberFormat(std::wstring_view(code)) {}
  NumberFormat(const std::wstring& code) : NumberFormat(std::wstring_view(code)) {}

  const std::wstring& code() const { return *code_; }
  operator const std::wstring&() const { return *code_; }
  bool isGeneral() const { return *this == NumberFormat(); }

  // Two codes are the same text exactly when they are the same kept code.
  friend bool operator==(const NumberFormat& a, const NumberFormat& b) { return a.code_ == b.code_; }
  friend bool operator==(const NumberFormat& a, const std::wstring& b) { return *a.code_ == b; }
  friend bool operator==(const NumberFormat& a, const wchar_t* b) { return *a.code_ == b; }

 private:
  const std::wstring* code_;
};
std::wostream& operator<<(std::wostream& out, const NumberFormat& format);
CB_EXCEL_API std::ostream& operator<<(std::ostream& out, const NumberFormat& format);  // as UTF-8

// What a cell holds beyond its place: a copy, as cells are handed out and
// put; the sheet keeps its cells in a compact form of its own.
struct Cell {
  CellValue value;        // for a formula, its cached result
  std::wstring formula;   // without the leading '='; empty when none
  NumberFormat numberFormat;

  // Nothing to keep: no value, no formula, the default format.
  bool isBlank() const {
    return value.kind == CellValue::Kind::kEmpty && formula.empty() && numberFormat.isGeneral();
  }
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Cells are ordered row by row, then by column.
struct CellKey {
  int row = 0;
  int column = 0;
  friend auto operator<=>(const CellKey&, const CellKey&) = default;
};

// A kept cell as a sheet's cells are walked.
struct PlacedCell {
  CellKey at;
  Cell cell;
};

// The texts and number formats of a workbook's cells, each kept once and
// named by its index, shared by the workbook's sheets (cell_store.h).
class CellStore;

// One kept cell in 16 bytes: a number, or the index of its text in the
// store; the index of its format there; its column. Formulas are kept
// beside the cells, as few cells have one.
struct CellSlot {
  enum class Kind : uint8_t { kEmpty, kNumber, kText, kBoolean, kError };
  union {
    double number;
    uint64_t index;  // of the text or error value in the store; 0 or 1 for a Boolean
  };
  uint32_t format = 0;  // in the store; 0 is General
  uint16_t column = 0;
  Kind kind = Kind::kEmpty;
  bool hasFormula = false;
};
static_assert(sizeof(CellSlot) == 16);

// The cells of a sheet are kept row by row, each row a run of slots in
// column order: a file's rows and a filled range arrive in order and are
// appended, and a cell put between others moves only the rest of its row.
// Nothing but blank-free slots is kept, so freeing them frees each row's
// run at once, never cell by cell.
class CB_EXCEL_API SheetCells {
 public:
  using Row = std::vector<CellSlot>;
  using Rows = std::map<int, Row>;  // no row is empty

  explicit SheetCells(std::shared_ptr<CellStore> store);

  // Row by row, then by column; each cell handed out as a copy.
  class Iterator {
   public:
    Iterator(const SheetCells* cells, Rows::const_iterator row) : cells_(cells), row_(row) {}
    PlacedCell operator*() const;
    Iterator& operator++() {
      if (++index_ == row_->second.size()) ++row_, index_ = 0;
      return *this;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.row_ == b.row_ && a.index_ == b.index_; }

   private:
    const SheetCells* cells_;
    Rows::const_iterator row_;
    size_t index_ = 0;
  };

  Iterator begin() const { return Iterator(this, rows_.begin()); }
  Iterator end() const { return Iterator(this, rows_.end()); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Rows& rows() const { return rows_; }

  std::optional<Cell> find(int row, int column) const;
  // Replaces the cell whole; a blank one is not kept.
  void put(int row, int column, const Cell& cell);
  void erase(int row, int column);

  // The cell a slot of this sheet holds, and the slot a cell is kept as.
  Cell cellOf(int row, const CellSlot& slot) const;
  const std::wstring& formulaOf(int row, int column) const;
  CellStore& store() const { return *store_; }

 private:
  friend struct CellsLoader;
  Row& rowAt(int row);  // made when missing
  static uint64_t key(int row, int column) { return static_cast<uint64_t>(row) << 16 | static_cast<uint64_t>(column); }

  std::shared_ptr<CellStore> store_;
  Rows rows_;
  std::unordered_map<uint64_t, std::wstring> formulas_;  // by key(row, column)
  size_t size_ = 0;
};

enum class SheetState { kVisible, kHidden, kVeryHidden };

// A run of columns first..last sharing one width.
struct ColumnSpan {
  int first = 1;
  int last = 1;
  double width = kDefaultColumnWidth;
  friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

class CB_EXCEL_API Sheet {
  friend struct CellsLoader;

 public:
  // A sheet of its own, or one of a workbook, sharing its store.
  explicit Sheet(std::wstring name);
  Sheet(std::wstring name, std::shared_ptr<CellStore> store);

  const std::wstring& name() const { return name_; }
  SheetState state() const { return state_; }
  void setState(SheetState state) { state_ = state; }
  bool isProtected() const { return protected_; }
  void setProtected(bool on) { protected_ = on; }

  // Cells by (row, column) from 1, within kMaxRow x kMaxColumn; a cell is
  // handed out as a copy, nullopt when the sheet keeps none there.
  std::optional<Cell> cell(int row, int column) const { return cells_.find(row, column); }
  // Replaces the cell whole; a blank cell is not kept.
  void setCell(int row, int column, const Cell& cell) { cells_.put(row, column, cell); }
  // Gives the cell this value without a formula, keeping its format.
  void setValue(int row, int column, const CellValue& value);
  // Gives the cell this format, keeping its value and formula.
  void setNumberFormat(int row, int column, const NumberFormat& format);
  void eraseCell(int row, int column) { cells_.erase(row, column); }
  const SheetCells& cells() const { return cells_; }
  // The smallest rectangle holding every cell with a value or a formula;
  // nullopt for a sheet without any.
  std::optional<Area> usedRange() const;

  // Widths in characters of the default font, as the program shows them,
  // kept within 0..kMaxColumnWidth: a wider one is the widest, a negative or
  // undefined one is zero (hidden).
  double columnWidth(int column) const;
  void setColumnWidth(int first, int last, double width);
  void setColumnWidth(int column, double width) { setColumnWidth(column, column, width); }
  // Columns without a width of their own.
  double defaultColumnWidth() const { return defaultWidth_; }
  void setDefaultColumnWidth(double width);
  // The columns that have their own width, in order, neighbours of one width joined.
  const std::vector<ColumnSpan>& columnSpans() const { return spans_; }

 private:
  std::wstring name_;
  SheetState state_ = SheetState::kVisible;
  bool protected_ = false;
  SheetCells cells_;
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
CB_EXCEL_API bool isValidSheetName(std::wstring_view name);

// Sheet and defined names are compared without regard to case: two names
// are the same when their keys (upper case) are.
std::wstring nameKey(std::wstring_view name);
bool sameName(std::wstring_view a, std::wstring_view b);

class CB_EXCEL_API Workbook {
  friend struct CellsLoader;

 public:
  // The host path it was read from; empty for a new workbook.
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

  // Serial numbers count days from 1904-01-01 instead of 1899-12-30.
  bool date1904() const { return date1904_; }
  void setDate1904(bool on) { date1904_ = on; }
  DateSystem dateSystem() const { return date1904_ ? DateSystem::k1904 : DateSystem::k1900; }

  Workbook();
  ~Workbook();
  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) noexcept;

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
  std::shared_ptr<CellStore> store_;  // the texts and formats of its sheets' cells
  std::vector<std::unique_ptr<Sheet>> sheets_;
  std::vector<DefinedName> names_;
};

}  // namespace excel
