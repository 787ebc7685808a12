#pragma once
#include "AdAChar.h"
#include "acadstrc.h"
#include "acexport.h"
#include "adesk.h"
#include "rxobject.h"

#include <windows.h>

typedef void (*AcRxFunctionPtr)();
class AcEdUIContext;

// Command flags.
#define ACRX_CMD_MODAL 0x00000000
#define ACRX_CMD_TRANSPARENT 0x00000001
#define ACRX_CMD_USEPICKSET 0x00000002
#define ACRX_CMD_REDRAW 0x00000004
#define ACRX_CMD_NOPERSPECTIVE 0x00000008
#define ACRX_CMD_NOMULTIPLE 0x00000010
#define ACRX_CMD_NOTILEMODE 0x00000020
#define ACRX_CMD_NOPAPERSPACE 0x00000040
#define ACRX_CMD_SESSION 0x00200000

class ACCORE_PORT AcEdCommand : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcEdCommand);
  virtual AcRxFunctionPtr functionAddr() const = 0;
  virtual const ACHAR* globalName() const = 0;
  virtual const ACHAR* localName() const = 0;
  virtual const ACHAR* groupName() const = 0;
  virtual Adesk::Int32 commandFlags() const = 0;
  virtual int functionCode() const = 0;
  virtual AcEdUIContext* UIContext() const = 0;
};

class ACCORE_PORT AcEdCommandIterator : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcEdCommandIterator);
  virtual bool done() const = 0;
  virtual bool next() = 0;
  virtual const AcEdCommand* command() const = 0;
  virtual const ACHAR* commandGroup() const = 0;
};

// Commands by group, in the order they were added. Names are looked up without
// regard to case; "_" before a name asks for the global name, "." for the
// built-in definition.
class ACCORE_PORT AcEdCommandStack : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcEdCommandStack);
  // eDuplicateKey when either name is already a command; eInvalidInput for an empty or malformed name.
  virtual Acad::ErrorStatus addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                                       Adesk::Int32 commandFlags, AcRxFunctionPtr function,
                                       AcEdUIContext* uiContext = nullptr, int functionCode = -1,
                                       HINSTANCE resourceHandle = nullptr, AcEdCommand** commandOut = nullptr) = 0;
  // eKeyNotFound when the group holds no such command.
  virtual Acad::ErrorStatus removeCmd(const ACHAR* groupName, const ACHAR* globalName) = 0;
  virtual Acad::ErrorStatus removeGroup(const ACHAR* groupName) = 0;
  virtual AcEdCommand* lookupCmd(const ACHAR* name, bool globalFlag, bool allGroups = false) = 0;
  virtual AcEdCommand* lookupGlobalCmd(const ACHAR* name) = 0;
  virtual AcEdCommand* lookupLocalCmd(const ACHAR* name) = 0;
  // The caller deletes the iterator.
  virtual AcEdCommandIterator* iterator() = 0;
};

ACCORE_PORT AcEdCommandStack* acedRegCmdsPtr();
#define acedRegCmds (acedRegCmdsPtr())
