// GUIDs: interface and class identifiers, compared by value.
#pragma once

#include <windows.h>

#include <cstring>

#include "comexport.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
// The parts add up to 4 + 2 + 2 + 8 = 16 bytes, so no padding can creep into the bytewise
// comparison below.
static_assert(sizeof(GUID) == 16);

// Aliases of one type: the compiler accepts a CLSID where an IID is meant, and the operators below
// serve both.
typedef GUID IID;
typedef GUID CLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

// Tells only equal from unequal; memcmp's sign is dropped, so this gives no ordering.
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

// All zero: "no interface" in IDispatch::Invoke, "no class".
extern CB_COM_API const GUID GUID_NULL;
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL
