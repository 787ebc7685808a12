/*
 * Checks COleVariant and COleSafeArray as owners of their contents: construction, conversion,
 * copying, handing over and release. The describe helper gives type and value as one text, so a
 * wrong type shows even when the value looks right. Counts of live strings taken before and after
 * reveal a BSTR that was leaked or freed too often.
 */
#include <gtest/gtest.h>

#include <string>

#include <afxdisp.h>

#include "sim/com.h"
#include "cbtest/com_recorder.h"

namespace {

using comtest::describe;

TEST(OleVariant, ConstructedFromValues) {
  // The block below ends before the count is compared, so all its variants have been destroyed by
  // then.
  const long strings = sim::com::liveStrings();
  {
    const CString text(L"Sheet2");
    const struct {
      COleVariant value;
      const char* described;
    } cases[] = {
        {COleVariant(), "EMPTY"},
        {COleVariant(L"text"), "BSTR:text"},
        {COleVariant(text), "BSTR:Sheet2"},
        {COleVariant(L"t", VT_BSTR), "BSTR:t"},
        {COleVariant(7L), "I4:7"},
        {COleVariant(7), "I4:7"},
        {COleVariant(static_cast<short>(7)), "I2:7"},
        {COleVariant(static_cast<short>(TRUE), VT_BOOL), "BOOL:-1"},
        {COleVariant(0L, VT_BOOL), "BOOL:0"},
        {COleVariant(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR), "ERROR:80020004"},
        {COleVariant(1.25), "R8:1.250000"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.value), c.described);

    COleVariant copy(cases[1].value);
    EXPECT_TRUE(copy == cases[1].value);
    // The copy needs a string of its own; with a shared one, both destructors would free the same
    // memory.
    EXPECT_NE(copy.bstrVal, cases[1].value.bstrVal);
    copy = 5L;  // a string becomes an integer
    EXPECT_EQ(describe(copy), "I4:5");
    COleVariant flag(static_cast<short>(FALSE), VT_BOOL);
    flag = 1L;  // a Boolean stays one
    EXPECT_EQ(describe(flag), "BOOL:-1");
    copy = L"again";
    EXPECT_EQ(describe(copy), "BSTR:again");
    // Converts the second argument into copy, replacing what copy held, rather than converting its
    // own text.
    copy.ChangeType(VT_BOOL, COleVariant(L"True"));
    EXPECT_EQ(describe(copy), "BOOL:-1");
    // Equality includes the type: a Boolean true is not equal to the text "True".
    EXPECT_FALSE(copy == COleVariant(L"True"));
  }
  EXPECT_EQ(sim::com::liveStrings(), strings);
}

TEST(OleVariant, FailuresThrowAndValuesMove) {
  COleVariant text(L"abc");
  try {
    text.ChangeType(VT_I4);
    ADD_FAILURE();
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
    e->Delete();
  }
  // A failed conversion must leave the old value whole.
  EXPECT_EQ(describe(text), "BSTR:abc");

  VARIANT taken = text.Detach();
  EXPECT_EQ(text.vt, VT_EMPTY);
  COleVariant owner;
  owner.Attach(taken);
  // Attach empties its source, so the string has one owner after each step and is freed once.
  EXPECT_EQ(taken.vt, VT_EMPTY);
  EXPECT_EQ(describe(owner), "BSTR:abc");
}

TEST(OleSafeArray, TheExportBuffer) {
  const long strings = sim::com::liveStrings();
  COleSafeArray buffer;
  EXPECT_EQ(buffer.GetElemSize(), 0u);  // no array yet
  EXPECT_EQ(buffer.GetDim(), 0u);

  // These are element counts, not upper bounds. Indexes start at 0, so the bounds read back are 1
  // and 2, while the dimensions themselves are numbered from 1.
  DWORD counts[2] = {2, 3};  // rows, columns
  buffer.Create(VT_BSTR, 2, counts);
  EXPECT_EQ(buffer.vt, VT_ARRAY | VT_BSTR);
  EXPECT_EQ(buffer.GetDim(), 2u);
  EXPECT_EQ(buffer.GetElemSize(), sizeof(BSTR));
  long rows = 0, columns = 0;
  buffer.GetUBound(1, &rows);
  buffer.GetUBound(2, &columns);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 2);
  long low = -1;
  buffer.GetLBound(2, &low);
  EXPECT_EQ(low, 0);

  BSTR cell = SysAllocString(L"Width");
  long at[2] = {1, 2};
  // The array stores a copy of the string, so cell is freed at once. GetElement also hands out a
  // copy, which the caller has to free.
  buffer.PutElement(at, cell);
  SysFreeString(cell);
  BSTR back = nullptr;
  buffer.GetElement(at, &back);
  EXPECT_STREQ(back, L"Width");
  SysFreeString(back);

  // Row 2 is one past the upper bound of 1.
  long outside[2] = {2, 0};
  try {
    buffer.PutElement(outside, nullptr);
    ADD_FAILURE();
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_BADINDEX);
    e->Delete();
  }

  // Passed whole as a VARIANT argument, as the block is written in one call.
  auto* range = new comtest::Recorder;
  {
    COleDispatchDriver driver;
    driver.AttachDispatch(range);
    // The driver owns the first reference and drops it at the end of the block; this one keeps the
    // recorder alive for reading its calls.
    range->AddRef();
    driver.InvokeHelper(0x6, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, static_cast<LPCVARIANT>(buffer));
  }
  ASSERT_EQ(range->calls().size(), 1u);
  EXPECT_EQ(range->calls()[0].args, std::vector<std::string>{"ARRAY[0..1][0..2]"});
  range->Release();

  // A copy is its own array.
  COleSafeArray copy(buffer);
  EXPECT_NE(copy.parray, buffer.parray);
  buffer.Destroy();
  EXPECT_EQ(buffer.GetElemSize(), 0u);
  EXPECT_EQ(buffer.vt, VT_EMPTY);
  // The text is still there after the source array was destroyed, so the strings were copied and
  // not just the array of pointers.
  copy.GetElement(at, &back);
  EXPECT_STREQ(back, L"Width");
  SysFreeString(back);
  copy.Clear();
  EXPECT_EQ(sim::com::liveStrings(), strings);

  try {
    buffer.Create(VT_CY, 2, counts);
    ADD_FAILURE();
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_BADVARTYPE);
    e->Delete();
  }
}

}  // namespace
