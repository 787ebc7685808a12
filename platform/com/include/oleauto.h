// OLE Automation (oleaut32): the OLE date type and its parser.
#pragma once

#include <windows.h>
#include <winerror.h>

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

#define WINOLEAUTAPI HRESULT WINAPI

// Days since 30 December 1899, the time of day as the fraction. Before that
// day the value is negative and the fraction still counts forward within the
// day: -1.25 is 29 December 1899, 06:00.
typedef double DATE;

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
