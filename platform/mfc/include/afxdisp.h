// MFC's OLE Automation classes: the automation exceptions, the dispatch
// driver that calls members of an automation object, COleVariant,
// COleSafeArray, and the OLE date and time.
#pragma once

#include <oleauto.h>

#include <cstddef>
#include <type_traits>

#include "afx.h"

#define AFX_OLE_DATETIME_ERROR (-1)

// An OLE date with a status, laid out as MFC's: the DATE, then the 32-bit status.
class CB_MFC_API COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() noexcept : m_dt(0), m_status(valid) {}
  COleDateTime(DATE dt) noexcept : m_dt(dt), m_status(valid) {}
  // Invalid status (value 0) unless year 100-9999, a day of the month,
  // hour 0-23, minute and second 0-59.
  COleDateTime(int year, int month, int day, int hour, int minute, int second) noexcept;

  COleDateTime& operator=(DATE dt) noexcept {
    m_dt = dt;
    m_status = valid;
    return *this;
  }

  DateTimeStatus GetStatus() const noexcept { return m_status; }
  void SetStatus(DateTimeStatus status) noexcept { m_status = status; }
  operator DATE() const noexcept { return m_dt; }

  // 0 and a valid status on success, 1 and an invalid status otherwise.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second) noexcept;

  // The parts of a valid value, the time rounded to the second;
  // AFX_OLE_DATETIME_ERROR when the status is not valid or the value lies
  // outside years 100-9999.
  int GetYear() const noexcept;
  int GetMonth() const noexcept;
  int GetDay() const noexcept;
  int GetHour() const noexcept;
  int GetMinute() const noexcept;
  int GetSecond() const noexcept;

  // VarDateFromStr on the text. On failure the status is invalid and the value
  // 0 when the text is not a date at all, -1 for any other failure.
  bool ParseDateTime(LPCTSTR text, DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT) noexcept;

  // Equal when both are valid with the same value, or both null. The order
  // compares valid values in time, so negative dates sort by their day and
  // then their time; it is false when either is not valid.
  bool operator==(const COleDateTime& other) const noexcept;
  bool operator!=(const COleDateTime& other) const noexcept { return !(*this == other); }
  bool operator<(const COleDateTime& other) const noexcept;
  bool operator>(const COleDateTime& other) const noexcept { return other < *this; }
  bool operator<=(const COleDateTime& other) const noexcept;
  bool operator>=(const COleDateTime& other) const noexcept { return other <= *this; }

  DATE m_dt;
  DateTimeStatus m_status;
};

static_assert(sizeof(COleDateTime::DateTimeStatus) == 4);
static_assert(sizeof(COleDateTime) == 16);
static_assert(offsetof(COleDateTime, m_status) == sizeof(DATE));

// ---- exceptions -------------------------------------------------------------
// A failed OLE call, carrying its status code.
class CB_MFC_API COleException : public CException {
 public:
  COleException() : m_sc(S_OK) {}
  ~COleException() override;

  // The status code of any MFC exception: a COleException's own code,
  // E_OUTOFMEMORY for a CMemoryException, E_NOTIMPL for a
  // CNotSupportedException, E_UNEXPECTED for every other exception (a
  // COleDispatchException too).
  static SCODE Process(const CException* anyException);

  // The system's text for m_sc; FALSE when it has none.
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;

  SCODE m_sc;
};

// An exception raised by the member of an automation object (the call
// returned DISP_E_EXCEPTION), with what the object told about it.
class CB_MFC_API COleDispatchException : public CException {
 public:
  COleDispatchException(LPCTSTR description, UINT helpId, WORD wCode);
  ~COleDispatchException() override;

  // The description.
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;

  WORD m_wCode;
  SCODE m_scError;
  CString m_strSource;
  CString m_strDescription;
  CString m_strHelpFile;
  DWORD m_dwHelpContext;
};

[[noreturn]] CB_MFC_API void AFXAPI AfxThrowOleException(SCODE sc);
[[noreturn]] CB_MFC_API void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR description, UINT helpId = 0);
// Nothing for success; a CMemoryException for E_OUTOFMEMORY, a COleException otherwise.
CB_MFC_API void AFXAPI AfxCheckError(SCODE sc);

