// COleDispatchDriver: creating and holding an automation object, and calling
// its members by dispatch id.
#include <afxdisp.h>

#include <cstdint>
#include <cstring>
#include <vector>

using cbmfc_detail::InvokeArg;
using cbmfc_detail::ResultPlace;

namespace {

// The call's arguments, last first as Invoke takes them; owns the BSTRs made
// for VTS_BSTR arguments and frees them on every path.
class Arguments {
 public:
  // Every slot starts as VT_EMPTY, so a throw halfway through filling leaves no slot
  // uninitialised.
  explicit Arguments(std::size_t count) : mArgs(count) {
    for (auto& arg : mArgs) VariantInit(&arg);
  }
  // Frees only the strings in mOwned. The VARIANTs are not cleared, because that would release
  // objects and contents that belong to the caller.
  ~Arguments() {
    for (BSTR text : mOwned) SysFreeString(text);
  }
  // Maps a left-to-right position to its reversed slot: with three arguments, 0 goes to slot 2 and
  // 2 to slot 0.
  VARIANT& natural(std::size_t i) { return mArgs[mArgs.size() - 1 - i]; }
  // A string made for the call; lent VARIANTs may hold strings that are not ours.
  BSTR own(BSTR text) {
    mOwned.push_back(text);
    return text;
  }
  VARIANT* data() { return mArgs.data(); }
  UINT size() const { return static_cast<UINT>(mArgs.size()); }

