// IUnknown: reference counting and interface discovery of every COM object.
#pragma once

#include <windows.h>

#include "comexport.h"
#include "guiddef.h"

#define STDMETHODCALLTYPE

// {00000000-0000-0000-C000-000000000046}
extern CB_COM_API const IID IID_IUnknown;

// An object lives as long as references are held on it: AddRef adds one,
// Release drops one and destroys the object with the last. Both return the
// new count, for diagnostics only. QueryInterface hands out the object under
// another interface with a reference added, or E_NOINTERFACE and NULL.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;
