/*
 * Expands a wide printf format into a std::wstring in one pass, copying plain characters and
 * rebuilding each conversion. parseConversion fills a Conversion and stops on the type character;
 * formatWideCrt then fetches the matching argument and has number, text or pad render it. The
 * helpers share one va_list by reference, so arguments must be read in format order: a '*' width,
 * a '*' precision, then the value. Numbers get their padding from snprintf, while text, characters
 * and pointers are padded here.
 */
#include "crtformat.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "sim/win32.h"

namespace {

enum class Width { kDefault, kChar, kShort, kLong32, kInt64, kPointer, kWide, kNarrow, kLongDouble };

// For width and precision -1 means "not given", which differs from 0: "%.0s" prints nothing, "%s"
// prints the whole string.
struct Conversion {
  std::string flags;  // any of "-+ #0"
  int width = -1;
  int precision = -1;
  Width size = Width::kDefault;
  wchar_t type = 0;
  bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

// The width is a minimum, so longer text is never cut. Filling is with spaces even under the '0'
// flag: "abc" at width 5 gets two spaces in front, or behind with '-'.
void pad(std::wstring& out, const std::wstring& text, const Conversion& conv) {
  const size_t width = conv.width > 0 ? static_cast<size_t>(conv.width) : 0;
  if (text.size() >= width) {
    out += text;
  } else if (conv.leftAlign()) {
    out += text;
    out.append(width - text.size(), L' ');
  } else {
    out.append(width - text.size(), L' ');
    out += text;
  }
}

std::wstring widen(const char* ascii) {
  std::wstring w;
  // Going through unsigned char keeps bytes above 0x7F from being sign-extended into large wchar_t
  // values.
  for (const char* p = ascii; *p; ++p) w += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return w;
}

// Numbers go through the narrow printf, the conversion rebuilt in glibc's terms.
template <class T>
std::wstring number(const Conversion& conv, const char* length, char type, T value) {
  // Flags "-", width 8, precision 3, length "ll" and type 'd' give "%-8.3lld".
  std::string fmt = "%" + conv.flags;
  if (conv.width >= 0) fmt += std::to_string(conv.width);
  if (conv.precision >= 0) fmt += "." + std::to_string(conv.precision);
  fmt += length;
  fmt += type;
  char small[128];
  const int n = std::snprintf(small, sizeof small, fmt.c_str(), value);
  if (n < 0) return std::wstring();
  // snprintf returns the length without the terminator, so 127 still fits the buffer and 128 does
  // not.
  if (static_cast<size_t>(n) < sizeof small) return widen(small);
  // The second pass needs one more place for the terminator, which the resize below drops again.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), fmt.c_str(), value);
  big.resize(static_cast<size_t>(n));
  return widen(big.c_str());
}

// Variadic calls promote char and short to int, so an int is fetched and then narrowed: %hhd with
// 300 prints 44.
std::int64_t signedArg(Width size, va_list& args) {
  switch (size) {
    case Width::kChar:
      return static_cast<signed char>(va_arg(args, int));
    case Width::kShort:
      return static_cast<short>(va_arg(args, int));
    case Width::kInt64:
    case Width::kPointer:
      return va_arg(args, std::int64_t);
    default:  // int and the 32-bit Windows long
      return va_arg(args, std::int32_t);
  }
}

// Narrowing here keeps the promoted sign bits out of the output: %hx with -1 prints ffff, not
// ffffffff.
std::uint64_t unsignedArg(Width size, va_list& args) {
  switch (size) {
    case Width::kChar:
      return static_cast<unsigned char>(va_arg(args, unsigned));
    case Width::kShort:
      return static_cast<unsigned short>(va_arg(args, unsigned));
    case Width::kInt64:
    case Width::kPointer:
      return va_arg(args, std::uint64_t);
    default:
      return va_arg(args, std::uint32_t);
  }
}

// Reads flags, width, precision and size after the '%'; p ends on the type character.
const wchar_t* parseConversion(const wchar_t* p, Conversion& conv, va_list& args) {
  // wcschr also finds the terminating zero, so without the *p test the loop would run past the end
  // of the format.
  for (; *p && std::wcschr(L"-+ #0", *p); ++p) conv.flags += static_cast<char>(*p);
  if (*p == L'*') {
    conv.width = va_arg(args, int);
    // A negative '*' width means left alignment at its absolute value: -8 acts like "%-8".
    if (conv.width < 0) {
      conv.flags += '-';
      conv.width = -conv.width;
    }
    ++p;
  } else {
    // The first digit replaces the -1 and later ones shift it: "12" gives 1, then 12. A leading
    // zero does not get here, having been taken as a flag.
    for (; *p >= L'0' && *p <= L'9'; ++p) conv.width = (conv.width < 0 ? 0 : conv.width * 10) + (*p - L'0');
  }
  if (*p == L'.') {
    ++p;
    // A '.' without digits counts as precision 0.
    conv.precision = 0;
    if (*p == L'*') {
      conv.precision = va_arg(args, int);
      if (conv.precision < 0) conv.precision = -1;  // as if none was given
      ++p;
    } else {
      for (; *p >= L'0' && *p <= L'9'; ++p) conv.precision = conv.precision * 10 + (*p - L'0');
    }
  }
  // Longer prefixes are tested before their first letter alone; otherwise "I64d" would be read as
  // a pointer-sized 'I' with type '6'.
  if (p[0] == L'h' && p[1] == L'h') {
    conv.size = Width::kChar;
    p += 2;
  } else if (p[0] == L'l' && p[1] == L'l') {
    conv.size = Width::kInt64;
    p += 2;
  } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
    conv.size = Width::kInt64;
    p += 3;
  } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
    conv.size = Width::kLong32;
    p += 3;
  } else if (*p == L'I' || *p == L'z' || *p == L'j' || *p == L't') {
    conv.size = Width::kPointer;
    ++p;
  } else if (*p == L'h') {
    conv.size = Width::kShort;
    ++p;
  } else if (*p == L'l') {
    conv.size = Width::kLong32;
    ++p;
  } else if (*p == L'w') {
    conv.size = Width::kWide;
    ++p;
  } else if (*p == L'L') {
    conv.size = Width::kLongDouble;
    ++p;
  }
  // At the end of the format this stores 0, which the caller takes as an unfinished conversion.
  conv.type = *p;
  return p;
}

