// The dynamic linker with small test modules, and the application object frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

namespace fs = std::filesystem;

// When CB_BIN_DIR is unset the test modules are looked for in the current directory, so a run
// without the variable must start where they were built.
std::string binDir() {
  const char* bin = std::getenv("CB_BIN_DIR");
  return bin ? bin : ".";
}
// Joins directory and file name with a forward slash and then converts the result, because the
// linker is mostly called with the Windows form of a path here.
std::wstring modulePath(const char* file) { return sim::win32::toWindowsPath(binDir() + "/" + file); }

// Used where only part of the command line text is fixed by the test; the other checks compare the
// whole text.
bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// The host is reset both before and after a test, so modules, commands and text from one test
// don't leak into the next, even when an assertion ended that test early.
struct DynLinker : ::testing::Test {
  fs::path scratch;
  void SetUp() override {
    sim::acad::resetHost();
    // The process id keeps test processes that run side by side from sharing, and then deleting,
    // one scratch directory.
    scratch = fs::temp_directory_path() / ("acad_dynlinker_" + std::to_string(getpid()));
    fs::create_directories(scratch);
  }
  void TearDown() override {
    sim::acad::resetHost();
    fs::remove_all(scratch);
  }
  // The text accumulates over calls, so tests clear it just before the step whose output they
  // compare in full.
  static const std::wstring& text() { return sim::acad::commandLineText(); }
};

TEST_F(DynLinker, LoadsAModuleThatRegistersACommandAndUnlocksItself) {
  const std::wstring path = modulePath("acadtest_good.arx");
  ASSERT_TRUE(acrxDynamicLinker->loadModule(path.c_str(), true)) << sim::win32::toUtf8(text());
  // The module's own line comes first and the linker's success line after it. There is no clear
  // before the load, so this also relies on the reset in SetUp leaving the text empty.
  EXPECT_EQ(text(), L"\nGoodCmd: init\nacadtest_good.arx successfully loaded.");
  EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded(L"acadtest_good.arx"));
  // A loaded module is found by file name, by the name without extension in another case, and by
  // its full path.
  EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded(L"ACADTEST_GOOD"));
  EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded(path.c_str()));
  EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked(L"acadtest_good.arx"));
  EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware(L"acadtest_good.arx"));

  sim::acad::clearCommandLineText();
  // The command is typed in lower case, although it is registered as GoodCmd: the lookup ignores
  // case.
  EXPECT_EQ(sim::acad::runCommand(L"goodcmd"), sim::acad::CommandOutcome::kEnded);
  EXPECT_EQ(text(), L"\nGoodCmd ran.");

  // The application object keeps the instance its DllMain was given, which is the module's handle.
  HMODULE handle = GetModuleHandleW(L"acadtest_good.arx");
  // This must be an assertion that ends the test, since the handle is passed on to GetProcAddress
  // below.
  ASSERT_NE(handle, nullptr);
  using Instances = void (*)(HINSTANCE*, HINSTANCE*);
  // The exported function writes two handles, first the one the application object kept and then
  // the one DllMain was given. Both have to equal what GetModuleHandleW returns.
  auto instances = reinterpret_cast<Instances>(GetProcAddress(handle, "acadtestInstances"));
  ASSERT_NE(instances, nullptr);
  HINSTANCE app = nullptr, dll = nullptr;
  instances(&app, &dll);
  EXPECT_EQ(dll, handle);
  EXPECT_EQ(app, handle);
}

TEST_F(DynLinker, RefusesAModuleAlreadyLoadedUnderAnyName) {
  ASSERT_TRUE(acrxDynamicLinker->loadModule(modulePath("acadtest_good.arx").c_str(), false));
  // The copy has the same file name in another directory. It must be refused too, which shows that
  // the name and not the full path decides whether a module is already loaded.
  fs::copy_file(binDir() + "/acadtest_good.arx", scratch / "acadtest_good.arx");
  const std::wstring hostPath = sim::win32::fromUtf8(binDir() + "/acadtest_good.arx");
  const std::wstring copy = sim::win32::toWindowsPath((scratch / "acadtest_good.arx").string());
  // The three spellings are the Windows path, the host path and the copy's path. They give the
  // same message, which names just the file.
  for (const std::wstring& again : {modulePath("acadtest_good.arx"), hostPath, copy}) {
    sim::acad::clearCommandLineText();
    EXPECT_FALSE(acrxDynamicLinker->loadModule(again.c_str(), true)) << sim::win32::toUtf8(again);
    EXPECT_EQ(text(), L"\nacadtest_good.arx is already loaded.");
  }
  // The caller owns the iterator, hence the unique_ptr. A count of 1 after three refused loads
  // shows that no refused load registered GoodCmd again.
  std::unique_ptr<AcEdCommandIterator> it(acedRegCmds->iterator());
  int commands = 0;
  for (; !it->done(); it->next()) ++commands;
  EXPECT_EQ(commands, 1);
}

