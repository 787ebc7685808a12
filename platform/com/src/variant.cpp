// VARIANT lifetimes, copies and type conversions.
#include <oleauto.h>

#include <charconv>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

#include "automation.h"

namespace {

// src's value into out, which is overwritten without being cleared: a new
// string, a new reference, a copy of the array. By-reference forms copy the
// pointer.
HRESULT copyValue(VARIANT& out, const VARIANT& src) {
  // Starts as a bitwise copy, so scalars and pointers are already in place, and only the members
  // that own something are replaced below.
  VARIANT copy = src;
  if (!(src.vt & VT_BYREF)) {
    if (src.vt & VT_ARRAY) {
      if (src.parray) {
        const HRESULT hr = SafeArrayCopy(src.parray, &copy.parray);
        if (FAILED(hr)) return hr;
      }
    } else {
      switch (src.vt) {
        case VT_BSTR:
          if (src.bstrVal) {
            // The length is passed explicitly because a BSTR may hold embedded nulls, which a copy
            // up to the first terminator would cut off.
            copy.bstrVal = SysAllocStringLen(src.bstrVal, SysStringLen(src.bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
          }
          break;
        case VT_DISPATCH:
          // The pointer itself was copied above; the extra reference is what makes out a second
          // owner that must be cleared in its turn.
          if (src.pdispVal) src.pdispVal->AddRef();
          break;
        case VT_UNKNOWN:
          if (src.punkVal) src.punkVal->AddRef();
          break;
        default:
          break;
      }
    }
  }
  // Reached only after every allocation has succeeded, so a failed copy leaves out untouched.
  out = copy;
  return S_OK;
}

// The value a by-reference VARIANT points at, as a VARIANT that does not own it.
HRESULT dereference(const VARIANT& src, VARIANT& value) {
  VariantInit(&value);
  if (!src.byref) return E_INVALIDARG;
  const VARTYPE target = src.vt & ~VT_BYREF;
  if (target & VT_ARRAY) {
    // The array is borrowed: value carries the caller's own SAFEARRAY pointer and must be copied,
    // never cleared.
    value.vt = target;
    value.parray = *src.pparray;
    return S_OK;
  }
  switch (target) {
    case VT_VARIANT:
      // Only one level of indirection is followed. An inner VARIANT that is itself by reference is
      // refused, so callers get a plain value back.
      if (!cbcom::isVariantType(src.pvarVal->vt) || (src.pvarVal->vt & VT_BYREF)) return E_INVALIDARG;
      value = *src.pvarVal;
      return S_OK;
    case VT_I2: value.iVal = *src.piVal; break;
    case VT_I4: value.lVal = *src.plVal; break;
    case VT_R8: value.dblVal = *src.pdblVal; break;
    case VT_DATE: value.date = *src.pdate; break;
    case VT_BSTR: value.bstrVal = *src.pbstrVal; break;
    case VT_DISPATCH: value.pdispVal = *src.ppdispVal; break;
    case VT_UNKNOWN: value.punkVal = *src.ppunkVal; break;
    case VT_ERROR: value.scode = *src.pscode; break;
    case VT_BOOL: value.boolVal = *src.pboolVal; break;
    default: return DISP_E_BADVARTYPE;
  }
  // The type is set last, so an unsupported target returns with value still VT_EMPTY.
  value.vt = target;
  return S_OK;
}

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring_view trimmed(BSTR text) {
  // A null BSTR counts as an empty string, and SysStringLen gives 0 for it. The view points into
  // text and is valid only as long as that string is.
  std::wstring_view s(text ? text : L"", SysStringLen(text));
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool equalsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return true;
}

// A decimal number: sign, digits (thousands commas allowed), fraction, exponent.
HRESULT parseNumber(BSTR text, double& out) {
  const std::wstring_view s = trimmed(text);
  // Collects a plain ASCII form of the number for from_chars; every character added has been
  // checked first, so the narrowing casts lose nothing.
  std::string narrow;
  std::size_t i = 0;
  auto digitsInto = [&](bool allowCommas) {
    bool any = false;
    // A comma is accepted only after a digit and is dropped, so "1,234.5" becomes "1234.5" while
    // ",5" stops here. Group sizes are not checked: "1,2,3" reads as 123.
    while (i < s.size() && (isDigit(s[i]) || (allowCommas && any && s[i] == L','))) {
      if (s[i] != L',') narrow += static_cast<char>(s[i]);
      any = true;
      ++i;
    }
    return any;
  };
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) {
    // Only the minus is passed on, because from_chars does not accept a leading plus.
    if (s[i] == L'-') narrow += '-';
    ++i;
  }
  bool digits = digitsInto(true);
  if (i < s.size() && s[i] == L'.') {
    narrow += '.';
    ++i;
    // Digits on either side of the point are enough, so "5." and ".5" both pass and "." alone does
    // not. The call stands first so that the fraction is consumed even when there were whole
    // digits.
    digits = digitsInto(false) || digits;
  }
  if (!digits) return DISP_E_TYPEMISMATCH;
  if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
    narrow += 'e';
    ++i;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) narrow += static_cast<char>(s[i++]);
    if (!digitsInto(false)) return DISP_E_TYPEMISMATCH;
  }
  // Anything left over, as in "12abc", makes the whole text a mismatch rather than a number with a
  // tail.
  if (i != s.size()) return DISP_E_TYPEMISMATCH;
  const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), out);
  if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (ec != std::errc() || end != narrow.data() + narrow.size()) return DISP_E_TYPEMISMATCH;
  return S_OK;
}

