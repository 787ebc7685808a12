// The C runtime's case-insensitive wide string comparison (string.h), in the
// "C" locale, the only one offered: A to Z fold to a to z, every other
// character compares as it is.
#pragma once

#include "winexport.h"

// What a comparison that cannot compare returns.
#define _NLSCMPERROR 2147483647

extern "C" {

// Compares the lower-case forms character by character, so '_' sorts before
// the letters: below 0, 0 or above 0. A NULL string: _NLSCMPERROR, errno EINVAL.
_ACRTIMP int _wcsicmp(const wchar_t* string1, const wchar_t* string2);

}  // extern "C"
