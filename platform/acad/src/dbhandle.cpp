/*
 * Converts 64-bit handles from and to hexadecimal text. The value is taken only once the whole
 * text has parsed, so bad input leaves the initial one.
 */
#include "dbhandle.h"

#include <cwchar>

AcDbHandle::AcDbHandle(const ACHAR* hexText) {
  if (!hexText) return;
  Adesk::UInt64 value = 0;
  int digits = 0;
  for (const ACHAR* p = hexText; *p; ++p, ++digits) {
    int d;
    if (*p >= L'0' && *p <= L'9') d = *p - L'0';
    else if (*p >= L'a' && *p <= L'f') d = *p - L'a' + 10;
    else if (*p >= L'A' && *p <= L'F') d = *p - L'A' + 10;
    else return;
    // Sixteen digits fill 64 bits; a seventeenth would push out the top one, so even leading zeros
    // count.
    if (digits == 16) return;
    value = (value << 4) | static_cast<Adesk::UInt64>(d);
  }
  if (digits > 0) mValue = value;
}

bool AcDbHandle::getIntoAsciiBuffer(ACHAR* buffer, size_t bufferLength) const {
  ACHAR text[17];
  int n = 0;
  Adesk::UInt64 v = mValue;
  do {
    int d = static_cast<int>(v & 0xF);
    // Digits arrive lowest first, so 0x2F collects F, 2 and is copied out reversed.
    text[n++] = static_cast<ACHAR>(d < 10 ? L'0' + d : L'A' + d - 10);
    v >>= 4;
  } while (v != 0);
  if (!buffer || bufferLength < static_cast<size_t>(n) + 1) return false;
  for (int i = 0; i < n; ++i) buffer[i] = text[n - 1 - i];
  buffer[n] = L'\0';
  return true;
}
