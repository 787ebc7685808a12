// OLE Automation (oleaut32): BSTR strings, VARIANTs and their conversions,
// safe arrays, running objects, the OLE date parser and the conversions
// between OLE dates and their parts.
#pragma once

#include <windows.h>
#include <winerror.h>

#include "comexport.h"
#include "oaidl.h"
#include "objbase.h"

// IDispatch::Invoke flags.
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

// ---- BSTR -------------------------------------------------------------------
// A copy of the NUL-terminated text; NULL for NULL text or without memory.
WINOLEAUTAPI_(BSTR) SysAllocString(const OLECHAR* text);
// len characters copied from text (which may hold NULs), or zeroed when text
// is NULL; always NUL-terminated. NULL without memory.
WINOLEAUTAPI_(BSTR) SysAllocStringLen(const OLECHAR* text, UINT len);
// Replaces *target with a copy of text, freeing the old string. FALSE without memory.
WINOLEAUTAPI_(INT) SysReAllocString(BSTR* target, const OLECHAR* text);
// NULL is accepted and ignored.
WINOLEAUTAPI_(void) SysFreeString(BSTR text);
// Characters, embedded NULs included; 0 for NULL.
WINOLEAUTAPI_(UINT) SysStringLen(BSTR text);
WINOLEAUTAPI_(UINT) SysStringByteLen(BSTR text);

// ---- VARIANT ----------------------------------------------------------------
// Types the functions below take: VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R8,
// VT_DATE, VT_BSTR, VT_DISPATCH, VT_ERROR, VT_BOOL, VT_UNKNOWN, VT_ARRAY of
// any of those or of VT_VARIANT, and VT_BYREF forms of them and of
// VT_VARIANT. Any other type gives DISP_E_BADVARTYPE.

// VT_EMPTY; the value is not touched (an uninitialised VARIANT may hold anything).
WINOLEAUTAPI_(void) VariantInit(VARIANTARG* v);
// Frees the string, releases the interface, destroys the array; by-reference
// forms own nothing. Leaves VT_EMPTY. DISP_E_BADVARTYPE leaves v unchanged,
// DISP_E_ARRAYISLOCKED for a locked array.
WINOLEAUTAPI VariantClear(VARIANTARG* v);
// Clears dest, then copies src deeply: a new BSTR, a new reference, a copy of
// the array; a by-reference form copies the pointer.
WINOLEAUTAPI VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// As VariantCopy, with a by-reference source copied as the value it points at.
WINOLEAUTAPI VariantCopyInd(VARIANT* dest, const VARIANTARG* src);

// Flags of VariantChangeType.
#define VARIANT_NOVALUEPROP 0x01  // objects do not give their default value
#define VARIANT_ALPHABOOL 0x02    // Booleans become "True" and "False", not "-1" and "0"

// src converted to vt into dest (which may be src; dest is cleared only on
// success). Targets VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR,
// VT_ERROR, VT_DISPATCH and VT_UNKNOWN:
//   numbers and Booleans convert among each other (doubles to integers
//   rounding half to even, DISP_E_OVERFLOW outside the range; anything not 0
//   is True); to text as decimal numbers (up to 15 significant digits), and
//   Booleans as "-1"/"0" or, with VARIANT_ALPHABOOL, "True"/"False";
//   text converts to numbers (leading and trailing blanks allowed) and to
//   Booleans ("True"/"False" in any case, or a number), DISP_E_TYPEMISMATCH
//   otherwise;
//   VT_EMPTY is 0, False or empty text; VT_NULL converts only to itself;
//   VT_ERROR converts to VT_I4 as its code;
//   an object converts to another interface through QueryInterface, and to a
//   value through its default member (DISPID_VALUE, property get) unless
//   VARIANT_NOVALUEPROP is given;
//   a by-reference source converts as the value it points at.
// Arrays and dates convert only to their own type. DISP_E_TYPEMISMATCH for
// a conversion that does not exist, DISP_E_BADVARTYPE for a type not taken.
WINOLEAUTAPI VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);

// ---- SAFEARRAY --------------------------------------------------------------
// Element types: VT_I2, VT_I4, VT_R8, VT_DATE, VT_BSTR, VT_DISPATCH,
// VT_ERROR, VT_BOOL, VT_VARIANT, VT_UNKNOWN. Dimensions are numbered from 1,
// leftmost first, in SafeArrayGetLBound and friends; index arrays (rgIndices)
// list the leftmost dimension first. The elements start zeroed: empty
// strings, no objects, VT_EMPTY variants.

