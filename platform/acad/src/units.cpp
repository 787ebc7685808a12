// acdbDisToF and acdbAngToF: distances and angles as a user types them in the
// drawing's units. A small recursive scanner per form, with backtracking where
// two forms share a prefix ("2" of "2 1/2" and of "2'"); whatever is left over
// refuses the whole text.
#include "acedunits.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "aced.h"

namespace {

constexpr double kPi = std::numbers::pi;

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

class Scanner {
 public:
  explicit Scanner(std::wstring_view text) : mText(trimmed(text)) {}

  bool atEnd() const { return mPos == mText.size(); }
  bool empty() const { return mText.empty(); }
  size_t pos() const { return mPos; }
  void rewind(size_t pos) { mPos = pos; }
  wchar_t peek() const { return atEnd() ? L'\0' : mText[mPos]; }

  // Takes c (or one of cs), case-insensitively for letters.
  bool take(std::wstring_view cs) {
    if (atEnd()) return false;
    const wchar_t c = mText[mPos];
    for (wchar_t want : cs) {
      if (c == want) {
        ++mPos;
        return true;
      }
    }
    return false;
  }
  bool skipBlanks() {
    const size_t start = mPos;
    while (!atEnd() && isBlank(mText[mPos])) ++mPos;
    return mPos != start;
  }
  // -1 for a leading minus, 1 otherwise; a plus sign is taken too.
  int sign() {
    if (take(L"-")) return -1;
    take(L"+");
    return 1;
  }

  // An unsigned decimal number: digits with an optional fraction part (".5"
  // and "5." included), then an optional exponent when digits follow the E.
  // Read without the locale, so the point is always '.'.
  std::optional<double> number() {
    const size_t start = mPos;
    size_t digits = skipDigits();
    if (take(L".")) digits += skipDigits();
    if (digits == 0) {
      mPos = start;
      return std::nullopt;
    }
    const size_t mantissaEnd = mPos;
    if (take(L"eE")) {
      take(L"+-");
      if (skipDigits() == 0) mPos = mantissaEnd;  // "45E" of a bearing: no exponent
    }
    return convert(start, mPos);
  }

  // Unsigned digits only, as the parts of a fraction are written.
  std::optional<double> integer() {
    const size_t start = mPos;
    if (skipDigits() == 0) return std::nullopt;
    return convert(start, mPos);
  }

 private:
  static std::wstring_view trimmed(std::wstring_view t) {
    while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
    return t;
  }
  size_t skipDigits() {
    const size_t start = mPos;
    while (!atEnd() && isDigit(mText[mPos])) ++mPos;
    return mPos - start;
  }
  // The scanned characters are ASCII digits, '.', 'e' and signs only.
  std::optional<double> convert(size_t from, size_t to) const {
    std::string ascii;
    ascii.reserve(to - from);
    for (size_t i = from; i < to; ++i) ascii.push_back(static_cast<char>(mText[i]));
    double v = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(v))
      return std::nullopt;
    return v;
  }

  std::wstring_view mText;
  size_t mPos = 0;
};

