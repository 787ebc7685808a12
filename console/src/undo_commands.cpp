#include "undo_commands.h"

#include <sim/undo.h>

#include <cmath>
#include <optional>
#include <string>

#include "host_commands.h"
#include "prompts.h"

namespace cadconsole {

namespace {

// The names of the commands undone or redone on one line, as the host shows
// them; the start of the record reached says so.
void report(const sim::acad::UndoResult& result) {
  std::wstring names;
  for (const std::wstring& name : result.commands) names += (names.empty() ? L"" : L" ") + name;
  if (!names.empty()) show(L"\n" + names);
  if (result.everything) show(L"\nEverything has been undone");
}

void undo(int count) {
  if (!drawingOrFail()) return;
  report(sim::acad::undoCommands(count));
}

std::optional<int> countIn(const std::wstring& text) {
  std::optional<double> n = numberIn(text);
  if (!n || *n < 1 || *n > 1e6 || std::floor(*n) != *n) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

void cmdU() { undo(1); }

void cmdUndo() {
  auto count = askFor<int>(L"\nEnter the number of operations to undo <1>: ", 1, countIn,
                           L"\nRequires a positive integer.");
  if (count) undo(*count);
}

void cmdRedo() {
  if (!drawingOrFail()) return;
  sim::acad::UndoResult result = sim::acad::redoCommands();
  if (result.commands.empty()) show(L"\nNothing to redo.");
  else report(result);
}

}  // namespace cadconsole
