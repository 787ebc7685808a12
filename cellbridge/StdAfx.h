#pragma once
// Common includes of the module: MFC first, then the host's interfaces.
#include <afxwin.h>
#include <afxtempl.h>
#include <afxcoll.h>

#include "arxHeaders.h"
