// The editor: its place in the system registry, reactors, and the
// notifications around commands that end, are cancelled, fail or are unknown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arxHeaders.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

// Turns a notification into one string of kind and command name, so comparing the vector checks
// order, kind and name together. For example, a plain run of Quiet gives "start _Quiet" and "ended
// _Quiet".
struct Recorder : AcEditorReactor {
  std::vector<std::wstring> events;
  void unknownCommand(const ACHAR* s) override { events.push_back(std::wstring(L"unknown ") + s); }
  void commandWillStart(const ACHAR* s) override { events.push_back(std::wstring(L"start ") + s); }
  void commandEnded(const ACHAR* s) override { events.push_back(std::wstring(L"ended ") + s); }
  void commandCancelled(const ACHAR* s) override { events.push_back(std::wstring(L"cancelled ") + s); }
  void commandFailed(const ACHAR* s) override { events.push_back(std::wstring(L"failed ") + s); }
};

// Both globals carry results out of command functions, which take no arguments and return nothing.
bool gActiveInside = false;
sim::acad::CommandOutcome gNested = sim::acad::CommandOutcome::kEnded;

void quiet() { gActiveInside = sim::acad::commandActive(); }
// The result of the prompt is ignored and this fixture sets no input source. The cancelled outcome
// must therefore come from the host noticing the cancelled prompt, not from the command.
void asks() {
  ACHAR buf[32];
  acedGetString(0, L"\nName: ", buf, 32);
}
void fails() { sim::acad::failCommand(L"Nothing to do."); }
// Keeps the inner outcome, because the outer command still ends normally and would hide the
// refusal.
void nests() { gNested = sim::acad::runCommand(L"Quiet"); }
// Uses both queueing functions, so the test can check that they feed one queue in call order.
void queues() {
  ads_queueexpr(L"(command \"Quiet\")");
  acedQueueExpr(L"(princ)");
}

struct Editor : ::testing::Test {
  // The editor is given this member's address, so the host has to be reset in TearDown, before the
  // fixture and its recorder are destroyed.
  Recorder recorder;
  void SetUp() override {
    sim::acad::resetHost();
    const struct {
      const ACHAR* name;
      AcRxFunctionPtr fn;
    } commands[] = {{L"Quiet", quiet}, {L"Asks", asks}, {L"Fails", fails}, {L"Nests", nests}, {L"Queues", queues}};
    // The global name is the local one with an underscore in front, as in _Quiet and Quiet. That
    // lets the tests tell which of the two a reactor is told.
    for (auto& c : commands)
      ASSERT_EQ(acedRegCmds->addCommand(L"TEST", (std::wstring(L"_") + c.name).c_str(), c.name, 0, c.fn), Acad::eOk);
    acedEditor->addReactor(&recorder);
  }
  void TearDown() override { sim::acad::resetHost(); }
};

TEST_F(Editor, IsInTheSystemRegistryUnlessRemoved) {
  AcRxObject* entry = acrxSysRegistry()->at(ACRX_EDITOR);
  ASSERT_NE(AcEditor::cast(entry), nullptr);
  EXPECT_TRUE(entry->isKindOf(AcRxEvent::desc()));
  // Removal must clear both the registry entry and acedEditor. Restoring brings back the same
  // object, so the pointer taken above is valid for the comparison.
  sim::acad::removeEditor();
  EXPECT_EQ(acrxSysRegistry()->at(ACRX_EDITOR), nullptr);
  EXPECT_EQ(acedEditor, nullptr);
  sim::acad::restoreEditor();
  EXPECT_EQ(acedEditor, entry);
}

TEST_F(Editor, NotifiesWithTheGlobalNameHowEachCommandWentOn) {
  using sim::acad::CommandOutcome;
  // Spaces, case and the "_." prefix in the typed text don't change the name reported. An unknown
  // command is reported as typed, with no start event before it.
  struct Case {
    const wchar_t* typed;
    CommandOutcome outcome;
    std::vector<std::wstring> events;
  } cases[] = {
      {L"quiet", CommandOutcome::kEnded, {L"start _Quiet", L"ended _Quiet"}},
      {L"  _.QUIET ", CommandOutcome::kEnded, {L"start _Quiet", L"ended _Quiet"}},
      {L"Asks", CommandOutcome::kCancelled, {L"start _Asks", L"cancelled _Asks"}},
      {L"Fails", CommandOutcome::kFailed, {L"start _Fails", L"failed _Fails"}},
      {L"Nests", CommandOutcome::kEnded, {L"start _Nests", L"ended _Nests"}},
      {L"Nowhere", CommandOutcome::kUnknown, {L"unknown Nowhere"}},
  };
  for (const Case& c : cases) {
    recorder.events.clear();
    sim::acad::clearCommandLineText();
    EXPECT_EQ(sim::acad::runCommand(c.typed), c.outcome) << sim::win32::toUtf8(c.typed);
    EXPECT_EQ(recorder.events, c.events) << sim::win32::toUtf8(c.typed);
  }
  // Quiet set this while it ran. Once the commands are over, the host must no longer count one as
  // active.
  EXPECT_TRUE(gActiveInside);
  EXPECT_FALSE(sim::acad::commandActive());
  EXPECT_EQ(gNested, CommandOutcome::kFailed) << "a command does not start another";
}