 private:
  std::vector<VARIANT> mArgs;
  std::vector<BSTR> mOwned;
};

// A plain integer 0 counts as null, so a literal 0 can be passed for a string or object argument.
bool isNull(const InvokeArg& arg) {
  return arg.kind == InvokeArg::Null || (arg.kind == InvokeArg::Integer && arg.integer == 0);
}

// The argument as its VTS code says it is to be passed. Objects and VARIANTs
// are lent, not copied, as MFC passes them.
void setArgument(Arguments& arguments, std::size_t i, BYTE code, const InvokeArg& arg) {
  VARIANT& out = arguments.natural(i);
  const bool integer = arg.kind == InvokeArg::Integer;
  const bool number = integer || arg.kind == InvokeArg::Real;
  const double real = integer ? static_cast<double>(arg.integer) : arg.real;
  // Checks the argument's kind before its value is read, so a mismatch throws before the object is
  // called.
  auto require = [](bool ok) {
    if (!ok) AfxThrowOleException(DISP_E_TYPEMISMATCH);
  };
  switch (code) {
    case VT_I2:
      require(integer);
      out.iVal = static_cast<SHORT>(arg.integer);
      break;
    case VT_I4:
      require(integer);
      out.lVal = static_cast<LONG>(arg.integer);
      break;
    case VT_ERROR:
      require(integer);
      out.scode = static_cast<SCODE>(arg.integer);
      break;
    case VT_BOOL:
      require(integer);
      // Automation's true is -1, not 1, so any nonzero integer is translated and not copied.
      out.boolVal = arg.integer ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_R8:
      require(number);
      out.dblVal = real;
      break;
    case VT_DATE:
      require(number);
      out.date = real;
      break;
    case VT_BSTR:
      // A null string is passed as a null BSTR, which automation treats as an empty string.
      require(arg.kind == InvokeArg::Text || isNull(arg));
      if (arg.kind == InvokeArg::Text && arg.pointer) {
        out.bstrVal = arguments.own(SysAllocString(static_cast<const wchar_t*>(arg.pointer)));
        if (!out.bstrVal) AfxThrowMemoryException();
      } else {
        out.bstrVal = nullptr;
      }
      break;
    case VT_DISPATCH:
      require(arg.kind == InvokeArg::Dispatch || isNull(arg));
      out.pdispVal = arg.kind == InvokeArg::Dispatch ? static_cast<IDispatch*>(const_cast<void*>(arg.pointer)) : nullptr;
      break;
    case VT_UNKNOWN:
      require(arg.kind == InvokeArg::Unknown || arg.kind == InvokeArg::Dispatch || isNull(arg));
      // The pointer is stored as void*, so it must be cast back to the interface it came from.
      // IDispatch* then converts to its base, IUnknown*.
      if (arg.kind == InvokeArg::Dispatch)
        out.punkVal = static_cast<IDispatch*>(const_cast<void*>(arg.pointer));
      else if (arg.kind == InvokeArg::Unknown)
        out.punkVal = static_cast<IUnknown*>(const_cast<void*>(arg.pointer));
      else
        out.punkVal = nullptr;
      break;
    case VT_VARIANT:
      require(arg.kind == InvokeArg::Variant);
      if (!arg.pointer) AfxThrowOleException(E_POINTER);
      // A bitwise copy: strings and objects inside still belong to the caller. Returning here
      // keeps the VARIANT's own type, which the assignment of vt at the end would replace with
      // VT_VARIANT.
      out = *static_cast<const VARIANT*>(arg.pointer);
      return;
    default:
      AfxThrowOleException(DISP_E_BADVARTYPE);
  }
  out.vt = code;
}

[[noreturn]] void throwDispatchException(EXCEPINFO& info) {
  // A server may postpone filling in the details, so this has to run before any field is read.
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  auto* e = new COleDispatchException(nullptr, 0, info.wCode);
  // The length comes from the BSTR itself, so text with embedded NULs is kept whole.
  if (info.bstrSource) e->m_strSource = CString(info.bstrSource, static_cast<int>(SysStringLen(info.bstrSource)));
  if (info.bstrDescription)
    e->m_strDescription = CString(info.bstrDescription, static_cast<int>(SysStringLen(info.bstrDescription)));
  if (info.bstrHelpFile) e->m_strHelpFile = CString(info.bstrHelpFile, static_cast<int>(SysStringLen(info.bstrHelpFile)));
  e->m_dwHelpContext = info.dwHelpContext;
  e->m_scError = info.scode;
  // The receiver of an EXCEPINFO owns its strings. They are freed once copied, and SysFreeString
  // accepts null.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  throw e;
}

template <class T>
void store(void* place, T value) {
  // Copies bytes, so the place needs neither T's declared type nor its alignment.
  std::memcpy(place, &value, sizeof value);
}

// An integer into a place of the given size, as a cast to that type would.
void storeInteger(void* place, std::size_t size, long long value) {
  // Narrowing keeps the low bytes, and 8-byte places get a sign-extended value: -1 stays -1 in
  // each size.
  switch (size) {
    case 1: store(place, static_cast<std::int8_t>(value)); break;
    case 2: store(place, static_cast<std::int16_t>(value)); break;
    case 4: store(place, static_cast<std::int32_t>(value)); break;
    default: store(place, static_cast<std::int64_t>(value)); break;
  }
}

// The result, converted to vtRet, into the caller's place; result is handed
// over or cleared.
void storeResult(VARIANT& result, VARTYPE vtRet, const ResultPlace& place) {
  // VT_VARIANT asks for the result as it came, so nothing is converted.
  if (vtRet != VT_VARIANT) {
    const HRESULT hr = VariantChangeType(&result, &result, 0, vtRet);
    if (FAILED(hr)) {
      VariantClear(&result);
      AfxThrowOleException(hr);
    }
  }
  // Every rejection below goes through here, so the result is released before the exception
  // leaves.
  auto refuse = [&](HRESULT hr) {
    VariantClear(&result);
    AfxThrowOleException(hr);
  };
  if (!place.place) refuse(E_POINTER);
  // An untyped place carries no type to check against, so vtRet alone decides what is written
  // there.
  const bool untyped = place.type == ResultPlace::Untyped;
  switch (vtRet) {
    case VT_I2:
    case VT_I4:
    case VT_ERROR:
    case VT_BOOL: {
      // Gathers the four integer-like types into one wide value. A VARIANT_BOOL of -1 becomes 1,
      // so callers see the usual TRUE.
      const long long value = vtRet == VT_I2 ? result.iVal
                              : vtRet == VT_I4 ? result.lVal
                              : vtRet == VT_ERROR ? result.scode
                                                  : (result.boolVal != VARIANT_FALSE ? TRUE : FALSE);
      if (untyped)
        storeInteger(place.place, vtRet == VT_I2 ? sizeof(SHORT) : sizeof(LONG), value);
      else if (place.type == ResultPlace::Integer)
        storeInteger(place.place, place.size, value);
      else if (place.type == ResultPlace::Boolean)
        store(place.place, value != 0);
      else
        refuse(DISP_E_TYPEMISMATCH);
      break;
    }
    case VT_R8:
    case VT_DATE: {
      const double value = vtRet == VT_R8 ? result.dblVal : result.date;
      if (untyped || (place.type == ResultPlace::Real && place.size == sizeof(double)))
        store(place.place, value);
      else if (place.type == ResultPlace::Real && place.size == sizeof(float))
        store(place.place, static_cast<float>(value));
      else
        refuse(DISP_E_TYPEMISMATCH);
      break;
    }
    case VT_BSTR:
      if (!untyped && place.type != ResultPlace::Text) refuse(DISP_E_TYPEMISMATCH);
      *static_cast<CString*>(place.place) = CString(result.bstrVal, static_cast<int>(SysStringLen(result.bstrVal)));
      // The CString has its own copy, so the BSTR is freed here.
      SysFreeString(result.bstrVal);
      break;
    case VT_DISPATCH:
      if (!untyped && place.type != ResultPlace::Dispatch) refuse(DISP_E_TYPEMISMATCH);
      // The reference moves to the caller without AddRef, and result is not cleared afterwards.
      // The caller must release it; VT_UNKNOWN works the same way.
      store(place.place, result.pdispVal);
      break;
    case VT_UNKNOWN:
      if (!untyped && place.type != ResultPlace::Unknown) refuse(DISP_E_TYPEMISMATCH);
      store(place.place, result.punkVal);
      break;
    case VT_VARIANT:
      // An OwnedVariant already holds a value, which is released first. The other kinds are
      // overwritten without being cleared, so their old contents are not released.
      if (place.type == ResultPlace::OwnedVariant)
        VariantClear(static_cast<VARIANT*>(place.place));
      else if (!untyped && place.type != ResultPlace::Variant)
        refuse(DISP_E_TYPEMISMATCH);
      *static_cast<VARIANT*>(place.place) = result;
      break;
    default:
      refuse(DISP_E_BADVARTYPE);
  }
}

}  // namespace

