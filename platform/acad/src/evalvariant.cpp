// Evaluated values: one result buffer that owns what it points at (a string,
// a binary chunk), copied deep and never chained.
#include "AcDbEvalVariant.h"

#include <cstring>
#include <cwchar>

#include "acutads.h"
#include "sim/resbuf.h"

// Stores one typed value and manages the memory behind it. restype, read through acutRbValueKind,
// decides which member of the resval union is live, so type and value must change together. The
// other constructors start from the empty default and then use an assignment or copyFrom, which
// drop the old contents through clear before storing the new. The getValue overloads convert
// nothing: a value of another kind gives eInvalidInput and leaves the output untouched.
ACRX_CONS_DEFINE_MEMBERS(AcDbEvalVariant, AcRxObject)

namespace {
ACHAR* copyText(const ACHAR* s) {
  // Null becomes an allocated empty string, so the result is never null and can always go to
  // delete[].
  const size_t n = s ? std::wcslen(s) : 0;
  auto* out = new ACHAR[n + 1];
  if (n) std::wmemcpy(out, s, n);
  out[n] = 0;
  return out;
}
}  // namespace

AcDbEvalVariant::AcDbEvalVariant() : resbuf{} {
  rbnext = nullptr;
  // The other constructors rely on this: the assignment they call runs clear, which reads restype
  // to decide what to free.
  restype = RTNONE;
}

AcDbEvalVariant::AcDbEvalVariant(double value) : AcDbEvalVariant() { *this = value; }
AcDbEvalVariant::AcDbEvalVariant(short value) : AcDbEvalVariant() { *this = value; }
AcDbEvalVariant::AcDbEvalVariant(Adesk::Int32 value) : AcDbEvalVariant() { *this = value; }
AcDbEvalVariant::AcDbEvalVariant(const ACHAR* value) : AcDbEvalVariant() { *this = value; }
AcDbEvalVariant::AcDbEvalVariant(const AcDbEvalVariant& other) : AcDbEvalVariant() { copyFrom(&other); }

AcDbEvalVariant& AcDbEvalVariant::operator=(const AcDbEvalVariant& other) {
  if (this != &other) copyFrom(&other);
  return *this;
}

AcDbEvalVariant::~AcDbEvalVariant() { clear(); }

void AcDbEvalVariant::clear() {
  // Frees with delete[], so strings and chunks stored in resval must come from new[], as copyText
  // and copyFrom make them.
  switch (acutRbValueKind(restype)) {
    case AcRbValueKind::kString: delete[] resval.rstring; break;
    case AcRbValueKind::kBinary: delete[] resval.rbinary.buf; break;
    default: break;
  }
  std::memset(&resval, 0, sizeof resval);
  // With the type back at RTNONE and the pointers zeroed, a second clear, such as the
  // destructor's, has nothing left to free.
  restype = RTNONE;
}

AcDbEvalVariant& AcDbEvalVariant::operator=(double value) {
  clear();
  // The code has to be one that acutRbValueKind maps to kReal, or getValue and operator== would
  // not read rreal. The same holds for the codes in the assignments below.
  restype = 40;
  resval.rreal = value;
  return *this;
}

AcDbEvalVariant& AcDbEvalVariant::operator=(short value) {
  clear();
  restype = 70;
  resval.rint = value;
  return *this;
}

AcDbEvalVariant& AcDbEvalVariant::operator=(Adesk::Int32 value) {
  clear();
  restype = 90;
  resval.rlong = value;
  return *this;
}

AcDbEvalVariant& AcDbEvalVariant::operator=(const ACHAR* value) {
  ACHAR* text = copyText(value);  // before clear: value may be our own text
  clear();
  restype = 1;
  resval.rstring = text;
  return *this;
}

Acad::ErrorStatus AcDbEvalVariant::copyFrom(const resbuf* rb) {
  if (!rb) return Acad::eNullObjectPointer;
  if (rb == this) return Acad::eOk;
  // Built completely before clear runs, so if an allocation throws, the old value is still intact.
  ads_u_val value{};
  switch (acutRbValueKind(rb->restype)) {
    case AcRbValueKind::kString:
      value.rstring = copyText(rb->resval.rstring);
      break;
    case AcRbValueKind::kBinary: {
      // A length of zero or less, or a null buffer, is stored as length 0 with a null pointer. A
      // chunk with clen 5 and no buffer thus becomes empty rather than 5 bytes to read.
      const short n = rb->resval.rbinary.clen > 0 && rb->resval.rbinary.buf ? rb->resval.rbinary.clen : 0;
      value.rbinary.clen = n;
      value.rbinary.buf = n ? new char[static_cast<size_t>(n)] : nullptr;
      if (n) std::memcpy(value.rbinary.buf, rb->resval.rbinary.buf, static_cast<size_t>(n));
      break;
    }
    default:
      value = rb->resval;
      break;
  }
  clear();
  restype = rb->restype;
  resval = value;
  return Acad::eOk;
}

bool AcDbEvalVariant::operator==(const AcDbEvalVariant& other) const {
  // Compares exact codes, not kinds: a short 5 (code 70) and an Int32 5 (code 90) are unequal.
  if (restype != other.restype) return false;
  const ads_u_val &a = resval, &b = other.resval;
  switch (acutRbValueKind(restype)) {
    case AcRbValueKind::kNone: return true;
    // A null string equals an empty one.
    case AcRbValueKind::kString: return std::wcscmp(a.rstring ? a.rstring : L"", b.rstring ? b.rstring : L"") == 0;
    // Exact comparison without a tolerance, here and for points.
    case AcRbValueKind::kReal: return a.rreal == b.rreal;
    case AcRbValueKind::kPoint:
      return a.rpoint[0] == b.rpoint[0] && a.rpoint[1] == b.rpoint[1] && a.rpoint[2] == b.rpoint[2];
    case AcRbValueKind::kShort: return a.rint == b.rint;
    case AcRbValueKind::kLong: return a.rlong == b.rlong;
    case AcRbValueKind::kInt64: return a.mnInt64 == b.mnInt64;
    case AcRbValueKind::kBinary:
      // Equal lengths come first, so memcmp stays within both chunks; empty ones skip it, as their
      // buffers may be null.
      return a.rbinary.clen == b.rbinary.clen &&
             (a.rbinary.clen <= 0 || std::memcmp(a.rbinary.buf, b.rbinary.buf, static_cast<size_t>(a.rbinary.clen)) == 0);
    case AcRbValueKind::kName: return a.rlname[0] == b.rlname[0] && a.rlname[1] == b.rlname[1];
  }
  return false;
}

Acad::ErrorStatus AcDbEvalVariant::getValue(double& value) const {
  if (acutRbValueKind(restype) != AcRbValueKind::kReal) return Acad::eInvalidInput;
  value = resval.rreal;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEvalVariant::getValue(short& value) const {
  if (acutRbValueKind(restype) != AcRbValueKind::kShort) return Acad::eInvalidInput;
  value = resval.rint;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEvalVariant::getValue(Adesk::Int32& value) const {
  // A kShort value is not widened; it has to be read through the short overload.
  if (acutRbValueKind(restype) != AcRbValueKind::kLong) return Acad::eInvalidInput;
  value = resval.rlong;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEvalVariant::getValue(AcString& value) const {
  if (acutRbValueKind(restype) != AcRbValueKind::kString) return Acad::eInvalidInput;
  value = AcString(resval.rstring ? resval.rstring : L"");
  return Acad::eOk;
}
