/*
 * Wraps std::vector behind an int-indexed interface and replaces its growth rule with fixed steps.
 * append and insertAt reserve the next step before they add, remove chains find and removeAt, and
 * the element accessors go through at. Callers must keep indexes in range, since the checks are
 * asserts and disappear when NDEBUG is defined.
 */
#pragma once
#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

// The host's growable array: grows by growLength entries at a time.
template <class T>
class AcArray {
 public:
  // A growLength of zero or less becomes 8, so the reserve calls below do ask for more room.
  explicit AcArray(int physicalLength = 0, int growLength = 8) : mGrow(growLength > 0 ? growLength : 8) {
    if (physicalLength > 0) mData.reserve(static_cast<size_t>(physicalLength));
  }

  int length() const { return static_cast<int>(mData.size()); }
  int logicalLength() const { return length(); }
  int physicalLength() const { return static_cast<int>(mData.capacity()); }
  int growLength() const { return mGrow; }
  bool isEmpty() const { return mData.empty(); }

  int append(const T& value) {
    // With 8 entries filling a capacity of 8 and mGrow 8, this requests 16, so push_back finds
    // room already there.
    if (mData.size() == mData.capacity()) mData.reserve(mData.capacity() + static_cast<size_t>(mGrow));
    mData.push_back(value);
    return length() - 1;
  }
  AcArray& removeAt(int index) {
    assert(index >= 0 && index < length());
    mData.erase(mData.begin() + index);
    return *this;
  }
  // Removes just the first match at or after start: remove(5, 1) on 5, 7, 5 leaves 5, 7.
  bool remove(const T& value, int start = 0) {
    int index = 0;
    if (!find(value, index, start)) return false;
    removeAt(index);
    return true;
  }
  AcArray& insertAt(int index, const T& value) {
    assert(index >= 0 && index <= length());
    if (mData.size() == mData.capacity()) mData.reserve(mData.capacity() + static_cast<size_t>(mGrow));
    mData.insert(mData.begin() + index, value);
    return *this;
  }
  // Keeps the storage, as the host does.
  AcArray& removeAll() {
    mData.clear();
    return *this;
  }
  // Growing adds value-initialised entries (0 for int), shrinking drops the tail; n must not be
  // negative.
  AcArray& setLogicalLength(int n) {
    mData.resize(static_cast<size_t>(n));
    return *this;
  }

  // foundAt is left unchanged when nothing matches.
  bool find(const T& value, int& foundAt, int start = 0) const {
    for (int i = std::max(start, 0); i < length(); ++i) {
      if (mData[static_cast<size_t>(i)] == value) {
        foundAt = i;
        return true;
      }
    }
    return false;
  }
  bool contains(const T& value, int start = 0) const {
    int index = 0;
    return find(value, index, start);
  }

  T& at(int i) {
    assert(i >= 0 && i < length());
    return mData[static_cast<size_t>(i)];
  }
  const T& at(int i) const {
    assert(i >= 0 && i < length());
    return mData[static_cast<size_t>(i)];
  }
  T& operator[](int i) { return at(i); }
  const T& operator[](int i) const { return at(i); }
  T& first() { return at(0); }
  T& last() { return at(length() - 1); }
  T* asArrayPtr() { return mData.data(); }
  const T* asArrayPtr() const { return mData.data(); }

  auto begin() { return mData.begin(); }
  auto end() { return mData.end(); }
  auto begin() const { return mData.begin(); }
  auto end() const { return mData.end(); }

 private:
  std::vector<T> mData;
  int mGrow;
};
