#pragma once
// Helpers of the automation tests: calls by dispatch id made as a client
// makes them (arguments reversed in DISPPARAMS, a property write's value as
// the named argument DISPID_PROPERTYPUT), owned VARIANTs and object
// references, fixtures and a scratch folder, and a fixture base that leaves
// no instance and no object behind.
#include <gtest/gtest.h>
#include <oleauto.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "sim/com.h"
#include "sim/excel.h"

namespace apptest {

namespace fs = std::filesystem;

inline std::string fixture(const std::string& name) { return std::string(CB_EXCEL_TEST_DIR) + "/data/" + name; }

// The dispatch ids of the members the tests call.
namespace id {
inline constexpr DISPID Value = 0x6, Name = 0x6E, Count = 0x76, Text = 0x8A, Selection = 0x93, Item = 0xAA, Add = 0xB5,
                        Range = 0xC5, Address = 0xEC, AutoFit = 0xED, Cells = 0xEE, Columns = 0xF1, Resize = 0x100,
                        FullName = 0x121, Quit = 0x12E, Activate = 0x130, ActiveCell = 0x131, ActiveSheet = 0x133,
                        ActiveWorkbook = 0x134, DisplayAlerts = 0x157, Interactive = 0x169, Version = 0x188,
                        UsedRange = 0x19C, EditDirectlyInCell = 0x3A1, Worksheets = 0x1EE, Visible = 0x22E,
                        Workbooks = 0x23C, Open = 0x2AA, Hwnd = 0x79E;
}  // namespace id

inline constexpr WORD kGet = DISPATCH_PROPERTYGET;
inline constexpr WORD kPut = DISPATCH_PROPERTYPUT;
inline constexpr WORD kMethod = DISPATCH_METHOD;
inline constexpr HRESULT kExcelFailure = static_cast<HRESULT>(0x800A03ECL);
inline constexpr HRESULT kDisconnected = static_cast<HRESULT>(0x80010108L);

// {00020846-0000-0000-C000-000000000046}
inline const IID kRangeIid = {0x00020846, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A VARIANT that frees what it holds.
class Var {
 public:
  Var() { VariantInit(&v); }
  Var(const Var& other) : Var() { VariantCopy(&v, &other.v); }
  Var& operator=(const Var& other) {
    if (this != &other) VariantCopy(&v, &other.v);
    return *this;
  }
  ~Var() { VariantClear(&v); }

  static Var text(const std::wstring& s) {
    Var r;
    r.v.vt = VT_BSTR;
    r.v.bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    return r;
  }
  static Var i4(LONG n) {
    Var r;
    r.v.vt = VT_I4;
    r.v.lVal = n;
    return r;
  }
  static Var boolean(bool b) {
    Var r;
    r.v.vt = VT_BOOL;
    r.v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
  }
  static Var missing() {
    Var r;
    r.v.vt = VT_ERROR;
    r.v.scode = DISP_E_PARAMNOTFOUND;
    return r;
  }
  // Takes the array over.
  static Var array(SAFEARRAY* a, VARTYPE element) {
    Var r;
    r.v.vt = static_cast<VARTYPE>(VT_ARRAY | element);
    r.v.parray = a;
    return r;
  }

  std::wstring str() const {
    return v.vt == VT_BSTR ? std::wstring(v.bstrVal ? v.bstrVal : L"", SysStringLen(v.bstrVal)) : L"<not text>";
  }

  VARIANT v;
};

// A rows x columns array of strings, rows as dimension 1, both from 0, as
// the module's export buffer is made. Elements are BSTR or VARIANT.
inline Var stringArray(const std::vector<std::vector<std::wstring>>& rows, VARTYPE element = VT_BSTR) {
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows.size()), 0}, {static_cast<ULONG>(rows.front().size()), 0}};
  SAFEARRAY* a = SafeArrayCreate(element, 2, bounds);
  for (LONG r = 0; r < static_cast<LONG>(rows.size()); ++r) {
    for (LONG c = 0; c < static_cast<LONG>(rows[r].size()); ++c) {
      LONG index[2] = {r, c};
      Var text = Var::text(rows[r][c]);
      SafeArrayPutElement(a, index, element == VT_BSTR ? static_cast<void*>(text.v.bstrVal) : &text.v);
    }
  }
  return Var::array(a, element);
}