void text(std::wstring& out, const Conversion& conv, std::wstring value) {
  // The cut comes before the padding, so "%5.3s" of "abcdef" gives two spaces and "abc".
  if (conv.precision >= 0 && value.size() > static_cast<size_t>(conv.precision))
    value.resize(static_cast<size_t>(conv.precision));
  pad(out, value, conv);
}

bool wideText(const Conversion& conv) {
  // %s and %c are wide unless h says narrow; %S and %C are narrow unless l or w says wide.
  const bool upper = conv.type == L'S' || conv.type == L'C';
  if (conv.size == Width::kShort) return false;
  if (conv.size == Width::kLong32 || conv.size == Width::kWide) return true;
  return !upper;
}

}  // namespace

std::wstring formatWideCrt(const wchar_t* format, va_list argsIn) {
  std::wstring out;
  if (!format) return out;
  va_list args;
  // The helpers need a va_list&, which a parameter cannot supply where va_list is an array type;
  // the copy can, and it leaves the caller's list where it was.
  va_copy(args, argsIn);
  for (const wchar_t* p = format; *p; ++p) {
    if (*p != L'%') {
      out += *p;
      continue;
    }
    const wchar_t* start = p;
    Conversion conv;
    p = parseConversion(p + 1, conv, args);
    switch (conv.type) {
      case L'%':
        out += L'%';
        break;
      case L'd':
      case L'i':
        // Every integer is widened to 64 bits after fetching, so "ll" is the one length number()
        // needs here.
        out += number(conv, "ll", 'd', static_cast<long long>(signedArg(conv.size, args)));
        break;
      case L'u':
      case L'o':
      case L'x':
      case L'X':
        out += number(conv, "ll", static_cast<char>(conv.type),
                      static_cast<unsigned long long>(unsignedArg(conv.size, args)));
        break;
      case L'f':
      case L'F':
      case L'e':
      case L'E':
      case L'g':
      case L'G':
      case L'a':
      case L'A':
        // long double is double on the Windows host.
        out += number(conv, "", static_cast<char>(conv.type), va_arg(args, double));
        break;
      case L'p': {
        // Windows shows a pointer as 16 upper-case hex digits.
        Conversion hex = conv;
        hex.flags.clear();
        hex.precision = -1;
        hex.width = -1;
        const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(value));
        // Width and '-' are what affects a pointer: %20p gives four spaces and sixteen digits.
        pad(out, widen(buf), conv);
        break;
      }
      case L's':
      case L'S':
        if (wideText(conv)) {
          const wchar_t* s = va_arg(args, const wchar_t*);
          text(out, conv, s ? std::wstring(s) : std::wstring(L"(null)"));
        } else {
          const char* s = va_arg(args, const char*);
          text(out, conv, s ? sim::win32::fromUtf8(s) : std::wstring(L"(null)"));
        }
        break;
      case L'c':
      case L'C': {
        const int value = va_arg(args, int);
        const wchar_t ch = wideText(conv) ? static_cast<wchar_t>(value)
                                          : static_cast<wchar_t>(static_cast<unsigned char>(value));
        Conversion plain = conv;
        // Precision does not apply to a character; left in, "%.0c" would cut it away.
        plain.precision = -1;
        text(out, plain, std::wstring(1, ch));
        break;
      }
      case L'n':
        (void)va_arg(args, void*);  // refused by the Windows CRT: nothing is written
        break;
      default:
        // Not a conversion: shown as written, and the scan goes on after it.
        if (!conv.type) {
          // The format ended inside the conversion, so p is on the terminator. Stepping back lets
          // the loop's ++p land on it again instead of passing it.
          out.append(start, p);
          --p;
        } else {
          out.append(start, p + 1);
        }
        break;
    }
  }
  va_end(args);
  return out;
}