std::optional<double> finite(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// "N/D", with D not zero.
std::optional<double> fraction(Scanner& s) {
  const size_t start = s.pos();
  const auto num = s.integer();
  if (num && s.take(L"/")) {
    const auto den = s.integer();
    if (den && *den != 0) return *num / *den;
  }
  s.rewind(start);
  return std::nullopt;
}

// A number, a fraction "3/4" or a mixed number "2 1/2" / "2-1/2" (the
// hyphen is how it is typed where a blank would end the input).
std::optional<double> quantity(Scanner& s, bool fractions) {
  if (fractions) {
    if (const auto f = fraction(s)) return f;
    const size_t start = s.pos();
    if (const auto whole = s.integer()) {
      const bool blanks = s.skipBlanks();
      const bool hyphen = s.take(L"-");
      if (hyphen) s.skipBlanks();
      if (blanks || hyphen) {
        if (const auto f = fraction(s)) return *whole + *f;
      }
    }
    s.rewind(start);
  }
  return s.number();
}

// Feet and inches: "1'-2 1/2\"", "1'2\"", "1'", "14\"", or a bare number of
// inches. The inch mark after a feet part may be left out.
std::optional<double> feetAndInches(Scanner& s) {
  const auto first = quantity(s, true);
  if (!first) return std::nullopt;
  if (s.take(L"\"")) return *first;
  if (!s.take(L"'")) return *first;
  const double feet = *first * 12.0;
  s.skipBlanks();
  const bool hyphen = s.take(L"-");
  s.skipBlanks();
  if (s.atEnd()) return hyphen ? std::nullopt : finite(feet);
  const auto inches = quantity(s, true);
  if (!inches) return std::nullopt;
  s.take(L"\"");
  return finite(feet + *inches);
}

std::optional<double> parseDistance(std::wstring_view text, int unit) {
  Scanner s(text);
  const int sign = s.sign();
  std::optional<double> v;
  switch (unit) {
    case 1:
    case 2: v = s.number(); break;
    case 3:
    case 4: v = feetAndInches(s); break;
    case 5: v = quantity(s, true); break;
    default: return std::nullopt;
  }
  if (!v || !s.atEnd()) return std::nullopt;
  return sign * *v;
}

enum class AngleUnit { kDegrees, kGrads, kRadians };

double toRadians(double v, AngleUnit unit) {
  switch (unit) {
    case AngleUnit::kGrads: return v * kPi / 200.0;
    case AngleUnit::kRadians: return v;
    case AngleUnit::kDegrees: break;
  }
  return v * kPi / 180.0;
}

// An unsigned angle in radians: degrees/minutes/seconds (any of the three
// parts, in that order), a number with g or r, or a bare number in `bare`.
std::optional<double> angleMagnitude(Scanner& s, AngleUnit bare) {
  const auto first = s.number();
  if (!first) return std::nullopt;
  if (s.take(L"gG")) return finite(toRadians(*first, AngleUnit::kGrads));
  if (s.take(L"rR")) return finite(*first);

  double degrees = 0;
  bool dms = false;
  std::optional<double> next = first;
  if (s.take(L"dD\u00B0")) {
    degrees = *first;
    dms = true;
    next = std::nullopt;
  }
  for (const auto& [mark, divisor] : {std::pair{L'\'', 60.0}, std::pair{L'"', 3600.0}}) {
    const size_t start = s.pos();
    const auto part = next ? next : s.number();
    if (part && s.take(std::wstring_view(&mark, 1))) {
      degrees += *part / divisor;
      dms = true;
      next = std::nullopt;
    } else if (!next) {
      s.rewind(start);
    }
  }
  if (!dms) return finite(toRadians(*first, bare));
  return finite(toRadians(degrees, AngleUnit::kDegrees));
}

// Surveyor's bearings: "N45d30'E", "S 30d W", or a cardinal direction alone.
std::optional<double> bearing(Scanner& s) {
  const size_t start = s.pos();
  const wchar_t c = s.peek();
  if (!s.take(L"NnSsEeWw")) return std::nullopt;
  if (s.atEnd()) {
    switch (c) {
      case L'N': case L'n': return kPi / 2;
      case L'W': case L'w': return kPi;
      case L'S': case L's': return 3 * kPi / 2;
      default: return 0.0;
    }
  }
  const bool north = c == L'N' || c == L'n';
  if (north || c == L'S' || c == L's') {
    s.skipBlanks();
    const auto a = angleMagnitude(s, AngleUnit::kDegrees);
    s.skipBlanks();
    const wchar_t side = s.peek();
    if (a && *a <= kPi / 2 + 1e-12 && s.take(L"EeWw") && s.atEnd()) {
      const bool east = side == L'E' || side == L'e';
      if (north) return east ? kPi / 2 - *a : kPi / 2 + *a;
      return east ? 3 * kPi / 2 + *a : 3 * kPi / 2 - *a;
    }
  }
  s.rewind(start);
  return std::nullopt;
}

double normalized(double radians) {
  double a = std::fmod(radians, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  return a >= 2 * kPi ? 0.0 : a + 0.0;  // + 0.0: no "-0" for a negative zero
}

std::optional<double> parseAngle(std::wstring_view text, int unit) {
  AngleUnit bare = AngleUnit::kDegrees;
  switch (unit) {
    case 0: case 1: case 4: break;
    case 2: bare = AngleUnit::kGrads; break;
    case 3: bare = AngleUnit::kRadians; break;
    default: return std::nullopt;
  }
  Scanner s(text);
  if (unit == 4) {
    if (const auto b = bearing(s)) return normalized(*b);
  }
  const int sign = s.sign();
  const auto a = angleMagnitude(s, bare);
  if (!a || !s.atEnd()) return std::nullopt;
  return normalized(sign * *a);
}

// The working drawing's unit variable; -1 when it cannot be read.
int currentUnit(const ACHAR* name) {
  resbuf rb{nullptr, RTNONE, {}};
  if (acedGetVar(name, &rb) != RTNORM || rb.restype != RTSHORT) return -1;
  return rb.resval.rint;
}

}  // namespace

int acdbDisToF(const ACHAR* str, int unit, ads_real* value) {
  if (str == nullptr || value == nullptr) return RTERROR;
  if (unit == -1) unit = currentUnit(L"LUNITS");
  const auto v = parseDistance(str, unit);
  if (!v) return RTERROR;
  *value = *v;
  return RTNORM;
}

int acdbAngToF(const ACHAR* str, int unit, ads_real* value) {
  if (str == nullptr || value == nullptr) return RTERROR;
  if (unit == -1) unit = currentUnit(L"AUNITS");
  const auto v = parseAngle(str, unit);
  if (!v) return RTERROR;
  *value = *v;
  return RTNORM;
}