// The common middle step for conversions between numbers, dates, booleans and text: coerce reads a
// double here and hands it to fromNumber. A true boolean gives -1, whatever non-zero value it
// holds.
HRESULT toNumber(const VARIANT& src, double& out) {
  switch (src.vt) {
    case VT_EMPTY: out = 0; return S_OK;
    case VT_I2: out = src.iVal; return S_OK;
    case VT_I4: out = src.lVal; return S_OK;
    case VT_R8: out = src.dblVal; return S_OK;
    case VT_DATE: out = src.date; return S_OK;
    case VT_BOOL: out = src.boolVal ? -1 : 0; return S_OK;
    case VT_BSTR: return parseNumber(src.bstrVal, out);
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Integers round half to even, as the Automation conversions do.
HRESULT fromNumber(double number, VARTYPE vt, VARIANT& out) {
  switch (vt) {
    case VT_I2:
    case VT_I4: {
      // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. Rounding comes before the
      // range check, so 32767.4 fits a VT_I2 and 32767.5 becomes 32768 and overflows.
      const double whole = std::nearbyint(number);
      const double low = vt == VT_I2 ? -32768.0 : -2147483648.0;
      const double high = vt == VT_I2 ? 32767.0 : 2147483647.0;
      // Written as a negated "inside the range" test so that NaN, which fails every comparison, is
      // refused too and never reaches the integer casts.
      if (!(whole >= low && whole <= high)) return DISP_E_OVERFLOW;
      if (vt == VT_I2)
        out.iVal = static_cast<SHORT>(whole);
      else
        out.lVal = static_cast<LONG>(whole);
      break;
    }
    case VT_R8: out.dblVal = number; break;
    case VT_DATE: out.date = number; break;
    case VT_BOOL: out.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: return DISP_E_TYPEMISMATCH;
  }
  out.vt = vt;
  return S_OK;
}

HRESULT toText(const VARIANT& src, USHORT flags, VARIANT& out) {
  std::wstring text;
  switch (src.vt) {
    case VT_EMPTY: break;
    case VT_I2: text = std::to_wstring(src.iVal); break;
    case VT_I4: text = std::to_wstring(src.lVal); break;
    case VT_R8: {
      wchar_t buffer[64];
      // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". Large values
      // turn to exponent form, such as "1E+20".
      std::swprintf(buffer, 64, L"%.15G", src.dblVal);
      text = buffer;
      break;
    }
    case VT_BOOL:
      if (flags & VARIANT_ALPHABOOL)
        text = src.boolVal ? L"True" : L"False";
      else
        text = src.boolVal ? L"-1" : L"0";
      break;
    default: return DISP_E_TYPEMISMATCH;  // dates are not formatted here
  }
  // VT_EMPTY arrives here with no text and yields an allocated string of length 0, not a null
  // pointer.
  out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!out.bstrVal) return E_OUTOFMEMORY;
  out.vt = VT_BSTR;
  return S_OK;
}

// Declared early because defaultValue and coerce call each other.
HRESULT coerce(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT& out);

// An object's value: its default member, read as a property.
HRESULT defaultValue(IUnknown* object, bool isDispatch, USHORT flags, VARTYPE vt, VARIANT& out) {
  IDispatch* dispatch = nullptr;
  if (isDispatch) {
    dispatch = static_cast<IDispatch*>(object);
    // Matches the reference QueryInterface gives on the other path, so the single Release below
    // serves both.
    dispatch->AddRef();
  } else if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
    return DISP_E_TYPEMISMATCH;
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                &none, &value, nullptr, nullptr);
  dispatch->Release();
  // VARIANT_NOVALUEPROP limits the lookup to one step: if the default member yields another
  // object, coerce reports a mismatch instead of recursing, perhaps without end.
  if (SUCCEEDED(hr)) hr = coerce(value, flags | VARIANT_NOVALUEPROP, vt, out);
  VariantClear(&value);
  return hr;
}

