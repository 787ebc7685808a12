/*
 * Tests SAFEARRAY creation, element access, copying and locking, and how VARIANTs own arrays.
 * Elements are copied on the way in and out, so the tests free their own values and then check
 * that the array still has its own. Counts of live strings and object references before and after
 * show that destroying an array releases what its elements hold.
 */
#include <gtest/gtest.h>

#include <string>

#include <oleauto.h>

#include "sim/com.h"
#include "cbtest/com_recorder.h"

namespace {

using comtest::describe;

// Puts a copy of text (made a BSTR, as the element must be) at the indices.
HRESULT putText(SAFEARRAY* psa, LONG* indices, const wchar_t* text) {
  BSTR value = SysAllocString(text);
  const HRESULT hr = SafeArrayPutElement(psa, indices, value);
  // The array has made its own copy by now, or has refused the index; either way this string is
  // still ours to free.
  SysFreeString(value);
  return hr;
}

// A rows x columns array of strings counted from 0, as the export buffer is made.
SAFEARRAY* stringTable(ULONG rows, ULONG columns) {
  // Each bound is an element count followed by the lowest index.
  SAFEARRAYBOUND bounds[2] = {{rows, 0}, {columns, 0}};
  return SafeArrayCreate(VT_BSTR, 2, bounds);
}

TEST(SafeArray, BoundsByDimensionLeftmostFirst) {
  // The upper bound is low + count - 1: 3 elements from -2 end at 0, and 2 elements from 10 end at
  // 11.
  SAFEARRAYBOUND bounds[3] = {{4, 1}, {3, -2}, {2, 10}};
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 3, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 3u);
  EXPECT_EQ(SafeArrayGetElemsize(psa), sizeof(LONG));
  const struct {
    UINT dim;
    LONG low, high;
  } expected[] = {{1, 1, 4}, {2, -2, 0}, {3, 10, 11}};
  for (const auto& e : expected) {
    LONG low = 99, high = 99;
    EXPECT_EQ(SafeArrayGetLBound(psa, e.dim, &low), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, e.dim, &high), S_OK);
    EXPECT_EQ(low, e.low) << e.dim;
    EXPECT_EQ(high, e.high) << e.dim;
  }
  // Stored last dimension first, as on Windows.
  EXPECT_EQ(psa->rgsabound[0].lLbound, 10);
  LONG ignored;
  // Dimensions are numbered from 1, so 0 and 4 both lie outside this array of three.
  EXPECT_EQ(SafeArrayGetUBound(psa, 0, &ignored), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(psa, 4, &ignored), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &ignored), E_INVALIDARG);
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
  EXPECT_EQ(SafeArrayGetElemsize(nullptr), 0u);
  // A null result stands for both refusals: an element type this implementation doesn't take, and
  // zero dimensions.
  EXPECT_EQ(SafeArrayCreate(VT_CY, 1, bounds), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, bounds), nullptr);
}

TEST(SafeArray, StringElementsAreCopiedInAndOut) {
  const long strings = sim::com::liveStrings();
  SAFEARRAY* psa = stringTable(2, 3);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetElemsize(psa), sizeof(BSTR));

  BSTR text = SysAllocString(L"B1");
  LONG at[2] = {0, 1};  // row 0, column 1
  ASSERT_EQ(SafeArrayPutElement(psa, at, text), S_OK);
  SysFreeString(text);  // the array keeps its own copy
  ASSERT_EQ(putText(psa, at, L"B1 again"), S_OK);  // the old one is freed

  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, at, &out), S_OK);
  EXPECT_STREQ(out, L"B1 again");
  SysFreeString(out);

  LONG untouched[2] = {1, 2};
  ASSERT_EQ(SafeArrayGetElement(psa, untouched, &out), S_OK);
  EXPECT_EQ(out, nullptr);  // elements start empty

  // The leftmost index varies fastest: (row 1, column 0) follows (row 0, column 0).
  LONG second[2] = {1, 0};
  ASSERT_EQ(putText(psa, second, L"A2"), S_OK);
  // With 2 rows the offset is row + 2 * column, so (1, 0) is at 1 and (0, 1) at 2.
  EXPECT_STREQ(static_cast<BSTR*>(psa->pvData)[1], L"A2");
  EXPECT_STREQ(static_cast<BSTR*>(psa->pvData)[2], L"B1 again");

  // One past the last row, one past the last column, and one below the lower bound.
  const LONG outside[][2] = {{2, 0}, {0, 3}, {-1, 0}};
  for (const auto& index : outside) {
    LONG i[2] = {index[0], index[1]};
    EXPECT_EQ(putText(psa, i, L"x"), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetElement(psa, i, &out), DISP_E_BADINDEX);
  }

  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(sim::com::liveStrings(), strings);
}

