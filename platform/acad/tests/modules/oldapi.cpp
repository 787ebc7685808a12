// A module built for an older release (24.x).
#include "acrxEntryPoint.h"

HINSTANCE _hdllInstance = nullptr;

ACRX_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode, void*) { return AcRx::kRetOK; }
ACRX_EXPORT int acrxGetApiVersion() { return 0x00180000; }