// One reference to an object, released at the end.
class Ref {
 public:
  Ref() = default;
  explicit Ref(IDispatch* p) : p(p) {}
  Ref(Ref&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  Ref& operator=(Ref&& other) noexcept {
    std::swap(p, other.p);
    return *this;
  }
  ~Ref() {
    if (p) p->Release();
  }
  IDispatch* get() const { return p; }
  explicit operator bool() const { return p != nullptr; }

  IDispatch* p = nullptr;
};

// What a call gave.
struct Outcome {
  HRESULT hr = E_FAIL;
  Var value;
  SCODE scode = 0;  // from EXCEPINFO, for DISP_E_EXCEPTION
  std::wstring source;
  std::wstring description;
  UINT argError = static_cast<UINT>(-1);

  // The object of an object result, with its reference; empty otherwise.
  Ref object() {
    if (value.v.vt != VT_DISPATCH) return Ref();
    return Ref(std::exchange(value.v.pdispVal, nullptr));
  }
};

// Invoke with the arguments in natural order (reversed into DISPPARAMS); a
// property write's value is the last of them.
inline Outcome invoke(IDispatch* object, DISPID member, WORD kind, std::vector<Var> args = {}) {
  std::vector<VARIANTARG> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->v);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), kind == kPut ? &named : nullptr, static_cast<UINT>(reversed.size()),
                    kind == kPut ? 1u : 0u};
  Outcome out;
  EXCEPINFO info{};
  out.hr = object->Invoke(member, IID_NULL, 0, kind, &params, &out.value.v, &info, &out.argError);
  if (out.hr == DISP_E_EXCEPTION) {
    out.scode = info.scode;
    out.source = info.bstrSource ? info.bstrSource : L"";
    out.description = info.bstrDescription ? info.bstrDescription : L"";
  }
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  return out;
}

inline Outcome get(IDispatch* object, DISPID member, std::vector<Var> args = {}) {
  return invoke(object, member, kGet, std::move(args));
}
inline Outcome put(IDispatch* object, DISPID member, Var value) {
  return invoke(object, member, kPut, {std::move(value)});
}

// An object property that must succeed.
inline Ref object(IDispatch* from, DISPID member, std::vector<Var> args = {}) {
  Outcome out = get(from, member, std::move(args));
  EXPECT_EQ(out.hr, S_OK) << std::hex << member;
  EXPECT_EQ(out.value.v.vt, VT_DISPATCH) << std::hex << member;
  return out.object();
}
inline std::wstring text(IDispatch* from, DISPID member, std::vector<Var> args = {}) {
  Outcome out = get(from, member, std::move(args));
  EXPECT_EQ(out.hr, S_OK) << std::hex << member;
  return out.value.str();
}

// A new, invisible instance as an automation client creates it.
inline Ref createApplication() {
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(L"Excel.Application", &clsid), S_OK);
  void* app = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, &app), S_OK);
  return Ref(static_cast<IDispatch*>(app));
}

// The running object the system hands out, asked for IDispatch; empty when none runs.
inline Ref activeApplication() {
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(L"Excel.Application", &clsid), S_OK);
  IUnknown* running = nullptr;
  if (FAILED(GetActiveObject(clsid, nullptr, &running))) return Ref();
  void* app = nullptr;
  running->QueryInterface(IID_IDispatch, &app);
  running->Release();
  return Ref(static_cast<IDispatch*>(app));
}

// A folder of its own for files a test writes, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "cbexcel-XXXXXX").string();
    mPath = mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(mPath, ec);
  }
  std::string file(const std::string& name) const { return (fs::path(mPath) / name).string(); }

 private:
  std::string mPath;
};

// Every test starts and ends with no instance running; whatever the test
// released, no automation object of the program may be left alive.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::excel::reset(); }
  void TearDown() override {
    sim::excel::reset();
    EXPECT_EQ(sim::excel::liveObjects(), 0);
    EXPECT_TRUE(sim::excel::instances().empty());
  }
};

}  // namespace apptest