TEST_F(DynLinker, UnloadRemovesTheCommandsAndReloadWorks) {
  const std::wstring path = modulePath("acadtest_good.arx");
  ASSERT_TRUE(acrxDynamicLinker->loadModule(path.c_str(), false));
  sim::acad::clearCommandLineText();
  ASSERT_TRUE(acrxDynamicLinker->unloadModule(L"acadtest_good.arx", true));
  // As with loading, the module's own output comes before the linker's line.
  EXPECT_EQ(text(), L"\nGoodCmd: unload\nacadtest_good.arx successfully unloaded.");
  EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded(L"acadtest_good.arx"));
  EXPECT_EQ(GetModuleHandleW(L"acadtest_good.arx"), nullptr) << "the library is freed";
  EXPECT_EQ(acedRegCmds->lookupCmd(L"GoodCmd", false), nullptr);

  // The reload has to run the module's initialization again, since the unload took GoodCmd off the
  // command stack. The command is typed with a leading underscore this time, which is accepted as
  // well.
  ASSERT_TRUE(acrxDynamicLinker->loadModule(path.c_str(), false));
  EXPECT_EQ(sim::acad::runCommand(L"_GoodCmd"), sim::acad::CommandOutcome::kEnded);
  ASSERT_TRUE(acrxDynamicLinker->unloadModule(path.c_str(), false)) << "by path too";

  sim::acad::clearCommandLineText();
  // The module was unloaded just above, so a second unload returns false and reports it instead of
  // passing silently.
  EXPECT_FALSE(acrxDynamicLinker->unloadModule(L"acadtest_good.arx", true));
  EXPECT_EQ(text(), L"\nacadtest_good.arx is not loaded.");
}

TEST_F(DynLinker, RefusesFilesThatAreNoUsableModule) {
  // This file exists but holds plain text, so it gets past the check for a missing file and must
  // fail when it is opened as a library.
  const fs::path notLibrary = scratch / "text.arx";
  std::ofstream(notLibrary) << "not a library\n";
  // A row holds the path to load, the name used to ask about the module afterwards, and the text
  // that must appear. The rows fail at different stages: finding the file, opening it, checking
  // its entry point and release, and initializing it.
  const struct {
    std::wstring path, name, message;
  } cases[] = {
      {modulePath("acadtest_missing.arx"), L"acadtest_missing.arx", L"file not found."},
      {sim::win32::toWindowsPath(notLibrary.string()), L"text.arx", L"\nUnable to load text.arx: not a loadable module."},
      {modulePath("acadtest_noentry.arx"), L"acadtest_noentry.arx",
       L"\nacadtest_noentry.arx is not a valid application module."},
      {modulePath("acadtest_oldapi.arx"), L"acadtest_oldapi.arx",
       L"\nacadtest_oldapi.arx was built for another release and cannot be loaded."},
      {modulePath("acadtest_initfail.arx"), L"acadtest_initfail.arx", L"\nInitialization of acadtest_initfail.arx failed."},
  };
  for (const auto& c : cases) {
    sim::acad::clearCommandLineText();
    // The second argument is false, yet the reason is still expected on the command line: a failed
    // load is reported either way.
    EXPECT_FALSE(acrxDynamicLinker->loadModule(c.path.c_str(), false)) << sim::win32::toUtf8(c.name);
    EXPECT_TRUE(contains(text(), c.message)) << sim::win32::toUtf8(text());
    // A refused module must be gone from both the linker's list and the loaded libraries. This
    // matters for the rows that fail late, such as the failed initialization, where the library
    // was already open and has to be freed again.
    EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded(c.name.c_str()));
    EXPECT_EQ(GetModuleHandleW(c.name.c_str()), nullptr) << sim::win32::toUtf8(c.name) << " was left loaded";
  }
}

