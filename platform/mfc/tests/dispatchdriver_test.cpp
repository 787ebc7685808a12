/*
 * Runs a COleDispatchDriver against a recording IDispatch object and checks what passes between
 * them: argument order and types, result conversion, exceptions and reference counts. The fixture
 * attaches one recorder before a test starts. A test then programs answers or failures by dispatch
 * id, calls InvokeHelper, and reads the recorded calls or the variable that received the result.
 * Lifetimes are checked through references() and the count of live objects, so a test must balance
 * the references it takes itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <afxdisp.h>

#include "sim/com.h"
#include "cbtest/com_recorder.h"

namespace {

using Strings = std::vector<std::string>;

// Two tests register this class under different names, and CreateDispatchReportsItsStatus first
// needs it to be unregistered, so the fixture resets the registry around each test.
const CLSID kRecorderClass = {0x5EC0DE00, 0x0001, 0x0001, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};

// The object pointer carries no reference of its own: the recorder lives as long as the driver
// holds it. A test that makes the driver release or replace it, and still wants to look at it,
// must call AddRef first.
class DispatchDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::com::resetRegistry();
    object = new comtest::Recorder;
    driver.AttachDispatch(object);  // the driver holds the creator's reference
  }
  void TearDown() override { sim::com::resetRegistry(); }

  comtest::Recorder* object = nullptr;
  COleDispatchDriver driver;
};

TEST_F(DispatchDriver, ArgumentsGoInTheMembersOrderWithTheirCodes) {
  auto* other = new comtest::Recorder;
  // An omitted optional argument travels in Automation as a VT_ERROR holding DISP_E_PARAMNOTFOUND.
  // It is passed by address below and index as an object, so both forms are tried for VTS_VARIANT.
  COleVariant missing(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);
  COleVariant index(3L);
  const CString name(L"Sheet1");
  // The VTS_ macros are string literals with one code for each parameter, so writing them side by
  // side joins them into one list: nine codes here for the nine arguments after it.
  static BYTE params[] = VTS_BSTR VTS_I4 VTS_BOOL VTS_VARIANT VTS_VARIANT VTS_R8 VTS_I2 VTS_DISPATCH VTS_BSTR;
  driver.InvokeHelper(0x2AA, DISPATCH_METHOD, VT_EMPTY, nullptr, params, L"C:\\Data\\a.xlsx", 1L, TRUE,
                      &missing, index, 2.5, static_cast<short>(-4), static_cast<IDispatch*>(other), name);

  // A property write's value is its last argument, and a long of 64 bits
  // arrives as the 32-bit integer it stands for.
  long value = -1;
  driver.InvokeHelper(0x22E, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL VTS_I4, FALSE, value);

  ASSERT_EQ(object->calls().size(), 2u);
  EXPECT_EQ(object->calls()[0].id, 0x2AA);
  EXPECT_EQ(object->calls()[0].flags, DISPATCH_METHOD);
  // Automation stores arguments last first, yet the recorded list must read in the declared order.
  // TRUE is 1 in C++ but arrives as VARIANT_TRUE, hence BOOL:-1.
  EXPECT_EQ(object->calls()[0].args, (Strings{"BSTR:C:\\Data\\a.xlsx", "I4:1", "BOOL:-1", "ERROR:80020004",
                                              "I4:3", "R8:2.500000", "I2:-4", "DISPATCH", "BSTR:Sheet1"}));
  EXPECT_EQ(object->calls()[1].flags, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(object->calls()[1].args, (Strings{"BOOL:0", "I4:-1"}));
  // Objects are lent for the call, not kept.
  EXPECT_EQ(other->references(), 1u);
  other->Release();
}

TEST_F(DispatchDriver, ResultsComeOutByTheirType) {
  auto* child = new comtest::Recorder;
  object->answerText(0x188, L"16.0");
  object->answerLong(0x76, 3);
  object->answerLong(0x79E, -12);
  object->answerObject(0x23C, child);
  VARIANT truth;
  truth.vt = VT_BOOL;
  truth.boolVal = VARIANT_TRUE;
  object->answer(0x22E, truth);
  child->Release();  // the answer holds it now

  CString version;
  driver.InvokeHelper(0x188, DISPATCH_PROPERTYGET, VT_BSTR, &version, VTS_NONE);
  EXPECT_EQ(version, L"16.0");

  LONG count = 0;
  // A null parameter list means the same as VTS_NONE: no arguments.
  driver.InvokeHelper(0x76, DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
  EXPECT_EQ(count, 3);

  BOOL visible = FALSE;
  driver.InvokeHelper(0x22E, DISPATCH_PROPERTYGET, VT_BOOL, &visible, VTS_NONE);
  // The recorder answered VARIANT_TRUE, which is -1. A BOOL must come out as 1, or comparisons
  // with TRUE would fail.
  EXPECT_EQ(visible, TRUE);

  // Converted as asked: a number as text, text as a number.
  CString hwnd;
  driver.InvokeHelper(0x79E, DISPATCH_PROPERTYGET, VT_BSTR, &hwnd, VTS_NONE);
  EXPECT_EQ(hwnd, L"-12");
  double major = 0;
  driver.InvokeHelper(0x188, DISPATCH_PROPERTYGET, VT_R8, &major, VTS_NONE);
  EXPECT_EQ(major, 16.0);

  LPDISPATCH workbooks = nullptr;
  driver.InvokeHelper(0x23C, DISPATCH_PROPERTYGET, VT_DISPATCH, &workbooks, VTS_NONE);
  EXPECT_EQ(workbooks, child);
  EXPECT_EQ(child->references(), 2u);  // the answer's and the caller's
  COleDispatchDriver held;
  // Takes over the caller's reference from the call above, so it is released when held goes out of
  // scope.
  held.AttachDispatch(workbooks);

  VARIANT any;
  VariantInit(&any);
  // The text returned in a VARIANT belongs to the caller, which is why VariantClear follows.
  driver.InvokeHelper(0x188, DISPATCH_PROPERTYGET, VT_VARIANT, &any, VTS_NONE);
  EXPECT_EQ(comtest::describe(any), "BSTR:16.0");
  VariantClear(&any);

  // A typed place is written as its type is; through a void* an integer has its Windows size.
  long wide = 0;
  // Where long has 64 bits the sign must fill all of it: writing only the low 32 bits over the
  // zero would give 4294967284 instead of -12.
  driver.InvokeHelper(0x79E, DISPATCH_PROPERTYGET, VT_I4, &wide, VTS_NONE);
  EXPECT_EQ(wide, -12);
  bool shown = false;
  driver.InvokeHelper(0x22E, DISPATCH_PROPERTYGET, VT_BOOL, &shown, VTS_NONE);
  EXPECT_TRUE(shown);
  long long bits = 0;
  // The void* hides the 64-bit type, so only 32 bits are written. Starting bits at zero keeps the
  // upper half clean and the whole reads as 3.
  driver.InvokeHelper(0x76, DISPATCH_PROPERTYGET, VT_I4, static_cast<void*>(&bits), VTS_NONE);
  EXPECT_EQ(bits, 3);
  COleVariant owned(L"replaced");
  // The variant already owns a string, so the call has to replace a value that holds memory, not
  // just fill an empty one.
  driver.InvokeHelper(0x76, DISPATCH_PROPERTYGET, VT_VARIANT, &owned, VTS_NONE);
  EXPECT_EQ(comtest::describe(owned), "I4:3");
  try {
    driver.InvokeHelper(0x188, DISPATCH_PROPERTYGET, VT_BSTR, &count, VTS_NONE);
    ADD_FAILURE() << "text into an integer";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
    e->Delete();
  }

  // A member without a result gives the empty value its conversion makes.
  CString none = L"before";
  // No answer was set for 0x999. The old text must still be overwritten, so a caller can't mistake
  // it for a result.
  driver.InvokeHelper(0x999, DISPATCH_PROPERTYGET, VT_BSTR, &none, VTS_NONE);
  EXPECT_EQ(none, L"");
  // Starts as a non-null pointer so that the null afterwards proves a write. It is a plain copy
  // without a reference, so overwriting it loses none.
  LPDISPATCH nothing = child;
  driver.InvokeHelper(0x999, DISPATCH_PROPERTYGET, VT_DISPATCH, &nothing, VTS_NONE);
  EXPECT_EQ(nothing, nullptr);
}

// With no object attached, InvokeHelper neither throws nor touches the result variable: count
// stays 7. Callers must therefore give their variables a sensible start value, as sheet has here;
// its null then passes on to the next handle.
TEST_F(DispatchDriver, AnEmptyHandleSkipsTheCall) {
  COleDispatchDriver empty;
  LONG count = 7;
  CString text = L"kept";
  LPDISPATCH sheet = nullptr;
  empty.InvokeHelper(0x76, DISPATCH_PROPERTYGET, VT_I4, &count, VTS_NONE);
  empty.InvokeHelper(0x6E, DISPATCH_PROPERTYGET, VT_BSTR, &text, VTS_NONE);
  empty.InvokeHelper(0xAA, DISPATCH_PROPERTYGET, VT_DISPATCH, &sheet, VTS_VARIANT, COleVariant(1L));
  EXPECT_EQ(count, 7);
  EXPECT_EQ(text, L"kept");
  EXPECT_EQ(sheet, nullptr);
  COleDispatchDriver second;
  second.AttachDispatch(sheet);  // attaching no object leaves the handle empty
  EXPECT_EQ(second.m_lpDispatch, nullptr);
}

// Two exception types are told apart. A failure that the object describes with source and text
// arrives as COleDispatchException; a bare status, from the object or from checking and converting
// values, arrives as COleException.
TEST_F(DispatchDriver, FailuresThrowMfcExceptions) {
  object->fail(0x2AA, {static_cast<HRESULT>(0x800A03EC), L"Microsoft Excel", L"Sorry, we couldn't find it."});
  object->refuse(0x6E, DISP_E_MEMBERNOTFOUND);
  object->answerText(0x8A, L"not a number");

  try {
    driver.InvokeHelper(0x2AA, DISPATCH_METHOD, VT_DISPATCH, nullptr, VTS_BSTR, L"x.xlsx");
    ADD_FAILURE() << "no exception";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_scError, static_cast<SCODE>(0x800A03EC));
    EXPECT_EQ(e->m_wCode, 0);
    EXPECT_EQ(e->m_strSource, L"Microsoft Excel");
    EXPECT_EQ(e->m_strDescription, L"Sorry, we couldn't find it.");
    // Process ignores m_scError for this type, so code that needs 0x800A03EC must read the field
    // itself.
    EXPECT_EQ(COleException::Process(e), E_UNEXPECTED);
    e->Delete();
  }

  LONG number = 0;
  // The args field says how many arguments follow params: none, or the single integer 5. Two
  // VTS_I4 codes with one argument therefore give a count error, and VTS_BSTR meets an integer. Id
  // 0x8A answers with text, which makes the VT_I4 row fail on its result.
  const struct {
    DISPID id;
    VARTYPE vtRet;
    void* pvRet;
    const char* params;
    int args;
    SCODE sc;
  } cases[] = {
      {0x6E, VT_EMPTY, nullptr, VTS_NONE, 0, DISP_E_MEMBERNOTFOUND},
      {0x8A, VT_I4, &number, VTS_NONE, 0, DISP_E_TYPEMISMATCH},  // the result does not convert
      {0x8A, VT_EMPTY, nullptr, VTS_I4 VTS_I4, 1, DISP_E_BADPARAMCOUNT},
      {0x8A, VT_EMPTY, nullptr, VTS_BSTR, 1, DISP_E_TYPEMISMATCH},  // an integer for a string
      {0x8A, VT_EMPTY, nullptr, "\x11", 1, DISP_E_BADVARTYPE},
  };
  for (const auto& c : cases) {
    try {
      if (c.args == 0)
        driver.InvokeHelper(c.id, DISPATCH_PROPERTYGET, c.vtRet, c.pvRet, c.params);
      else
        driver.InvokeHelper(c.id, DISPATCH_PROPERTYGET, c.vtRet, c.pvRet, c.params, 5);
      ADD_FAILURE() << "no exception for " << std::hex << c.id;
    } catch (COleException* e) {
      EXPECT_EQ(e->m_sc, c.sc);
      EXPECT_EQ(COleException::Process(e), c.sc);
      e->Delete();
    }
  }
  EXPECT_EQ(number, 0);
}

TEST_F(DispatchDriver, ReferencesAreBackAfterAttachCreateAndRelease) {
  // Taken while the fixture's recorder is alive, so that one is part of the baseline.
  const long objects = sim::com::liveObjects();
  EXPECT_EQ(object->references(), 1u);
  object->AddRef();  // the test's own, to watch the count

  // Attaching another pointer releases the one held; detaching hands it back.
  auto* second = new comtest::Recorder;
  // The count on object falls from 2 to 1, leaving only the test's reference; without it the
  // recorder would be gone here.
  driver.AttachDispatch(second);
  EXPECT_EQ(object->references(), 1u);
  LPDISPATCH detached = driver.DetachDispatch();
  EXPECT_EQ(detached, second);
  EXPECT_EQ(driver.m_lpDispatch, nullptr);
  EXPECT_EQ(second->references(), 1u);
  detached->Release();

  // Without auto-release the handle only borrows.
  driver.AttachDispatch(object, FALSE);
  // The count stays at 1: releasing a borrowed pointer must not take the test's reference.
  driver.ReleaseDispatch();
  EXPECT_EQ(object->references(), 1u);

  // Copies share the object with a reference each.
  driver.AttachDispatch(object);
  // The driver has just taken over the test's only reference, so the test takes a new one, making
  // 2. The copy raises it to 3 and the assignment to 4; leaving the block brings it back to 2.
  object->AddRef();
  {
    COleDispatchDriver copy(driver);
    EXPECT_EQ(object->references(), 3u);
    COleDispatchDriver assigned;
    assigned = copy;
    EXPECT_EQ(object->references(), 4u);
  }
  EXPECT_EQ(object->references(), 2u);
  driver.ReleaseDispatch();
  EXPECT_EQ(object->references(), 1u);

  // Created twice in a row: one object held, one reference on it.
  sim::com::registerClass(L"Recorder.Application", kRecorderClass, [](REFIID iid, void** out) {
    // A new recorder starts with one reference and QueryInterface adds the caller's. Releasing the
    // first leaves exactly one, or destroys the object if the interface was refused.
    auto* made = new comtest::Recorder;
    const HRESULT hr = made->QueryInterface(iid, out);
    made->Release();
    return hr;
  });
  ASSERT_TRUE(driver.CreateDispatch(L"Recorder.Application"));
  // The second creation must release the first object, or the live count would be two above the
  // baseline.
  ASSERT_TRUE(driver.CreateDispatch(kRecorderClass));
  EXPECT_EQ(sim::com::liveObjects(), objects + 1);
  EXPECT_EQ(static_cast<comtest::Recorder*>(driver.m_lpDispatch)->references(), 1u);
  driver.ReleaseDispatch();
  EXPECT_EQ(sim::com::liveObjects(), objects);
  // Gives back the test's own reference, the last one on the recorder.
  object->Release();
}

// Failed creation returns FALSE and stores the reason in the exception object, if one is given,
// instead of throwing. The driver enters holding the fixture's recorder, so the null pointer after
// the first failure shows that the old object was let go too.
TEST_F(DispatchDriver, CreateDispatchReportsItsStatus) {
  auto* error = new COleException;
  EXPECT_FALSE(driver.CreateDispatch(L"Nobody.Application", error));
  EXPECT_EQ(error->m_sc, CO_E_CLASSSTRING);
  EXPECT_EQ(driver.m_lpDispatch, nullptr);
  // Creating by CLSID skips the name lookup, so the status is REGDB_E_CLASSNOTREG, where an
  // unknown name gave CO_E_CLASSSTRING.
  EXPECT_FALSE(driver.CreateDispatch(kRecorderClass, error));
  EXPECT_EQ(error->m_sc, REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(driver.CreateDispatch(L"Nobody.Application"));  // without an exception object
  error->Delete();

  // A class whose objects offer no IDispatch.
  sim::com::registerClass(L"Plain.Object", kRecorderClass, [](REFIID, void** out) {
    *out = nullptr;
    return E_NOINTERFACE;
  });
  COleException onStack;
  EXPECT_FALSE(driver.CreateDispatch(L"Plain.Object", &onStack));
  EXPECT_EQ(onStack.m_sc, E_NOINTERFACE);
}

}  // namespace