// The copy takes its own reference and so must release it, whatever the source's m_bAutoRelease
// says.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE) {
  if (m_lpDispatch) m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
  if (this != &other) {
    // AddRef comes before the release because both handles may hold the same object, and releasing
    // first could destroy it.
    if (other.m_lpDispatch) other.m_lpDispatch->AddRef();
    ReleaseDispatch();
    m_lpDispatch = other.m_lpDispatch;
    // Set after ReleaseDispatch, which still needs the old flag to decide about the old object.
    m_bAutoRelease = TRUE;
  }
  return *this;
}

// MFC requires an empty handle here; this one lets go of what it held, so a
// failure always leaves it empty.
BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* error) {
  ReleaseDispatch();
  IUnknown* unknown = nullptr;
  SCODE sc = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
  LPDISPATCH dispatch = nullptr;
  if (SUCCEEDED(sc)) sc = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  // The query took its own reference on the dispatch interface, so this one is dropped whether or
  // not the query succeeded.
  if (unknown) unknown->Release();
  if (FAILED(sc)) {
    if (error) error->m_sc = sc;
    return FALSE;
  }
  m_lpDispatch = dispatch;
  m_bAutoRelease = TRUE;
  return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR progId, COleException* error) {
  // Done before the lookup, so an unknown progId also leaves the handle empty.
  ReleaseDispatch();
  CLSID clsid;
  const SCODE sc = CLSIDFromProgID(progId, &clsid);
  if (FAILED(sc)) {
    if (error) error->m_sc = sc;
    return FALSE;
  }
  return CreateDispatch(clsid, error);
}

// Does not call AddRef. With autoRelease true the handle takes over the caller's reference;
// otherwise the caller keeps it and must keep the object alive.
void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease) {
  ReleaseDispatch();
  m_lpDispatch = dispatch;
  m_bAutoRelease = autoRelease;
}

// Hands the pointer over without releasing it, so the duty to release passes to the caller.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH dispatch = m_lpDispatch;
  m_lpDispatch = nullptr;
  return dispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
  // The member is emptied before Release runs, so code reached from the object's destruction finds
  // no stale pointer here.
  LPDISPATCH dispatch = DetachDispatch();
  if (dispatch && m_bAutoRelease) dispatch->Release();
}

// Checks the argument count, packs the arguments, makes the call, then either throws or stores the
// result. A vtRet of VT_EMPTY means no result is wanted, and place is then ignored.
void COleDispatchDriver::invoke(DISPID id, WORD flags, VARTYPE vtRet, const ResultPlace& place, const BYTE* paramInfo,
                                const InvokeArg* args, std::size_t count) {
  if (!m_lpDispatch) return;  // as MFC: a handle without an object skips the call

  // paramInfo holds one type code per argument and ends with a zero byte, so its length is the
  // expected count. Null means no arguments.
  const std::size_t codes = paramInfo ? std::strlen(reinterpret_cast<const char*>(paramInfo)) : 0;
  if (codes != count) AfxThrowOleException(DISP_E_BADPARAMCOUNT);
  Arguments arguments(count);
  for (std::size_t i = 0; i < count; ++i) setArgument(arguments, i, paramInfo[i], args[i]);

  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{arguments.data(), nullptr, arguments.size(), 0};
  // Automation requires a property's new value to be a named argument with this id. Named
  // arguments come first in the array, and reversal puts the last argument, the value, in slot 0.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info{};
  UINT argError = static_cast<UINT>(-1);
  const HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, 0, flags, &params, vtRet == VT_EMPTY ? nullptr : &result,
                                          &info, &argError);
  if (FAILED(hr)) {
    VariantClear(&result);
    // Only this code means info was filled in; other failures carry just the HRESULT. Both throws
    // unwind through arguments, which frees its strings.
    if (hr == DISP_E_EXCEPTION) throwDispatchException(info);
    AfxThrowOleException(hr);
  }
  if (vtRet != VT_EMPTY) storeResult(result, vtRet, place);
}
