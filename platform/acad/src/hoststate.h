// What the host-side sources of this library tell each other: editor
// notifications, the cancelled mark of a running command, and the resets that
// resetHost runs. Not part of any interface.
#pragma once

#include <string>

#include "AdAChar.h"

class AcRxObject;
namespace sim::acad {
class InputSource;
}

namespace sim::acad::detail {

// editor.cpp; the system registry holds it under "AcEditor" from the start.
AcRxObject* editorObject();
void notifyUnknownCommand(const ACHAR* typed);
void notifyCommandWillStart(const ACHAR* globalName);
void notifyCommandEnded(const ACHAR* globalName);
void notifyCommandCancelled(const ACHAR* globalName);
void notifyCommandFailed(const ACHAR* globalName);
void resetEditor();

// commands.cpp: a prompt of the running command was cancelled.
void markCommandCancelled();
void resetCommands();

// input.cpp: the source of prompts' answers, swapped for a nested command's.
InputSource* swapInputSource(InputSource* source);

// cmdline.cpp, input.cpp, sysvars.cpp, docman.cpp
void resetCommandLine();
void resetInput();
void resetSysVars();
void resetDocuments();
// editorinput.cpp: what drags and redraws were asked to show.
void resetEditorInput();
void resetStatusBar();

// menus.cpp: the loaded groups and the bar back to the host's own.
void resetMenus();

// hostapp.cpp
const std::wstring& programName();

// Case-insensitive comparison of names (commands, variables, modules).
bool sameName(const std::wstring& a, const std::wstring& b);

}  // namespace sim::acad::detail
