// The host's MFC objects: the document of the drawing the user works in.
#pragma once

#include <afxwin.h>

#include "acuiexport.h"

// The MFC document of the current drawing: its path name is the drawing's
// full file path, empty while the drawing has never been saved; its title is
// the drawing's name. NULL without a current drawing. The host owns it.
ACUI_PORT CDocument* acedGetAcadDoc();
