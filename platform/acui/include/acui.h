// AutoCAD's UI extension library.
#pragma once

#include <afxwin.h>

#include "acuiexport.h"

// Initialises the library's resources; a module calls it from DllMain before
// it shows any of its dialogs.
ACUI_PORT void InitAcUiDLL();
