// General: as many digits as fit in the characters it has. Fixed form while
// the integer part fits and the number is not below 1E-4 (whose leading digit
// would sit past the fourth decimal); scientific form otherwise, with as many
// mantissa digits as fit beside a two-digit (or longer) exponent.
#include <cstdlib>
#include <string>

#include "numfmt_decimal.h"
#include "numfmt_render.h"

namespace excel::fmt {

namespace {

constexpr int kSmallestFixedExponent = -4;

std::wstring compose(const Decimal& d, int decimals) {
  const std::string whole = d.integerDigits();
  std::string frac = d.fractionDigits(decimals);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string s = whole.empty() ? "0" : whole;
  if (!frac.empty()) s += "." + frac;
  return std::wstring(s.begin(), s.end());
}

std::optional<std::wstring> fixedForm(const Decimal& d, int room) {
  if (d.exponent() < kSmallestFixedExponent) return std::nullopt;
  const int integerLength = std::max(1, d.point);
  for (int decimals = std::max(0, room - integerLength - 1); decimals >= 0; --decimals) {
    const Decimal r = d.rounded(decimals);
    if (r.isZero()) return std::nullopt;  // no significant digit would show
    std::wstring s = compose(r, decimals);
    if (static_cast<int>(s.size()) <= room) return s;
  }
  return std::nullopt;
}

std::optional<std::wstring> scientificForm(const Decimal& d, int room) {
  int exponent = d.exponent();
  for (int pass = 0; pass < 2; ++pass) {
    std::wstring e = std::to_wstring(std::abs(exponent));
    if (e.size() < 2) e.insert(0, 1, L'0');
    e.insert(0, exponent < 0 ? L"E-" : L"E+");
    const int mantissaRoom = room - static_cast<int>(e.size());
    if (mantissaRoom < 1) return std::nullopt;
    const int decimals = mantissaRoom >= 3 ? mantissaRoom - 2 : 0;
    const Decimal m = d.scaled(-exponent).rounded(decimals);
    if (m.exponent() > 0) {  // 9.99999 rounded to 10: one more in the exponent
      exponent += 1;
      continue;
    }
    return compose(m, decimals) + e;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::wstring> renderGeneral(double value, int budget) {
  const Decimal d = Decimal::of(value);
  if (d.isZero()) return budget >= 1 ? std::optional<std::wstring>(L"0") : std::nullopt;
  const bool negative = value < 0;
  const int room = budget - (negative ? 1 : 0);
  std::optional<std::wstring> text = fixedForm(d, room);
  if (!text) text = scientificForm(d, room);
  if (text && negative) text->insert(0, 1, L'-');
  return text;
}

}  // namespace excel::fmt