// NULL for a type not taken, no dimensions or no memory.
WINOLEAUTAPI_(SAFEARRAY*) SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
// Frees the elements (strings freed, objects released, variants cleared) and
// the array. NULL is S_OK; DISP_E_ARRAYISLOCKED while locked.
WINOLEAUTAPI SafeArrayDestroy(SAFEARRAY* psa);
// A deep copy, NULL for NULL.
WINOLEAUTAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// 0 for NULL.
WINOLEAUTAPI_(UINT) SafeArrayGetDim(SAFEARRAY* psa);
WINOLEAUTAPI_(UINT) SafeArrayGetElemsize(SAFEARRAY* psa);
// DISP_E_BADINDEX for a dimension not in 1..GetDim, E_INVALIDARG for NULL.
WINOLEAUTAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
WINOLEAUTAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
WINOLEAUTAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
// pv is the value itself for VT_BSTR (a BSTR, copied), VT_DISPATCH and
// VT_UNKNOWN (a reference is added); a VARIANT* for VT_VARIANT (copied); a
// pointer to the value otherwise. The element's old value is freed first.
// DISP_E_BADINDEX for an index outside the bounds.
WINOLEAUTAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// A copy of the element into *pv: a new BSTR (BSTR*), a new reference, a
// copied VARIANT (into an uninitialised VARIANT*), or the bytes of the value.
WINOLEAUTAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// Locks keep the array from being destroyed while someone holds its data.
WINOLEAUTAPI SafeArrayLock(SAFEARRAY* psa);
WINOLEAUTAPI SafeArrayUnlock(SAFEARRAY* psa);
WINOLEAUTAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
WINOLEAUTAPI SafeArrayUnaccessData(SAFEARRAY* psa);

// ---- running objects --------------------------------------------------------
// The object registered as the running one of the class (as an application
// registers itself when the user starts it), with a reference added;
// MK_E_UNAVAILABLE and NULL when none is.
WINOLEAUTAPI GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** ppunk);

// ---- dates ------------------------------------------------------------------
// Flags of VarDateFromStr.
#define VAR_TIMEVALUEONLY 0x00000001u  // drop the date part: the result is a time of day
#define VAR_DATEVALUEONLY 0x00000002u  // drop the time part
#define LOCALE_NOUSEROVERRIDE 0x80000000u

// Parses a date, a time, or both, in the order of the locale's dates:
//   12/31/2024, 12-31-24, 31.12.2024 (day first where the locale puts it first),
//   2024-12-31 and 2024-12-31T10:00 (year first), December 31, 2024, 31 Dec 2024,
//   Dec 31 2024; 10:00, 10:00:30, 10:00 PM, 9 PM. A day and month without a year
//   take the current year; a month and year without a day take its first day.
// Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999. When the locale's
// order gives no valid date the other day/month order is tried, as Windows does.
// LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT (and LANG_NEUTRAL) take the
// configured locale; English (United States) 0x0409 and (United Kingdom)
// 0x0809 are known by number.
// DISP_E_TYPEMISMATCH for text that is not a date, DISP_E_OVERFLOW for a year
// outside 100-9999, E_INVALIDARG for NULL arguments or an unknown locale.
WINOLEAUTAPI VarDateFromStr(LPCOLESTR text, LCID lcid, ULONG flags, DATE* result);

// An OLE date counts days from 30 December 1899 (0.0), with the time of day as
// the fraction; before day 0 the fraction still counts forward from midnight
// (-1.25 is 06:00 on 29 December 1899). Dates run from 1 January 100 to
// 31 December 9999.
// The date of the parts; wDayOfWeek and wMilliseconds are ignored. FALSE for
// a part out of its range: year 100-9999, month 1-12, day 1 to the month's
// last, hour 0-23, minute and second 0-59.
WINOLEAUTAPI_(INT) SystemTimeToVariantTime(LPSYSTEMTIME systemTime, DOUBLE* vtime);
// The parts of a date, the time rounded to the second (wMilliseconds is 0).
// FALSE for a value that is not a number or lies outside years 100-9999.
WINOLEAUTAPI_(INT) VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME systemTime);
