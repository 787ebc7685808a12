#pragma once
#include "StdAfx.h"

// The module's menu file (Cellbridge.cuix beside the module) and its
// pull-down menu in the host's menu bar.
namespace Menu {
// The menu group the menu file loads as.
inline constexpr const wchar_t* kGroup = L"Cellbridge";

// At initialisation: with the group not loaded, CellBrg_LoadMenu is queued
// for when the host is idle; otherwise the pull-down menu is placed, once.
void CheckAtInitialisation();
// CellBrg_LoadMenu: loads the menu file and places the menu; says so when the
// group is still not loaded.
void Load();
// Inserts the group's first pull-down menu in front of the bar's last two.
void Place();
}  // namespace Menu
