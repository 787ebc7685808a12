/*
 * Reads and writes the module's integer settings in the user's registry. SetRegistryKey must come
 * first, since an empty company name makes reads and writes give up before touching the registry.
 * Each access then walks from the root through the company to the product key, and closes whatever
 * it opened.
 */
#include "app/Registry.h"

#include "app/Product.h"

namespace {
HKEY g_rootKey = nullptr;
CString g_company;
constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;
}  // namespace

void CRegistry::SetRegistryKey(LPCTSTR company) {
  g_company = company ? company : L"";
  g_rootKey = HKEY_CURRENT_USER;
}

HKEY CRegistry::GetProductKey() {
  HKEY softwareKey = nullptr;
  // This level is only opened, not created; the company and product keys below it are created when
  // absent.
  if (RegOpenKeyEx(g_rootKey, L"software", 0, kAccess, &softwareKey) != ERROR_SUCCESS) return nullptr;
  HKEY companyKey = nullptr;
  DWORD disposition = 0;
  const LSTATUS opened = RegCreateKeyEx(softwareKey, g_company, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                                        nullptr, &companyKey, &disposition);
  RegCloseKey(softwareKey);
  if (opened != ERROR_SUCCESS) return nullptr;
  if (!*Product::kName) return companyKey;
  HKEY productKey = nullptr;
  if (RegCreateKeyEx(companyKey, Product::kName, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr, &productKey,
                     &disposition) != ERROR_SUCCESS)
    productKey = nullptr;
  RegCloseKey(companyKey);
  return productKey;
}

int CRegistry::GetProfileInt(LPCTSTR valueName, int defaultValue) {
  if (g_company.IsEmpty()) return defaultValue;
  HKEY key = GetProductKey();
  if (!key) return defaultValue;
  // The type is not looked at: any value of up to four bytes is taken as the number.
  DWORD value = 0;
  // A stored value longer than these four bytes makes the query fail, so the default is returned.
  DWORD size = sizeof value;
  const LSTATUS read = RegQueryValueEx(key, valueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? static_cast<int>(value) : defaultValue;
}

BOOL CRegistry::WriteProfileInt(LPCTSTR valueName, int value) {
  if (g_company.IsEmpty()) return FALSE;
  HKEY key = GetProductKey();
  if (!key) return FALSE;
  // Negative numbers survive the trip: -1 is stored as 0xFFFFFFFF and cast back to -1 on reading.
  const DWORD data = static_cast<DWORD>(value);
  const LSTATUS written =
      RegSetValueEx(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}
