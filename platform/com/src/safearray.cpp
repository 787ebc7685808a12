// SAFEARRAY: the descriptor with its bounds stored last dimension first, the
// element type in a hidden prefix, the elements leftmost index fastest.
#include <oleauto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "automation.h"

namespace {

// Before the descriptor, as on Windows: the element type, for
// SafeArrayGetVartype. Sixteen bytes keep the descriptor aligned.
struct alignas(16) Prefix {
  // Lives outside the SAFEARRAY struct, so prefixOf works only on descriptors that allocate made.
  VARTYPE vt;
};

constexpr USHORT kMaxLocks = 0xFFFF;

Prefix* prefixOf(SAFEARRAY* psa) {
  return reinterpret_cast<Prefix*>(reinterpret_cast<char*>(psa) - sizeof(Prefix));
}

// Through a pointer: the descriptor was allocated for all its bounds.
SAFEARRAYBOUND* boundsOf(SAFEARRAY* psa) { return psa->rgsabound; }

// A type accepted by cbcom::isElementType needs a size here, because SafeArrayCreate divides by
// it.
UINT elementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I2: return sizeof(SHORT);
    case VT_BOOL: return sizeof(VARIANT_BOOL);
    case VT_I4: return sizeof(LONG);
    case VT_ERROR: return sizeof(SCODE);
    case VT_R8: return sizeof(double);
    case VT_DATE: return sizeof(DATE);
    case VT_BSTR: return sizeof(BSTR);
    case VT_DISPATCH: return sizeof(IDispatch*);
    case VT_UNKNOWN: return sizeof(IUnknown*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

// At most one of the four ownership flags is set. Releasing, storing and copying pick their branch
// by it; without one, elements are plain bytes.
USHORT featuresOf(VARTYPE vt) {
  USHORT features = FADF_HAVEVARTYPE;
  if (vt == VT_BSTR) features |= FADF_BSTR;
  if (vt == VT_DISPATCH) features |= FADF_DISPATCH;
  if (vt == VT_UNKNOWN) features |= FADF_UNKNOWN;
  if (vt == VT_VARIANT) features |= FADF_VARIANT;
  return features;
}

// One dimension without elements makes the whole count 0.
std::size_t elementCount(SAFEARRAY* psa) {
  std::size_t count = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) count *= boundsOf(psa)[d].cElements;
  return count;
}

// The element at the indices (leftmost dimension first), or NULL outside the bounds.
char* elementAt(SAFEARRAY* psa, const LONG* indices) {
  std::size_t offset = 0, stride = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    // The indices run leftmost first and the bounds are stored the other way round, hence the
    // mirrored subscript.
    const SAFEARRAYBOUND& bound = boundsOf(psa)[psa->cDims - 1 - d];
    // Taken in 64 bits, since the distance between an index and a negative lower bound can exceed
    // a LONG.
    const std::int64_t at = std::int64_t{indices[d]} - bound.lLbound;
    if (at < 0 || at >= std::int64_t{bound.cElements}) return nullptr;
    // In a 2 by 3 array with lower bounds 0, indices (1, 2) give 1 * 1 + 2 * 2 = 5, the last of
    // six elements. An empty dimension fails the range check above, so a null pvData is never
    // used.
    offset += static_cast<std::size_t>(at) * stride;
    stride *= bound.cElements;
  }
  return static_cast<char*>(psa->pvData) + offset * psa->cbElements;
}

// Frees what the element owns and leaves it empty, so releasing it twice does no harm. Plain types
// need nothing.
void releaseElement(USHORT features, char* element) {
  if (features & FADF_BSTR) {
    BSTR& text = *reinterpret_cast<BSTR*>(element);
    SysFreeString(text);
    text = nullptr;
  } else if (features & (FADF_DISPATCH | FADF_UNKNOWN)) {
    IUnknown*& object = *reinterpret_cast<IUnknown**>(element);
    if (object) object->Release();
    object = nullptr;
  } else if (features & FADF_VARIANT) {
    VariantClear(reinterpret_cast<VARIANT*>(element));
  }
}