// src (not by reference) converted into out (VT_EMPTY on entry).
HRESULT coerce(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT& out) {
  // Same type means a real copy, since the caller clears src afterwards. An object asked for as
  // its own type is not queried for a default value.
  if (src.vt == vt) return copyValue(out, src);
  // out is already empty, so there is nothing to write. This stands before the checks below, so
  // even arrays and VT_NULL convert to VT_EMPTY.
  if (vt == VT_EMPTY) return S_OK;
  if ((src.vt & VT_ARRAY) || (vt & VT_ARRAY) || src.vt == VT_NULL || vt == VT_NULL || vt == VT_ERROR)
    return DISP_E_TYPEMISMATCH;

  const bool toObject = vt == VT_DISPATCH || vt == VT_UNKNOWN;
  if (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) {
    IUnknown* object = src.vt == VT_DISPATCH ? src.pdispVal : src.punkVal;
    if (!toObject) {
      // A null object has no default member to read, and the flag lets a caller forbid the lookup.
      if (!object || (flags & VARIANT_NOVALUEPROP)) return DISP_E_TYPEMISMATCH;
      return defaultValue(object, src.vt == VT_DISPATCH, flags, vt, out);
    }
    void* asked = nullptr;
    // A null object pointer converts to a null pointer of the other type. Otherwise the reference
    // from QueryInterface passes to out.
    if (object) {
      const HRESULT hr = object->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &asked);
      if (FAILED(hr)) return hr;
    }
    out.vt = vt;
    if (vt == VT_DISPATCH)
      out.pdispVal = static_cast<IDispatch*>(asked);
    else
      out.punkVal = static_cast<IUnknown*>(asked);
    return S_OK;
  }
  if (toObject) {
    // Of the non-object types only VT_EMPTY becomes an object, namely a null pointer; numbers and
    // text have no object form.
    if (src.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out.vt = vt;
    out.punkVal = nullptr;
    return S_OK;
  }
  if (src.vt == VT_ERROR) {
    // An error code converts to nothing but VT_I4, which carries the SCODE's bits unchanged.
    if (vt != VT_I4) return DISP_E_TYPEMISMATCH;
    out.vt = VT_I4;
    out.lVal = src.scode;
    return S_OK;
  }

  if (vt == VT_BSTR) return toText(src, flags, out);
  if (src.vt == VT_BSTR && vt == VT_DATE) {
    DATE date;
    const HRESULT hr = VarDateFromStr(src.bstrVal ? src.bstrVal : L"", LOCALE_USER_DEFAULT, 0, &date);
    if (FAILED(hr)) return hr;
    out.vt = VT_DATE;
    out.date = date;
    return S_OK;
  }
  if (src.vt == VT_BSTR && vt == VT_BOOL) {
    const std::wstring_view word = trimmed(src.bstrVal);
    // Only the two words are handled here, in any case and with blanks around them. Other text
    // goes on as a number, so "0" is false, "2" is true and "yes" is a mismatch.
    if (equalsNoCase(word, L"true") || equalsNoCase(word, L"false")) {
      out.vt = VT_BOOL;
      out.boolVal = equalsNoCase(word, L"true") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  double number;
  const HRESULT hr = toNumber(src, number);
  if (FAILED(hr)) return hr;
  return fromNumber(number, vt, out);
}

// Copies value into dest; dest's old content is cleared only once the copy succeeded.
HRESULT replaceWithCopy(VARIANTARG* dest, const VARIANTARG& value) {
  VARIANT copy;
  // The copy comes first because value may belong to what dest holds, and clearing dest could free
  // it.
  HRESULT hr = copyValue(copy, value);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

}  // namespace

// Sets the type and reserved fields only; the value itself stays indeterminate. The old content is
// not released, so this is for fresh storage, not for a VARIANT that owns something.
void WINAPI VariantInit(VARIANTARG* v) {
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
}

HRESULT WINAPI VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  if (!cbcom::isVariantType(v->vt)) return DISP_E_BADVARTYPE;
  const VARIANT old = *v;
  // The array goes first because this is the one step that can fail, for instance on a locked
  // array; v then still holds it. By-reference forms own nothing and are only marked empty.
  if (!(old.vt & VT_BYREF) && (old.vt & VT_ARRAY) && old.parray) {
    const HRESULT hr = SafeArrayDestroy(old.parray);
    if (FAILED(hr)) return hr;
  }
  // Emptied before anything is released, so a destructor that looks back
  // finds no dangling value.
  v->vt = VT_EMPTY;
  if (old.vt == VT_BSTR)
    SysFreeString(old.bstrVal);
  else if (old.vt == VT_DISPATCH && old.pdispVal)
    old.pdispVal->Release();
  else if (old.vt == VT_UNKNOWN && old.punkVal)
    old.punkVal->Release();
  return S_OK;
}

HRESULT WINAPI VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Copying onto itself would only replace the content with an equal copy.
  if (dest == src) return S_OK;
  if (!cbcom::isVariantType(src->vt)) return DISP_E_BADVARTYPE;
  return replaceWithCopy(dest, *src);
}

HRESULT WINAPI VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  if (!cbcom::isVariantType(src->vt)) return DISP_E_BADVARTYPE;
  // Borrows what src points at, so it is never cleared here; replaceWithCopy makes the copy that
  // dest will own.
  VARIANT value;
  const HRESULT hr = dereference(*src, value);
  if (FAILED(hr)) return hr;
  return replaceWithCopy(dest, value);
}

// Works in two steps on local VARIANTs: an owned, dereferenced copy of src, then its converted
// form. dest may therefore be src itself, and it keeps its content if the conversion fails.
HRESULT WINAPI VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (!cbcom::isVariantType(src->vt) || !cbcom::isVariantType(vt) || (vt & VT_BYREF))
    return DISP_E_BADVARTYPE;
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = VariantCopyInd(&value, src);
  if (FAILED(hr)) return hr;
  VARIANT converted;
  VariantInit(&converted);
  hr = coerce(value, flags, vt, converted);
  VariantClear(&value);
  // If dest can't be cleared, hr turns to a failure and the converted value is released below
  // instead of being stored.
  if (SUCCEEDED(hr)) hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&converted);
    return hr;
  }
  *dest = converted;
  return S_OK;
}
