// A shared library that is no application module: it has no acrxEntryPoint.
#include "acrxEntryPoint.h"

HINSTANCE _hdllInstance = nullptr;

ACRX_EXPORT int acrxGetApiVersion() { return ACRX_API_VERSION; }