TEST(SafeArray, VariantAndObjectElements) {
  const long strings = sim::com::liveStrings();
  auto* object = new comtest::Recorder;
  SAFEARRAYBOUND bound = {2, 1};
  SAFEARRAY* variants = SafeArrayCreate(VT_VARIANT, 1, &bound);
  SAFEARRAY* objects = SafeArrayCreate(VT_DISPATCH, 1, &bound);
  ASSERT_TRUE(variants && objects);
  EXPECT_EQ(SafeArrayGetElemsize(variants), sizeof(VARIANT));

  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"cell");
  LONG one = 1, two = 2;
  ASSERT_EQ(SafeArrayPutElement(variants, &one, &text), S_OK);
  VariantClear(&text);
  // Object elements are passed as the interface pointer itself, while strings and VARIANTs also go
  // in by pointer but are duplicated.
  ASSERT_EQ(SafeArrayPutElement(objects, &two, static_cast<IDispatch*>(object)), S_OK);
  EXPECT_EQ(object->references(), 2u);

  VARIANT out;
  ASSERT_EQ(SafeArrayGetElement(variants, &one, &out), S_OK);
  EXPECT_EQ(describe(out), "BSTR:cell");
  VariantClear(&out);
  // The slot was never filled, so it reads as an empty VARIANT.
  ASSERT_EQ(SafeArrayGetElement(variants, &two, &out), S_OK);
  EXPECT_EQ(describe(out), "EMPTY");

  IDispatch* got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(objects, &two, &got), S_OK);
  EXPECT_EQ(got, object);
  // Held by the creator, the array and got.
  EXPECT_EQ(object->references(), 3u);
  got->Release();

  // A deep copy holds its own strings and references.
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(objects, &copy), S_OK);
  // Again three holders: the creator and the two arrays.
  EXPECT_EQ(object->references(), 3u);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  ASSERT_EQ(SafeArrayCopy(variants, &copy), S_OK);
  // One string in the original and one in the copy; text and out have been cleared by now.
  EXPECT_EQ(sim::com::liveStrings(), strings + 2);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);

  EXPECT_EQ(SafeArrayDestroy(objects), S_OK);
  EXPECT_EQ(object->references(), 1u);
  EXPECT_EQ(SafeArrayDestroy(variants), S_OK);
  EXPECT_EQ(sim::com::liveStrings(), strings);
  object->Release();
}

TEST(SafeArray, LockedArraysAreNotDestroyed) {
  SAFEARRAY* psa = stringTable(1, 1);
  void* data = nullptr;
  // Access takes a lock on the array, which lasts until SafeArrayUnaccessData.
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  EXPECT_EQ(data, psa->pvData);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  VARIANT holder;
  holder.vt = VT_ARRAY | VT_BSTR;
  holder.parray = psa;
  // The failure passes through VariantClear, and the holder keeps its type and array, so it can be
  // cleared again once the lock is gone.
  EXPECT_EQ(VariantClear(&holder), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(holder.vt, VT_ARRAY | VT_BSTR);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  // The lock count is already back at 0, so one more unlock is an error.
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
  EXPECT_EQ(VariantClear(&holder), S_OK);  // destroys the array
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, VariantsHoldingArraysCopyThem) {
  const long strings = sim::com::liveStrings();
  VARIANT table;
  table.vt = VT_ARRAY | VT_BSTR;
  table.parray = stringTable(2, 2);
  LONG at[2] = {1, 1};
  ASSERT_EQ(putText(table.parray, at, L"B2"), S_OK);
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &table), S_OK);
  EXPECT_NE(copy.parray, table.parray);
  EXPECT_EQ(describe(copy), "ARRAY[0..1][0..1]");
  // The original goes first, so reading "B2" afterwards proves that the copy shares nothing with
  // it.
  EXPECT_EQ(VariantClear(&table), S_OK);
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, at, &out), S_OK);
  EXPECT_STREQ(out, L"B2");
  SysFreeString(out);
  // Source and destination are the same VARIANT. The refused conversion must leave its array in
  // place for the clear that follows.
  EXPECT_EQ(VariantChangeType(&copy, &copy, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(sim::com::liveStrings(), strings);
}

}  // namespace
