// Menu groups read from customisation packages, the menu bar and acedMenuCmd
// over it, and acedCommandS running a command with its answers.
#include "sim/menus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/process.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

namespace fs = std::filesystem;

// Items and buttons refer to macros by MacroID. The item for M2 has no name of its own, so its
// label has to come from the macro, and each &amp; must be read as the & of a menu label.
const char* const kGroupXml = R"(<?xml version="1.0" encoding="utf-8"?>
<CustSection>
  <MenuGroup Name="Sample">
    <MacroGroup Name="Sample">
      <MenuMacro UID="M1"><Macro type="Any"><Name>Do It</Name><Command>^C^C_DoIt</Command></Macro></MenuMacro>
      <MenuMacro UID="M2"><Macro type="Any"><Name>Undo It</Name><Command>^C^C_UndoIt</Command></Macro></MenuMacro>
    </MacroGroup>
    <MenuRoot>
      <PopMenuRoot>
        <PopMenu UID="P1"><Alias>POP1</Alias><Name>&amp;Sample</Name>
          <PopMenuItem><MenuItem MacroID="M1"><Name>&amp;Do It...</Name></MenuItem></PopMenuItem>
          <PopMenuItem IsSeparator="true"/>
          <PopMenuItem><MenuItem MacroID="M2"/></PopMenuItem>
        </PopMenu>
      </PopMenuRoot>
      <ToolbarRoot>
        <Toolbar UID="T1"><Alias>TB_Sample</Alias><Name>Sample</Name>
          <ToolbarButton MacroID="M2"/>
        </Toolbar>
      </ToolbarRoot>
    </MenuRoot>
  </MenuGroup>
</CustSection>
)";

// The host is reset on both sides of a test, because loaded groups and a changed bar are state of
// the host and not of the fixture.
struct Menus : ::testing::Test {
  cbtest::TempDir dir{"menus"};
  void SetUp() override { sim::acad::resetHost(); }
  void TearDown() override { sim::acad::resetHost(); }

  // A zip holding one entry, written by Python's zipfile.
  std::string package(const std::string& entry, const std::string& content) {
    const fs::path source = dir.path / "entry";
    // The stream is a temporary that closes at the end of this statement, so the content is on
    // disk before Python reads it.
    std::ofstream(source, std::ios::binary) << content;
    const std::string path = (dir.path / "menu.cuix").string();
    // With -c, Python's own arguments start at sys.argv[1]: the zip, the source file, then the
    // name of the entry. They are put into the command without quotes and so must hold no spaces.
    // Mode w replaces the menu.cuix of an earlier call.
    cbtest::run(std::string(cbtest::kPython) +
                " -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], \"w\").write(sys.argv[2], sys.argv[3])' " +
                path + " " + source.string() + " " + entry);
    return path;
  }

  // The bar from left to right as group.alias, which shows both the order and the group each menu
  // came from.
  static std::vector<std::wstring> bar() {
    std::vector<std::wstring> names;
    for (const auto& m : sim::acad::menuBar()) names.push_back(m.group + L"." + m.alias);
    return names;
  }
};

// readMenuFile gives either a group or the reason it was refused, so the test settles which one it
// has before looking inside.
TEST_F(Menus, ReadsTheGroupItsMenusAndToolbars) {
  auto read = sim::acad::readMenuFile(package("MenuGroup.cui", kGroupXml));
  ASSERT_TRUE(std::holds_alternative<sim::acad::MenuGroup>(read)) << sim::win32::toUtf8(std::get<std::wstring>(read));
  const auto& g = std::get<sim::acad::MenuGroup>(read);
  EXPECT_EQ(g.name, L"Sample");
  ASSERT_EQ(g.menus.size(), 1u);
  EXPECT_EQ(g.menus[0].alias, L"POP1");
  EXPECT_EQ(g.menus[0].name, L"&Sample");
  ASSERT_EQ(g.menus[0].items.size(), 3u);
  // An item's own name labels it, else its macro's.
  EXPECT_EQ(g.menus[0].items[0].label, L"&Do It...");
  EXPECT_EQ(g.menus[0].items[0].macro, L"^C^C_DoIt");
  // A separator takes a place among the items, which is why the menu has three of them and "Undo
  // It" is at index 2.
  EXPECT_EQ(g.menus[0].items[1].label, L"--");
  EXPECT_EQ(g.menus[0].items[2].label, L"Undo It");
  ASSERT_EQ(g.toolbars.size(), 1u);
  EXPECT_EQ(g.toolbars[0].name, L"Sample");
  ASSERT_EQ(g.toolbars[0].buttons.size(), 1u);
  EXPECT_EQ(g.toolbars[0].buttons[0].macro, L"^C^C_UndoIt");
}