TEST_F(DynLinker, LockedModulesStayUntilUnlocked) {
  ASSERT_TRUE(acrxDynamicLinker->loadModule(modulePath("acadtest_locked.arx").c_str(), false));
  // Nothing here has locked the module after loading; it is locked as soon as loadModule returns,
  // unlike acadtest_good.arx in the first test.
  EXPECT_TRUE(acrxDynamicLinker->isApplicationLocked(L"acadtest_locked.arx"));
  sim::acad::clearCommandLineText();
  EXPECT_FALSE(acrxDynamicLinker->unloadModule(L"acadtest_locked.arx", true));
  EXPECT_EQ(text(), L"\nacadtest_locked.arx is locked and cannot be unloaded.");
  // A refused unload must leave the module working, so its command is still registered.
  EXPECT_NE(acedRegCmds->lookupCmd(L"LockedCmd", false), nullptr);

  // Locking and unlocking take the module's handle, while the queries and the unload take its
  // name.
  HMODULE handle = GetModuleHandleW(L"acadtest_locked.arx");
  EXPECT_TRUE(acrxDynamicLinker->unlockApplication(handle));
  EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked(L"acadtest_locked.arx"));
  // Locking again after an unlock must block the unload once more, so the state can be switched
  // back and forth.
  EXPECT_TRUE(acrxDynamicLinker->lockApplication(handle));
  EXPECT_FALSE(acrxDynamicLinker->unloadModule(L"acadtest_locked.arx", false));
  EXPECT_TRUE(acrxDynamicLinker->unlockApplication(handle));
  EXPECT_TRUE(acrxDynamicLinker->unloadModule(L"acadtest_locked.arx", false));
  // The library is gone by now and the handle serves only as a value to look up, which must fail.
  EXPECT_FALSE(acrxDynamicLinker->unlockApplication(handle)) << "no longer known";
}

TEST_F(DynLinker, AModuleMayRefuseItsUnload) {
  ASSERT_TRUE(acrxDynamicLinker->loadModule(modulePath("acadtest_good.arx").c_str(), false));
  using Refuse = void (*)(bool);
  // The pointer leads into the module's code, so it may be called only while the module is loaded.
  // The last call to it therefore comes before the final unload.
  auto refuse = reinterpret_cast<Refuse>(GetProcAddress(GetModuleHandleW(L"acadtest_good.arx"), "acadtestRefuseUnload"));
  ASSERT_NE(refuse, nullptr);
  refuse(true);
  sim::acad::clearCommandLineText();
  EXPECT_FALSE(acrxDynamicLinker->unloadModule(L"acadtest_good.arx", true));
  EXPECT_EQ(text(), L"\nacadtest_good.arx refused to be unloaded.");
  // When the module refuses, nothing may be half undone: it stays loaded and its command stays
  // registered.
  EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded(L"acadtest_good.arx"));
  EXPECT_NE(acedRegCmds->lookupCmd(L"GoodCmd", false), nullptr);
  // The refusal is withdrawn so that the same unload can now succeed.
  refuse(false);
  EXPECT_TRUE(acrxDynamicLinker->unloadModule(L"acadtest_good.arx", false));
}

TEST_F(DynLinker, HostExitUnloadsEveryModuleLockedOrNot) {
  ASSERT_TRUE(acrxDynamicLinker->loadModule(modulePath("acadtest_good.arx").c_str(), false));
  ASSERT_TRUE(acrxDynamicLinker->loadModule(modulePath("acadtest_locked.arx").c_str(), false));
  sim::acad::clearCommandLineText();
  sim::acad::unloadAllModules();
  // acadtest_good.arx was loaded first, so its line comes last. The linker adds no lines of its
  // own here, and the lock on the other module doesn't hold it back.
  EXPECT_EQ(text(), L"\nLockedCmd: unload\nGoodCmd: unload") << "newest first";
  EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded(L"acadtest_good.arx"));
  EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded(L"acadtest_locked.arx"));
  EXPECT_EQ(GetModuleHandleW(L"acadtest_locked.arx"), nullptr);
}

