// Host-side configuration of the COM and OLE Automation stand-in. Not Windows
// API: the host program and the tests call these.
#pragma once

#include <windows.h>

namespace sim::com {

// The locale that LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT stand for:
// English (United States) 0x0409, month first, until changed; English (United
// Kingdom) 0x0809 puts the day first. Returns false, changing nothing, for a
// locale the stand-in does not know.
bool setUserDefaultLocale(LCID lcid);
LCID userDefaultLocale();
void resetUserDefaultLocale();

}  // namespace sim::com
