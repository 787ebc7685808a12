// The built module, loaded and unloaded the way the host does it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "sim/acui.h"
#include "sim/dbimpl.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

// Local names in the order the module registers them. The tests compare whole lists, so a command
// added, dropped or moved in the module has to change here too.
const wchar_t* const kCommands[] = {
    L"CellBrg_Test",          L"CellBrg_LoadMenu",
    L"CellBrg_About",         L"CellBrg_Support",
    L"CellBrg_Website",       L"CellBrg_Help",
    L"CellBrg_WriteLinkedParametersToSource", L"CellBrg_UpdateLinkedParameters",
    L"CellBrg_ImportParameters", L"CellBrg_ExportParameters",
    L"CellBrg_LinkParameters",
};

// Falls back to the current directory when CB_BIN_DIR is not set.
std::wstring modulePath() {
  const char* bin = std::getenv("CB_BIN_DIR");
  return sim::win32::toWindowsPath(std::string(bin ? bin : ".") + "/Cellbridge.arx");
}

// Each test starts from a reset host with one drawing already open when the module loads, so
// loading has to deal with an existing drawing as well as with later ones.
struct Module : ::testing::Test {
  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    // A failed load ends the set-up and the test body is not run; the host's command line text
    // then goes into the report.
    ASSERT_TRUE(acrxDynamicLinker->loadModule(modulePath().c_str(), false)) << sim::win32::toUtf8(
        sim::acad::commandLineText());
  }
  void TearDown() override {
    // The test may have unloaded the module itself, or the load in SetUp may have failed, so it is
    // unloaded only if it is still there.
    if (acrxDynamicLinker->isModuleLoaded(L"Cellbridge.arx")) acrxDynamicLinker->unloadModule(L"Cellbridge.arx", false);
    sim::acad::resetHost();
  }

  // (group, global, local) of every registered command, in registration order.
  static std::vector<std::wstring> registered(const wchar_t* group) {
    // Entries read "_CellBrg_Test|CellBrg_Test": global name, bar, local name. Commands of other
    // groups are left out, so whatever else the host registers does not disturb the comparison.
    std::vector<std::wstring> names;
    std::unique_ptr<AcEdCommandIterator> it(acedRegCmds->iterator());
    for (; !it->done(); it->next()) {
      if (std::wstring(it->commandGroup()) != group) continue;
      names.push_back(std::wstring(it->command()->globalName()) + L"|" + it->command()->localName());
    }
    return names;
  }
  // Builds the same "global|local" texts from kCommands; the global name is the local one with an
  // underscore in front.
  static std::vector<std::wstring> expected() {
    std::vector<std::wstring> names;
    for (const wchar_t* name : kCommands) names.push_back(std::wstring(L"_") + name + L"|" + name);
    return names;
  }
};

TEST_F(Module, RegistersItsElevenCommandsInTableOrder) {
  EXPECT_EQ(registered(L"CellBrg"), expected());
  for (const wchar_t* name : kCommands) {
    AcEdCommand* local = acedRegCmds->lookupLocalCmd(name);
    AcEdCommand* global = acedRegCmds->lookupGlobalCmd((std::wstring(L"_") + name).c_str());
    ASSERT_NE(local, nullptr) << name;
    ASSERT_NE(global, nullptr) << name;
    EXPECT_EQ(local->functionAddr(), global->functionAddr()) << "both names start the same handler";
    // Compared for equality, so an extra flag beside ACRX_CMD_MODAL fails as well.
    EXPECT_EQ(local->commandFlags(), ACRX_CMD_MODAL);
    EXPECT_STREQ(local->groupName(), L"CellBrg");
  }
  // A locked application cannot be unloaded, which the reload and reactor tests depend on.
  EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked(L"Cellbridge.arx"));
  EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware(L"Cellbridge.arx"));
}

TEST_F(Module, LoadingInitialisesTheHostUiLibrary) {
  // The fixture has already loaded the module once. Unloading it and resetting the counter first
  // makes the count of 1 belong to the single load below.
  ASSERT_TRUE(acrxDynamicLinker->unloadModule(L"Cellbridge.arx", false));
  sim::acui::reset();
  ASSERT_TRUE(acrxDynamicLinker->loadModule(modulePath().c_str(), false));
  EXPECT_EQ(sim::acui::initCount(), 1);
}

// Checks the state between unload and reload too: commands left behind by the unload would show
// there, and duplicates from the second load would make the final list longer than expected().
TEST_F(Module, ReloadRegistersAgainWithoutDuplicates) {
  ASSERT_TRUE(acrxDynamicLinker->unloadModule(L"Cellbridge.arx", false));
  EXPECT_TRUE(registered(L"CellBrg").empty());
  for (const wchar_t* name : kCommands) EXPECT_EQ(acedRegCmds->lookupLocalCmd(name), nullptr) << name;
  ASSERT_TRUE(acrxDynamicLinker->loadModule(modulePath().c_str(), false));
  EXPECT_EQ(registered(L"CellBrg"), expected());
}

