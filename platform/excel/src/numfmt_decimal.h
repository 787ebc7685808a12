#pragma once
// Decimal digits of a cell's number, as the spreadsheet program keeps them:
// at most 15 significant digits, so that binary noise (9.995 stored as
// 9.99499999...) never decides a rounding.
#include <string>

namespace excel::fmt {

// A non-negative number 0.DIGITS x 10^point.
struct Decimal {
  std::string digits;  // no leading or trailing zeros; empty for zero
  int point = 0;

  // |x| to 15 significant digits; zero for NaN and infinities.
  static Decimal of(double x);

  bool isZero() const { return digits.empty(); }
  // The exponent of the leading digit (d.ddd x 10^exponent); 0 for zero.
  int exponent() const { return isZero() ? 0 : point - 1; }
  // Times 10^power, exactly.
  Decimal scaled(int power) const;
  // Rounded, half away from zero, to `decimals` places (negative: to tens,
  // hundreds, ...).
  Decimal rounded(int decimals) const;
  // The digits before the point, without leading zeros ("" below 1).
  std::string integerDigits() const;
  // The first n digits after the point, zeros included.
  std::string fractionDigits(int n) const;
};

}  // namespace excel::fmt
