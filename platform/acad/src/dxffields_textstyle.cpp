// DXF fields of text styles (STYLE table records).
//
//   100 AcDbTextStyleTableRecord, 2 name, 70 flags (1 shape file, 4 vertical),
//   40 fixed height (0: none), 41 width factor, 50 obliquing angle in degrees,
//   71 generation flags (2 backward, 4 upside down), 42 height last used,
//   3 font file, 4 big font file
//
// A font's family and style, when the style names a TrueType font, are the
// ACAD application's extended data (1000, 1071), kept with the record's.
#include <cmath>
#include <string>

#include "dbsymtb.h"
#include "dxfread.h"

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbTextStyleTableRecord");
  // A size out of its range keeps the default, so the record holds what its setters would let it hold.
  auto size = [](double value, double& slot, bool zeroAllowed) {
    if (std::isfinite(value) && (value > 0 || (zeroAllowed && value == 0))) slot = value;
  };
  resbuf rb;
  while (readItem(filer, rb)) {
    switch (rb.restype) {
      case 2:
        mName = itemText(rb);
        break;
      case 70:
        mFlags = rb.resval.rint;
        break;
      case 40:
        size(rb.resval.rreal, mTextSize, true);
        break;
      case 41:
        size(rb.resval.rreal, mXScale, false);
        break;
      case 50:
        if (std::isfinite(rb.resval.rreal)) mObliqueDegrees = rb.resval.rreal;
        break;
      case 71:
        mFlagBits = static_cast<Adesk::UInt8>(rb.resval.rint);
        break;
      case 42:
        size(rb.resval.rreal, mPriorSize, false);
        break;
      case 3:
        mFileName = itemText(rb);
        break;
      case 4:
        mBigFontFileName = itemText(rb);
        break;
      default:
        break;
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbSymbolTableRecord::dxfOutFields(filer);
  filer->writeString(100, L"AcDbTextStyleTableRecord");
  filer->writeString(2, mName);
  filer->writeInt16(70, mFlags);
  filer->writeDouble(40, mTextSize);
  filer->writeDouble(41, mXScale);
  filer->writeDouble(50, mObliqueDegrees);
  filer->writeInt16(71, mFlagBits);
  filer->writeDouble(42, mPriorSize);
  filer->writeString(3, mFileName);
  filer->writeString(4, mBigFontFileName);
  return filer->filerStatus();
}
