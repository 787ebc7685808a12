// DXF fields of text styles (STYLE table records).
//
//   100 AcDbTextStyleTableRecord, 2 name, 70 flags (1 shape file, 4 vertical),
//   40 fixed height (0: none), 41 width factor, 50 obliquing angle in degrees,
//   71 generation flags (2 backward, 4 upside down), 42 height last used,
//   3 font file, 4 big font file
//
// A font's family and style, when the style names a TrueType font, are the
// ACAD application's extended data (1000, 1071), kept with the record's.
// The codes are declared once, in styleFields, for reading and writing.
#include <cmath>
#include <string>

#include "dbsymtb.h"
#include "dxfread.h"

namespace {
using namespace dxffields;

// A size out of its range keeps the default, so the record holds what its setters would let it hold.
bool sizeOrNone(const double& v) { return std::isfinite(v) && v >= 0; }
bool positive(const double& v) { return std::isfinite(v) && v > 0; }

auto styleFields(auto& name, auto& flags, auto& textSize, auto& xScale, auto& oblique, auto& flagBits,
                 auto& priorSize, auto& fileName, auto& bigFontFileName) {
  return std::tuple{
      field(2, name),
      field(70, flags),
      field(40, textSize).taking(sizeOrNone),
      field(41, xScale).taking(positive),
      field(50, oblique).taking([](const double& v) { return std::isfinite(v); }),
      field(71, flagBits),
      field(42, priorSize).taking(positive),
      field(3, fileName),
      field(4, bigFontFileName),
  };
}
}  // namespace

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  return dxffields::readFields(filer, L"AcDbTextStyleTableRecord",
                               styleFields(mName, mFlags, mTextSize, mXScale, mObliqueDegrees, mFlagBits, mPriorSize,
                                           mFileName, mBigFontFileName));
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbSymbolTableRecord::dxfOutFields(filer);
  return dxffields::writeFields(filer, L"AcDbTextStyleTableRecord",
                                styleFields(mName, mFlags, mTextSize, mXScale, mObliqueDegrees, mFlagBits, mPriorSize,
                                            mFileName, mBigFontFileName));
}
