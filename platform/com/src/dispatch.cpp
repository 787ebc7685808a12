// The IDispatch base of the platform's automation objects: argument
// marshalling, exceptions turned into EXCEPINFO, and the argument helpers.
#include "sim/dispatch.h"

#include <atomic>
#include <new>

#include "sim/com.h"

namespace {

std::atomic<long> gLiveObjects{0};

// Copies of the caller's arguments, cleared whatever happens.
class ArgumentCopies {
 public:
  // VariantInit makes each slot VT_EMPTY, so the destructor can clear them all even when the
  // copying stopped halfway.
  explicit ArgumentCopies(std::size_t count) : mArgs(count) {
    for (auto& arg : mArgs) VariantInit(&arg);
  }
  ~ArgumentCopies() {
    for (auto& arg : mArgs) VariantClear(&arg);
  }
  std::vector<VARIANT>& args() { return mArgs; }

 private:
  std::vector<VARIANT> mArgs;
};

// The strings are allocated here and pass to the caller with the EXCEPINFO. A caller that gave no
// EXCEPINFO still gets DISP_E_EXCEPTION from invoke, just without the details.
void fillException(EXCEPINFO* exception, const sim::com::DispatchError& error) {
  if (!exception) return;
  *exception = EXCEPINFO{};
  exception->bstrSource = SysAllocStringLen(error.source.data(), static_cast<UINT>(error.source.size()));
  exception->bstrDescription =
      SysAllocStringLen(error.description.data(), static_cast<UINT>(error.description.size()));
  // scode must report a failure, so a success code in the error is replaced by E_FAIL.
  exception->scode = FAILED(error.scode) ? error.scode : E_FAIL;
}

// Converts into a fresh variant and leaves the argument as it was. The caller owns the result,
// which matters for VT_BSTR: argString has to clear it. Overflow keeps its own code, and other
// conversion failures are reported as a type mismatch.
VARIANT converted(const std::vector<VARIANT>& args, std::size_t i, VARTYPE vt) {
  if (sim::com::isMissing(args, i)) throw sim::com::ArgumentError(DISP_E_PARAMNOTOPTIONAL, i);
  VARIANT value;
  VariantInit(&value);
  const HRESULT hr = VariantChangeType(&value, &args[i], 0, vt);
  if (FAILED(hr)) throw sim::com::ArgumentError(hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH, i);
  return value;
}

}  // namespace

