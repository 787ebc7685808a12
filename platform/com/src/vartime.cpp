// OLE dates to and from their parts.
#include <oleauto.h>

#include "calendar.h"

// Fails with FALSE and leaves *vtime unset for any field out of range. The weekday and
// milliseconds of st are ignored.
INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME st, DOUBLE* vtime) {
  if (!st || !vtime) return FALSE;
  const int year = st->wYear, month = st->wMonth, day = st->wDay;
  // The month is checked before daysInMonth is called with it.
  if (year < cbcom::kMinYear || year > cbcom::kMaxYear || month < 1 || month > 12 || day < 1 ||
      day > cbcom::daysInMonth(year, month) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59)
    return FALSE;
  *vtime = cbcom::oleDate(cbcom::dayNumber(year, month, day), st->wHour * 3600L + st->wMinute * 60L + st->wSecond);
  return TRUE;
}

INT WINAPI VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME st) {
  cbcom::DateParts parts{};
  if (!st || !cbcom::splitOleDate(vtime, parts)) return FALSE;
  // The weekday comes from the day number. Adding 13 keeps the sum positive for days before day 0:
  // day 1 gives 14 % 7 = 0, Sunday, and day -1 gives 12 % 7 = 5, Friday.
  const long day = cbcom::dayNumber(parts.year, parts.month, parts.day);
  *st = {static_cast<WORD>(parts.year),
         static_cast<WORD>(parts.month),
         static_cast<WORD>(((day % 7) + 13) % 7),  // day 0 was a Saturday
         static_cast<WORD>(parts.day),
         static_cast<WORD>(parts.hour),
         static_cast<WORD>(parts.minute),
         static_cast<WORD>(parts.second),
         0};
  return TRUE;
}
