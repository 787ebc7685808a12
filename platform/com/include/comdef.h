// Compiler COM support: _com_error, the exception that carries a failed HRESULT.
#pragma once

#include <oleauto.h>

#include "comexport.h"

class CB_COM_API _com_error {
 public:
  _com_error(HRESULT hr) noexcept : m_hresult(hr), m_pszMsg(nullptr) {}
  _com_error(const _com_error& that) noexcept : m_hresult(that.m_hresult), m_pszMsg(nullptr) {}
  _com_error& operator=(const _com_error& that) noexcept;
  virtual ~_com_error() noexcept;

  HRESULT Error() const noexcept { return m_hresult; }
  // The code of an HRESULT 0x80040201..0x8004FFFF (HRESULT - 0x80040200); 0 otherwise.
  WORD WCode() const noexcept { return HRESULTToWCode(m_hresult); }
  // The system's text for the HRESULT without its trailing line break; when
  // the system has none, "IDispatch error #<WCode>" or "Unknown error 0x<HRESULT>".
  // Made on first use and kept as long as the error.
  const TCHAR* ErrorMessage() const noexcept;

  static WORD HRESULTToWCode(HRESULT hr) noexcept {
    const auto value = static_cast<DWORD>(hr);
    return value >= 0x80040200u && value <= 0x8004FFFFu ? static_cast<WORD>(value - 0x80040200u) : 0;
  }
  static HRESULT WCodeToHRESULT(WORD wCode) noexcept {
    return static_cast<HRESULT>(wCode >= 0xFE00 ? 0x8004FFFFu : 0x80040200u + wCode);
  }

 private:
  HRESULT m_hresult;
  mutable LPTSTR m_pszMsg;  // LocalAlloc'ed
};

// Throws _com_error(hr).
[[noreturn]] CB_COM_API void _com_issue_error(HRESULT hr);
