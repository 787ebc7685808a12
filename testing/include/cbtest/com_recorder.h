// A small automation object for the tests: it records each call with its
// arguments written out as text, and answers with what the test set up.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/dispatch.h"
#include "sim/win32.h"

namespace comtest {

// "I4:5", "BSTR:abc", "BOOL:-1", "ERROR:80020004", "DISPATCH", "EMPTY", ...
inline std::string describe(const VARIANT& v) {
  auto hex = [](unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", value);
    return std::string(buffer);
  };
  switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return "I2:" + std::to_string(v.iVal);
    case VT_I4: return "I4:" + std::to_string(v.lVal);
    case VT_R8: return "R8:" + std::to_string(v.dblVal);
    case VT_BOOL: return "BOOL:" + std::to_string(v.boolVal);
    case VT_ERROR: return "ERROR:" + hex(static_cast<unsigned>(v.scode));
    case VT_BSTR:
      return "BSTR:" + sim::win32::toUtf8(std::wstring(v.bstrVal ? v.bstrVal : L"", SysStringLen(v.bstrVal)));
    case VT_DISPATCH: return v.pdispVal ? "DISPATCH" : "DISPATCH:null";
    case VT_UNKNOWN: return v.punkVal ? "UNKNOWN" : "UNKNOWN:null";
    default:
      if (v.vt & VT_ARRAY) {
        std::string text = "ARRAY";
        for (UINT d = 1; d <= SafeArrayGetDim(v.parray); ++d) {
          LONG low = 0, high = 0;
          SafeArrayGetLBound(v.parray, d, &low);
          SafeArrayGetUBound(v.parray, d, &high);
          text += "[" + std::to_string(low) + ".." + std::to_string(high) + "]";
        }
        return text;
      }
      return "VT:" + std::to_string(v.vt);
  }
}

struct Call {
  DISPID id;
  WORD flags;
  std::vector<std::string> args;  // natural order
};

class Recorder : public sim::com::Dispatch<> {
 public:
  ~Recorder() override {
    for (auto& [id, answer] : mAnswers) VariantClear(&answer);
  }

  // The result of every later call of id (a copy is handed out each time).
  void answer(DISPID id, const VARIANT& value) {
    VariantCopy(&mAnswers[id], &value);  // a new slot starts zeroed: VT_EMPTY
  }
  void answerLong(DISPID id, LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    answer(id, v);
  }
  void answerText(DISPID id, const wchar_t* text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    answer(id, v);
    VariantClear(&v);
  }
  void answerObject(DISPID id, IDispatch* object) {
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    answer(id, v);  // the answer holds its own reference
  }
  // Later calls of id raise this exception.
  void fail(DISPID id, sim::com::DispatchError error) { mFailures.insert_or_assign(id, std::move(error)); }
  // Later calls of id return this status.
  void refuse(DISPID id, HRESULT hr) { mRefusals[id] = hr; }

  const std::vector<Call>& calls() const { return mCalls; }

 protected:
  HRESULT invoke(DISPID id, WORD flags, std::vector<VARIANT>& args, VARIANT* result) override {
    Call call{id, flags, {}};
    for (const auto& arg : args) call.args.push_back(describe(arg));
    mCalls.push_back(std::move(call));
    if (auto it = mFailures.find(id); it != mFailures.end()) throw it->second;
    if (auto it = mRefusals.find(id); it != mRefusals.end()) return it->second;
    if (auto it = mAnswers.find(id); it != mAnswers.end()) return sim::com::returnVariant(result, it->second);
    return S_OK;
  }
  DISPID idOfName(std::wstring_view name) const override { return name == L"Value" ? 0 : DISPID_UNKNOWN; }

 private:
  std::map<DISPID, VARIANT> mAnswers;
  std::map<DISPID, sim::com::DispatchError> mFailures;
  std::map<DISPID, HRESULT> mRefusals;
  std::vector<Call> mCalls;
};

}  // namespace comtest
