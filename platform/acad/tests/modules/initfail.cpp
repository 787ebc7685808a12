// A module whose initialisation fails.
#include "acrxEntryPoint.h"

// An entry point that answers kInitAppMsg with kRetError and any other message with kRetOK.
HINSTANCE _hdllInstance = nullptr;

ACRX_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void*) {
  return msg == AcRx::kInitAppMsg ? AcRx::kRetError : AcRx::kRetOK;
}
ACRX_EXPORT int acrxGetApiVersion() { return ACRX_API_VERSION; }
