#pragma once
#include <compare>
#include <cstddef>

#include "AdAChar.h"
#include "acexport.h"
#include "adesk.h"

// A database object's persistent name: 64 bits, written as upper-case hex
// without leading zeros.
class ACDBCORE2D_PORT AcDbHandle {
 public:
  AcDbHandle() = default;
  explicit AcDbHandle(Adesk::UInt64 value) : mValue(value) {}
  // Parses hex text; anything that is not 1 to 16 hex digits gives the null handle.
  explicit AcDbHandle(const ACHAR* hexText);

  bool isNull() const { return mValue == 0; }
  void setNull() { mValue = 0; }
  Adesk::UInt64 value() const { return mValue; }
  Adesk::UInt32 low() const { return static_cast<Adesk::UInt32>(mValue); }
  Adesk::UInt32 high() const { return static_cast<Adesk::UInt32>(mValue >> 32); }

  // Writes the hex text; false when the buffer is too small (at least 17 wide chars always suffice).
  bool getIntoAsciiBuffer(ACHAR* buffer, size_t bufferLength) const;

  AcDbHandle& operator++() {
    ++mValue;
    return *this;
  }
  AcDbHandle operator+(Adesk::UInt64 n) const { return AcDbHandle(mValue + n); }
  friend bool operator==(const AcDbHandle&, const AcDbHandle&) = default;
  friend auto operator<=>(const AcDbHandle& a, const AcDbHandle& b) { return a.mValue <=> b.mValue; }

 private:
  Adesk::UInt64 mValue = 0;
};