// ---- the dispatch driver ------------------------------------------------------
// Parameter type strings of InvokeHelper: one code per argument, concatenated
// (VTS_BSTR VTS_VARIANT). Each names the C++ type the argument is passed as.
#define VTS_NONE nullptr   // no arguments
#define VTS_I2 "\x02"      // short
#define VTS_I4 "\x03"      // a 32-bit integer
#define VTS_R8 "\x05"      // double
#define VTS_DATE "\x07"    // DATE
#define VTS_BSTR "\x08"    // const wchar_t* (or CString), copied into a BSTR for the call
#define VTS_DISPATCH "\x09"  // LPDISPATCH, lent for the call
#define VTS_SCODE "\x0A"   // SCODE, passed as VT_ERROR
#define VTS_BOOL "\x0B"    // BOOL, passed as VARIANT_TRUE or VARIANT_FALSE
#define VTS_VARIANT "\x0C"   // const VARIANT* (or a COleVariant), passed as the VARIANT it holds
#define VTS_UNKNOWN "\x0D"   // LPUNKNOWN, lent for the call

class COleVariant;

namespace cbmfc_detail {
// One argument of InvokeHelper, taken by its C++ type so that a 64-bit long
// or a CString, passed as on Windows, still arrives as meant.
struct InvokeArg {
  enum Kind { Integer, Real, Text, Dispatch, Unknown, Variant, Null } kind;
  long long integer;
  double real;
  const void* pointer;
};

template <class>
inline constexpr bool kUnsupported = false;

template <class T>
InvokeArg invokeArg(const T& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, std::nullptr_t>)
    return {InvokeArg::Null, 0, 0, nullptr};
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
    return {InvokeArg::Integer, static_cast<long long>(value), 0, nullptr};
  else if constexpr (std::is_floating_point_v<D>)
    return {InvokeArg::Real, 0, static_cast<double>(value), nullptr};
  else if constexpr (std::is_convertible_v<const T&, const wchar_t*>)
    return {InvokeArg::Text, 0, 0, static_cast<const wchar_t*>(value)};
  else if constexpr (std::is_convertible_v<const T&, IDispatch*>)
    return {InvokeArg::Dispatch, 0, 0, static_cast<IDispatch*>(value)};
  else if constexpr (std::is_convertible_v<const T&, IUnknown*>)
    return {InvokeArg::Unknown, 0, 0, static_cast<IUnknown*>(value)};
  else if constexpr (std::is_convertible_v<const T&, const VARIANT*>)
    return {InvokeArg::Variant, 0, 0, static_cast<const VARIANT*>(value)};
  else if constexpr (std::is_base_of_v<tagVARIANT, D>)
    return {InvokeArg::Variant, 0, 0, static_cast<const VARIANT*>(&value)};
  else
    static_assert(kUnsupported<D>, "InvokeHelper takes numbers, text, interface pointers and VARIANTs");
}

// Where InvokeHelper puts the result, with what the pointer points at when
// its type says so; a void* (as class wrappers pass it) gets the Windows sizes.
struct ResultPlace {
  enum Type { Untyped, Integer, Boolean, Real, Text, Dispatch, Unknown, Variant, OwnedVariant, Other } type;
  void* place;
  std::size_t size;
};

template <class R>
ResultPlace resultPlace(R place) {
  if constexpr (std::is_pointer_v<R>) {
    using P = std::remove_cv_t<std::remove_pointer_t<R>>;
    void* p = const_cast<void*>(static_cast<const volatile void*>(place));
    if constexpr (std::is_void_v<P>)
      return {ResultPlace::Untyped, p, 0};
    else if constexpr (std::is_same_v<P, bool>)
      return {ResultPlace::Boolean, p, sizeof(bool)};
    else if constexpr (std::is_integral_v<P>)
      return {ResultPlace::Integer, p, sizeof(P)};
    else if constexpr (std::is_floating_point_v<P>)
      return {ResultPlace::Real, p, sizeof(P)};
    else if constexpr (std::is_same_v<P, CString>)
      return {ResultPlace::Text, p, sizeof(P)};
    else if constexpr (std::is_same_v<P, IDispatch*>)
      return {ResultPlace::Dispatch, p, sizeof(P)};
    else if constexpr (std::is_same_v<P, IUnknown*>)
      return {ResultPlace::Unknown, p, sizeof(P)};
    else if constexpr (std::is_same_v<P, COleVariant>)
      return {ResultPlace::OwnedVariant, p, 0};
    else if constexpr (std::is_same_v<P, VARIANT>)
      return {ResultPlace::Variant, p, sizeof(P)};
    else
      return {ResultPlace::Other, p, 0};
  } else {
    // NULL or nullptr: no place.
    static_assert(std::is_integral_v<R> || std::is_null_pointer_v<R>, "the result place is a pointer");
    return {ResultPlace::Untyped, nullptr, 0};
  }
}
}  // namespace cbmfc_detail

