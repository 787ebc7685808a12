#pragma once
#include "StdAfx.h"

// The user's settings that outlive the host: 32-bit values under
// HKEY_CURRENT_USER\software\<company>\<product>. The key is opened and closed
// again for every value, so another process's change is seen at once, and
// every failure of the registry is silent: a read gives the default, a write
// is lost.
class CRegistry {
 public:
  // Roots the store at HKEY_CURRENT_USER under the company's key; until then
  // reads give their defaults and writes fail.
  static void SetRegistryKey(LPCTSTR company);
  // The product's key, created if need be and open for reading and writing
  // (the caller closes it), or NULL.
  static HKEY GetProductKey();
  // The value's four bytes, or defaultValue when they cannot be read.
  static int GetProfileInt(LPCTSTR valueName, int defaultValue);
  // Stores the value as a REG_DWORD; whether that succeeded.
  static BOOL WriteProfileInt(LPCTSTR valueName, int value);
};

// A stored setting: the name it is stored under and what a reader takes when it is absent.
struct CRegistryValue {
  LPCTSTR name;
  int defaultValue;
};

// The settings, named as they are stored (the import's link switch is spelt "RPM").
namespace RegistryValues {
// Absent until the menu has been placed once, then 0.
inline constexpr LPCTSTR kActiveMenu = L"ActiveMenu";
inline constexpr CRegistryValue kExportPRMName{L"ExportPRMName", 1};
inline constexpr CRegistryValue kExportPRMExpr{L"ExportPRMExpr", 1};
inline constexpr CRegistryValue kExportPRMValue{L"ExportPRMValue", 1};
inline constexpr CRegistryValue kExportPRMDescription{L"ExportPRMDescription", 0};
inline constexpr CRegistryValue kExportPRMHeader{L"ExportPRMHeader", 0};
// 0: a new table of the drawing; 1: the active worksheet.
inline constexpr CRegistryValue kExportDestination{L"ExportDestination", 0};
inline constexpr CRegistryValue kExportLinkToCells{L"ExportLinkToCells", 0};
inline constexpr CRegistryValue kImportPRMExpr{L"ImportPRMExpr", 1};
inline constexpr CRegistryValue kImportPRMDescription{L"ImportPRMDescription", 0};
inline constexpr CRegistryValue kImportRPMLinkToCells{L"ImportRPMLinkToCells", 0};
inline constexpr CRegistryValue kImportCreateIfDoesNotExist{L"ImportCreateIfDoesNotExist", 0};
}  // namespace RegistryValues
