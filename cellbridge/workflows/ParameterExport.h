#pragma once
#include "StdAfx.h"

// The export command: the export options dialog, then the chosen parameters
// written into a new table of the drawing or into the active worksheet, and
// the closing message whatever the export did. Nothing happens when the
// dialog is cancelled or no parameter was ticked.
void RunExportParameters();
