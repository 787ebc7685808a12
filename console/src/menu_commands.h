#pragma once
// MENULOAD and MENUUNLOAD, which load and unload customisation groups from
// their packages (.cuix), and -MENUBAR, which lists the menu bar.
namespace cadconsole {

void cmdMenuLoad();
void cmdMenuUnload();
void cmdMenuBar();

}  // namespace cadconsole