TEST_F(Module, MessageCodesAboveFifteenAnswerSuccessAndDoNothing) {
  HMODULE module = ::GetModuleHandleW(L"Cellbridge.arx");
  ASSERT_NE(module, nullptr);
  // The exported entry point is called directly, without the linker, so that arbitrary message
  // codes can be passed. 16 is the first code above fifteen and 1 << 20 lies far beyond it.
  auto entry = reinterpret_cast<AcRxEntryPointFn>(::GetProcAddress(module, "acrxEntryPoint"));
  ASSERT_NE(entry, nullptr);
  for (int code : {16, 17, 100, 1 << 20}) {
    EXPECT_EQ(entry(static_cast<AcRx::AppMsgCode>(code), nullptr), AcRx::kRetOK) << code;
  }
  EXPECT_EQ(registered(L"CellBrg"), expected()) << "no message above 15 unloads or registers anything";
  auto version = reinterpret_cast<AcRxGetApiVersionFn>(::GetProcAddress(module, "acrxGetApiVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(), ACRX_API_VERSION);
}

TEST_F(Module, WriteLinkedParametersToSourceDoesNothing) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  ASSERT_NE(db, nullptr);
  // The seed is the next handle the drawing will give out. If it is the same afterwards, the
  // command added no object, not even one it erased again.
  const AcDbHandle seed = db->handseed();
  // The local name, the global name with its underscore, and an all-lowercase spelling must all
  // reach the command.
  for (const wchar_t* typed : {L"CellBrg_WriteLinkedParametersToSource", L"_CellBrg_WriteLinkedParametersToSource",
                               L"cellbrg_writelinkedparameterstosource"}) {
    sim::acad::clearCommandLineText();
    // An input source without lines has no answer for a prompt. It lives only for this pass of the
    // loop, so the host's pointer to it is cleared before the pass ends.
    sim::acad::LinesInput noInput({});
    sim::acad::setInputSource(&noInput);
    EXPECT_EQ(sim::acad::runCommand(typed), sim::acad::CommandOutcome::kEnded) << sim::win32::toUtf8(typed);
    sim::acad::setInputSource(nullptr);
    EXPECT_EQ(sim::acad::commandLineText(), L"") << "no prompt, no message";
  }
  EXPECT_EQ(db->handseed(), seed);
  EXPECT_FALSE(AcDbSystemInternals::impl(db).modifiedSinceSave);
  EXPECT_TRUE(sim::acad::openObjects().empty());
}

// The help file is found beside the module's own file, not the program's;
// the web site and mailbox are the build's settings.
TEST_F(Module, HelpWebsiteAndSupportOpenTheirTargetsWithTheShell) {
  sim::win32::takeShellRequests();
  for (const wchar_t* typed : {L"CellBrg_Help", L"_CellBrg_Website", L"cellbrg_support"})
    EXPECT_EQ(sim::acad::runCommand(typed), sim::acad::CommandOutcome::kEnded) << sim::win32::toUtf8(typed);
  const auto requests = sim::win32::takeShellRequests();
  ASSERT_EQ(requests.size(), 3u);
  std::wstring folder = modulePath();
  folder.erase(folder.find_last_of(L'\\') + 1);
  EXPECT_EQ(requests[0].file, folder + L"Cellbridge.chm");
  EXPECT_EQ(requests[1].file, L"" CELLBRIDGE_WEBSITE_TEXT);
  EXPECT_EQ(requests[2].file.rfind(L"mailto:" CELLBRIDGE_SUPPORT_MAIL_TEXT L"?body= Please provide", 0), 0u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.verb, L"open");
    EXPECT_EQ(r.showCommand, SW_SHOWNORMAL);
  }
  EXPECT_EQ(sim::acad::commandLineText(), L"") << "nothing on the command line";
}

}  // namespace

// Follows the reactor counts through opening, switching and closing drawings and then unloading. A
// reactor left behind after the unload would call into code that is gone.
TEST_F(Module, ReactorsFollowTheDrawingsAndLeaveWithTheModule) {
  AcDbDatabase* first = acdbHostApplicationServices()->workingDatabase();
  EXPECT_EQ(sim::acad::editorReactorCount(), 1);
  EXPECT_EQ(sim::acad::docManagerReactorCount(), 1);
  EXPECT_EQ(sim::acad::databaseReactorCount(first), 1);

  // A second drawing gets its own reactor when it becomes current; closing it
  // takes that one away and leaves the first drawing's.
  AcApDocument* second = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
  AcDbDatabase* secondDb = second->database();
  EXPECT_EQ(sim::acad::databaseReactorCount(secondDb), 1);
  // A third drawing takes over as the current one, so the next line really switches back to the
  // second. A module that added a reactor at each switch without looking would then count 2.
  sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
  ASSERT_EQ(acDocManager->setCurDocument(second), Acad::eOk);
  EXPECT_EQ(sim::acad::databaseReactorCount(secondDb), 1) << "one reactor per drawing";
  sim::acad::destroyDocument(second);
  EXPECT_EQ(sim::acad::databaseReactorCount(first), 1);

  ASSERT_TRUE(acrxDynamicLinker->unloadModule(L"Cellbridge.arx", false));
  EXPECT_EQ(sim::acad::editorReactorCount(), 0);
  EXPECT_EQ(sim::acad::docManagerReactorCount(), 0);
  // The first and third drawings are still open here, and both must be free of reactors. The
  // caller owns the iterator and deletes it.
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; !it->done(); it->step()) EXPECT_EQ(sim::acad::databaseReactorCount(it->document()->database()), 0);
  delete it;
}
