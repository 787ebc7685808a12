#pragma once
// The host's customisation: the menu groups loaded from customisation packages
// (.cuix files) and the menu bar their pull-down menus are shown in. What the
// hosting program's MENULOAD and MENUUNLOAD commands and tests use; modules
// reach it through acedIsMenuGroupLoaded and acedMenuCmd.
//
// A package is a zip holding the group as XML in the entry "MenuGroup.cui":
//   <CustSection><MenuGroup Name="GROUP">
//     <MacroGroup><MenuMacro UID="ID"><Macro><Name>..</Name><Command>^C^C_X</Command>
//       <HelpString>..</HelpString></Macro></MenuMacro>...</MacroGroup>
//     <MenuRoot>
//       <PopMenuRoot><PopMenu><Alias>POP1</Alias><Name>&amp;Label</Name>
//         <PopMenuItem><MenuItem MacroID="ID"><Name>..</Name></MenuItem></PopMenuItem>
//         <PopMenuItem IsSeparator="true"/>...</PopMenu>...</PopMenuRoot>
//       <ToolbarRoot><Toolbar><Alias>..</Alias><Name>..</Name>
//         <ToolbarButton MacroID="ID"><Name>..</Name></ToolbarButton>...</Toolbar></ToolbarRoot>
//     </MenuRoot></MenuGroup></CustSection>
// An item's label is its own Name, else its macro's.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "acexport.h"

namespace sim::acad {

struct MenuItem {
  std::wstring label;  // "--" for a separator
  std::wstring macro;  // the macro's command text, "^C^C_NAME"
};
struct PopMenu {
  std::wstring alias;  // "POP1", by which acedMenuCmd places it
  std::wstring name;   // the label on the bar, "&" before its access key
  std::vector<MenuItem> items;
};
struct Toolbar {
  std::wstring alias, name;
  std::vector<MenuItem> buttons;
};
struct MenuGroup {
  std::wstring name;
  std::vector<PopMenu> menus;
  std::vector<Toolbar> toolbars;
};

// Reads a package: its group, or the reason it holds none (not a zip, no
// MenuGroup.cui, XML that does not read, no MenuGroup element or no name).
CB_ACAD_API std::variant<MenuGroup, std::wstring> readMenuFile(const std::string& hostPath);

// Loads a group; its menus are not shown until placed. The reason when a group
// of that name (in any case) is loaded already.
CB_ACAD_API std::optional<std::wstring> loadMenuGroup(MenuGroup group);
// Unloads a group and takes its menus off the bar; false when none has that name.
CB_ACAD_API bool unloadMenuGroup(const std::wstring& name);
// The loaded groups, in the order loaded; "ACAD", the host's own, comes first.
CB_ACAD_API std::vector<std::wstring> menuGroupNames();
// A loaded group by name, in any case; null when there is none.
CB_ACAD_API const MenuGroup* findMenuGroup(const std::wstring& name);

// The menu bar, left to right: the group and alias of each pull-down menu and
// its label. At start it shows the host's menus, File to Help.
struct MenuBarEntry {
  std::wstring group, alias, name;
};
CB_ACAD_API std::vector<MenuBarEntry> menuBar();
// Replaces the bar with menus of the host's group with these labels, each
// with one item (for tests of placement).
CB_ACAD_API void setMenuBar(const std::vector<std::wstring>& labels);

}  // namespace sim::acad
