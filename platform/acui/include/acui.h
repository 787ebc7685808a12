// AutoCAD's UI extension library.
#pragma once

#include <afxwin.h>

// Initialises the library's resources; a module calls it from DllMain before
// it shows any of its dialogs.
void InitAcUiDLL();
