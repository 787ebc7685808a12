#pragma once
// The host's own commands (NEW, OPEN, SAVE, SAVEAS, CLOSE, QUIT, ARXLOAD,
// ARXUNLOAD, SETVAR, LIST, ERASE, REGEN, -PARAMETERS): real commands of the group "ACAD"
// on the command stack, so editor reactors see them as any other.
#include <optional>
#include <string>

class AcApDocument;

namespace cadconsole {

void registerHostCommands();
void removeHostCommands();

// Loads a module as ARXLOAD does; a bare name is looked for in the current
// folder, then beside the cadconsole executable.
bool loadModule(const std::wstring& typed);

}  // namespace cadconsole
