#pragma once
// References inside formula texts.
#include <string>
#include <string_view>

namespace excel::xlsx {

// The formula as it reads from a cell rows below and columns right of the
// one it was written for: relative references move, absolute ones ($A$1,
// $A1's column) stay; texts, sheet names, functions and names are untouched.
// A reference moved off the grid becomes #REF!.
std::wstring shiftFormula(std::wstring_view formula, int rows, int columns);

}  // namespace excel::xlsx
