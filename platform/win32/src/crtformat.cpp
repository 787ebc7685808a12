// Text and characters are formatted here; numbers go through the narrow
// snprintf with the conversion rebuilt in glibc's terms (their output is ASCII).
#include "sim/crtformat.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "sim/win32.h"

namespace sim::win32 {

namespace {

// Expands a printf-style wide format with Windows' rules for lengths and text, appending the
// result to a wide string. appendFormatWide copies the caller's argument list and hands it to
// appendAll, which copies literal characters and passes each '%' to readSpec and then
// appendConversion. The parsed Conversion is read by the append functions, and one Args is shared
// by reference, so arguments must be taken in format order: star width, star precision, value. The
// first refused conversion fails the whole call and the output goes back to its earlier length.
enum class Length { kNone, kChar, kShort, kLong, kLongLong, kLongDouble, kSize, kIntMax, kPtrDiff, kWide, kInt32, kInt64 };

// One parsed specification. A width or precision of -1 means none was given, which differs from 0:
// "%.0s" prints no text, "%s" prints all of it.
struct Conversion {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int precision = -1;
  Length length = Length::kNone;
  wchar_t conversion = 0;
};

// va_list may be an array type; wrapping it keeps passing it by reference portable.
struct Args {
  va_list ap;
};

// Rebuilds the specification with the host's length text in place of the Windows one.
// Left-justified, width 8, precision 3, "ll" and 'd' give "%-8.3lld"; star values are already
// plain numbers by now.
std::string narrowConversion(const Conversion& s, const char* lengthText) {
  std::string pattern = "%";
  if (s.left) pattern += '-';
  if (s.plus) pattern += '+';
  if (s.space) pattern += ' ';
  if (s.alt) pattern += '#';
  if (s.zero) pattern += '0';
  if (s.width >= 0) pattern += std::to_string(s.width);
  if (s.precision >= 0) {
    pattern += '.';
    pattern += std::to_string(s.precision);
  }
  pattern += lengthText;
  pattern += static_cast<char>(s.conversion);
  return pattern;
}

// T must be the type that lengthText and the conversion letter name together, because snprintf
// reads the value back through its own variable arguments.
template <class T>
bool appendNumber(std::wstring& out, const Conversion& s, const char* lengthText, T value) {
  const std::string pattern = narrowConversion(s, lengthText);
  char small[128];
  // snprintf returns the length the full text needs, even when it was cut. A width of 200 returns
  // 200, so the number is formatted again into 201 bytes, the last being for the terminator.
  const int n = std::snprintf(small, sizeof small, pattern.c_str(), value);
  if (n < 0) return false;
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, small + n);
    return true;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), pattern.c_str(), value);
  out.append(big.begin(), big.begin() + n);
  return true;
}

// Width pads text and characters too; the 0 flag pads them with zeros, as
// the Windows runtime does.
void appendPadded(std::wstring& out, const Conversion& s, std::wstring_view piece) {
  // A piece longer than the width is kept whole. "ab" in width 5 gets three characters of padding;
  // with the 0 flag it becomes "000ab", but when left-justified the padding is blanks on the right
  // whatever that flag says.
  const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
  const std::size_t pad = width > piece.size() ? width - piece.size() : 0;
  if (!s.left) out.append(pad, s.zero ? L'0' : L' ');
  out.append(piece);
  if (s.left) out.append(pad, L' ');
}

// %s and %c are wide unless h says narrow; %S and %C are narrow unless l or w says wide.
bool isWideText(const Conversion& s) {
  const bool upper = s.conversion == L'S' || s.conversion == L'C';
  if (s.length == Length::kShort) return false;
  if (s.length == Length::kLong || s.length == Length::kWide) return true;
  return !upper;
}

// Reads exactly one argument, in the size Windows gives the length prefix. Plain l must stay 32
// bits, since long is 64 bits on 64-bit Linux and reading one would take bits that do not belong
// to the value.
bool appendSigned(std::wstring& out, const Conversion& s, Args& a) {
  switch (s.length) {
    case Length::kChar:
      // Variable arguments promote char and short to int, so they are read as int and then
      // narrowed: 300 under %hhd prints 44.
      return appendNumber(out, s, "", static_cast<int>(static_cast<signed char>(va_arg(a.ap, int))));
    case Length::kShort:
      return appendNumber(out, s, "", static_cast<int>(static_cast<short>(va_arg(a.ap, int))));
    case Length::kLongLong:
    case Length::kInt64:
    case Length::kLongDouble:
      return appendNumber(out, s, "ll", va_arg(a.ap, long long));
    case Length::kSize:
    case Length::kPtrDiff:
      return appendNumber(out, s, "t", va_arg(a.ap, std::ptrdiff_t));
    case Length::kIntMax:
      return appendNumber(out, s, "j", va_arg(a.ap, std::intmax_t));
    default:  // none, l, I32: 32 bits
      return appendNumber(out, s, "", va_arg(a.ap, int));
  }
}

