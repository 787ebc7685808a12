#pragma once
// The host's own commands (NEW, OPEN, SAVE, SAVEAS, CLOSE, QUIT, ARXLOAD,
// ARXUNLOAD, SETVAR, LIST, ERASE, REGEN, -PARAMETERS, XDATA, XDLIST,
// -LAYER, -INSERT, -TABLE, TABLEDIT, -DYNPROP, -DYNBLOCK, UCS, MENULOAD,
// MENUUNLOAD, -MENUBAR): real commands of the group "ACAD" on the command stack, so editor
// reactors see them as any other.
#include <dbid.h>

#include <optional>
#include <string>

class AcApDocument;
class AcDbDatabase;

namespace cadconsole {

void registerHostCommands();
void removeHostCommands();

// Loads a module as ARXLOAD does; a bare name is looked for in the current
// folder, then beside the cadconsole executable.
bool loadModule(const std::wstring& typed);

// The object an answer names: a pick of an entity (a point, a handle path
// such as 2B7/1C4 naming its last entity, or "last"; sim/pick.h), else any
// object by its plain handle. Null when there is no such object, or it was erased.
AcDbObjectId objectNamed(AcDbDatabase* db, const std::wstring& typed);

// Writes the drawing under a Windows name, which becomes its file name, as
// SAVEAS does. The reason (a command-line message) when it failed.
std::optional<std::wstring> saveDrawing(AcApDocument* doc, const std::wstring& windowsName);

// The drawing a command works on; without one the command fails, saying so.
AcDbDatabase* drawingOrFail();

}  // namespace cadconsole
