/*
 * Exercises the simulated COM objects as a client sees them: reference counts and QueryInterface,
 * then calls through IDispatch. Arguments go through call(), which lays them out as Invoke
 * expects, and come back either as a Recorder's log or as the result of a small adding object. The
 * tests also compare counts of live objects and strings before and after, so each reference and
 * each string must be given back by its owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <oleauto.h>

#include "sim/com.h"
#include "cbtest/com_recorder.h"

// An interface of our own, derived from IDispatch as an application's are.
struct ISheet : public IDispatch {
  virtual LONG STDMETHODCALLTYPE index() = 0;
};
const IID IID_ISheet = {0x12345678, 0x0001, 0x0002, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The specialization must be declared before Sheet first instantiates the Dispatch template for
// ISheet.
template <>
inline const IID& sim::com::iidOf<ISheet>() {
  return IID_ISheet;
}

namespace {

using comtest::Call;
using comtest::Recorder;

class Sheet : public sim::com::Dispatch<ISheet> {
 public:
  LONG STDMETHODCALLTYPE index() override { return 3; }

 protected:
  // Refuses every member, as Sheet serves only to test identity and lifetime.
  HRESULT invoke(DISPID, WORD, std::vector<VARIANT>&, VARIANT*) override { return DISP_E_MEMBERNOTFOUND; }
};

// The caller owns the string; in these tests it is passed to call(), which frees it.
VARIANT text(const wchar_t* value) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(value);
  return v;
}

TEST(Unknown, CountsReferencesAndLiveObjects) {
  const long before = sim::com::liveObjects();
  auto* sheet = new Sheet;
  EXPECT_EQ(sim::com::liveObjects(), before + 1);
  EXPECT_EQ(sheet->references(), 1u);  // the creator's

  const struct {
    const IID* iid;
    void* expected;
  } offered[] = {
      {&IID_IUnknown, static_cast<IUnknown*>(sheet)},
      {&IID_IDispatch, static_cast<IDispatch*>(sheet)},
      {&IID_ISheet, static_cast<ISheet*>(sheet)},
  };
  // Each successful query adds one reference, released at once, so the count is back to 1 for the
  // next round.
  for (const auto& o : offered) {
    void* p = nullptr;
    ASSERT_EQ(sheet->QueryInterface(*o.iid, &p), S_OK);
    EXPECT_EQ(p, o.expected);
    EXPECT_EQ(sheet->references(), 2u);
    static_cast<IUnknown*>(p)->Release();
  }
  // Starts as a non-null value, so the check below proves that a failed query clears the pointer.
  void* p = reinterpret_cast<void*>(1);
  const IID other = {0xDEADBEEF, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(sheet->QueryInterface(other, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(sheet->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

  EXPECT_EQ(sheet->AddRef(), 2u);
  EXPECT_EQ(sheet->Release(), 1u);
  EXPECT_EQ(sheet->Release(), 0u);  // deleted
  EXPECT_EQ(sim::com::liveObjects(), before);
}

// Calls object like a client: arguments given in natural order are passed
// last first, a property write's value as the named DISPID_PROPERTYPUT.
HRESULT call(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
             EXCEPINFO* exception = nullptr, UINT* argError = nullptr) {
  // Natural (a, b) becomes {b, a}. A property's new value, given last, lands in slot 0, which is
  // the slot the one named argument refers to.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  const HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, result, exception, argError);
  // reversed holds bitwise copies that share strings with args, so only args is cleared. This
  // happens on failure too, and callers must not free the arguments themselves.
  for (auto& arg : args) VariantClear(&arg);
  return hr;
}

TEST(Dispatch, ArgumentsArriveInNaturalOrder) {
  auto* object = new Recorder;
  object->answerLong(0x76, 4);
  LONG target = 9;
  VARIANT byRef;
  // The recorder logs the value pointed at, "I4:9", and clearing the argument afterwards leaves
  // target alone.
  byRef.vt = VT_BYREF | VT_I4;
  byRef.plVal = &target;
  VARIANT missing;
  // COM's form for an omitted optional argument: an error VARIANT with DISP_E_PARAMNOTFOUND, which
  // is the 80020004 in the log.
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;

  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(call(object, 0x76, DISPATCH_METHOD, {text(L"first"), byRef, missing}, &result), S_OK);
  EXPECT_EQ(comtest::describe(result), "I4:4");

  VARIANT value;
  value.vt = VT_BOOL;
  value.boolVal = VARIANT_TRUE;
  ASSERT_EQ(call(object, 0x22E, DISPATCH_PROPERTYPUT, {text(L"index"), value}, nullptr), S_OK);

  ASSERT_EQ(object->calls().size(), 2u);
  EXPECT_EQ(object->calls()[0].args, (std::vector<std::string>{"BSTR:first", "I4:9", "ERROR:80020004"}));
  EXPECT_EQ(object->calls()[1].flags, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(object->calls()[1].args, (std::vector<std::string>{"BSTR:index", "BOOL:-1"}));
  object->Release();
}

TEST(Dispatch, FailuresAreReportedAsCom) {
  const long strings = sim::com::liveStrings();
  auto* object = new Recorder;
  object->fail(0x10, {static_cast<HRESULT>(0x800A03EC), L"Microsoft Excel", L"Open method failed"});
  object->refuse(0x11, DISP_E_BADPARAMCOUNT);

  EXCEPINFO info{};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(call(object, 0x10, DISPATCH_METHOD, {}, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, static_cast<HRESULT>(0x800A03EC));
  // An EXCEPINFO carries its error in either wCode or scode, so wCode stays 0 here.
  EXPECT_EQ(info.wCode, 0);
  EXPECT_STREQ(info.bstrSource, L"Microsoft Excel");
  EXPECT_STREQ(info.bstrDescription, L"Open method failed");
  EXPECT_EQ(result.vt, VT_EMPTY);
  // The strings in a filled EXCEPINFO belong to the caller; the final string count depends on
  // these two calls.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  EXPECT_EQ(call(object, 0x10, DISPATCH_METHOD, {}, nullptr), DISP_E_EXCEPTION);  // no EXCEPINFO wanted

  EXPECT_EQ(call(object, 0x11, DISPATCH_METHOD, {}, &result), DISP_E_BADPARAMCOUNT);

  // What Invoke itself refuses, before the member is reached.
  const std::size_t calls = object->calls().size();
  VARIANT arg;
  arg.vt = VT_I4;
  arg.lVal = 1;
  // A named argument other than DISPID_PROPERTYPUT, which a method call refuses.
  DISPID named = 5;
  DISPPARAMS withName{&arg, &named, 1, 1};
  EXPECT_EQ(object->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &withName, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  // A property write whose value isn't marked with DISPID_PROPERTYPUT.
  DISPPARAMS unnamedPut{&arg, nullptr, 1, 0};
  EXPECT_EQ(object->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamedPut, nullptr, nullptr, nullptr),
            DISP_E_PARAMNOTFOUND);
  // The interface argument of Invoke is reserved and must be IID_NULL.
  EXPECT_EQ(object->Invoke(1, IID_IDispatch, 0, DISPATCH_METHOD, &unnamedPut, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(object->calls().size(), calls);

  object->Release();
  EXPECT_EQ(sim::com::liveStrings(), strings);
}

// A member that reads its arguments with the helpers.
class Adder : public sim::com::Dispatch<> {
 protected:
  HRESULT invoke(DISPID id, WORD, std::vector<VARIANT>& args, VARIANT* result) override {
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    // The second argument is optional and counts as 0 when missing; the first is required. There
    // is no check here, so a bad argument must surface from the helpers as Invoke's own result.
    const LONG sum = sim::com::argLong(args, 0) + (sim::com::isMissing(args, 1) ? 0 : sim::com::argLong(args, 1));
    sim::com::returnString(result, sim::com::argString(args, 2) + std::to_wstring(sum));
    return S_OK;
  }
  DISPID idOfName(std::wstring_view name) const override { return name == L"Add" ? 1 : DISPID_UNKNOWN; }
};

TEST(Dispatch, ArgumentHelpersConvertAndPointAtBadArguments) {
  auto* adder = new Adder;
  VARIANT missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  VARIANT two;
  two.vt = VT_I2;
  two.iVal = 2;

  VARIANT result;
  VariantInit(&result);
  // The text "40" and the short 2 are both converted to LONG, giving 42 behind the prefix "sum=".
  ASSERT_EQ(call(adder, 1, DISPATCH_METHOD, {text(L"40"), two, text(L"sum=")}, &result), S_OK);
  EXPECT_EQ(comtest::describe(result), "BSTR:sum=42");
  VariantClear(&result);
  ASSERT_EQ(call(adder, 1, DISPATCH_METHOD, {text(L"5"), missing, text(L"")}, &result), S_OK);
  EXPECT_EQ(comtest::describe(result), "BSTR:5");
  VariantClear(&result);

  const struct {
    std::vector<VARIANT> args;
    HRESULT hr;
    // With three arguments, natural position i sits at 2 - i, so a bad first argument is reported
    // as 2 and a bad second one as 1.
    UINT argError;  // index into rgvarg, last argument 0
  } bad[] = {
      {{text(L"x"), two, text(L"")}, DISP_E_TYPEMISMATCH, 2},
      {{two, text(L"y"), text(L"")}, DISP_E_TYPEMISMATCH, 1},
      {{missing, two, text(L"")}, DISP_E_PARAMNOTOPTIONAL, 2},
  };
  for (const auto& b : bad) {
    // Starts at a value no case expects, so an index that was never written shows up.
    UINT argError = 99;
    EXPECT_EQ(call(adder, 1, DISPATCH_METHOD, b.args, &result, nullptr, &argError), b.hr);
    EXPECT_EQ(argError, b.argError);
    EXPECT_EQ(result.vt, VT_EMPTY);
  }

  // Names: the member's own, no parameter names.
  const wchar_t* names[] = {L"Add", L"Left"};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(adder->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), 1, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(adder->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  UINT count = 9;
  EXPECT_EQ(adder->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  adder->Release();
}

}  // namespace