// Unsigned twin of appendSigned. Narrowing through the unsigned type drops the sign extension, so
// -1 passed to %hhx prints ff and to %hu prints 65535.
bool appendUnsigned(std::wstring& out, const Conversion& s, Args& a) {
  switch (s.length) {
    case Length::kChar:
      return appendNumber(out, s, "", static_cast<unsigned>(static_cast<unsigned char>(va_arg(a.ap, unsigned))));
    case Length::kShort:
      return appendNumber(out, s, "", static_cast<unsigned>(static_cast<unsigned short>(va_arg(a.ap, unsigned))));
    case Length::kLongLong:
    case Length::kInt64:
    case Length::kLongDouble:
      return appendNumber(out, s, "ll", va_arg(a.ap, unsigned long long));
    case Length::kSize:
    case Length::kPtrDiff:
      return appendNumber(out, s, "z", va_arg(a.ap, std::size_t));
    case Length::kIntMax:
      return appendNumber(out, s, "j", va_arg(a.ap, std::uintmax_t));
    default:
      return appendNumber(out, s, "", va_arg(a.ap, unsigned));
  }
}

// A precision bounds what is read, so the text need not be terminated within it.
void appendText(std::wstring& out, const Conversion& s, Args& a) {
  constexpr std::wstring_view kNull = L"(null)";
  std::wstring_view view;
  // Declared out here because view points into it until appendPadded has copied the text.
  std::wstring converted;
  if (isWideText(s)) {
    const wchar_t* text = va_arg(a.ap, const wchar_t*);
    if (!text) {
      view = kNull;
    } else {
      const std::size_t n = s.precision >= 0 ? wcsnlen(text, static_cast<std::size_t>(s.precision))
                                             : std::wcslen(text);
      view = std::wstring_view(text, n);
    }
  } else {
    const char* text = va_arg(a.ap, const char*);
    if (!text) {
      view = kNull;
    } else {
      // For narrow text the precision first limits the bytes read, before they are converted from
      // UTF-8.
      const std::size_t n = s.precision >= 0 ? strnlen(text, static_cast<std::size_t>(s.precision))
                                             : std::strlen(text);
      converted = fromUtf8(std::string_view(text, n));
      view = converted;
    }
  }
  if (s.precision >= 0 && view.size() > static_cast<std::size_t>(s.precision))
    view = view.substr(0, static_cast<std::size_t>(s.precision));
  appendPadded(out, s, view);
}

// The character arrives promoted to int. A wide zero is still a piece of length one, so it is
// appended as a real character and counts towards the width.
void appendChar(std::wstring& out, const Conversion& s, Args& a) {
  const int value = va_arg(a.ap, int);
  std::wstring piece;
  if (isWideText(s))
    piece.assign(1, static_cast<wchar_t>(value));
  else
    piece = fromUtf8(std::string(1, static_cast<char>(value)));
  Conversion noPrecision = s;
  noPrecision.precision = -1;
  appendPadded(out, noPrecision, piece);
}

// Prints upper-case hex at the full pointer size without a 0x prefix: with 8-byte pointers 0x1234
// becomes 0000000000001234. Extra width is filled with blanks even under the 0 flag, so "%020p"
// starts with four spaces.
void appendPointer(std::wstring& out, const Conversion& s, Args& a) {
  const void* p = va_arg(a.ap, void*);
  char digits[2 * sizeof(void*) + 1];
  std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  Conversion spaces = s;
  spaces.zero = false;
  const std::wstring piece(digits, digits + std::strlen(digits));
  appendPadded(out, spaces, piece);
}

// A width or precision beyond INT_MAX is refused, as by the runtime.
bool readNumber(const wchar_t*& p, int& n) {
  long long value = 0;
  while (*p >= L'0' && *p <= L'9') {
    value = value * 10 + (*p++ - L'0');
    // Checking after each digit keeps value small enough that the next multiplication by ten
    // cannot overflow long long, however long the digit run is.
    if (value > INT_MAX) return false;
  }
  n = static_cast<int>(value);
  return true;
}

