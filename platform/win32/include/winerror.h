// HRESULT codes and their tests (winerror.h). windows.h includes this after
// its base types.
#pragma once

#include <windows.h>

// Status values carry success or failure in their sign, so one signed comparison tests them, and
// the macros below build values and take them apart. The cast matters: an unsigned 0x80004005
// would otherwise compare as non-negative.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// An HRESULT is severity (bit 31), facility (bits 16-26) and code (bits 0-15).
#define SEVERITY_SUCCESS 0
#define SEVERITY_ERROR 1
#define FACILITY_NULL 0
#define FACILITY_DISPATCH 2
#define FACILITY_ITF 4
#define FACILITY_WIN32 7
// The parts are ORed in unmasked, so a code above 0xFFFF would spill into the facility bits.
// MAKE_HRESULT(1, 7, 87) gives 0x80070057, the value of E_INVALIDARG.
#define MAKE_HRESULT(sev, fac, code) \
  ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) | ((unsigned long)(code))))
#define HRESULT_CODE(hr) ((hr) & 0xFFFF)
#define SCODE_CODE(sc) ((sc) & 0xFFFF)
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1FFF)
// The mask drops the copies of the sign bit that shifting a negative value right brings in,
// leaving 1 rather than -1.
#define HRESULT_SEVERITY(hr) (((hr) >> 31) & 0x1)
// A Win32 error code as an HRESULT of FACILITY_WIN32; 0 stays S_OK.
#define HRESULT_FROM_WIN32(x)                                            \
  ((HRESULT)(x) <= 0 ? ((HRESULT)(x))                                    \
                     : ((HRESULT)(((x) & 0x0000FFFF) | (FACILITY_WIN32 << 16) | 0x80000000)))

#define S_OK ((HRESULT)0L)
// Also non-negative, so SUCCEEDED accepts it; only a comparison with S_OK tells the two apart.
#define S_FALSE ((HRESULT)1L)
#define NOERROR 0

#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
// Facility 7 with code 14, which is what HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY) yields.
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)

#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define MK_E_UNAVAILABLE ((HRESULT)0x800401E3L)
#define RPC_E_DISCONNECTED ((HRESULT)0x80010108L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)

// The codes from here on carry facility 2, FACILITY_DISPATCH.
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000DL)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000FL)
