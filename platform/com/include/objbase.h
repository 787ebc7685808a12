// COM's class services (ole32): a class id from its ProgID and creating an
// object of a registered class. COM counts as initialised on every thread
// here; the host registers the classes.
#pragma once

#include <windows.h>

#include "comexport.h"
#include "unknwn.h"
#include "wtypes.h"

enum CLSCTX {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10,
};
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

// The class id registered under progId, compared ignoring case.
// CO_E_CLASSSTRING for a ProgID nobody registered, E_INVALIDARG for NULL.
WINOLEAPI CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);

// A new object of the class, asked for riid, from the class's factory. Any
// server context is served the same way. REGDB_E_CLASSNOTREG for an unknown
// class, CLASS_E_NOAGGREGATION with an outer object (nothing here
// aggregates), E_POINTER without ppv; otherwise the factory's result. *ppv is
// NULL on every failure.
WINOLEAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID riid, LPVOID* ppv);
