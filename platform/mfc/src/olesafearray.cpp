// COleSafeArray: a VARIANT holding a SAFEARRAY, or nothing.
#include <afxdisp.h>

#include <vector>

namespace {

// MFC's indices are longs; the array takes 32-bit LONGs.
std::vector<LONG> toLongs(const long* indices, DWORD count) {
  // The callers pass GetDim() as the count. Without an array that is 0, the vector is empty, and
  // the system call that follows refuses the null array.
  if (!indices) AfxThrowOleException(E_INVALIDARG);
  return std::vector<LONG>(indices, indices + count);
}

}  // namespace

COleSafeArray::COleSafeArray() : tagVARIANT{}, m_dwElementSize(0), m_dwDims(0) { vt = VT_EMPTY; }

// The default constructor runs first because the assignment clears its target, which must already
// be a proper VARIANT.
COleSafeArray::COleSafeArray(const COleSafeArray& src) : COleSafeArray() { *this = src; }

COleSafeArray& COleSafeArray::operator=(const COleSafeArray& src) {
  // Clearing first would destroy the source if both were the same object.
  if (this != &src) {
    Clear();
    AfxCheckError(VariantCopy(this, &src));
    m_dwElementSize = src.m_dwElementSize;
    m_dwDims = src.m_dwDims;
  }
  return *this;
}

COleSafeArray::~COleSafeArray() {
  // The result is not checked, since a throw must not leave a destructor.
  VariantClear(this);
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dims, DWORD* elements) {
  if (dims == 0 || !elements) AfxThrowOleException(E_INVALIDARG);
  std::vector<SAFEARRAYBOUND> bounds(dims);
  // Each bound is a count and a lower bound of 0, so elements {3, 4} give the indices 0 to 2 and 0
  // to 3.
  for (DWORD d = 0; d < dims; ++d) bounds[d] = {elements[d], 0};
  Create(vtSrc, dims, bounds.data());
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dims, SAFEARRAYBOUND* bounds) {
  if (dims == 0 || !bounds) AfxThrowOleException(E_INVALIDARG);
  // The old array goes before the new one is made, so a failed creation leaves the object empty.
  Clear();
  SAFEARRAY* created = SafeArrayCreate(vtSrc, dims, bounds);
  if (!created) {
    // Only a type the arrays cannot hold or a lack of memory refuse.
    SAFEARRAYBOUND one{1, 0};
    // A single element of the same type tells the two causes apart: if this fails too the type is
    // at fault, otherwise memory ran short.
    SAFEARRAY* probe = SafeArrayCreate(vtSrc, 1, &one);
    if (!probe) AfxThrowOleException(DISP_E_BADVARTYPE);
    SafeArrayDestroy(probe);
    AfxThrowMemoryException();
  }
  parray = created;
  vt = static_cast<VARTYPE>(VT_ARRAY | vtSrc);
  m_dwDims = dims;
  m_dwElementSize = SafeArrayGetElemsize(parray);
}

void COleSafeArray::Clear() {
  // Throws when the system refuses, as it does for a locked array, and the fields then keep
  // describing that array.
  AfxCheckError(VariantClear(this));
  parray = nullptr;  // no array: GetElemSize and GetDim give 0
  m_dwElementSize = 0;
  m_dwDims = 0;
}

void COleSafeArray::Destroy() { Clear(); }

// parray shares its storage with the VARIANT's other values and counts as an array only when vt
// carries VT_ARRAY.
DWORD COleSafeArray::GetDim() { return (vt & VT_ARRAY) ? SafeArrayGetDim(parray) : 0; }

DWORD COleSafeArray::GetElemSize() { return (vt & VT_ARRAY) ? SafeArrayGetElemsize(parray) : 0; }

void COleSafeArray::GetLBound(DWORD dim, long* lbound) {
  // The system writes a LONG, which need not have the size of long, and the caller's variable
  // changes only on success.
  LONG value = 0;
  AfxCheckError(SafeArrayGetLBound((vt & VT_ARRAY) ? parray : nullptr, dim, &value));
  *lbound = value;
}

void COleSafeArray::GetUBound(DWORD dim, long* ubound) {
  LONG value = 0;
  AfxCheckError(SafeArrayGetUBound((vt & VT_ARRAY) ? parray : nullptr, dim, &value));
  *ubound = value;
}

void COleSafeArray::PutElement(long* indices, void* value) {
  std::vector<LONG> at = toLongs(indices, GetDim());
  AfxCheckError(SafeArrayPutElement((vt & VT_ARRAY) ? parray : nullptr, at.data(), value));
}

void COleSafeArray::GetElement(long* indices, void* value) {
  std::vector<LONG> at = toLongs(indices, GetDim());
  AfxCheckError(SafeArrayGetElement((vt & VT_ARRAY) ? parray : nullptr, at.data(), value));
}

// Locks the array until a matching UnaccessData.
void COleSafeArray::AccessData(void** data) {
  AfxCheckError(SafeArrayAccessData((vt & VT_ARRAY) ? parray : nullptr, data));
}

void COleSafeArray::UnaccessData() { AfxCheckError(SafeArrayUnaccessData((vt & VT_ARRAY) ? parray : nullptr)); }

VARIANT COleSafeArray::Detach() {
  // A plain copy of the fields, not VariantCopy: the array passes to the caller, who must clear
  // it, and the emptied object frees nothing.
  VARIANT value = *this;
  vt = VT_EMPTY;
  parray = nullptr;
  m_dwElementSize = 0;
  m_dwDims = 0;
  return value;
}