// A handle on an automation object: at most one IDispatch pointer, released
// when the handle lets go of it if m_bAutoRelease is set.
class CB_MFC_API COleDispatchDriver {
 public:
  COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) {}
  COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE)
      : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}
  // Shares the pointer: a reference is added, and this handle releases it.
  COleDispatchDriver(const COleDispatchDriver& other);
  COleDispatchDriver& operator=(const COleDispatchDriver& other);
  ~COleDispatchDriver() { ReleaseDispatch(); }

  // A new object of the class, asked for IDispatch, into this handle (any
  // pointer held before is released first). FALSE on failure, the handle
  // empty and the status in
  // error->m_sc when given: CO_E_CLASSSTRING for an unknown ProgID, or what
  // CoCreateInstance or QueryInterface said.
  BOOL CreateDispatch(REFCLSID clsid, COleException* error = nullptr);
  BOOL CreateDispatch(LPCTSTR progId, COleException* error = nullptr);

  // Releases the pointer held (when auto-release is on), then holds dispatch.
  void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
  // Hands the pointer back without releasing it; the handle is empty.
  LPDISPATCH DetachDispatch();
  // Releases the pointer (when auto-release is on); the handle is empty.
  void ReleaseDispatch();

  operator LPDISPATCH() const { return m_lpDispatch; }

  // Calls member id of the object with flags DISPATCH_METHOD,
  // DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT (whose value is the last
  // argument). paramInfo lists the VTS_ code of each argument; the arguments
  // follow in the member's own order. The result, converted to vtRet, goes
  // to pvRet: VT_EMPTY none; VT_I2, VT_I4 and VT_ERROR an integer, VT_BOOL a
  // BOOL (or bool), VT_R8 and VT_DATE a double, VT_BSTR a CString;
  // VT_DISPATCH an LPDISPATCH and VT_UNKNOWN an LPUNKNOWN, whose reference
  // the caller owns; VT_VARIANT a VARIANT, overwritten (a COleVariant is
  // cleared first). A typed pointer is written as its type is (a 64-bit long
  // gets the whole value); through a void* an integer is written at its
  // Windows size: short for VT_I2, 32 bits for VT_I4, VT_ERROR and VT_BOOL.
  // A handle without a pointer skips the call, as MFC does: nothing is
  // called and pvRet is left as it was.
  // Throws COleDispatchException* when the member raised an exception
  // (DISP_E_EXCEPTION), COleException* for any other failure: the call's
  // status, a result that does not convert or does not suit pvRet's type,
  // arguments that do not match their codes (DISP_E_BADPARAMCOUNT,
  // DISP_E_TYPEMISMATCH, DISP_E_BADVARTYPE).
  template <class Ret, class... Args>
  void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, Ret pvRet, const void* paramInfo,
                    const Args&... args) {
    const cbmfc_detail::InvokeArg list[] = {cbmfc_detail::invokeArg(args)...,
                                            {cbmfc_detail::InvokeArg::Null, 0, 0, nullptr}};
    invoke(id, flags, vtRet, cbmfc_detail::resultPlace(pvRet), static_cast<const BYTE*>(paramInfo), list,
           sizeof...(Args));
  }

  LPDISPATCH m_lpDispatch;
  BOOL m_bAutoRelease;

 private:
  void invoke(DISPID id, WORD flags, VARTYPE vtRet, const cbmfc_detail::ResultPlace& place, const BYTE* paramInfo,
              const cbmfc_detail::InvokeArg* args, std::size_t count);
};

