// Watching the module at the spreadsheet program: a stand-between object
// that passes every call on to the program, wraps every object handed back
// so its calls are seen too, and logs the settings written and the blocks
// written into ranges. It is put in place of the running program or of the
// next one created.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/com.h"
#include "sim/dispatch.h"

namespace workflowtest {

using Grid = std::vector<std::vector<std::wstring>>;

struct ExcelLog {
  // "DisplayAlerts=0", "EditDirectlyInCell=1", "Interactive=0", "Value", "AutoFit", in call order.
  std::vector<std::string> events;
  // Each array written through Range.Value, row by row.
  std::vector<Grid> blocks;
  int calls = 0;
};

// Stands between the module and the program: passes every call on, and
// wraps every object handed back the same way (wrap), so that a subclass
// sees each call (seen) before it is passed on.
class PassThrough : public sim::com::Dispatch<> {
 public:
  explicit PassThrough(IDispatch* inner) : mInner(inner) {}  // takes inner's reference

 protected:
  ~PassThrough() override { mInner->Release(); }
  virtual void seen(DISPID id, WORD flags, const std::vector<VARIANT>& args) = 0;
  virtual IDispatch* wrap(IDispatch* inner) = 0;

  HRESULT invoke(DISPID id, WORD flags, std::vector<VARIANT>& args, VARIANT* result) override {
    seen(id, flags, args);
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    std::vector<VARIANTARG> reversed(args.rbegin(), args.rend());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), put ? &named : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
    VARIANT answer;
    VariantInit(&answer);
    EXCEPINFO info{};
    const HRESULT hr = mInner->Invoke(id, IID_NULL, 0, flags, &params, &answer, &info, nullptr);
    if (hr == DISP_E_EXCEPTION) {
      sim::com::DispatchError error(info.scode, info.bstrSource ? info.bstrSource : L"",
                                    info.bstrDescription ? info.bstrDescription : L"");
      SysFreeString(info.bstrSource);
      SysFreeString(info.bstrDescription);
      SysFreeString(info.bstrHelpFile);
      throw error;
    }
    if (FAILED(hr)) return hr;
    if (answer.vt == VT_DISPATCH && answer.pdispVal) answer.pdispVal = wrap(answer.pdispVal);
    if (result) *result = answer;
    else VariantClear(&answer);
    return S_OK;
  }

 private:
  IDispatch* mInner;
};

// Logs the settings written, the blocks written into ranges and AutoFit.
class ExcelWatch : public PassThrough {
 public:
  ExcelWatch(IDispatch* inner, ExcelLog& log) : PassThrough(inner), mLog(log) {}

 protected:
  void seen(DISPID id, WORD flags, const std::vector<VARIANT>& args) override {
    ++mLog.calls;
    if ((flags & DISPATCH_PROPERTYPUT) != 0) note(id, args.back());
    if (id == kAutoFit && (flags & DISPATCH_METHOD)) mLog.events.push_back("AutoFit");
  }
  IDispatch* wrap(IDispatch* inner) override { return new ExcelWatch(inner, mLog); }

 private:
  static constexpr DISPID kValue = 0x6, kAutoFit = 0xED, kDisplayAlerts = 0x157, kInteractive = 0x169,
                          kEditDirectlyInCell = 0x3A1;

  void note(DISPID id, const VARIANT& value) {
    const char* setting = id == kDisplayAlerts       ? "DisplayAlerts"
                          : id == kEditDirectlyInCell ? "EditDirectlyInCell"
                          : id == kInteractive        ? "Interactive"
                                                      : nullptr;
    if (setting && value.vt == VT_BOOL) {
      mLog.events.push_back(std::string(setting) + (value.boolVal ? "=1" : "=0"));
    } else if (id == kValue) {
      mLog.events.push_back("Value");
      mLog.blocks.push_back(block(value));
    }
  }

  // The strings of a two-dimensional array of BSTR; empty for anything else.
  static Grid block(const VARIANT& value) {
    Grid grid;
    if (value.vt != (VT_ARRAY | VT_BSTR) || SafeArrayGetDim(value.parray) != 2) return grid;
    LONG rows = 0, columns = 0;
    SafeArrayGetUBound(value.parray, 1, &rows);
    SafeArrayGetUBound(value.parray, 2, &columns);
    for (LONG r = 0; r <= rows; ++r) {
      grid.emplace_back();
      for (LONG c = 0; c <= columns; ++c) {
        LONG at[2] = {r, c};
        BSTR text = nullptr;
        EXPECT_EQ(SafeArrayGetElement(value.parray, at, &text), S_OK);
        grid.back().push_back(text ? std::wstring(text, SysStringLen(text)) : std::wstring());
        SysFreeString(text);
      }
    }
    return grid;
  }

  ExcelLog& mLog;
};

inline CLSID excelClass() {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(L"Excel.Application", &clsid), S_OK);
  return clsid;
}

// The running program (the user's) is watched from now on: the watch is what
// GetActiveObject hands out. Revoke it before the program's end.
inline void watchRunning(ExcelLog& log) {
  const CLSID clsid = excelClass();
  IUnknown* running = nullptr;
  ASSERT_EQ(GetActiveObject(clsid, nullptr, &running), S_OK);
  IDispatch* application = nullptr;
  ASSERT_EQ(running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&application)), S_OK);
  running->Release();
  IDispatch* watch = new ExcelWatch(application, log);
  sim::com::registerActiveObject(clsid, watch);
  watch->Release();
}

// The next program created from "Excel.Application" is watched; the class is
// the program's own again after the next sim::excel::reset().
inline void watchNextCreated(ExcelLog& log) {
  const CLSID clsid = excelClass();
  void* real = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, &real), S_OK);
  // Handed out once; released with the class when it was never asked for.
  auto watch = std::shared_ptr<IDispatch*>(new IDispatch*(new ExcelWatch(static_cast<IDispatch*>(real), log)),
                                           [](IDispatch** p) {
                                             if (*p) (*p)->Release();
                                             delete p;
                                           });
  sim::com::registerClass(L"Excel.Application", clsid, [watch](REFIID iid, void** object) {
    if (!*watch) return static_cast<HRESULT>(0x80080005L);  // CO_E_SERVER_EXEC_FAILURE
    const HRESULT hr = (*watch)->QueryInterface(iid, object);
    (*watch)->Release();
    *watch = nullptr;
    return hr;
  });
}

}  // namespace workflowtest