// Copies value into element, whose old value is freed. value is the element
// itself for strings and objects and a pointer to it otherwise, as in
// SafeArrayPutElement.
HRESULT storeElement(SAFEARRAY* psa, char* element, void* value) {
  const USHORT features = psa->fFeatures;
  if (features & FADF_BSTR) {
    BSTR text = static_cast<BSTR>(value);
    // Copied before the old string goes, so a failed allocation leaves the element unchanged and
    // value may be the element's own string. SysStringLen keeps embedded nulls; a null string is
    // stored as null.
    BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
    if (text && !copy) return E_OUTOFMEMORY;
    releaseElement(features, element);
    *reinterpret_cast<BSTR*>(element) = copy;
  } else if (features & (FADF_DISPATCH | FADF_UNKNOWN)) {
    auto* object = static_cast<IUnknown*>(value);
    // The new reference comes first: storing the object already held here could otherwise destroy
    // it.
    if (object) object->AddRef();
    releaseElement(features, element);
    *reinterpret_cast<IUnknown**>(element) = object;
  } else if (features & FADF_VARIANT) {
    if (!value) return E_INVALIDARG;
    // VariantCopy clears the old value itself, so there is no releaseElement in this branch.
    return VariantCopy(reinterpret_cast<VARIANT*>(element), static_cast<VARIANT*>(value));
  } else {
    if (!value) return E_INVALIDARG;
    std::memcpy(element, value, psa->cbElements);
  }
  return S_OK;
}

// One zeroed block holds prefix, descriptor and all bounds, so cLocks starts at 0 and pvData at
// null. The caller fills in the rest.
SAFEARRAY* allocate(VARTYPE vt, UINT cDims) {
  // Counts from the offset of rgsabound because sizeof(SAFEARRAY) already includes one bound.
  const std::size_t size =
      sizeof(Prefix) + offsetof(SAFEARRAY, rgsabound) + std::size_t{cDims} * sizeof(SAFEARRAYBOUND);
  char* block = static_cast<char*>(std::calloc(1, size));
  if (!block) return nullptr;
  new (block) Prefix{vt};
  return reinterpret_cast<SAFEARRAY*>(block + sizeof(Prefix));
}

void freeDescriptor(SAFEARRAY* psa) { std::free(prefixOf(psa)); }

}  // namespace

SAFEARRAY* WINAPI SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  // cDims is a USHORT in the descriptor, so a larger count would be cut off.
  if (!cbcom::isElementType(vt) || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
  std::size_t count = 1;
  for (UINT d = 0; d < cDims; ++d) {
    const std::size_t n = rgsabound[d].cElements;
    // Dividing instead of multiplying tests whether count * n * size would exceed SIZE_MAX without
    // overflowing. An n of 0 is excluded as a divisor.
    if (n != 0 && count > SIZE_MAX / elementSize(vt) / n) return nullptr;
    count *= n;
  }
  SAFEARRAY* psa = allocate(vt, cDims);
  if (!psa) return nullptr;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = featuresOf(vt);
  psa->cbElements = elementSize(vt);
  // The caller lists the leftmost dimension first and the descriptor stores it last.
  for (UINT d = 0; d < cDims; ++d) boundsOf(psa)[cDims - 1 - d] = rgsabound[d];
  // An array without elements is valid and keeps a null pvData.
  if (count > 0) {
    // Zero bits are empty strings, no objects and VT_EMPTY variants.
    psa->pvData = std::calloc(count, psa->cbElements);
    if (!psa->pvData) {
      freeDescriptor(psa);
      return nullptr;
    }
  }
  return psa;
}

// Frees the elements' contents, then the data, then the descriptor with its prefix. A locked array
// is refused untouched, as someone may still hold a pointer into it; null counts as success.
HRESULT WINAPI SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  if (psa->pvData) {
    const std::size_t count = elementCount(psa);
    char* data = static_cast<char*>(psa->pvData);
    for (std::size_t i = 0; i < count; ++i) releaseElement(psa->fFeatures, data + i * psa->cbElements);
    std::free(psa->pvData);
  }
  freeDescriptor(psa);
  return S_OK;
}

