#pragma once
// Platform-internal: an evaluated value in a drawing file, its type code under
// typeGroup and then its value under the group of its storage class.
#include "AcDbEvalVariant.h"
#include "acutads.h"
#include "dbfiler.h"
#include "sim/resbuf.h"

inline void writeEvalVariant(AcDbDxfFiler* filer, int typeGroup, const AcDbEvalVariant& value) {
  filer->writeInt32(typeGroup, value.restype);
  const ads_u_val& v = value.resval;
  switch (acutRbValueKind(value.restype)) {
    case AcRbValueKind::kString: filer->writeString(1, v.rstring ? v.rstring : L""); break;
    case AcRbValueKind::kReal: filer->writeDouble(40, v.rreal); break;
    case AcRbValueKind::kPoint: filer->writePoint3d(10, AcGePoint3d(v.rpoint[0], v.rpoint[1], v.rpoint[2])); break;
    case AcRbValueKind::kShort: filer->writeInt16(70, v.rint); break;
    case AcRbValueKind::kLong: filer->writeInt32(91, v.rlong); break;
    case AcRbValueKind::kInt64: filer->writeInt64(160, v.mnInt64); break;
    case AcRbValueKind::kBinary: {
      resbuf item{};
      item.restype = 310;
      item.resval.rbinary = v.rbinary;
      filer->writeItem(item);
      break;
    }
    default: break;
  }
}
