#pragma once
#include "StdAfx.h"

// The module's command table, in registration order, and its handlers. Each
// handler is thin: it hands its work to the workflow or dialog that does it.
extern const AcRxCommandEntry kCommandTable[];
extern const size_t kCommandCount;

void CmdTest();
void CmdLoadMenu();
void CmdAbout();
void CmdSupport();
void CmdWebsite();
void CmdHelp();
void CmdWriteLinkedParametersToSource();
void CmdUpdateLinkedParameters();
void CmdImportParameters();
void CmdExportParameters();
void CmdLinkParameters();