HRESULT WINAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  // The lock count is not carried over: the copy starts unlocked even if the source is locked.
  SAFEARRAY* copy = allocate(prefixOf(psa)->vt, psa->cDims);
  if (!copy) return E_OUTOFMEMORY;
  copy->cDims = psa->cDims;
  copy->fFeatures = psa->fFeatures;
  copy->cbElements = psa->cbElements;
  std::memcpy(boundsOf(copy), boundsOf(psa), psa->cDims * sizeof(SAFEARRAYBOUND));
  const std::size_t count = psa->pvData ? elementCount(psa) : 0;
  if (count > 0) {
    copy->pvData = std::calloc(count, copy->cbElements);
    if (!copy->pvData) {
      freeDescriptor(copy);
      return E_OUTOFMEMORY;
    }
    const bool plain = !(psa->fFeatures & (FADF_BSTR | FADF_DISPATCH | FADF_UNKNOWN | FADF_VARIANT));
    if (plain) {
      std::memcpy(copy->pvData, psa->pvData, count * psa->cbElements);
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        char* from = static_cast<char*>(psa->pvData) + i * psa->cbElements;
        char* to = static_cast<char*>(copy->pvData) + i * copy->cbElements;
        // Matches what storeElement expects: a variant by address, a string or object as the
        // pointer itself.
        void* value = (psa->fFeatures & FADF_VARIANT) ? static_cast<void*>(from)
                                                       : *reinterpret_cast<void**>(from);
        const HRESULT hr = storeElement(copy, to, value);
        if (FAILED(hr)) {
          // Slots not reached yet are still zero, so destroying the half-filled copy frees just
          // what was stored.
          SafeArrayDestroy(copy);
          return hr;
        }
      }
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

UINT WINAPI SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT WINAPI SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT WINAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  // Dimensions count from 1, the leftmost. With two of them, nDim 1 reads rgsabound[1] and nDim 2
  // reads rgsabound[0].
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = boundsOf(psa)[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT WINAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  // The sum is made in 64 bits because it can pass the LONG range before 1 is taken off. An empty
  // dimension ends one below its start: lower bound 1 with no elements gives 0.
  const SAFEARRAYBOUND& bound = boundsOf(psa)[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(std::int64_t{bound.lLbound} + bound.cElements - 1);
  return S_OK;
}

HRESULT WINAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = prefixOf(psa)->vt;
  return S_OK;
}

// Locks nest: each success needs its own SafeArrayUnlock before SafeArrayDestroy will work.
HRESULT WINAPI SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks >= kMaxLocks) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT WINAPI SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

// Success leaves the array locked until SafeArrayUnaccessData. The pointer is also null on success
// when the array has no elements.
HRESULT WINAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(psa);
  *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
  return hr;
}

HRESULT WINAPI SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT WINAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  char* element = elementAt(psa, rgIndices);
  if (!element) return DISP_E_BADINDEX;
  // Locked while the value is stored, so a release that reaches back cannot
  // destroy the array under us.
  SafeArrayLock(psa);
  const HRESULT hr = storeElement(psa, element, pv);
  SafeArrayUnlock(psa);
  return hr;
}

// The caller gets its own copy or reference and must free it. Whatever pv held is overwritten
// without being released.
HRESULT WINAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  const char* element = elementAt(psa, rgIndices);
  if (!element) return DISP_E_BADINDEX;
  const USHORT features = psa->fFeatures;
  if (features & FADF_BSTR) {
    BSTR text = *reinterpret_cast<const BSTR*>(element);
    BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
    if (text && !copy) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(pv) = copy;
  } else if (features & (FADF_DISPATCH | FADF_UNKNOWN)) {
    IUnknown* object = *reinterpret_cast<IUnknown* const*>(element);
    if (object) object->AddRef();
    *static_cast<IUnknown**>(pv) = object;
  } else if (features & FADF_VARIANT) {
    auto* out = static_cast<VARIANT*>(pv);
    // pv is treated as raw memory; VariantCopy would otherwise try to clear whatever bits it
    // holds.
    VariantInit(out);
    return VariantCopy(out, reinterpret_cast<const VARIANT*>(element));
  } else {
    std::memcpy(pv, element, psa->cbElements);
  }
  return S_OK;
}
