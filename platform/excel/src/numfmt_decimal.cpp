/*
 * Turns a double into decimal text once; shifting, rounding and splitting then work on that digit
 * string, with no further binary arithmetic. Results are new values, and zero has a single form,
 * no digits and point 0, which the trimming keeps up.
 */
#include "numfmt_decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace excel::fmt {

namespace {

void trimTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

}  // namespace

Decimal Decimal::of(double x) {
  Decimal d;
  x = std::fabs(x);
  if (!std::isfinite(x) || x == 0) return d;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14e", x);  // d.dddddddddddddde[+-]xx
  d.digits.push_back(buf[0]);
  const char* p = buf + 2;
  while (*p >= '0' && *p <= '9') d.digits.push_back(*p++);
  // For 1234 the buffer has exponent +03, so point is 4: 0.1234 x 10^4.
  d.point = std::atoi(p + 1) + 1;
  trimTrailingZeros(d);
  return d;
}

Decimal Decimal::scaled(int power) const {
  Decimal d = *this;
  if (!d.isZero()) d.point += power;
  return d;
}

Decimal Decimal::rounded(int decimals) const {
  // The number of leading digits that survive. For 9.995 to two places it is 3: the 5 rounds up,
  // 999 turns to 000, and a new leading 1 moves the point, giving 10.
  const long keep = static_cast<long>(point) + decimals;
  if (isZero() || keep >= static_cast<long>(digits.size())) return *this;
  Decimal d;
  // The first digit lies below the place that decides, so the number is under half a unit.
  if (keep < 0) return d;
  d.point = point;
  const bool up = digits[keep] >= '5';
  d.digits = digits.substr(0, keep);
  if (up) {
    long i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[i];
    }
  }
  trimTrailingZeros(d);
  return d;
}

std::string Decimal::integerDigits() const {
  if (point <= 0) return {};
  std::string s = digits.substr(0, static_cast<size_t>(point));
  s.append(static_cast<size_t>(point) - s.size(), '0');
  return s;
}

std::string Decimal::fractionDigits(int n) const {
  std::string s;
  for (int i = 0; i < n; ++i) {
    // Negative positions are the zeros after the point: 0.05 has point -1, so its 5 comes second.
    const long at = static_cast<long>(point) + i;
    s.push_back(at >= 0 && at < static_cast<long>(digits.size()) ? digits[at] : '0');
  }
  return s;
}

}  // namespace excel::fmt
