// Base classes for COM objects offered by the platform's applications: the
// reference counting and interface lookup of IUnknown, and an IDispatch whose
// Invoke hands the call to one virtual member with the arguments in their
// natural order. Not Windows API.
//
//   class Workbooks : public sim::com::Dispatch<> {
//    protected:
//     HRESULT invoke(DISPID id, WORD flags, std::vector<VARIANT>& args, VARIANT* result) override {
//       if (id == 0x76 && (flags & DISPATCH_PROPERTYGET)) {
//         sim::com::returnLong(result, count());
//         return S_OK;
//       }
//       if (id == 0xAA) {
//         Workbook* book = find(sim::com::argLong(args, 0));
//         if (!book) throw sim::com::DispatchError(DISP_E_BADINDEX, L"Microsoft Excel", L"...");
//         sim::com::returnObject(result, book);
//         return S_OK;
//       }
//       return DISP_E_MEMBERNOTFOUND;
//     }
//   };
//   auto* books = new Workbooks;  // one reference, the creator's
//   ...; books->Release();
#pragma once

#include <oleauto.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sim::com {

// The interface id of an interface type. IUnknown and IDispatch are known;
// an application specialises this for interfaces of its own:
//   template <> inline const IID& sim::com::iidOf<IRange>() { return IID_IRange; }
template <class Interface>
const IID& iidOf() = delete;
template <>
inline const IID& iidOf<IUnknown>() {
  return IID_IUnknown;
}
template <>
inline const IID& iidOf<IDispatch>() {
  return IID_IDispatch;
}

namespace detail {
CB_COM_API void objectCreated() noexcept;
CB_COM_API void objectDestroyed() noexcept;
}  // namespace detail

// IUnknown for an object offering the listed interfaces. It starts with one
// reference, the creator's, and deletes itself with the last Release.
// QueryInterface answers IID_IUnknown (as the first interface), each listed
// interface's iidOf, and IID_IDispatch when a listed interface derives from
// IDispatch. Every live object counts in sim::com::liveObjects().
template <class First, class... Rest>
class Unknown : public First, public Rest... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = find(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++mReferences; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --mReferences;
    if (left == 0) delete this;
    return left;
  }

  // The references held now, for tests.
  ULONG references() const { return mReferences.load(); }

  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;

 protected:
  Unknown() noexcept { detail::objectCreated(); }
  virtual ~Unknown() { detail::objectDestroyed(); }

  // The interface pointer for iid, without a reference added; NULL when not offered.
  virtual void* find(REFIID iid) noexcept {
    if (IsEqualIID(iid, IID_IUnknown)) return static_cast<IUnknown*>(static_cast<First*>(this));
    void* found = nullptr;
    (void)(match<First>(iid, found) || ... || match<Rest>(iid, found));
    if (!found && IsEqualIID(iid, IID_IDispatch))
      (void)(matchDispatch<First>(found) || ... || matchDispatch<Rest>(found));
    return found;
  }

 private:
  template <class I>
  bool match(REFIID iid, void*& found) noexcept {
    if (!IsEqualIID(iid, iidOf<I>())) return false;
    found = static_cast<I*>(this);
    return true;
  }
  template <class I>
  bool matchDispatch(void*& found) noexcept {
    if constexpr (std::is_base_of_v<IDispatch, I>) {
      found = static_cast<IDispatch*>(static_cast<I*>(this));
      return true;
    }
    return false;
  }

  std::atomic<ULONG> mReferences{1};
};

// A failure of a member as the application reports it: Invoke returns
// DISP_E_EXCEPTION with EXCEPINFO filled from it (scode, source, description).
class CB_COM_API DispatchError {
 public:
  DispatchError(HRESULT scode, std::wstring source, std::wstring description);
  virtual ~DispatchError();

  HRESULT scode;
  std::wstring source;
  std::wstring description;
};

// An argument that cannot be used: Invoke returns hr and points puArgErr at
// the argument (index in natural order, first argument 0).
class CB_COM_API ArgumentError {
 public:
  ArgumentError(HRESULT hr, std::size_t index) : hr(hr), index(index) {}
  virtual ~ArgumentError();

