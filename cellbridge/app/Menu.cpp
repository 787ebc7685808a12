#include "app/Menu.h"

#include <shlwapi.h>

#include "app/Product.h"
#include "app/Registry.h"

namespace {

// The module's own folder, with its trailing backslash.
CString ModuleFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileName(_hdllInstance, path, MAX_PATH);
  CString folder(path);
  folder = folder.Left(folder.ReverseFind(L'\\') + 1);
  return folder;
}

CString MenuFilePath() {
  CString path;
  path.Format(L"%s%s%s", static_cast<LPCTSTR>(ModuleFolder()), Product::kName, L".cuix");
  return path;
}

}  // namespace

void Menu::CheckAtInitialisation() {
  if (!acedIsMenuGroupLoaded(kGroup)) {
    // Loading a menu runs a command: it waits until the host is idle.
    ads_queueexpr(L"(command \"CellBrg_LoadMenu\")");
    return;
  }
  // Placed once: a user who moved or removed the menu keeps it so.
  if (CRegistry::GetProfileInt(RegistryValues::kActiveMenu, -1) == 0) return;
  Place();
  CRegistry::WriteProfileInt(RegistryValues::kActiveMenu, 0);
}

void Menu::Load() {
  const CString path = MenuFilePath();
  if (PathFileExists(path)) {
    acedCommandS(RTSTR, L"_.menuload", RTSTR, static_cast<LPCTSTR>(path), RTNONE);
    Place();
  }
  if (!acedIsMenuGroupLoaded(kGroup))
    acutPrintf(
        L"\nFailed to load the menu and toolbar of %s. Please load %s.cuix from the installation folder of %s "
        L"manually.",
        Product::kName, Product::kName, Product::kName);
}

void Menu::Place() {
  // The query answers RTKWORD, the state of an existing item, for each menu
  // the bar has; the first position that answers otherwise is one past the last.
  int n = 1;
  for (;; ++n) {
    CString query;
    query.Format(L"P%d.1=?", n);
    if (acedMenuCmd(query) != RTKWORD) break;
  }
  const int position = n < 3 ? n : n - 2;
  CString insert;
  insert.Format(L"P%d=+%s.pop1", position, kGroup);
  acedMenuCmd(insert);
}
