#pragma once
#include "AdAChar.h"
#include "accmd.h"
#include "acexport.h"
#include "adsdef.h"
#include "acutads.h"
#include "rxobject.h"

class CMDIFrameWnd;

class ACCORE_PORT AcRxEventReactor : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcRxEventReactor);
};

class ACCORE_PORT AcEditorReactor : public AcRxEventReactor {
 public:
  ACRX_DECLARE_MEMBERS(AcEditorReactor);
  virtual void unknownCommand(const ACHAR* /*cmdStr*/) {}
  virtual void commandWillStart(const ACHAR* /*cmdStr*/) {}
  virtual void commandEnded(const ACHAR* /*cmdStr*/) {}
  virtual void commandCancelled(const ACHAR* /*cmdStr*/) {}
  virtual void commandFailed(const ACHAR* /*cmdStr*/) {}
};

class ACCORE_PORT AcRxEvent : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcRxEvent);
  virtual void addReactor(AcRxEventReactor* reactor) = 0;
  virtual void removeReactor(AcRxEventReactor* reactor) = 0;
};

// The host's editor, found in the system registry under "AcEditor".
class ACCORE_PORT AcEditor : public AcRxEvent {
 public:
  ACRX_DECLARE_MEMBERS(AcEditor);
};
#define acedEditor (AcEditor::cast(acrxSysRegistry()->at(ACRX_EDITOR)))

// System variables: RTNORM, or RTERROR for an unknown name, a value of the
// wrong type or out of range, or a read-only variable.
ACCORE_PORT int acedGetVar(const ACHAR* name, resbuf* result);
ACCORE_PORT int acedSetVar(const ACHAR* name, const resbuf* value);

// Command-line input. Each returns RTNORM, RTNONE (empty answer where allowed),
// RTKWORD (a keyword; acedGetInput gives it), RTCAN (Esc or input ended).
ACCORE_PORT int acedInitGet(int flags, const ACHAR* keywords);
ACCORE_PORT int acedGetString(int allowSpaces, const ACHAR* prompt, ACHAR* result, size_t bufferLength);
ACCORE_PORT int acedGetInt(const ACHAR* prompt, int* result);
ACCORE_PORT int acedGetReal(const ACHAR* prompt, ads_real* result);
ACCORE_PORT int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufferLength);
ACCORE_PORT int acedGetInput(ACHAR* result, size_t bufferLength);
// acedInitGet flags
#define RSG_NONULL 0x0001
#define RSG_NOZERO 0x0002
#define RSG_NONEG 0x0004

// A full regeneration of the drawing.
ACCORE_PORT int ads_regen();
// Evaluates an expression when the command line is next idle.
ACCORE_PORT int ads_queueexpr(const ACHAR* expression);
#define acedQueueExpr ads_queueexpr
// Whether a customisation (menu) group of that name is loaded, in any case.
ACCORE_PORT bool acedIsMenuGroupLoaded(const ACHAR* groupName);
// The host's main window, the parent of dialogs and message boxes.
ACCORE_PORT CMDIFrameWnd* acedGetAcadFrame();

// The progress meter of the status bar: a label and a range, then positions
// within it, until the status bar is restored. 0, or -1 for an empty range
// (acedSetStatusBarProgressMeter) or no meter shown (…Pos).
ACCORE_PORT int acedSetStatusBarProgressMeter(const ACHAR* label, int minPos, int maxPos);
ACCORE_PORT int acedSetStatusBarProgressMeterPos(int pos);
ACCORE_PORT void acedRestoreStatusBar();
