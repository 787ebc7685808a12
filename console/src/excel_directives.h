#pragma once
// The @excel directives: lines at "Command:" or at a waiting prompt that play
// the user at the spreadsheet program (start it, open and make workbooks,
// type into cells, select, save, look at what the cells show).
#include <optional>
#include <string>

namespace cadconsole {

// Whether a typed line is a directive: "@excel" (in any case)
// alone or followed by a blank.
bool isExcelDirective(const std::wstring& line);

// Runs one directive line. What it shows (the rows of "show", a refusal) goes
// to the command line. nullopt when it was done, else why not, in one line.
std::optional<std::wstring> runExcelDirective(const std::wstring& line);

}  // namespace cadconsole
