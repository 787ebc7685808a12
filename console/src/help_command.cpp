/*
 * Answers HELP from two sources: a fixed table of texts for the host's commands, and the command
 * registry, which is walked afresh for each listing or lookup so that modules loaded or unloaded
 * meanwhile are reflected. The registry decides which commands exist; the table only adds words to
 * those in group ACAD, and commands of other groups borrow the label of a menu item that runs
 * them. cmdHelp either lists everything or describes one command, and a flag set by helpListsNext
 * makes its next run skip the question.
 */
#include "help_command.h"

#include <accmd.h>
#include <sim/host.h>
#include <sim/menus.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>

#include "prompts.h"

namespace cadconsole {

namespace {

struct HostHelp {
  const wchar_t* name;
  const wchar_t* summary;
  const wchar_t* details;  // its prompts and options, one a line
};

// The host's commands as a person types them; a command without an entry is
// still listed, without its line.
const HostHelp kHostHelp[] = {
    {L"NEW", L"Starts a new drawing.", L"Asks nothing; the new drawing becomes current."},
    {L"OPEN", L"Opens a drawing file (DXF).", L"Enter name of drawing to open: a path (Tab completes file names)."},
    {L"SAVE", L"Saves the current drawing.", L"Asks a file name only for a drawing never saved."},
    {L"SAVEAS", L"Saves the current drawing under a new name.", L"Enter the new file name: a path."},
    {L"CLOSE", L"Closes the current drawing.", L"Save changes? Yes, No or Cancel (Y/N/C) when it has unsaved changes."},
    {L"QUIT", L"Ends the session (Ctrl-D at Command:).",
     L"Save changes? Yes, No or Cancel (Y/N/C) for each drawing with unsaved changes; a script's changes are discarded."},
    {L"ARXLOAD", L"Loads an application module.", L"Enter ARX/DBX file name: the module's path."},
    {L"ARXUNLOAD", L"Unloads an application module.", L"The module's name or path."},
    {L"SETVAR", L"Shows or sets a system variable.", L"The variable's name, then its value (Enter keeps it)."},
    {L"LIST", L"Lists objects with their extended data.", L"Select objects: one a line, an empty line (or Space) to end."},
    {L"ERASE", L"Erases objects.", L"Select objects: one a line, an empty line (or Space) to end."},
    {L"REGEN", L"Regenerates the drawing.", L"Asks nothing."},
    {L"-PARAMETERS", L"Makes, edits, renames, deletes and lists constraint parameters.",
     L"Enter an option [New/Edit/Rename/Delete/?] <?>:\n"
     L"New: a name, an expression. Edit: a name, the new expression.\n"
     L"Rename: the old name, the new name. Delete: a name. ?: lists the parameters.\n"
     L"Tab completes the options and the parameters' names."},
    {L"-INSERT", L"Inserts a block reference.", L"The block name, the insertion point, the X and Y scale, the rotation."},
    {L"XDATA", L"Attaches extended data texts to an object.",
     L"An object, an application name, then texts one a line, an empty line to end."},
    {L"XDLIST", L"Lists an object's extended data.", L"An object, then an application name or *."},
    {L"-LAYER", L"Makes, sets, locks and unlocks layers.",
     L"Enter an option [New/Set/Lock/Unlock]: and a layer name, again until an empty line."},
    {L"-TABLE", L"Makes a table.", L"The number of columns, the number of rows, the insertion point."},
    {L"TABLEDIT", L"Edits a table cell's text.", L"A cell (a point inside it, or handle:cell such as 2A3:$B$4), then the text."},
    {L"-DYNPROP", L"Reads or sets a dynamic block property.", L"A block reference, then ? (list) or a property name and its value."},
    {L"-DYNBLOCK", L"Makes a block dynamic.",
     L"The block name, then for each property: its name, value type [Real/Integer/Short/Text], units, default, "
     L"allowed values and read-only; an empty name applies them."},
    {L"UCS", L"Sets the user coordinate system.", L"World (or Enter), or an origin point, then a rotation angle."},
    {L"SWITCH", L"Makes another open drawing current.", L"Drawing to make current or [?]: a title or a path."},
    {L"-DATALINK", L"Makes, changes and lists data links.",
     L"Enter an option [New/Modify/?]: New: a name, a connection string. Modify: a name, the new connection string."},
    {L"MENULOAD", L"Loads a customization file (.cuix).", L"Enter name of customization file to load: a path."},
    {L"MENUUNLOAD", L"Unloads a customization group.", L"The group's name."},
    {L"-MENUBAR", L"Lists the menu bar.", L"Asks nothing."},
    {L"U", L"Undoes the last command that changed the drawing.", L"Asks nothing; prints the command it undid."},
    {L"UNDO", L"Undoes the last commands.",
     L"Enter the number of operations to undo <1>: a count; more than the history undoes everything."},
    {L"REDO", L"Redoes what the last U or UNDO undid.", L"Asks nothing."},
    {L"HELP", L"Lists the commands, or describes one (also ? at Command:).",
     L"Enter a command name <list>: a command's name (Tab completes it), or Enter for the list."},
};

std::wstring upper(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

// Only the argument is upper-cased, so a name in the table must be written in capitals to be
// found. nullptr means no entry, which both summaryOf and describe allow for.
const HostHelp* hostHelp(const std::wstring& name) {
  for (const auto& h : kHostHelp)
    if (upper(name) == h.name) return &h;
  return nullptr;
}

// Holds copies of the registry's names, so the list stays usable after the iterator that yielded
// it is gone.
struct Command {
  std::wstring local, global, group;
};

// Sorted by name as a person reads it, the "-" of command-line forms aside.
std::wstring sortKey(const std::wstring& name) { return upper(name[0] == L'-' ? name.substr(1) : name); }

std::vector<Command> allCommands() {
  std::vector<Command> all;
  std::unique_ptr<AcEdCommandIterator> it(acedRegCmds->iterator());
  for (; it && !it->done(); it->next())
    all.push_back({it->command()->localName(), it->command()->globalName(), it->commandGroup()});
  std::stable_sort(all.begin(), all.end(), [](const Command& a, const Command& b) {
    // Host commands come before all others. Within each part, case and a leading hyphen are
    // ignored, so -LAYER stands between -INSERT and LIST.
    if ((a.group == L"ACAD") != (b.group == L"ACAD")) return a.group == L"ACAD";
    return sortKey(a.local) < sortKey(b.local);
  });
  return all;
}

// A module's command has no text of its own on the command line; the item of
// a loaded menu that runs it names what it does.
std::wstring menuLabel(const std::wstring& name) {
  for (const std::wstring& group : sim::acad::menuGroupNames()) {
    const sim::acad::MenuGroup* g = sim::acad::findMenuGroup(group);
    if (!g) continue;
    for (const auto& menu : g->menus)
      for (const auto& item : menu.items) {
        std::wstring macro = upper(item.macro);
        const std::wstring tail = upper(name);
        // The macro need only end with the command's name, because cancels and prefixes usually
        // stand before it: for a command FOO, the macro ^C^C_foo matches once upper-cased. The
        // size test comes first to keep the subtraction from wrapping around.
        if (macro.size() >= tail.size() && macro.compare(macro.size() - tail.size(), tail.size(), tail) == 0) {
          std::wstring label;
          // The ampersand marks the access key and trailing dots announce a dialog; neither
          // belongs in a line of help, so "&Export..." becomes "Export".
          for (wchar_t c : item.label)
            if (c != L'&') label += c;
          while (!label.empty() && label.back() == L'.') label.pop_back();
          return label;
        }
      }
  }
  // The first matching item in group and menu order wins. With none the label is empty, and
  // summaryOf shows the group alone.
  return std::wstring();
}

// Empty for a host command without a table entry, which listCommands then shows as a bare name.
// Any other command has at least its group in brackets.
std::wstring summaryOf(const Command& c) {
  if (c.group == L"ACAD") {
    const HostHelp* h = hostHelp(c.local);
    return h ? h->summary : L"";
  }
  std::wstring label = menuLabel(c.local);
  return (label.empty() ? std::wstring() : label + L" ") + L"(" + c.group + L")";
}

void listCommands() {
  std::vector<Command> all = allCommands();
  size_t width = 0;
  // The widest name sets the column for the summaries, two blanks beyond it. With a widest name of
  // 11 characters, LIST is followed by 11 + 2 - 4 = 9 blanks. As every name is measured, the
  // subtraction cannot go below zero.
  for (const auto& c : all) width = std::max(width, c.local.size());
  std::wstring group;
  for (const auto& c : all) {
    const std::wstring heading = c.group == L"ACAD" ? L"Host commands:" : L"Commands of " + c.group + L":";
    if (c.group != group) show(L"\n" + heading);
    group = c.group;
    std::wstring line = L"\n  " + c.local;
    const std::wstring summary = summaryOf(c);
    if (!summary.empty()) line += std::wstring(width + 2 - c.local.size(), L' ') + summary;
    show(line);
  }
  show(L"\nHELP NAME describes a command. Tab completes names; Enter or Space at Command: repeats the last "
       L"command; Esc or Ctrl-C cancels.");
}

void describe(const Command& c) {
  // A global name is shown with the underscore it is typed with in any language of the host; one
  // registered with its own does not get a second.
  const std::wstring global = c.global[0] == L'_' ? c.global : L"_" + c.global;
  show(L"\n" + c.local + (c.global != c.local ? L" (global name " + global + L")" : L"") + L": " +
       summaryOf(c));
  if (c.group == L"ACAD") {
    const HostHelp* h = hostHelp(c.local);
    if (!h) return;
    std::wstring details = h->details;
    size_t start = 0;
    // Prints one indented line for each part between line breaks. A text without a break takes a
    // single turn, since the first find gives npos and the loop ends after showing it.
    for (;;) {
      const size_t end = details.find(L'\n', start);
      show(L"\n  " + details.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
  } else {
    show(L"\n  A command of the module group " + c.group + L"; its prompts and dialogs are the module's own.");
  }
}

}  // namespace

std::vector<std::wstring> commandNames() {
  std::vector<std::wstring> names;
  // Same order as HELP's list. A name registered by two groups would appear twice.
  for (const auto& c : allCommands()) names.push_back(c.local);
  return names;
}

namespace {
// One-shot switch from helpListsNext to cmdHelp. The run that uses it clears it before listing, so
// the HELP after that asks again.
bool gListNext = false;
}  // namespace

void helpListsNext() { gListNext = true; }

void cmdHelp() {
  if (gListNext) {
    gListNext = false;
    listCommands();
    return;
  }
  for (;;) {
    auto answer = ask(L"\nEnter a command name <list>: ");
    // A cancelled prompt ends HELP without output, while an empty answer takes the default, the
    // list.
    if (!answer) return;
    const std::wstring name = trim(*answer);
    if (name.empty() || name == L"?") {
      listCommands();
      return;
    }
    // Leading _ and . are the host's prefixes for global and built-in names, so ._LIST finds LIST.
    // An answer made of prefixes alone is kept whole instead of becoming an empty name.
    const size_t start = name.find_first_not_of(L"_.");
    const std::wstring bare = start == std::wstring::npos ? name : name.substr(start);
    for (const auto& c : allCommands())
      if (upper(c.local) == upper(bare) || upper(c.global) == upper(bare)) {
        describe(c);
        return;
      }
    // Asked again; a script ends there.
    refuse(L"\nNo command is named " + upper(name) + L".");
  }
}

}  // namespace cadconsole
