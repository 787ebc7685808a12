// AutoCAD's UI extension library: the host's dialog and control classes.
#pragma once

#include <afxwin.h>

#include "acuiexport.h"
#include "acuiButton.h"
#include "acuiDialog.h"
#include "adui.h"

// Initialises the library's resources; a module calls it from DllMain before
// it shows any of its dialogs.
ACUI_PORT void InitAcUiDLL();
