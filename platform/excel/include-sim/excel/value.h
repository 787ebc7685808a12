#pragma once
// What a cell of a worksheet holds.
#include <string>

namespace excel {

// A cell's value: nothing, a number (dates and times are numbers: days since
// 1899-12-30 in the 1900 date system), a text, a Boolean or an error value
// ("#DIV/0!", "#N/A", ...). A formula's cell holds its cached value.
struct CellValue {
  enum class Kind { kEmpty, kNumber, kText, kBoolean, kError };
  Kind kind = Kind::kEmpty;
  double number = 0;
  bool boolean = false;
  std::wstring text;  // the text, or the error value's text

  static CellValue ofNumber(double n) { return {Kind::kNumber, n, false, {}}; }
  static CellValue ofText(std::wstring t) { return {Kind::kText, 0, false, std::move(t)}; }
  static CellValue ofBoolean(bool b) { return {Kind::kBoolean, 0, b, {}}; }
  static CellValue ofError(std::wstring e) { return {Kind::kError, 0, false, std::move(e)}; }
  friend bool operator==(const CellValue&, const CellValue&) = default;
};

}  // namespace excel
