#pragma once
#include "StdAfx.h"

// Module-wide values set once and read by the rest of the module.
namespace Product {
inline constexpr const wchar_t* kName = L"Cellbridge";
inline constexpr const wchar_t* kVersion = L"2.79";
inline constexpr const wchar_t* kCommandGroup = L"CellBrg";
inline constexpr const wchar_t* kCompany = L"Norvale";

// Known after initialisation: "AutoCAD", "AutoCAD LT" or "Unknown CAD".
const CString& HostName();
// Known after initialisation: "ACADLT" or "ACAD".
const CString& PlatformCode();
}  // namespace Product
