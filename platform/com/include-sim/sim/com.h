// Host-side configuration and observation of the COM and OLE Automation
// stand-in. Not Windows API: the host program, the applications it offers
// and the tests call these.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "unknwn.h"

namespace sim::com {

// The locale that LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT stand for:
// English (United States) 0x0409, month first, until changed; English (United
// Kingdom) 0x0809 puts the day first. Returns false, changing nothing, for a
// locale the stand-in does not know.
CB_COM_API bool setUserDefaultLocale(LCID lcid);
CB_COM_API LCID userDefaultLocale();
CB_COM_API void resetUserDefaultLocale();

// ---- classes and running objects -------------------------------------------
// Makes a new object and hands it out as iid: S_OK with *object holding one
// reference, or a failure with *object NULL. CoCreateInstance calls it.
using ClassFactory = std::function<HRESULT(REFIID iid, void** object)>;

// CLSIDFromProgID finds clsid under progId (any case), CoCreateInstance
// creates through create. Registering a class id or ProgID again replaces
// the earlier registration.
CB_COM_API void registerClass(std::wstring progId, const CLSID& clsid, ClassFactory create);
CB_COM_API void unregisterClass(const CLSID& clsid);

// The running object of a class, as an application registers itself when
// the user starts it: GetActiveObject hands it out. The table holds one
// reference; registering again releases the earlier object, revoking
// releases the object (nothing for a class without one).
CB_COM_API void registerActiveObject(const CLSID& clsid, IUnknown* object);
CB_COM_API void revokeActiveObject(const CLSID& clsid);

// Unregisters every class and revokes every running object.
CB_COM_API void resetRegistry();

// ---- observation ------------------------------------------------------------
// Objects built on sim::com::Unknown (sim/dispatch.h) that are alive.
CB_COM_API long liveObjects();
// BSTRs allocated and not yet freed.
CB_COM_API long liveStrings();

}  // namespace sim::com
