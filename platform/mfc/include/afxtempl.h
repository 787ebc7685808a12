// MFC's typed collection templates.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "afx.h"

// A growable array with MFC's CArray contract. Elements are constructed and
// destroyed as they enter and leave the array. An index outside the array
// throws CInvalidArgException*.
//
// Growth: with a grow-by of 0 (the default, and what SetSize's -1 keeps),
// a full array grows by min(1024, max(4, GetSize() / 8)) elements, or to the
// requested size when that is larger. The allocation is m_nMaxSize.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  // An empty array owns no memory until SetSize first goes above zero. Because a move constructor
  // is declared, the language gives no implicit copying; use Copy or Append instead.
  CArray() = default;
  ~CArray() override { releaseAll(); }
  // MFC moves elements in memory when an array of arrays grows; here the
  // element array moves with its contents, leaving the source empty.
  CArray(CArray&& other) noexcept
      : CObject(), m_pData(other.m_pData), m_nSize(other.m_nSize), m_nMaxSize(other.m_nMaxSize),
        m_nGrowBy(other.m_nGrowBy) {
    // The source must let go of the buffer, or both destructors would free it. Its m_nGrowBy
    // stays, so it can be filled again.
    other.m_pData = nullptr;
    other.m_nSize = other.m_nMaxSize = 0;
  }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  // Gives -1 for an empty array, so a loop running up to and including it does nothing.
  INT_PTR GetUpperBound() const { return m_nSize - 1; }

  void SetSize(INT_PTR newSize, INT_PTR growBy = -1);
  void FreeExtra();
  // Frees the allocation as well as the elements, but keeps the grow-by setting.
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR index) const { return m_pData[checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return m_pData[checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_pData[checked(index)] = element; }
  const TYPE& ElementAt(INT_PTR index) const { return m_pData[checked(index)]; }
  TYPE& ElementAt(INT_PTR index) { return m_pData[checked(index)]; }
  const TYPE& operator[](INT_PTR index) const { return m_pData[checked(index)]; }
  TYPE& operator[](INT_PTR index) { return m_pData[checked(index)]; }
  // Null while nothing is allocated. Growing past m_nMaxSize, FreeExtra and RemoveAll all
  // invalidate the pointer.
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  void SetAtGrow(INT_PTR index, ARG_TYPE element);
  INT_PTR Add(ARG_TYPE element) {
    const INT_PTR index = m_nSize;
    SetAtGrow(index, element);
    return index;
  }
  INT_PTR Append(const CArray& src);  // returns the index of the first appended element
  void Copy(const CArray& src);

  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1);
  void InsertAt(INT_PTR startIndex, CArray* newArray);
  void RemoveAt(INT_PTR index, INT_PTR count = 1);

 protected:
  // Slots [0, m_nSize) hold live objects and [m_nSize, m_nMaxSize) is raw memory. The pointer is
  // null exactly when m_nMaxSize is 0.
  TYPE* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  INT_PTR m_nGrowBy = 0;

 private:
  INT_PTR checked(INT_PTR index) const {
    if (index < 0 || index >= m_nSize) AfxThrowInvalidArgException();
    return index;
  }
  // Returns raw memory without constructing anything, and turns the standard library's failures
  // into MFC's memory exception.
  static TYPE* allocate(INT_PTR count) {
    try {
      return std::allocator<TYPE>().allocate(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    } catch (const std::length_error&) {
      AfxThrowMemoryException();
    }
  }
  // The count must be the one passed to allocate, which is why callers pass m_nMaxSize and not
  // m_nSize.
  static void deallocate(TYPE* p, INT_PTR count) {
    if (p) std::allocator<TYPE>().deallocate(p, static_cast<std::size_t>(count));
  }
  // Value-initialises [from, to): scalars start as zero, as MFC zero-fills.
  void construct(INT_PTR from, INT_PTR to) {
    INT_PTR i = from;
    try {
      for (; i < to; ++i) ::new (static_cast<void*>(m_pData + i)) TYPE();
    } catch (...) {
      // Undoes only what this call built. Callers raise m_nSize after construct returns, so a
      // throw never leaves unbuilt slots counted as live.
      std::destroy(m_pData + from, m_pData + i);
      throw;
    }
  }
  // Needs newMax to be at least m_nSize. The old block is freed only once every element has been
  // moved, so a failed allocation changes nothing.
  void reallocate(INT_PTR newMax) {
    TYPE* fresh = allocate(newMax);
    try {
      std::uninitialized_move(m_pData, m_pData + m_nSize, fresh);
    } catch (...) {
      deallocate(fresh, newMax);
      throw;
    }
    std::destroy(m_pData, m_pData + m_nSize);
    deallocate(m_pData, m_nMaxSize);
    m_pData = fresh;
    m_nMaxSize = newMax;
  }
  void releaseAll() {
    std::destroy(m_pData, m_pData + m_nSize);
    deallocate(m_pData, m_nMaxSize);
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
  }
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR newSize, INT_PTR growBy) {
  if (newSize < 0) AfxThrowInvalidArgException();
  // A negative growBy leaves the setting as it was; 0 selects the size-based rule below.
  if (growBy >= 0) m_nGrowBy = growBy;
  if (newSize == 0) {
    releaseAll();
    return;
  }
  if (!m_pData) {
    // The first allocation is exact unless grow-by is larger: SetSize(3) reserves 3 slots,
    // SetSize(3, 10) reserves 10.
    const INT_PTR initial = std::max(newSize, m_nGrowBy);
    m_pData = allocate(initial);
    m_nMaxSize = initial;
    try {
      construct(0, newSize);
    } catch (...) {
      // m_nSize is still 0 here, so this only frees the memory.
      releaseAll();
      throw;
    }
    m_nSize = newSize;
    return;
  }
  // Fits the allocation: elements are built or destroyed at the end, and the block neither moves
  // nor shrinks.
  if (newSize <= m_nMaxSize) {
    if (newSize > m_nSize)
      construct(m_nSize, newSize);
    else
      std::destroy(m_pData + newSize, m_pData + m_nSize);
    m_nSize = newSize;
    return;
  }
  INT_PTR grow = m_nGrowBy;
  // With 100 elements in 100 slots, 100 / 8 gives 12, so asking for 101 allocates 112. With 10 in
  // 10, the minimum of 4 applies and 14 are allocated.
  if (grow == 0) grow = std::min<INT_PTR>(1024, std::max<INT_PTR>(4, m_nSize / 8));
  reallocate(std::max(newSize, m_nMaxSize + grow));
  construct(m_nSize, newSize);
  m_nSize = newSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
  if (m_nSize == m_nMaxSize) return;
  // RemoveAt can leave an allocation with no elements; that is released outright, since
  // reallocate(0) would break the null-pointer rule.
  if (m_nSize == 0)
    releaseAll();
  else
    reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR index, ARG_TYPE element) {
  if (index < 0) AfxThrowInvalidArgException();
  // Any gap is value-initialised: index 5 on a size of 2 gives size 6, with 2 to 4 holding default
  // values.
  if (index >= m_nSize) {
    TYPE copy(element);  // element may live in the storage that growing moves
    SetSize(index + 1, -1);
    m_pData[index] = std::move(copy);
  } else {
    m_pData[index] = element;
  }
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
  if (this == &src) AfxThrowInvalidArgException();
  const INT_PTR first = m_nSize;
  // Growing first is sound because src is a different array, so its storage stays put.
  SetSize(m_nSize + src.m_nSize, -1);
  std::copy(src.m_pData, src.m_pData + src.m_nSize, m_pData + first);
  return first;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
  if (this == &src) return;
  // Surviving elements are assigned over, not rebuilt. An empty src releases this array's
  // allocation.
  SetSize(src.m_nSize, -1);
  std::copy(src.m_pData, src.m_pData + src.m_nSize, m_pData);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count) {
  if (index < 0 || count <= 0) AfxThrowInvalidArgException();
  // Taken before resizing, because element may refer into this array and would be moved or
  // overwritten.
  TYPE copy(element);
  const INT_PTR oldSize = m_nSize;
  if (index >= oldSize) {
    SetSize(index + count, -1);
  } else {
    SetSize(oldSize + count, -1);
    // Runs from the back because the ranges overlap. Inserting 2 at index 1 of [a, b, c] moves c
    // to slot 4, then b to 3, leaving slots 1 and 2 to fill.
    std::move_backward(m_pData + index, m_pData + oldSize, m_pData + oldSize + count);
  }
  std::fill(m_pData + index, m_pData + index + count, copy);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR startIndex, CArray* newArray) {
  if (!newArray || newArray == this || startIndex < 0) AfxThrowInvalidArgException();
  if (newArray->m_nSize == 0) return;
  // Opens the gap using the first element as filler, which the copy below then overwrites.
  InsertAt(startIndex, newArray->m_pData[0], newArray->m_nSize);
  std::copy(newArray->m_pData, newArray->m_pData + newArray->m_nSize, m_pData + startIndex);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR index, INT_PTR count) {
  // Comparing with m_nSize - index avoids the overflow that index + count could cause.
  if (index < 0 || count < 0 || index > m_nSize || count > m_nSize - index)
    AfxThrowInvalidArgException();
  // Removing 1 at index 1 of [a, b, c] moves c into slot 1, then destroys the leftover slot 2. The
  // allocation is kept.
  std::move(m_pData + index + count, m_pData + m_nSize, m_pData + index);
  std::destroy(m_pData + m_nSize - count, m_pData + m_nSize);
  m_nSize -= count;
}