TEST_F(Editor, FailedCommandShowsItsMessage) {
  sim::acad::clearCommandLineText();
  sim::acad::runCommand(L"Fails");
  // The host puts a newline in front of the message given to failCommand.
  EXPECT_EQ(sim::acad::commandLineText(), L"\nNothing to do.");
  // After a cancel or failure the next command starts afresh.
  recorder.events.clear();
  EXPECT_EQ(sim::acad::runCommand(L"Quiet"), sim::acad::CommandOutcome::kEnded);
}

TEST_F(Editor, ReactorsAddedTwiceAreKeptOnce) {
  acedEditor->addReactor(&recorder);
  EXPECT_EQ(sim::acad::editorReactorCount(), 1);
  sim::acad::runCommand(L"Quiet");
  // One run gives a start and an ended event. Had the second add been kept, there would be 4
  // events.
  EXPECT_EQ(recorder.events.size(), 2u);
  acedEditor->removeReactor(&recorder);
  EXPECT_EQ(sim::acad::editorReactorCount(), 0);
  acedEditor->removeReactor(&recorder);  // not there: nothing happens
  sim::acad::runCommand(L"Quiet");
  EXPECT_EQ(recorder.events.size(), 2u);
}

// Removes itself, and another reactor that would be told after it.
struct Leaver : Recorder {
  AcEditorReactor* other = nullptr;
  void commandWillStart(const ACHAR* s) override {
    // Records first, so the event is kept although the reactor then leaves the list that is being
    // walked.
    Recorder::commandWillStart(s);
    acedEditor->removeReactor(this);
    acedEditor->removeReactor(other);
  }
};

TEST_F(Editor, ReactorsMayRemoveThemselvesAndOthersWhileTold) {
  // The fixture's recorder is taken out and added again last, to give the order leaver, later,
  // recorder. The expectations depend on reactors being told in the order they were added.
  acedEditor->removeReactor(&recorder);
  Leaver leaver;
  Recorder later;
  leaver.other = &later;
  acedEditor->addReactor(&leaver);
  acedEditor->addReactor(&later);
  acedEditor->addReactor(&recorder);
  EXPECT_EQ(sim::acad::editorReactorCount(), 3);
  sim::acad::runCommand(L"Quiet");
  EXPECT_EQ(leaver.events, std::vector<std::wstring>{L"start _Quiet"});
  EXPECT_TRUE(later.events.empty()) << "removed before its turn";
  // Two reactors before this one vanish during the first notification, and it must still get both
  // events, neither skipped nor repeated.
  EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"start _Quiet", L"ended _Quiet"}));
  EXPECT_EQ(sim::acad::editorReactorCount(), 1);
}

TEST_F(Editor, QueuedExpressionsWaitForTheHost) {
  sim::acad::runCommand(L"Queues");
  // Taking the queue returns the expressions in the order they were queued and empties it, so the
  // second call finds nothing.
  EXPECT_EQ(sim::acad::takeQueuedExpressions(),
            (std::vector<std::wstring>{L"(command \"Quiet\")", L"(princ)"}));
  EXPECT_TRUE(sim::acad::takeQueuedExpressions().empty());
}

TEST_F(Editor, ResetHostDropsReactorsAndCommands) {
  // The editor is removed first, so the reset has to bring it back as well as drop reactors and
  // commands.
  sim::acad::removeEditor();
  sim::acad::resetHost();
  EXPECT_NE(acedEditor, nullptr);
  EXPECT_EQ(sim::acad::editorReactorCount(), 0);
  EXPECT_EQ(sim::acad::runCommand(L"Quiet"), sim::acad::CommandOutcome::kUnknown);
  // Not even the unknown command reached the recorder, which confirms that its registration is
  // gone.
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
