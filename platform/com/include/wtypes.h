// The base types of OLE Automation: strings, variant types, Booleans, dates.
#pragma once

#include <windows.h>

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

// A length-prefixed string: the pointer is to the first character, the
// 32-bit byte length stands just before it, and a NUL follows the text, so a
// BSTR reads as an ordinary string too. NULL is a valid, empty BSTR.
// Allocated and freed only through SysAllocString* and SysFreeString.
typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;

typedef short SHORT;
typedef unsigned short USHORT;
typedef float FLOAT;
typedef double DOUBLE;
typedef void* PVOID;
typedef LONG SCODE;

// 16-bit Boolean: VARIANT_TRUE is all bits set, as Visual Basic's True.
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

// Days since 30 December 1899, the time of day as the fraction. Before that
// day the value is negative and the fraction still counts forward within the
// day: -1.25 is 29 December 1899, 06:00.
typedef double DATE;

typedef unsigned short VARTYPE;
enum VARENUM {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};
