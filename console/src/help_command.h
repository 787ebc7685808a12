#pragma once
// HELP: the commands a person can type, the host's and the loaded modules',
// with a line each, and one command's prompts and options.
#include <string>
#include <vector>

namespace cadconsole {

void cmdHelp();
// The next HELP lists the commands without asking ("?" at Command:).
void helpListsNext();
// Every command's local name, host and modules, sorted (for completion).
std::vector<std::wstring> commandNames();

}  // namespace cadconsole