  HRESULT hr;
  std::size_t index;
};

namespace detail {
using Member = HRESULT (*)(void* object, DISPID id, WORD flags, std::vector<VARIANT>& args,
                           VARIANT* result);
CB_COM_API HRESULT invoke(void* object, Member member, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params,
                          VARIANT* result, EXCEPINFO* exception, UINT* argError);
}  // namespace detail

// IDispatch (Primary is IDispatch or an interface derived from it). A call
// reaches invoke() with:
//   args: copies of the arguments in natural order (a property write's value
//   last), by-reference arguments as their values; cleared after the call.
//   result: an empty VARIANT to fill (the returnXxx helpers below); handed to
//   the caller, or cleared when the caller wants none.
// invoke returns S_OK or a failure such as DISP_E_MEMBERNOTFOUND, or throws
// DispatchError or ArgumentError. Invoke itself refuses a non-null riid
// (DISP_E_UNKNOWNINTERFACE), named arguments other than a property write's
// value (DISP_E_NONAMEDARGS), and a property write without that value
// (DISP_E_PARAMNOTFOUND). No type information is offered; GetIDsOfNames asks
// idOfName for the member's name and knows no parameter names.
template <class Primary = IDispatch, class... More>
class Dispatch : public Unknown<Primary, More...> {
  static_assert(std::is_base_of_v<IDispatch, Primary>, "the first interface must be a dispatch interface");

 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_INVALIDARG;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (count > 0 && (!names || !ids)) return E_INVALIDARG;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = i == 0 && names[0] ? idOfName(names[0]) : DISPID_UNKNOWN;
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
    return detail::invoke(this, &call, id, riid, flags, params, result, exception, argError);
  }

 protected:
  virtual HRESULT invoke(DISPID id, WORD flags, std::vector<VARIANT>& args, VARIANT* result) = 0;
  // The dispatch id of a member name (names are case-insensitive in COM);
  // DISPID_UNKNOWN when there is none.
  virtual DISPID idOfName(std::wstring_view /*name*/) const { return DISPID_UNKNOWN; }

 private:
  static HRESULT call(void* object, DISPID id, WORD flags, std::vector<VARIANT>& args,
                      VARIANT* result) {
    return static_cast<Dispatch*>(object)->invoke(id, flags, args, result);
  }
};

// ---- reading arguments and giving results, for invoke() -------------------
// True when argument i was not passed: beyond the arguments given, or the
// missing-argument VARIANT (VT_ERROR holding DISP_E_PARAMNOTFOUND).
CB_COM_API bool isMissing(const std::vector<VARIANT>& args, std::size_t i);
// Argument i converted by VariantChangeType. ArgumentError with
// DISP_E_PARAMNOTOPTIONAL when it is missing, DISP_E_TYPEMISMATCH (or
// DISP_E_OVERFLOW) when it does not convert.
CB_COM_API LONG argLong(const std::vector<VARIANT>& args, std::size_t i);
CB_COM_API double argDouble(const std::vector<VARIANT>& args, std::size_t i);
CB_COM_API bool argBool(const std::vector<VARIANT>& args, std::size_t i);
CB_COM_API std::wstring argString(const std::vector<VARIANT>& args, std::size_t i);
// The object of a VT_DISPATCH argument (borrowed for the call; may be NULL);
// DISP_E_TYPEMISMATCH for any other type.
CB_COM_API IDispatch* argObject(const std::vector<VARIANT>& args, std::size_t i);

// Replace the result with a value; an object gets a reference added.
CB_COM_API void returnLong(VARIANT* result, LONG value);
CB_COM_API void returnDouble(VARIANT* result, double value);
CB_COM_API void returnBool(VARIANT* result, bool value);
CB_COM_API void returnString(VARIANT* result, std::wstring_view text);
CB_COM_API void returnObject(VARIANT* result, IDispatch* object);
// A copy of value; VariantCopy's failure (a type not taken, a locked array).
[[nodiscard]] CB_COM_API HRESULT returnVariant(VARIANT* result, const VARIANT& value);

}  // namespace sim::com
