// The built module's menu: the check at initialisation (queued load, placement
// once, its position) and CellBrg_LoadMenu with and without the menu file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/process.h"
#include "sim/host.h"
#include "sim/menus.h"
#include "sim/registry.h"
#include "sim/win32.h"
#include "winreg.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBin = std::getenv("CB_BIN_DIR") ? std::getenv("CB_BIN_DIR") : ".";
const wchar_t* const kLoadMenu = L"(command \"CellBrg_LoadMenu\")";

// "ActiveMenu" as stored, or nullopt when absent.
std::optional<DWORD> activeMenu() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\Norvale\\Cellbridge", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD value = 0, size = sizeof value;
  LSTATUS status = RegQueryValueExW(key, L"ActiveMenu", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

// The group as the menu file would load it: its first pull-down menu.
sim::acad::MenuGroup cellbridgeGroup() {
  return {L"Cellbridge", {{L"POP1", L"&Cellbridge", {{L"&Link Parameters...", L"^C^C_CellBrg_LinkParameters"}}}}, {}};
}

// Where the group's menu stands on the bar, 1 for the leftmost; 0 when it is not there.
int position() {
  auto bar = sim::acad::menuBar();
  for (size_t i = 0; i < bar.size(); ++i)
    if (bar[i].group == L"Cellbridge") return static_cast<int>(i) + 1;
  return 0;
}

std::vector<std::wstring> labels(int count) {
  std::vector<std::wstring> names;
  for (int i = 1; i <= count; ++i) names.push_back(L"Menu" + std::to_wstring(i));
  return names;
}

struct Menu : ::testing::Test {
  void SetUp() override {
    sim::acad::resetHost();
    sim::registry::setFile("");
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
  }
  void TearDown() override {
    sim::acad::resetHost();
    sim::registry::setFile("");
  }
  static void load(const fs::path& module = kBin / "Cellbridge.arx") {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(sim::win32::toWindowsPath(module.string()).c_str(), false))
        << sim::win32::toUtf8(sim::acad::commandLineText());
  }
  static void unload() { ASSERT_TRUE(acrxDynamicLinker->unloadModule(L"Cellbridge.arx", false)); }
  static sim::acad::CommandOutcome run(const wchar_t* command) {
    sim::acad::LinesInput noInput({});
    sim::acad::setInputSource(&noInput);
    auto outcome = sim::acad::runCommand(command);
    sim::acad::setInputSource(nullptr);
    return outcome;
  }
};

TEST_F(Menu, WithoutTheGroupTheLoadIsQueuedOnceAndNothingStored) {
  load();
  EXPECT_EQ(sim::acad::takeQueuedExpressions(), std::vector<std::wstring>{kLoadMenu});
  EXPECT_EQ(activeMenu(), std::nullopt);
  EXPECT_EQ(position(), 0);
}

TEST_F(Menu, WithTheGroupLoadedTheMenuIsPlacedOnce) {
  ASSERT_FALSE(sim::acad::loadMenuGroup(cellbridgeGroup()));
  sim::acad::setMenuBar(labels(10));
  load();
  EXPECT_TRUE(sim::acad::takeQueuedExpressions().empty());
  EXPECT_EQ(position(), 9) << "in front of the last two of ten";
  EXPECT_EQ(activeMenu(), 0u);

  // Placed before: a bar the user changed stays as it is.
  unload();
  sim::acad::setMenuBar(labels(10));
  load();
  EXPECT_EQ(position(), 0);
  EXPECT_TRUE(sim::acad::takeQueuedExpressions().empty());
}

TEST_F(Menu, PositionFollowsTheNumberOfMenus) {
  struct Case {
    int menus, expected;
  } cases[] = {{1, 2}, {0, 1}, {2, 1}, {3, 2}, {10, 9}, {12, 11}};
  for (const Case& c : cases) {
    sim::acad::resetHost();
    sim::registry::setFile("");
    ASSERT_FALSE(sim::acad::loadMenuGroup(cellbridgeGroup()));
    sim::acad::setMenuBar(labels(c.menus));
    load();
    EXPECT_EQ(position(), c.expected) << c.menus << " menus";
    EXPECT_EQ(sim::acad::menuBar().size(), static_cast<size_t>(c.menus) + 1);
  }
}

TEST_F(Menu, LoadMenuLoadsTheFileBesideTheModuleAndPlacesIt) {
  // As the host runs the expression the initialisation queued: the file's
  // group is loaded by the host's MENULOAD, here one that loads the file.
  acedRegCmds->addCommand(L"ACAD", L"MENULOAD", L"MENULOAD", ACRX_CMD_MODAL, [] {
    auto path = sim::acad::askLine(L"\nEnter name of customization file to load: ");
    auto host = path ? sim::win32::toHostPath(*path) : std::nullopt;
    if (!host) return;
    auto read = sim::acad::readMenuFile(*host);
    if (auto* group = std::get_if<sim::acad::MenuGroup>(&read)) sim::acad::loadMenuGroup(*group);
  });
  load();
  ASSERT_EQ(sim::acad::takeQueuedExpressions(), std::vector<std::wstring>{kLoadMenu});
  sim::acad::clearCommandLineText();
  EXPECT_EQ(run(L"CellBrg_LoadMenu"), sim::acad::CommandOutcome::kEnded);
  EXPECT_EQ(sim::acad::commandLineText(), L"\nCommand: _.menuload\nEnter name of customization file to load: " +
                                              sim::win32::toWindowsPath((kBin / "Cellbridge.cuix").string()));
  EXPECT_TRUE(acedIsMenuGroupLoaded(L"Cellbridge"));
  EXPECT_EQ(position(), 11) << "in front of Window and Help";
  EXPECT_EQ(activeMenu(), std::nullopt) << "only the initialisation stores that the menu was placed";
  // Every command of the module has its labelled item in the menu, and the
  // menu file has a toolbar.
  const sim::acad::MenuGroup* group = sim::acad::findMenuGroup(L"Cellbridge");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->menus.at(0).alias, L"POP1");
  EXPECT_FALSE(group->toolbars.empty());
  std::vector<std::wstring> macros;
  for (const auto& item : group->menus.at(0).items) {
    EXPECT_FALSE(item.label.empty());
    if (!item.macro.empty()) macros.push_back(item.macro);
  }
  std::unique_ptr<AcEdCommandIterator> it(acedRegCmds->iterator());
  for (; !it->done(); it->next()) {
    if (std::wstring(it->commandGroup()) != L"CellBrg") continue;
    const std::wstring macro = L"^C^C" + std::wstring(it->command()->globalName());
    EXPECT_NE(std::find(macros.begin(), macros.end(), macro), macros.end()) << sim::win32::toUtf8(macro);
  }
}

TEST_F(Menu, LoadMenuWithoutTheFileSaysSo) {
  // The module alone in a folder, without its menu file.
  cbtest::TempDir dir("menu");
  fs::copy_file(kBin / "Cellbridge.arx", dir.path / "Cellbridge.arx");
  load(dir.path / "Cellbridge.arx");
  sim::acad::clearCommandLineText();
  EXPECT_EQ(run(L"CellBrg_LoadMenu"), sim::acad::CommandOutcome::kEnded);
  EXPECT_EQ(sim::acad::commandLineText(),
            L"\nFailed to load the menu and toolbar of Cellbridge. Please load Cellbridge.cuix from the installation "
            L"folder of Cellbridge manually.");
  EXPECT_FALSE(acedIsMenuGroupLoaded(L"Cellbridge"));
  unload();
}

}  // namespace