TEST_F(Menus, RefusesWhatHoldsNoMenuGroup) {
  // A group without a Name counts as no group, while XML that breaks off inside one gets a reason
  // of its own. The empty entry stands for a file that is not a zip at all and is written
  // directly.
  struct Case {
    std::string entry, content;
    const wchar_t* reason;
  } cases[] = {
      {"", "", L"it is not a customization package"},
      {"Other.xml", "<CustSection/>", L"it holds no menu group"},
      {"MenuGroup.cui", "<CustSection><MacroGroup/></CustSection>", L"it holds no menu group"},
      {"MenuGroup.cui", "<CustSection><MenuGroup/></CustSection>", L"it holds no menu group"},
      {"MenuGroup.cui", "<CustSection><MenuGroup Name=\"X\">", L"its menu group is not well-formed XML"},
  };
  for (const Case& c : cases) {
    std::string path;
    if (c.entry.empty()) {
      path = (dir.path / "text.cuix").string();
      std::ofstream(path) << "not a zip\n";
    } else {
      path = package(c.entry, c.content);
    }
    auto read = sim::acad::readMenuFile(path);
    ASSERT_TRUE(std::holds_alternative<std::wstring>(read)) << c.entry;
    EXPECT_EQ(std::get<std::wstring>(read), c.reason) << c.entry;
  }
  // None of the refused files left a group behind: only the host's own is loaded.
  EXPECT_EQ(sim::acad::menuGroupNames(), std::vector<std::wstring>{L"ACAD"});
}

TEST_F(Menus, GroupsLoadOnceAndUnloadWithTheirMenus) {
  EXPECT_TRUE(acedIsMenuGroupLoaded(L"ACAD"));
  EXPECT_FALSE(acedIsMenuGroupLoaded(L"Sample"));
  auto group = std::get<sim::acad::MenuGroup>(sim::acad::readMenuFile(package("MenuGroup.cui", kGroupXml)));
  // An empty result means the group was loaded; otherwise the result holds the message that says
  // why not.
  EXPECT_FALSE(sim::acad::loadMenuGroup(group));
  EXPECT_TRUE(acedIsMenuGroupLoaded(L"sample"));
  // Names are compared without regard to case, so SAMPLE meets the loaded Sample, and the message
  // shows the spelling that was loaded first.
  group.name = L"SAMPLE";
  EXPECT_EQ(sim::acad::loadMenuGroup(group), L"Customization group Sample is already loaded.");
  EXPECT_EQ(sim::acad::menuGroupNames(), (std::vector<std::wstring>{L"ACAD", L"Sample"}));

  // The inserted menu raises the bar from 12 to 13. Unloading its group takes it off again, and a
  // second unload finds nothing and returns false.
  ASSERT_EQ(acedMenuCmd(L"P3=+Sample.pop1"), RTNORM);
  EXPECT_EQ(bar().size(), 13u);
  EXPECT_TRUE(sim::acad::unloadMenuGroup(L"SAMPLE"));
  EXPECT_FALSE(acedIsMenuGroupLoaded(L"Sample"));
  EXPECT_EQ(bar().size(), 12u);
  EXPECT_FALSE(sim::acad::unloadMenuGroup(L"Sample"));
}

TEST_F(Menus, TheBarStartsWithTheHostsMenusAndAnswersQueries) {
  std::vector<std::wstring> names;
  for (const auto& m : sim::acad::menuBar()) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"&File", L"&Edit", L"&View", L"&Insert", L"F&ormat", L"&Tools", L"&Draw",
                                              L"Dime&nsion", L"&Modify", L"P&arametric", L"&Window", L"&Help"}));
  // Pn.i=? asks whether menu n has an item i, both counted from 1. The first menu has four items,
  // so P1.4 answers RTKWORD and P1.5 RTERROR; with twelve menus P12 is the last that answers.
  // Inserting fails for an unknown group, an unknown alias or a missing alias.
  struct Case {
    const wchar_t* command;
    int result;
  } cases[] = {
      {L"P1.1=?", RTKWORD},   {L"p12.1=?", RTKWORD}, {L"P1.4=?", RTKWORD},           {L"P13.1=?", RTERROR},
      {L"P1.5=?", RTERROR},   {L"P0.1=?", RTERROR},  {L"P1.0=?", RTERROR},           {L"P1.1", RTERROR},
      {L"P.1=?", RTERROR},    {L"X1.1=?", RTERROR},  {L"P3=+Nowhere.pop1", RTERROR}, {L"P3=+ACAD.POP99", RTERROR},
      {L"P3=+ACAD", RTERROR}, {L"P3=-", RTERROR},
  };
  for (const Case& c : cases) EXPECT_EQ(acedMenuCmd(c.command), c.result) << sim::win32::toUtf8(c.command);
  EXPECT_EQ(acedMenuCmd(nullptr), RTERROR);
  // The refused insertions and the removal without a place have left the bar as it was.
  EXPECT_EQ(bar().size(), 12u);
}

