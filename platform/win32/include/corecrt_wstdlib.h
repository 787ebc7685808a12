// The C runtime's wide-character number conversions (stdlib.h), in the "C"
// locale, the only one offered: white space is tab, line feed, vertical tab,
// form feed, carriage return and space; digits are 0 to 9.
#pragma once

#include "winexport.h"

extern "C" {

// White space, an optional sign, then decimal digits up to the first other
// character; 0 without digits. Beyond the range of int: INT_MAX or INT_MIN,
// errno ERANGE. NULL: 0, errno EINVAL.
_ACRTIMP int _wtoi(const wchar_t* str);

// The longest prefix of the form [white space][sign][digits][.digits]
// [{e|E}[sign]digits], with a digit before the exponent, as a double; 0
// without one (no hexadecimal, infinity or NaN forms). Beyond the range of
// double: HUGE_VAL with the sign, or the underflowed value, errno ERANGE.
// NULL: 0, errno EINVAL.
_ACRTIMP double _wtof(const wchar_t* str);

}  // extern "C"
