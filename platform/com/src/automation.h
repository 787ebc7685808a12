// Which variant types the automation functions take, shared by the VARIANT
// and SAFEARRAY code.
#pragma once

#include <oleauto.h>

namespace cbcom {

// A type an array can hold, and a by-reference VARIANT can point at.
inline bool isElementType(VARTYPE base) {
  switch (base) {
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

// A type a VARIANT can carry.
inline bool isVariantType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  const VARTYPE flags = vt & ~VT_TYPEMASK;
  if ((flags & ~(VT_ARRAY | VT_BYREF)) != 0) return false;
  if (flags != 0) return isElementType(base);
  return base == VT_EMPTY || base == VT_NULL || (base != VT_VARIANT && isElementType(base));
}

}  // namespace cbcom
