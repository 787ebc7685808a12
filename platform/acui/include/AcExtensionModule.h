// A module's MFC extension state and the switch to its own resources.
// Everything here is inline and compiled into each module: every module has
// its own extension state, named by AC_IMPLEMENT_EXTENSION_MODULE.
#pragma once

#include <afxwin.h>

// Wraps the module's AFX_EXTENSION_MODULE: AttachInstance from DllMain's
// DLL_PROCESS_ATTACH, DetachInstance from DLL_PROCESS_DETACH.
class CAcExtensionModule {
 public:
  explicit CAcExtensionModule(AFX_EXTENSION_MODULE& dllData) : m_dllData(dllData) {}

  BOOL Attached() const { return m_bAttached; }
  // The resource handle current when the module attached.
  HINSTANCE DefaultResourceInstance() const { return m_hDefaultResource; }
  // The module's own resources: its instance, or the resource module given.
  HINSTANCE ModuleResourceInstance() const { return m_hModuleResource; }

  // Initialises the extension module and links it into MFC's resource chain.
  BOOL AttachInstance(HINSTANCE hExtInst, HINSTANCE hResInst = nullptr) {
    if (m_bAttached) return FALSE;
    m_bAttached = AfxInitExtensionModule(m_dllData, hExtInst);
    if (m_bAttached) {
      m_hDefaultResource = AfxGetResourceHandle();
      m_hModuleResource = hResInst ? hResInst : hExtInst;
      new CDynLinkLibrary(m_dllData);  // owned by the chain; AfxTermExtensionModule deletes it
    }
    return m_bAttached;
  }
  void DetachInstance() {
    if (!m_bAttached) return;
    AfxTermExtensionModule(m_dllData);
    m_bAttached = FALSE;
  }

 private:
  AFX_EXTENSION_MODULE& m_dllData;
  BOOL m_bAttached = FALSE;
  HINSTANCE m_hDefaultResource = nullptr;
  HINSTANCE m_hModuleResource = nullptr;
};

// For its lifetime, MFC loads resources (dialog templates, bitmaps, strings)
// from the module's own resources, or from the instance given; the resource
// handle it found is restored when it goes, however the scope is left.
class CAcModuleResourceOverride {
 public:
  CAcModuleResourceOverride() : CAcModuleResourceOverride(nullptr) {}
  explicit CAcModuleResourceOverride(HINSTANCE hInst) : m_previousResourceInstance(AfxGetResourceHandle()) {
    AfxSetResourceHandle(hInst ? hInst : m_extensionModule.ModuleResourceInstance());
  }
  ~CAcModuleResourceOverride() { AfxSetResourceHandle(m_previousResourceInstance); }

  CAcModuleResourceOverride(const CAcModuleResourceOverride&) = delete;
  CAcModuleResourceOverride& operator=(const CAcModuleResourceOverride&) = delete;

 private:
  // The module's extension state, defined by AC_IMPLEMENT_EXTENSION_MODULE.
  static CAcExtensionModule& m_extensionModule;
  HINSTANCE m_previousResourceInstance;
};

// In one source of the module: its AFX_EXTENSION_MODULE `name`, the wrapper
// `name##Module` that DllMain attaches, and the state the overrides use.
#define AC_DECLARE_EXTENSION_MODULE(name) \
  extern AFX_EXTENSION_MODULE name;       \
  extern CAcExtensionModule name##Module;
#define AC_IMPLEMENT_EXTENSION_MODULE(name)     \
  AFX_EXTENSION_MODULE name;                    \
  CAcExtensionModule name##Module(name);        \
  CAcExtensionModule& CAcModuleResourceOverride::m_extensionModule = name##Module;
