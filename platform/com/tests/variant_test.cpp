/*
 * Checks BSTR allocation and the VARIANT calls that clear, copy and convert values, testing
 * ownership as well as results. Counts of live strings and objects are taken before a test
 * allocates and compared after it frees, so a leak shows as a difference. comtest::Recorder plays
 * the COM object: it exposes its reference count and logs the calls made to it. Many results are
 * compared as text from describe, which joins type and value, as in I4:2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <oleauto.h>

#include "sim/com.h"
#include "cbtest/com_recorder.h"

namespace {

using comtest::describe;

VARIANT makeLong(LONG value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// The VARIANT owns the new string, so whoever asks for it must pass it to VariantClear, or the
// live-string count stays too high.
VARIANT makeText(const wchar_t* text) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

TEST(Bstr, LengthPrefixedWithEmbeddedNuls) {
  const long before = sim::com::liveStrings();
  BSTR text = SysAllocStringLen(L"a\0b", 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(SysStringByteLen(text), 3 * sizeof(OLECHAR));
  EXPECT_EQ(text[3], L'\0');
  DWORD prefix;
  // A BSTR points at its first character, so the prefix is reached by stepping back in bytes,
  // hence the char cast; memcpy reads it without treating the text as a DWORD.
  std::memcpy(&prefix, reinterpret_cast<char*>(text) - sizeof(DWORD), sizeof prefix);
  EXPECT_EQ(prefix, 3 * sizeof(OLECHAR));  // the byte length stands before the text

  BSTR zeroed = SysAllocStringLen(nullptr, 2);
  EXPECT_EQ(SysStringLen(zeroed), 2u);
  EXPECT_EQ(zeroed[0], L'\0');
  EXPECT_EQ(sim::com::liveStrings(), before + 2);

  // The old text must be freed by this call, or the count after the two frees below would be one
  // too high.
  EXPECT_TRUE(SysReAllocString(&text, L"longer text"));
  EXPECT_STREQ(text, L"longer text");
  EXPECT_EQ(SysStringLen(text), 11u);

  SysFreeString(text);
  SysFreeString(zeroed);
  EXPECT_EQ(sim::com::liveStrings(), before);

  // NULL is the empty BSTR.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  EXPECT_EQ(sim::com::liveStrings(), before);
}

TEST(Variant, ClearFreesStringsReleasesObjectsAndLeavesByRefAlone) {
  const long strings = sim::com::liveStrings();
  auto* object = new comtest::Recorder;

  VARIANT text = makeText(L"held");
  VARIANT held;
  held.vt = VT_DISPATCH;
  held.pdispVal = object;
  // VariantClear releases one reference, so the VARIANT needs its own; without this AddRef the
  // clear would take the test's, and the later calls would use a dead object.
  object->AddRef();
  LONG target = 7;
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_I4;
  byRef.plVal = &target;

  EXPECT_EQ(VariantClear(&text), S_OK);
  EXPECT_EQ(VariantClear(&held), S_OK);
  EXPECT_EQ(VariantClear(&byRef), S_OK);
  EXPECT_EQ(text.vt, VT_EMPTY);
  EXPECT_EQ(held.vt, VT_EMPTY);
  EXPECT_EQ(byRef.vt, VT_EMPTY);
  EXPECT_EQ(sim::com::liveStrings(), strings);
  EXPECT_EQ(object->references(), 1u);
  EXPECT_EQ(target, 7);

  VARIANT odd;
  odd.vt = VT_CY;  // not a type the stand-in takes
  EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE);
  EXPECT_EQ(odd.vt, VT_CY);
  object->Release();
}

TEST(Variant, CopiesAreDeep) {
  const long strings = sim::com::liveStrings();
  // Taken before the Recorder is made, so the check at the end covers the object too.
  const long objects = sim::com::liveObjects();
  auto* object = new comtest::Recorder;
  {
    VARIANT text = makeText(L"copy me");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(describe(copy), "BSTR:copy me");

    // Copying into a VARIANT that holds something frees what it held.
    VARIANT held;
    held.vt = VT_DISPATCH;
    // held borrows the pointer without a reference and so is never cleared; the copy adds the
    // second one counted below.
    held.pdispVal = object;
    ASSERT_EQ(VariantCopy(&copy, &held), S_OK);
    EXPECT_EQ(object->references(), 2u);
    // The one string left is text's own: its copy was freed when the object replaced it.
    EXPECT_EQ(sim::com::liveStrings(), strings + 1);

    // A by-reference source: VariantCopy copies the pointer, VariantCopyInd the value.
    VARIANT byRef;
    byRef.vt = VT_BYREF | VT_BSTR;
    byRef.pbstrVal = &text.bstrVal;
    VARIANT shallow, deep;
    VariantInit(&shallow);
    VariantInit(&deep);
    ASSERT_EQ(VariantCopy(&shallow, &byRef), S_OK);
    EXPECT_EQ(shallow.pbstrVal, &text.bstrVal);
    ASSERT_EQ(VariantCopyInd(&deep, &byRef), S_OK);
    EXPECT_EQ(deep.vt, VT_BSTR);
    EXPECT_NE(deep.bstrVal, text.bstrVal);
    EXPECT_EQ(describe(deep), "BSTR:copy me");

    // deep and text each own a string and copy owns a reference, while shallow merely points at
    // text's bstrVal, so clearing it must free nothing.
    VariantClear(&deep);
    VariantClear(&shallow);
    VariantClear(&copy);
    VariantClear(&text);
  }
  EXPECT_EQ(object->references(), 1u);
  object->Release();
  EXPECT_EQ(sim::com::liveStrings(), strings);
  EXPECT_EQ(sim::com::liveObjects(), objects);
}

TEST(Variant, ChangeTypeConverts) {
  auto boolean = [](bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, which is why true converts to I4:-1 and, without
    // VARIANT_ALPHABOOL, to the string -1.
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  };
  auto real = [](double value) {
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
  };
  const long strings = sim::com::liveStrings();
  VARIANT empty;
  VariantInit(&empty);
  VARIANT missing;
  missing.vt = VT_ERROR;
  // An omitted optional argument is passed in this form. The code is 0x80020004, which as a signed
  // 32-bit number is the -2147352572 expected for VT_I4.
  missing.scode = DISP_E_PARAMNOTFOUND;
  VARIANT null;
  null.vt = VT_NULL;

  struct {
    VARIANT from;
    VARTYPE to;
    USHORT flags;
    HRESULT hr;
    const char* result;
  } cases[] = {
      {makeLong(42), VT_BSTR, 0, S_OK, "BSTR:42"},
      {makeLong(-7), VT_R8, 0, S_OK, "R8:-7.000000"},
      {makeLong(2), VT_BOOL, 0, S_OK, "BOOL:-1"},
      {makeLong(0), VT_BOOL, 0, S_OK, "BOOL:0"},
      {makeLong(40000), VT_I2, 0, DISP_E_OVERFLOW, ""},
      {real(2.5), VT_I4, 0, S_OK, "I4:2"},  // half to even
      {real(3.5), VT_I4, 0, S_OK, "I4:4"},
      {real(-2.5), VT_I4, 0, S_OK, "I4:-2"},
      {real(1.5), VT_BSTR, 0, S_OK, "BSTR:1.5"},
      {real(0.1), VT_BSTR, 0, S_OK, "BSTR:0.1"},
      {real(1e20), VT_BSTR, 0, S_OK, "BSTR:1E+20"},
      {real(3e9), VT_I4, 0, DISP_E_OVERFLOW, ""},
      {boolean(true), VT_BSTR, 0, S_OK, "BSTR:-1"},
      {boolean(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR:True"},
      {boolean(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR:False"},
      {boolean(true), VT_I4, 0, S_OK, "I4:-1"},
      {makeText(L" 12 "), VT_I4, 0, S_OK, "I4:12"},
      {makeText(L"1,234.5"), VT_R8, 0, S_OK, "R8:1234.500000"},
      {makeText(L"-1.5e2"), VT_I2, 0, S_OK, "I2:-150"},
      {makeText(L"12abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {makeText(L""), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {makeText(L"TRUE"), VT_BOOL, 0, S_OK, "BOOL:-1"},
      {makeText(L"false"), VT_BOOL, 0, S_OK, "BOOL:0"},
      {makeText(L"0"), VT_BOOL, 0, S_OK, "BOOL:0"},
      {makeText(L"maybe"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, ""},
      {makeText(L"text"), VT_BSTR, 0, S_OK, "BSTR:text"},
      {empty, VT_BSTR, 0, S_OK, "BSTR:"},
      {empty, VT_I4, 0, S_OK, "I4:0"},
      {empty, VT_BOOL, 0, S_OK, "BOOL:0"},
      {empty, VT_DISPATCH, 0, S_OK, "DISPATCH:null"},
      {null, VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {null, VT_BSTR, 0, DISP_E_TYPEMISMATCH, ""},
      {missing, VT_I4, 0, S_OK, "I4:-2147352572"},
      {missing, VT_BSTR, 0, DISP_E_TYPEMISMATCH, ""},
      {makeLong(1), VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, ""},
      {makeLong(1), VT_CY, 0, DISP_E_BADVARTYPE, ""},
  };
  // Taken by reference because the table's VARIANTs own their strings and are cleared at the end
  // of each round.
  for (auto& c : cases) {
    SCOPED_TRACE(describe(c.from) + " to " + std::to_string(c.to));
    VARIANT out;
    // The conversion replaces what its destination holds, so out must start as a valid empty
    // VARIANT.
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &c.from, c.flags, c.to), c.hr);
    if (SUCCEEDED(c.hr))
      EXPECT_EQ(describe(out), c.result);
    else
      EXPECT_EQ(out.vt, VT_EMPTY);  // untouched on failure
    VariantClear(&out);
    VariantClear(&c.from);
  }
  EXPECT_EQ(sim::com::liveStrings(), strings);
}

TEST(Variant, ChangeTypeInPlaceAndThroughReferences) {
  const long strings = sim::com::liveStrings();
  // Source and destination will be the same VARIANT, so the string has to be read before it is
  // freed.
  VARIANT v = makeText(L"17");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);  // the string is freed
  EXPECT_EQ(describe(v), "I4:17");
  EXPECT_EQ(sim::com::liveStrings(), strings);

  SHORT target = 5;
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_I2;
  byRef.piVal = &target;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &byRef, 0, VT_BSTR), S_OK);
  EXPECT_EQ(describe(out), "BSTR:5");
  VariantClear(&out);

  // A failed conversion leaves the destination as it was.
  VARIANT text = makeText(L"not a number");
  v = makeLong(3);
  EXPECT_EQ(VariantChangeType(&v, &text, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(describe(v), "I4:3");
  VariantClear(&text);
  EXPECT_EQ(sim::com::liveStrings(), strings);
}

TEST(Variant, ObjectsConvertThroughTheirDefaultMember) {
  auto* object = new comtest::Recorder;
  object->answerText(DISPID_VALUE, L"12.5");
  VARIANT v;
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  VARIANT out;
  VariantInit(&out);
  // Two steps: the object's default property yields the string 12.5, which is then converted to a
  // double.
  ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 12.5);
  ASSERT_EQ(object->calls().size(), 1u);
  EXPECT_EQ(object->calls()[0].id, DISPID_VALUE);
  EXPECT_EQ(object->calls()[0].flags, DISPATCH_PROPERTYGET);

  // This flag forbids asking for the default property, so the conversion fails and the call count
  // stays at one.
  EXPECT_EQ(VariantChangeType(&out, &v, VARIANT_NOVALUEPROP, VT_R8), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(object->calls().size(), 1u);

  // To another interface: the same object with a reference added.
  ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(out.punkVal, static_cast<IUnknown*>(object));
  EXPECT_EQ(object->references(), 2u);
  VariantClear(&out);
  EXPECT_EQ(object->references(), 1u);
  object->Release();
}

}  // namespace
