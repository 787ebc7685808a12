// COleVariant: a VARIANT that owns its value.
#include <afxdisp.h>

#include <cstring>

namespace {

// The length is explicit, so a CString with embedded nulls is kept whole. The type is set last: if
// the allocation fails, v is still VT_EMPTY and can be cleared.
void setText(VARIANT& v, const wchar_t* text, int length) {
  v.bstrVal = SysAllocStringLen(text, static_cast<UINT>(length));
  if (!v.bstrVal) AfxThrowMemoryException();
  v.vt = VT_BSTR;
}

// Accepts three types and throws for others before vt changes. For VT_BOOL a nonzero value such as
// 5 is stored as VARIANT_TRUE, which is -1.
void setLong(VARIANT& v, LONG value, VARTYPE vtSrc) {
  if (vtSrc == VT_ERROR)
    v.scode = value;
  else if (vtSrc == VT_BOOL)
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  else if (vtSrc == VT_I4)
    v.lVal = value;
  else
    AfxThrowOleException(DISP_E_BADVARTYPE);
  v.vt = vtSrc;
}

}  // namespace

// Zeroed as a whole, so a fresh value never shows stale bits.
COleVariant::COleVariant() : tagVARIANT{} { vt = VT_EMPTY; }

// VariantCopy clears its target first, so the default constructor has to make it a proper empty
// VARIANT beforehand.
COleVariant::COleVariant(const VARIANT& src) : COleVariant() { AfxCheckError(VariantCopy(this, &src)); }

COleVariant::COleVariant(LPCVARIANT src) : COleVariant() { AfxCheckError(VariantCopy(this, src)); }

COleVariant::COleVariant(const COleVariant& src) : COleVariant() { AfxCheckError(VariantCopy(this, &src)); }

COleVariant::COleVariant(LPCTSTR text) : COleVariant() {
  setText(*this, text ? text : L"", text ? static_cast<int>(std::wcslen(text)) : 0);
}

COleVariant::COleVariant(LPCTSTR text, VARTYPE vtSrc) : COleVariant() {
  if (vtSrc != VT_BSTR) AfxThrowOleException(DISP_E_BADVARTYPE);
  setText(*this, text ? text : L"", text ? static_cast<int>(std::wcslen(text)) : 0);
}

COleVariant::COleVariant(const CString& text) : COleVariant() { setText(*this, text, text.GetLength()); }

// A short can become VT_I2 or VT_BOOL only; VT_I4 is refused here.
COleVariant::COleVariant(short value, VARTYPE vtSrc) : COleVariant() {
  if (vtSrc == VT_BOOL)
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  else if (vtSrc == VT_I2)
    iVal = value;
  else
    AfxThrowOleException(DISP_E_BADVARTYPE);
  vt = vtSrc;
}

COleVariant::COleVariant(long value, VARTYPE vtSrc) : COleVariant() {
  setLong(*this, static_cast<LONG>(value), vtSrc);
}

COleVariant::COleVariant(int value, VARTYPE vtSrc) : COleVariant() { setLong(*this, value, vtSrc); }

COleVariant::COleVariant(double value) : COleVariant() {
  vt = VT_R8;
  dblVal = value;
}

// A failure is ignored, as a destructor must not throw.
COleVariant::~COleVariant() { VariantClear(this); }

COleVariant& COleVariant::operator=(const VARIANT& src) {
  AfxCheckError(VariantCopy(this, &src));
  return *this;
}

// src is dereferenced, so it must not be null.
COleVariant& COleVariant::operator=(LPCVARIANT src) { return *this = *src; }

COleVariant& COleVariant::operator=(const COleVariant& src) {
  // Without the cast, overload resolution would choose this same operator and recurse without end.
  return *this = static_cast<const VARIANT&>(src);
}

// The new string is complete before the old one is released, so text may point into this object's
// own string, and a failed allocation leaves the old value.
COleVariant& COleVariant::operator=(LPCTSTR text) { return *this = COleVariant(text); }

COleVariant& COleVariant::operator=(const CString& text) { return *this = COleVariant(text); }

COleVariant& COleVariant::operator=(long value) { return *this = static_cast<int>(value); }

COleVariant& COleVariant::operator=(int value) {
  // These three types survive the assignment: 5 given to a VT_BOOL stores VARIANT_TRUE, while a
  // VT_R8 is cleared and becomes VT_I4. setLong therefore never meets a type it refuses.
  if (vt != VT_I4 && vt != VT_ERROR && vt != VT_BOOL) {
    Clear();
    vt = VT_I4;
  }
  setLong(*this, value, vt);
  return *this;
}

COleVariant& COleVariant::operator=(double value) {
  // Writing dblVal over a string's pointer would lose the string, so the old value is released
  // first.
  Clear();
  vt = VT_R8;
  dblVal = value;
  return *this;
}

bool COleVariant::operator==(const VARIANT& other) const {
  // Nothing is converted: a VT_I2 of 1 and a VT_I4 of 1 are unequal.
  if (vt != other.vt) return false;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I2: return iVal == other.iVal;
    case VT_I4: return lVal == other.lVal;
    case VT_ERROR: return scode == other.scode;
    case VT_BOOL: return boolVal == other.boolVal;
    case VT_R8: return dblVal == other.dblVal;
    case VT_DATE: return date == other.date;
    case VT_BSTR: {
      // A null BSTR has length 0, so it equals an empty one and is never handed to wmemcmp.
      const UINT length = SysStringLen(bstrVal);
      return length == SysStringLen(other.bstrVal) &&
             (length == 0 || std::wmemcmp(bstrVal, other.bstrVal, length) == 0);
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: return punkVal == other.punkVal;
    default: return parray == other.parray;  // arrays and references: the same storage
  }
}

void COleVariant::Clear() { AfxCheckError(VariantClear(this)); }

void COleVariant::ChangeType(VARTYPE vtNew, LPVARIANT src) {
  // Without src the value is converted in place.
  AfxCheckError(VariantChangeType(this, src ? src : this, 0, vtNew));
}

void COleVariant::Attach(VARIANT& src) {
  // Frees the old value, then takes over the fields of src without copying what they point to.
  // Marking src empty leaves one owner. src must be another object, or its value would be cleared
  // here.
  Clear();
  static_cast<VARIANT&>(*this) = src;
  src.vt = VT_EMPTY;
}

VARIANT COleVariant::Detach() {
  // The caller now owns the value and must clear it.
  VARIANT value = *this;
  vt = VT_EMPTY;
  return value;
}
