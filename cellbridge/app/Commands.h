#pragma once
#include "StdAfx.h"

// One command of the module's table, in the fields the host's command stack takes.
struct CCommandEntry {
  const ACHAR* groupName;
  const ACHAR* globalName;
  const ACHAR* localName;
  Adesk::Int32 commandFlags;
  AcRxFunctionPtr function;
  AcEdUIContext* uiContext;
  UINT localNameId;  // resource id of a localised name; 0 uses localName as written
};

// The module's command table, in registration order, and its handlers. Each
// handler is thin: it hands its work to the workflow or dialog that does it.
extern const CCommandEntry kCommandTable[];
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
