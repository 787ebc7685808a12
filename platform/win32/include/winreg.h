// advapi32's registry functions (winreg.h), for a wide (UNICODE) build.
// windows.h includes this.
//
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are offered; HKEY_LOCAL_MACHINE
// reads as for a user without administrator rights: opening or creating a key
// under it for writing is refused with ERROR_ACCESS_DENIED. Each predefined
// key holds its software key ("Software", "SOFTWARE"), which cannot be deleted.
// Key and value names compare without regard to case and keep the case they
// were created with.
#pragma once

#include <windows.h>

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;
typedef LONG LSTATUS;

#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))

// ---- access rights ------------------------------------------------------------
#define DELETE 0x00010000u
#define READ_CONTROL 0x00020000u
#define SYNCHRONIZE 0x00100000u
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_READ ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & ~SYNCHRONIZE)
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & ~SYNCHRONIZE)
#define KEY_EXECUTE (KEY_READ & ~SYNCHRONIZE)
#define KEY_ALL_ACCESS                                                                                       \
  ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | \
    KEY_NOTIFY | KEY_CREATE_LINK) &                                                                          \
   ~SYNCHRONIZE)

// ---- value types ----------------------------------------------------------------
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u
#define REG_QWORD_LITTLE_ENDIAN 11u

// ---- key options and dispositions ----------------------------------------------
#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

// Every function returns ERROR_SUCCESS or a system error code, and leaves the
// last error alone. Common failures: ERROR_INVALID_HANDLE for a key that is not
// open, ERROR_KEY_DELETED for a key deleted since it was opened,
// ERROR_ACCESS_DENIED for a right the key was not opened with, and, when the
// store cannot be read or written, ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND,
// ERROR_DISK_FULL, ERROR_CANTREAD or ERROR_CANTWRITE (nothing stored changes).

// Opens subKey of key (NULL or "" opens key itself again) with the rights asked;
// ERROR_FILE_NOT_FOUND when there is no such key. options must be 0.
WINADVAPI LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);

// Opens subKey of key, creating it and any missing key above it (which needs
// KEY_CREATE_SUB_KEY on key). disposition, when given, receives
// REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. options must be
// REG_OPTION_NON_VOLATILE; the class and the security attributes are not kept.
WINADVAPI LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                         REGSAM desired, const LPSECURITY_ATTRIBUTES security, PHKEY result,
                                         LPDWORD disposition);

// Reads a value (NULL or "" names the key's default value); needs
// KEY_QUERY_VALUE. type, when given, receives its type. With data NULL, size
// (when given) receives the size of the value's data. Otherwise *size is the
// buffer's size: the data is copied and *size becomes its size, or, when it
// does not fit, nothing is copied, *size becomes the size needed and the result
// is ERROR_MORE_DATA. Data given without a size is ERROR_INVALID_PARAMETER.
// String data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) is WCHARs, as it was set.
WINADVAPI LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                          LPDWORD size);

// Sets a value's type and data; needs KEY_SET_VALUE. String data must be whole
// WCHARs of valid characters. Value names of more than 16,383 characters or
// with line breaks are ERROR_INVALID_PARAMETER.
WINADVAPI LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                        DWORD size);

// Closes a key opened or created; closing a predefined key does nothing.
WINADVAPI LSTATUS WINAPI RegCloseKey(HKEY key);

// Deletes subKey of key ("" deletes key itself); a key that has subkeys is
// refused with ERROR_ACCESS_DENIED. Keys still open on it then answer
// ERROR_KEY_DELETED.
WINADVAPI LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// Deletes a value; needs KEY_SET_VALUE. ERROR_FILE_NOT_FOUND when absent.
WINADVAPI LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName);

inline LSTATUS RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
  return RegOpenKeyExW(key, subKey, options, desired, result);
}
inline LSTATUS RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                              REGSAM desired, const LPSECURITY_ATTRIBUTES security, PHKEY result,
                              LPDWORD disposition) {
  return RegCreateKeyExW(key, subKey, reserved, keyClass, options, desired, security, result, disposition);
}
inline LSTATUS RegQueryValueEx(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                               LPDWORD size) {
  return RegQueryValueExW(key, valueName, reserved, type, data, size);
}
inline LSTATUS RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                             DWORD size) {
  return RegSetValueExW(key, valueName, reserved, type, data, size);
}
inline LSTATUS RegDeleteKey(HKEY key, LPCWSTR subKey) { return RegDeleteKeyW(key, subKey); }
inline LSTATUS RegDeleteValue(HKEY key, LPCWSTR valueName) { return RegDeleteValueW(key, valueName); }