namespace sim::com {

long liveObjects() { return gLiveObjects.load(); }

void detail::objectCreated() noexcept { ++gLiveObjects; }
void detail::objectDestroyed() noexcept { --gLiveObjects; }

DispatchError::DispatchError(HRESULT scode, std::wstring source, std::wstring description)
    : scode(scode), source(std::move(source)), description(std::move(description)) {}
DispatchError::~DispatchError() = default;
ArgumentError::~ArgumentError() = default;

// Checks the request, hands the member its arguments in natural order, and turns what it throws
// into the codes IDispatch::Invoke returns. Argument errors are reported as positions in the
// caller's rgvarg, not in args.
HRESULT detail::invoke(void* object, Member member, DISPID id, REFIID riid, WORD flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!params || (params->cArgs > 0 && !params->rgvarg) || params->cNamedArgs > params->cArgs ||
      (params->cNamedArgs > 0 && !params->rgdispidNamedArgs))
    return E_INVALIDARG;
  // A property put names exactly one argument, the new value, as DISPID_PROPERTYPUT. Other calls
  // may name none.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTFOUND;
  } else if (params->cNamedArgs != 0) {
    return DISP_E_NONAMEDARGS;
  }

  const UINT count = params->cArgs;
  // rgvarg holds the arguments last first. With three arguments, natural index 0 is rgvarg[2] and
  // index 2 is rgvarg[0]; the same mapping serves argError.
  auto rgvargIndex = [count](std::size_t natural) { return static_cast<UINT>(count - 1 - natural); };
  try {
    ArgumentCopies copies(count);
    auto& args = copies.args();
    for (std::size_t i = 0; i < count; ++i) {
      // VariantCopyInd also follows VT_BYREF, so members see plain values and cannot write through
      // to the caller's variables.
      const HRESULT hr = VariantCopyInd(&args[i], &params->rgvarg[rgvargIndex(i)]);
      if (FAILED(hr)) {
        if (argError) *argError = rgvargIndex(i);
        return hr;
      }
    }
    VARIANT value;
    VariantInit(&value);
    HRESULT hr;
    try {
      hr = member(object, id, flags, args, &value);
    } catch (...) {
      VariantClear(&value);
      throw;
    }
    // On success the value's strings and objects pass to the caller by plain assignment, so it
    // must not be cleared as well. With a failure or no result wanted, it is freed here.
    if (FAILED(hr) || !result)
      VariantClear(&value);
    else
      *result = value;
    return hr;
  } catch (const DispatchError& error) {
    fillException(exception, error);
    return DISP_E_EXCEPTION;
  } catch (const ArgumentError& error) {
    // A missing argument has an index at or past count and no place in rgvarg; without the check
    // the subtraction would wrap around.
    if (argError && error.index < count) *argError = rgvargIndex(error.index);
    return error.hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// Absent means past the end or passed as VT_ERROR with DISP_E_PARAMNOTFOUND, the way Automation
// clients skip an optional argument in the middle.
bool isMissing(const std::vector<VARIANT>& args, std::size_t i) {
  return i >= args.size() || (args[i].vt == VT_ERROR && args[i].scode == DISP_E_PARAMNOTFOUND);
}

LONG argLong(const std::vector<VARIANT>& args, std::size_t i) { return converted(args, i, VT_I4).lVal; }

double argDouble(const std::vector<VARIANT>& args, std::size_t i) {
  return converted(args, i, VT_R8).dblVal;
}

bool argBool(const std::vector<VARIANT>& args, std::size_t i) {
  return converted(args, i, VT_BOOL).boolVal != VARIANT_FALSE;
}

std::wstring argString(const std::vector<VARIANT>& args, std::size_t i) {
  VARIANT text = converted(args, i, VT_BSTR);
  // The length comes from the BSTR, so embedded nulls survive; a null BSTR reads as an empty
  // string.
  std::wstring result(text.bstrVal ? text.bstrVal : L"", SysStringLen(text.bstrVal));
  VariantClear(&text);
  return result;
}

// No conversion and no AddRef: the pointer is borrowed from args and may be null. A member that
// keeps it beyond the call must add its own reference.
IDispatch* argObject(const std::vector<VARIANT>& args, std::size_t i) {
  if (isMissing(args, i)) throw ArgumentError(DISP_E_PARAMNOTOPTIONAL, i);
  if (args[i].vt != VT_DISPATCH) throw ArgumentError(DISP_E_TYPEMISMATCH, i);
  return args[i].pdispVal;
}

void returnLong(VARIANT* result, LONG value) {
  VariantClear(result);
  result->vt = VT_I4;
  result->lVal = value;
}

void returnDouble(VARIANT* result, double value) {
  VariantClear(result);
  result->vt = VT_R8;
  result->dblVal = value;
}

void returnBool(VARIANT* result, bool value) {
  VariantClear(result);
  result->vt = VT_BOOL;
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Allocates before clearing, so running out of memory leaves the old result in place.
void returnString(VARIANT* result, std::wstring_view text) {
  BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!copy) throw std::bad_alloc();
  VariantClear(result);
  result->vt = VT_BSTR;
  result->bstrVal = copy;
}

void returnObject(VARIANT* result, IDispatch* object) {
  // Taken before the clear, which might otherwise release the last reference when result already
  // holds this object.
  if (object) object->AddRef();
  VariantClear(result);
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
}

HRESULT returnVariant(VARIANT* result, const VARIANT& value) { return VariantCopy(result, &value); }

}  // namespace sim::com
