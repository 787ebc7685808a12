#include "menu_commands.h"

#include <aced.h>
#include <sim/host.h>
#include <sim/menus.h>

#include <cwctype>
#include <string>

#include "paths.h"
#include "prompts.h"

namespace cadconsole {

namespace {

// The typed name with ".cuix" added when its file name has no extension.
std::wstring withPackageExtension(const std::wstring& typed) {
  size_t nameStart = typed.find_last_of(L"\\/");
  nameStart = nameStart == std::wstring::npos ? 0 : nameStart + 1;
  return typed.find(L'.', nameStart) == std::wstring::npos ? typed + L".cuix" : typed;
}

}  // namespace

// A package that cannot be loaded loads nothing: the command fails, saying why.
void cmdMenuLoad() {
  auto answer = ask(L"\nEnter name of customization file to load: ");
  if (!answer) return;
  const std::wstring typed = trim(*answer);
  if (typed.empty()) return;
  const std::wstring named = withPackageExtension(typed);
  auto path = resolveUserPath(named);
  if (!path || !fileExists(path->host)) {
    sim::acad::failCommand(L"\nCannot find the customization file " + (path ? path->windows : named) + L".");
    return;
  }
  auto read = sim::acad::readMenuFile(path->host);
  if (auto* reason = std::get_if<std::wstring>(&read)) {
    sim::acad::failCommand(L"\nUnable to load the customization file " + path->windows + L": " + *reason + L".");
    return;
  }
  const std::wstring name = std::get<sim::acad::MenuGroup>(read).name;
  if (auto refused = sim::acad::loadMenuGroup(std::move(std::get<sim::acad::MenuGroup>(read)))) {
    sim::acad::failCommand(L"\n" + *refused);
    return;
  }
  show(L"\nCustomization file loaded successfully. Customization Group: " + name);
}

void cmdMenuUnload() {
  auto answer = ask(L"\nEnter the name of a Customization Group to unload: ");
  if (!answer) return;
  const std::wstring name = trim(*answer);
  if (name.empty()) return;
  // The host's own group holds its menus and commands: it stays.
  std::wstring upper = name;
  for (auto& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  if (upper == L"ACAD") {
    sim::acad::failCommand(L"\nThe main customization group ACAD cannot be unloaded.");
    return;
  }
  const sim::acad::MenuGroup* group = sim::acad::findMenuGroup(name);
  if (!group) {
    sim::acad::failCommand(L"\nCustomization group " + name + L" is not loaded.");
    return;
  }
  const std::wstring shown = group->name;
  sim::acad::unloadMenuGroup(shown);
  show(L"\nCustomization group " + shown + L" unloaded.");
}

// The bar's menus left to right, each with its group and alias, as
// acedMenuCmd counts their positions.
void cmdMenuBar() {
  int n = 0;
  for (const auto& m : sim::acad::menuBar())
    show(L"\nP" + std::to_wstring(++n) + L"  " + m.name + L"  (" + m.group + L"." + m.alias + L")");
}

}  // namespace cadconsole