// ---- COleVariant --------------------------------------------------------------
// A VARIANT that owns its value and clears it when destroyed. Failures of the
// underlying calls throw (CMemoryException* or COleException*).
class CB_MFC_API COleVariant : public tagVARIANT {
 public:
  COleVariant();
  COleVariant(const VARIANT& src);
  COleVariant(LPCVARIANT src);
  COleVariant(const COleVariant& src);
  COleVariant(LPCTSTR text);                  // VT_BSTR
  COleVariant(LPCTSTR text, VARTYPE vtSrc);   // vtSrc must be VT_BSTR
  COleVariant(const CString& text);           // VT_BSTR
  COleVariant(short value, VARTYPE vtSrc = VT_I2);  // VT_I2 or VT_BOOL
  // VT_I4, VT_ERROR (value is the code; the missing argument is
  // COleVariant((long)DISP_E_PARAMNOTFOUND, VT_ERROR)) or VT_BOOL.
  COleVariant(long value, VARTYPE vtSrc = VT_I4);
  COleVariant(int value, VARTYPE vtSrc = VT_I4);  // LONG is int here
  COleVariant(double value);                      // VT_R8
  ~COleVariant();

  COleVariant& operator=(const VARIANT& src);
  COleVariant& operator=(LPCVARIANT src);
  COleVariant& operator=(const COleVariant& src);
  COleVariant& operator=(LPCTSTR text);
  COleVariant& operator=(const CString& text);
  // Keeps VT_I4, VT_ERROR or VT_BOOL as it is; any other type becomes VT_I4.
  COleVariant& operator=(long value);
  COleVariant& operator=(int value);
  COleVariant& operator=(double value);

  // Same type and equal value (text compared exactly).
  bool operator==(const VARIANT& other) const;
  bool operator==(const COleVariant& other) const { return *this == static_cast<const VARIANT&>(other); }
  bool operator==(LPCVARIANT other) const { return *this == *other; }

  void Clear();
  // Converts in place, or from src into this.
  void ChangeType(VARTYPE vt, LPVARIANT src = nullptr);
  // Takes over src's value; src is left VT_EMPTY.
  void Attach(VARIANT& src);
  // Hands the value over; this is left VT_EMPTY.
  VARIANT Detach();

  operator LPVARIANT() { return this; }
  operator LPCVARIANT() const { return this; }
};

// ---- COleSafeArray ------------------------------------------------------------
// A VARIANT holding a SAFEARRAY of vtSrc elements (vt is VT_ARRAY | vtSrc),
// or nothing (VT_EMPTY). Failures throw (CMemoryException* or COleException*).
class CB_MFC_API COleSafeArray : public tagVARIANT {
 public:
  COleSafeArray();
  COleSafeArray(const COleSafeArray& src);
  COleSafeArray& operator=(const COleSafeArray& src);
  ~COleSafeArray();

  // A new array in place of any held before: dims dimensions of elements[i]
  // elements each, counted from 0 (or with the given bounds, leftmost first).
  // The elements start empty.
  void Create(VARTYPE vtSrc, DWORD dims, DWORD* elements);
  void Create(VARTYPE vtSrc, DWORD dims, SAFEARRAYBOUND* bounds);
  // Destroys the array and its elements; afterwards the object holds no array.
  void Clear();
  void Destroy();

  // 0 when no array is held.
  DWORD GetDim();
  DWORD GetElemSize();
  // dim from 1, leftmost first.
  void GetLBound(DWORD dim, long* lbound);
  void GetUBound(DWORD dim, long* ubound);
  // indices: one per dimension, leftmost first. value as for SafeArrayPutElement
  // (a BSTR itself for VT_BSTR elements) and SafeArrayGetElement.
  void PutElement(long* indices, void* value);
  void GetElement(long* indices, void* value);
  void AccessData(void** data);
  void UnaccessData();

  // Hands the array over as a VARIANT; this is left without one.
  VARIANT Detach();

  operator LPVARIANT() { return this; }
  operator LPCVARIANT() const { return this; }

  DWORD m_dwElementSize;
  DWORD m_dwDims;
};