TEST_F(Menus, InsertingPlacesMovesAndAppends) {
  // A short bar keeps the expected orders readable. Its menus belong to ACAD and get the aliases
  // POP1 to POP3 by position.
  sim::acad::setMenuBar({L"One", L"Two", L"Three"});
  ASSERT_FALSE(sim::acad::loadMenuGroup(
      std::get<sim::acad::MenuGroup>(sim::acad::readMenuFile(package("MenuGroup.cui", kGroupXml)))));
  // The menu goes in at place 2 and pushes the old second one to the right.
  ASSERT_EQ(acedMenuCmd(L"P2=+sample.POP1"), RTNORM);
  EXPECT_EQ(bar(), (std::vector<std::wstring>{L"ACAD.POP1", L"Sample.POP1", L"ACAD.POP2", L"ACAD.POP3"}));
  EXPECT_EQ(acedMenuCmd(L"P2.1=?"), RTKWORD);
  EXPECT_EQ(acedMenuCmd(L"P2.3=?"), RTKWORD);  // a separator is an item too
  // Shown once: inserting it again moves it.
  ASSERT_EQ(acedMenuCmd(L"P4=+Sample.pop1"), RTNORM);
  EXPECT_EQ(bar(), (std::vector<std::wstring>{L"ACAD.POP1", L"ACAD.POP2", L"ACAD.POP3", L"Sample.POP1"}));
  // Moving POP3 to place 1 gives POP3, POP1, POP2, Sample. Place 99 lies past the end, so POP1 is
  // then taken out and appended as the last.
  ASSERT_EQ(acedMenuCmd(L"P1=+ACAD.pop3"), RTNORM);
  ASSERT_EQ(acedMenuCmd(L"P99=+ACAD.pop1"), RTNORM);
  EXPECT_EQ(bar(), (std::vector<std::wstring>{L"ACAD.POP3", L"ACAD.POP2", L"Sample.POP1", L"ACAD.POP1"}));
}

// ---- acedCommandS ---------------------------------------------------------

std::vector<std::wstring> gAnswers;
// A command function returns nothing, so outer leaves the result of its nested call here for the
// test.
int gNestedResult = 0;

// Stops at the first prompt that gets no answer, so gAnswers shows how far the command came.
void askTwo() {
  for (const wchar_t* prompt : {L"\nFirst: ", L"\nSecond: "}) {
    auto answer = sim::acad::askLine(prompt);
    if (!answer) return;
    gAnswers.push_back(*answer);
  }
}
void failing() { sim::acad::failCommand(L"\nNo."); }
// Gives one answer to a command that asks twice, so the nested command runs dry at its second
// prompt.
void outer() { gNestedResult = acedCommandS(RTSTR, L"_.ASKTWO", RTSTR, L"a", RTNONE); }

// gAnswers is global and outlives a fixture, so SetUp empties it; without that, answers from one
// test would be counted in the next.
struct CommandS : ::testing::Test {
  void SetUp() override {
    sim::acad::resetHost();
    gAnswers.clear();
    acedRegCmds->addCommand(L"T", L"ASKTWO", L"ASKTWO", ACRX_CMD_MODAL, askTwo);
    acedRegCmds->addCommand(L"T", L"FAILING", L"FAILING", ACRX_CMD_MODAL, failing);
    acedRegCmds->addCommand(L"T", L"OUTER", L"OUTER", ACRX_CMD_MODAL, outer);
  }
  void TearDown() override { sim::acad::resetHost(); }
};

// An empty string is an answer like any other: Second receives it, and the list ends only at
// RTNONE. The name is found in lower case and with the _. prefix.
TEST_F(CommandS, RunsTheCommandWithItsAnswersShown) {
  EXPECT_EQ(acedCommandS(RTSTR, L"_.asktwo", RTSTR, L"x", RTSTR, L"", RTNONE), RTNORM);
  EXPECT_EQ(gAnswers, (std::vector<std::wstring>{L"x", L""}));
  EXPECT_EQ(sim::acad::commandLineText(), L"\nCommand: _.asktwo\nFirst: x\nSecond: ");
  // A command that fails, an unknown name, a list that opens with a number and an empty list all
  // come back as RTERROR.
  EXPECT_EQ(acedCommandS(RTSTR, L"FAILING", RTNONE), RTERROR);
  EXPECT_EQ(acedCommandS(RTSTR, L"NOWHERE", RTNONE), RTERROR);
  EXPECT_EQ(acedCommandS(RTSHORT, 3, RTNONE), RTERROR);
  EXPECT_EQ(acedCommandS(RTNONE), RTERROR);
}

TEST_F(CommandS, AnswersRunningOutCancelOnlyTheNestedCommand) {
  // This line is bait for the nested command, which must take its answers from its own argument
  // list only.
  sim::acad::LinesInput typed({L"typed"});
  sim::acad::setInputSource(&typed);
  // The outer command ends as it would have: the typed line stays for it.
  EXPECT_EQ(sim::acad::runCommand(L"OUTER"), sim::acad::CommandOutcome::kEnded);
  EXPECT_EQ(gNestedResult, RTCAN);
  // First took the one answer given; Second had none, so nothing more was recorded before the
  // cancel.
  EXPECT_EQ(gAnswers, std::vector<std::wstring>{L"a"});
  EXPECT_EQ(typed.remaining(), 1u);
  sim::acad::setInputSource(nullptr);
}

}  // namespace