// Steps p past the prefix, if there is one, so that it rests on the conversion character. Longer
// prefixes are tried before shorter ones: I64 and I32 before a bare I, which means pointer size.
Length readLength(const wchar_t*& p) {
  switch (*p) {
    case L'h':
      ++p;
      if (*p == L'h') {
        ++p;
        return Length::kChar;
      }
      return Length::kShort;
    case L'l':
      ++p;
      if (*p == L'l') {
        ++p;
        return Length::kLongLong;
      }
      return Length::kLong;
    case L'L':
      ++p;
      return Length::kLongDouble;
    case L'w':
      ++p;
      return Length::kWide;
    case L'z':
      ++p;
      return Length::kSize;
    case L'j':
      ++p;
      return Length::kIntMax;
    case L't':
      ++p;
      return Length::kPtrDiff;
    case L'I':
      if (p[1] == L'6' && p[2] == L'4') {
        p += 3;
        return Length::kInt64;
      }
      if (p[1] == L'3' && p[2] == L'2') {
        p += 3;
        return Length::kInt32;
      }
      ++p;
      return Length::kSize;
    default:
      return Length::kNone;
  }
}

// Reads flags, width, precision and length after the '%'; p ends past the
// conversion character. False when the conversion is malformed.
bool readSpec(const wchar_t*& p, Conversion& s, Args& a) {
  // Flags may come in any order and repeat. Since a 0 is taken as a flag here, "%08d" gives the
  // zero flag and width 8.
  for (;; ++p) {
    if (*p == L'-') s.left = true;
    else if (*p == L'+') s.plus = true;
    else if (*p == L' ') s.space = true;
    else if (*p == L'#') s.alt = true;
    else if (*p == L'0') s.zero = true;
    else break;
  }
  if (*p == L'*') {
    ++p;
    s.width = va_arg(a.ap, int);
    if (s.width < 0) {  // a negative width left-justifies
      s.left = true;
      // Negating INT_MIN would overflow int, so that one value becomes width 0.
      s.width = s.width == INT_MIN ? 0 : -s.width;
    }
  } else if (*p >= L'0' && *p <= L'9' && !readNumber(p, s.width)) {
    return false;
  }
  if (*p == L'.') {
    ++p;
    if (*p == L'*') {
      ++p;
      const int precision = va_arg(a.ap, int);
      s.precision = precision < 0 ? -1 : precision;  // as if none was given
    } else if (!readNumber(p, s.precision)) {  // no digits: precision 0
      return false;
    }
  }
  s.length = readLength(p);
  s.conversion = *p;
  // The format ended inside the conversion. Returning before the step keeps p from moving past the
  // terminator.
  if (!s.conversion) return false;
  ++p;
  return true;
}

bool appendConversion(std::wstring& out, const Conversion& s, Args& a) {
  switch (s.conversion) {
    case L'd':
    case L'i':
      return appendSigned(out, s, a);
    case L'o':
    case L'u':
    case L'x':
    case L'X':
      return appendUnsigned(out, s, a);
    case L'e':
    case L'E':
    case L'f':
    case L'F':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
      if (s.length == Length::kLongDouble) return appendNumber(out, s, "L", va_arg(a.ap, long double));
      // A float argument has been promoted to double by the call, so one read serves both.
      return appendNumber(out, s, "", va_arg(a.ap, double));
    case L's':
    case L'S':
      appendText(out, s, a);
      return true;
    case L'c':
    case L'C':
      appendChar(out, s, a);
      return true;
    case L'p':
      appendPointer(out, s, a);
      return true;
    // An unknown letter does not tell which type to take from the list, so nothing after it could
    // be read reliably. %n would store through a pointer, and is refused too.
    default:  // includes %n
      return false;
  }
}

bool appendAll(std::wstring& out, const wchar_t* format, Args& a) {
  for (const wchar_t* p = format; *p;) {
    if (*p != L'%') {
      out += *p++;
      continue;
    }
    ++p;
    // Only an immediate "%%" is a literal percent sign; "%5%" reaches appendConversion and is
    // refused.
    if (*p == L'%') {
      out += L'%';
      ++p;
      continue;
    }
    // Made anew for each conversion, so no flag or width carries over to the next.
    Conversion s;
    if (!readSpec(p, s, a) || !appendConversion(out, s, a)) return false;
  }
  return true;
}

}  // namespace

bool appendFormatWide(std::wstring& out, const wchar_t* format, va_list args) {
  if (!format) return false;
  const std::size_t before = out.size();
  Args a;
  // Reading advances a list, so the work is done on a copy and the caller's own list stays where
  // it was. The copy must be ended before any return.
  va_copy(a.ap, args);
  const bool ok = appendAll(out, format, a);
  va_end(a.ap);
  // Conversions before the failing one have already been appended; this removes them and keeps
  // what the caller had in the string.
  if (!ok) out.resize(before);
  return ok;
}

}  // namespace sim::win32