// The frame routes each message to its handler; a subclass records which ran.
struct Routed : AcRxDbxApp {
  // Codes in the order the handlers ran, so the test sees a wrong handler, a missing call and a
  // double call alike.
  std::vector<int> seen;
  // Only the save message answers with an error. If dispatch returned a fixed kRetOK instead of
  // the handler's answer, that one code would show it.
  AcRx::AppRetCode note(int code) {
    seen.push_back(code);
    return code == AcRx::kSaveMsg ? AcRx::kRetError : AcRx::kRetOK;
  }
  // The numbers must match the values of AcRx::AppMsgCode, because the test dispatches 0 to 15 and
  // expects the same numbers back. The overrides don't call the base handlers, so only the routing
  // is tested.
  AcRx::AppRetCode On_kInitAppMsg(void*) override { return note(0); }
  AcRx::AppRetCode On_kUnloadAppMsg(void*) override { return note(1); }
  AcRx::AppRetCode On_kLoadDwgMsg(void*) override { return note(2); }
  AcRx::AppRetCode On_kUnloadDwgMsg(void*) override { return note(3); }
  AcRx::AppRetCode On_kInvkSubrMsg(void*) override { return note(4); }
  AcRx::AppRetCode On_kCfgMsg(void*) override { return note(5); }
  AcRx::AppRetCode On_kEndMsg(void*) override { return note(6); }
  AcRx::AppRetCode On_kQuitMsg(void*) override { return note(7); }
  AcRx::AppRetCode On_kSaveMsg(void*) override { return note(8); }
  AcRx::AppRetCode On_kDependencyMsg(void*) override { return note(9); }
  AcRx::AppRetCode On_kNoDependencyMsg(void*) override { return note(10); }
  AcRx::AppRetCode On_kOleUnloadAppMsg(void*) override { return note(11); }
  AcRx::AppRetCode On_kPreQuitMsg(void*) override { return note(12); }
  AcRx::AppRetCode On_kInitDialogMsg(void*) override { return note(13); }
  AcRx::AppRetCode On_kEndDialogMsg(void*) override { return note(14); }
  AcRx::AppRetCode On_kSuspendMsg(void*) override { return note(15); }
};

TEST_F(DynLinker, AppFrameRoutesEachMessageToItsHandler) {
  Routed app;
  for (int code = 0; code <= 15; ++code)
    EXPECT_EQ(app.dispatch(static_cast<AcRx::AppMsgCode>(code), nullptr, nullptr),
              code == AcRx::kSaveMsg ? AcRx::kRetError : AcRx::kRetOK);
  std::vector<int> expected;
  for (int code = 0; code <= 15; ++code) expected.push_back(code);
  EXPECT_EQ(app.seen, expected);
}

// Does nothing; it only gives addCommand a function to register.
void command() {}

// The frame keeps the instance it is given and leaves the command stack to its module.
TEST_F(DynLinker, AppFrameKeepsTheModuleInstanceAndRegistersNoCommands) {
  // The command is registered before the frame sees a message. The list can then show both that
  // initialization adds nothing and that unloading removes nothing.
  ASSERT_EQ(acedRegCmds->addCommand(L"FRAME", L"_FIRST", L"First", ACRX_CMD_MODAL, command), Acad::eOk);
  AcRxDbxApp app;
  // The address of a local variable stands in for a module handle: it is not null and differs from
  // other handles, and the test only compares it.
  int someModule = 0;
  const auto instance = reinterpret_cast<HINSTANCE>(&someModule);
  EXPECT_EQ(app.dispatch(AcRx::kInitAppMsg, nullptr, instance), AcRx::kRetOK);
  EXPECT_EQ(app.m_hdllInstance, instance);
  // Reads the command stack afresh at each call, so it can be compared before and after the unload
  // message.
  auto names = [] {
    std::vector<std::wstring> found;
    std::unique_ptr<AcEdCommandIterator> it(acedRegCmds->iterator());
    for (; !it->done(); it->next()) found.push_back(it->command()->localName());
    return found;
  };
  EXPECT_EQ(names(), std::vector<std::wstring>{L"First"});
  EXPECT_EQ(app.dispatch(AcRx::kUnloadAppMsg, nullptr, instance), AcRx::kRetOK);
  EXPECT_EQ(names(), std::vector<std::wstring>{L"First"});
}

}  // namespace
