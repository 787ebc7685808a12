/*
 * Maps case and recognises white space by testing UTF-16 code ranges, with no tables or shared
 * state. Each mapping turns one unit into one unit, so callers can convert a string in place, and
 * anything outside the listed ranges comes back unchanged.
 */
#include "chars.h"

namespace cbmfc {

wchar_t toUpper(wchar_t c) {
  const unsigned u = static_cast<unsigned>(c);
  if (u < 0x80) return (u >= 'a' && u <= 'z') ? static_cast<wchar_t>(u - 0x20) : c;
  // 0xF7 is the division sign, which sits among the letters but has no case.
  if ((u >= 0xE0 && u <= 0xFE && u != 0xF7)) return static_cast<wchar_t>(u - 0x20);
  if (u == 0xFF) return static_cast<wchar_t>(0x178);
  // Latin Extended-A pairs; dotless i and long s are left alone.
  if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
    return (u & 1) ? static_cast<wchar_t>(u - 1) : c;
  // In these ranges the capital is the odd code, the reverse of the pairs above: 0x17A becomes
  // 0x179.
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
    return (u & 1) ? c : static_cast<wchar_t>(u - 1);
  // Final sigma shares its capital with ordinary sigma, so lowering the result gives 0x3C3, not
  // 0x3C2.
  if (u >= 0x3B1 && u <= 0x3C9) return static_cast<wchar_t>(u == 0x3C2 ? 0x3A3 : u - 0x20);
  if (u >= 0x430 && u <= 0x44F) return static_cast<wchar_t>(u - 0x20);
  if (u >= 0x450 && u <= 0x45F) return static_cast<wchar_t>(u - 0x50);
  return c;
}

wchar_t toLower(wchar_t c) {
  const unsigned u = static_cast<unsigned>(c);
  if (u < 0x80) return (u >= 'A' && u <= 'Z') ? static_cast<wchar_t>(u + 0x20) : c;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<wchar_t>(u + 0x20);
  if (u == 0x178) return static_cast<wchar_t>(0xFF);
  if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
    return (u & 1) ? c : static_cast<wchar_t>(u + 1);
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
    return (u & 1) ? static_cast<wchar_t>(u + 1) : c;
  // 0x3A2 is an unassigned gap in the Greek capitals.
  if (u >= 0x391 && u <= 0x3A9 && u != 0x3A2) return static_cast<wchar_t>(u + 0x20);
  if (u >= 0x410 && u <= 0x42F) return static_cast<wchar_t>(u + 0x20);
  if (u >= 0x400 && u <= 0x40F) return static_cast<wchar_t>(u + 0x50);
  return c;
}

// Includes the no-break spaces 0xA0 and 0x202F, so trimming removes them too.
bool isSpace(wchar_t c) {
  const unsigned u = static_cast<unsigned>(c);
  return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
         (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F ||
         u == 0x205F || u == 0x3000;
}

}  // namespace cbmfc
