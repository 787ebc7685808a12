// What every automation object of the program shares: the ids it is known
// by, how a call is matched to a member, and how a failure is raised.
#include <limits>

#include "app_objects.h"

const IID IID_ExcelRange = {0x00020846, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace excel::app {

const CLSID CLSID_ExcelApplication = {0x00024500, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

constexpr auto kNoArgument = std::numeric_limits<size_t>::max();

bool counted(const std::vector<VARIANT>& args, size_t required, size_t optional) {
  if (args.size() < required || args.size() > required + optional)
    throw sim::com::ArgumentError(DISP_E_BADPARAMCOUNT, kNoArgument);
  return true;
}

}  // namespace

bool Call::get(DISPID member, size_t required, size_t optional) const {
  return id == member && (flags & DISPATCH_PROPERTYGET) && counted(args, required, optional);
}

bool Call::put(DISPID member, size_t required, size_t optional) const {
  return id == member && (flags & DISPATCH_PROPERTYPUT) && counted(args, required + 1, optional);
}

bool Call::method(DISPID member, size_t required, size_t optional) const {
  return id == member && (flags & DISPATCH_METHOD) && counted(args, required, optional);
}

void fail(const std::wstring& description) { failWith(kExcelFailure, description); }

void failWith(HRESULT scode, const std::wstring& description) {
  throw sim::com::DispatchError(scode, L"Microsoft Excel", description);
}

void returnNew(VARIANT* result, IDispatch* object) {
  VariantClear(result);
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
}

}  // namespace excel::app
