#pragma once
#include "StdAfx.h"

// Module-wide values set once and read by the rest of the module.
namespace Product {
inline constexpr const wchar_t* kName = L"Cellbridge";
inline constexpr const wchar_t* kVersion = L"2.79";
inline constexpr const wchar_t* kCommandGroup = L"CellBrg";
inline constexpr const wchar_t* kCompany = L"Norvale";

// The maker's web site and support mailbox, settings of the build.
#if !defined(CELLBRIDGE_WEBSITE) || !defined(CELLBRIDGE_SUPPORT_MAIL)
#error "The build defines CELLBRIDGE_WEBSITE and CELLBRIDGE_SUPPORT_MAIL"
#endif
#define CB_WIDEN_(text) L##text
#define CB_WIDEN(text) CB_WIDEN_(text)
inline constexpr const wchar_t* kWebsite = CB_WIDEN(CELLBRIDGE_WEBSITE);
inline constexpr const wchar_t* kSupportMail = CB_WIDEN(CELLBRIDGE_SUPPORT_MAIL);
#undef CB_WIDEN
#undef CB_WIDEN_

// Known after initialisation: "AutoCAD", "AutoCAD LT" or "Unknown CAD".
const CString& HostName();
// Known after initialisation: "ACADLT" or "ACAD".
const CString& PlatformCode();
}  // namespace Product
