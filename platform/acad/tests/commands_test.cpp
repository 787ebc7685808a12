// The command stack: registration, refusals, lookup as typed, removal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

// Gives addCommand the non-null function it demands; its address is also what functionAddr is
// compared with.
void noop() {}

// The command stack outlives a test, so it is reset on both sides: leftovers from elsewhere would
// break the exact listings, and commands added here must not reach the next test.
struct CommandStack : ::testing::Test {
  void SetUp() override { sim::acad::resetHost(); }
  void TearDown() override { sim::acad::resetHost(); }

  // Fixes the flags and the function, so the tests using it vary nothing but the three names.
  static Acad::ErrorStatus add(const ACHAR* group, const ACHAR* global, const ACHAR* local) {
    return acedRegCmds->addCommand(group, global, local, ACRX_CMD_MODAL, noop);
  }
  // "GROUP:GLOBAL|LOCAL" for every command, in iteration order.
  static std::vector<std::wstring> listed() {
    std::vector<std::wstring> all;
    // The iterator belongs to the caller, and the unique_ptr deletes it.
    std::unique_ptr<AcEdCommandIterator> it(acedRegCmds->iterator());
    for (; !it->done(); it->next())
      all.push_back(std::wstring(it->commandGroup()) + L":" + it->command()->globalName() + L"|" +
                    it->command()->localName());
    return all;
  }
};

TEST_F(CommandStack, GroupsInOrderOfCreationCommandsInOrderAdded) {
  ASSERT_EQ(add(L"ONE", L"_ZETA", L"Zeta"), Acad::eOk);
  ASSERT_EQ(add(L"TWO", L"_ALPHA", L"Alpha"), Acad::eOk);
  ASSERT_EQ(add(L"one", L"_BETA", L"Beta"), Acad::eOk);  // group names ignore case too
  // _BETA was added third but is listed second, because "one" found the existing group ONE. The
  // group keeps the spelling it was created with.
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"ONE:_ZETA|Zeta", L"ONE:_BETA|Beta", L"TWO:_ALPHA|Alpha"}));

  AcEdCommand* out = nullptr;
  // The long form also takes a function code, here 7, and hands back the new command through its
  // last argument.
  ASSERT_EQ(acedRegCmds->addCommand(L"TWO", L"_GAMMA", L"Gamma", ACRX_CMD_TRANSPARENT, noop, nullptr, 7, nullptr,
                                    &out),
            Acad::eOk);
  ASSERT_NE(out, nullptr);
  // The pointer handed back is the stack's own command and not a copy, so a lookup in other case
  // yields the same address.
  EXPECT_EQ(out, acedRegCmds->lookupLocalCmd(L"gamma"));
  EXPECT_STREQ(out->groupName(), L"TWO");
  EXPECT_EQ(out->commandFlags(), ACRX_CMD_TRANSPARENT);
  EXPECT_EQ(out->functionCode(), 7);
  EXPECT_EQ(out->functionAddr(), &noop);
}

TEST_F(CommandStack, RefusesTakenAndMalformedNames) {
  // The one command that the duplicate cases below collide with, by its global name, its local
  // name, or one crossed with the other.
  ASSERT_EQ(add(L"FIRST", L"_TAKEN", L"Taken"), Acad::eOk);
  struct Case {
    const ACHAR *group, *global, *local;
    Acad::ErrorStatus expected;
  } cases[] = {
      {L"OTHER", L"_TAKEN", L"Fresh", Acad::eDuplicateKey},   // global name of another group's command
      {L"OTHER", L"_FRESH", L"TAKEN", Acad::eDuplicateKey},   // local name, other case
      {L"FIRST", L"Taken", L"Fresh", Acad::eDuplicateKey},    // a global name that is a local name
      {L"OTHER", L"_FRESH", L"_taken", Acad::eDuplicateKey},  // a local name that is a global name
      {L"OTHER", L"", L"Fresh", Acad::eInvalidInput},
      {L"OTHER", L"_FRESH", L"   ", Acad::eInvalidInput},
      {L"OTHER", L"_TWO WORDS", L"Fresh", Acad::eInvalidInput},
      {L"OTHER", L"_FRESH", L"Two\tWords", Acad::eInvalidInput},
      {L"OTHER", nullptr, L"Fresh", Acad::eInvalidInput},
      {L"", L"_FRESH", L"Fresh", Acad::eInvalidInput},
  };
  // The cases share one stack and reuse _FRESH and Fresh. If a refused call left either name
  // behind, a later case could report a duplicate where it expects invalid input. The global name
  // may be null here, so the message guards against it; the local names are not null.
  for (const Case& c : cases)
    EXPECT_EQ(add(c.group, c.global, c.local), c.expected)
        << sim::win32::toUtf8(c.global ? c.global : L"(null)") << " " << sim::win32::toUtf8(c.local);
  // Well-formed names do not help when there is no function to run.
  EXPECT_EQ(acedRegCmds->addCommand(L"OTHER", L"_FRESH", L"Fresh", 0, nullptr), Acad::eInvalidInput);
  EXPECT_EQ(listed(), std::vector<std::wstring>{L"FIRST:_TAKEN|Taken"});
  // The names from the refused calls are still free, so a refusal reserves neither half of the
  // pair.
  EXPECT_EQ(add(L"OTHER", L"_FRESH", L"Fresh"), Acad::eOk);
}

TEST_F(CommandStack, LooksUpNamesAsTyped) {
  // One global name without an underscore and one with it, since a typed underscore can be either
  // a prefix or part of the name.
  ASSERT_EQ(add(L"G", L"GLOBALNAME", L"LocalName"), Acad::eOk);
  ASSERT_EQ(add(L"G", L"_Prefixed", L"Prefixed"), Acad::eOk);
  struct Case {
    const ACHAR* typed;
    // A leading dot is dropped. A leading underscore asks for a global name, so "_LocalName" finds
    // nothing while "_globalname" does. "_prefixed" matches the global name as written, and
    // "__PREFIXED" matches after one underscore is taken off. A prefix with no name behind it
    // finds nothing.
    const ACHAR* found;  // global name, or nullptr
  } cases[] = {
      {L"LocalName", L"GLOBALNAME"},   {L"LOCALNAME", L"GLOBALNAME"},  {L"GlobalName", L"GLOBALNAME"},
      {L"_globalname", L"GLOBALNAME"}, {L"_LocalName", nullptr},       {L".LocalName", L"GLOBALNAME"},
      {L"._GLOBALNAME", L"GLOBALNAME"}, {L"_.GLOBALNAME", L"GLOBALNAME"}, {L"_.LocalName", nullptr},
      {L"prefixed", L"_Prefixed"},     {L"_prefixed", L"_Prefixed"},   {L"._PREFIXED", L"_Prefixed"},
      {L"__PREFIXED", L"_Prefixed"},   {L"Other", nullptr},            {L"_", nullptr},
      {L".", nullptr},                 {L"", nullptr},
  };
  for (const Case& c : cases) {
    // With false, the local names are searched as well as the global ones.
    AcEdCommand* cmd = acedRegCmds->lookupCmd(c.typed, false);
    if (c.found) {
      // Stops the test on null, because the next line reads through the pointer.
      ASSERT_NE(cmd, nullptr) << sim::win32::toUtf8(c.typed);
      EXPECT_STREQ(cmd->globalName(), c.found) << sim::win32::toUtf8(c.typed);
    } else {
      EXPECT_EQ(cmd, nullptr) << sim::win32::toUtf8(c.typed);
    }
  }
  // The plain lookups take a name in one space only, as written.
  EXPECT_NE(acedRegCmds->lookupLocalCmd(L"localname"), nullptr);
  // No fallback to the other name space here, although lookupCmd finds this same name.
  EXPECT_EQ(acedRegCmds->lookupLocalCmd(L"GLOBALNAME"), nullptr);
  EXPECT_NE(acedRegCmds->lookupGlobalCmd(L"_prefixed"), nullptr);
  // The underscore is part of the stored global name, and this lookup neither adds nor strips one.
  EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"Prefixed"), nullptr);
  EXPECT_EQ(acedRegCmds->lookupCmd(L"LocalName", true), nullptr) << "global names only";
  EXPECT_NE(acedRegCmds->lookupCmd(L"globalname", true), nullptr);
}

TEST_F(CommandStack, RemovesByGroupAndGlobalNameAndWholeGroups) {
  ASSERT_EQ(add(L"A", L"_ONE", L"One"), Acad::eOk);
  ASSERT_EQ(add(L"A", L"_TWO", L"Two"), Acad::eOk);
  ASSERT_EQ(add(L"B", L"_THREE", L"Three"), Acad::eOk);

  // The three refusals each get one thing wrong: the group, the kind of name, or a group that does
  // not exist. They must leave _ONE in place, or the correct removal after them would fail.
  EXPECT_EQ(acedRegCmds->removeCmd(L"B", L"_ONE"), Acad::eKeyNotFound) << "another group's command";
  EXPECT_EQ(acedRegCmds->removeCmd(L"A", L"One"), Acad::eKeyNotFound) << "by global name only";
  EXPECT_EQ(acedRegCmds->removeCmd(L"NONE", L"_ONE"), Acad::eKeyNotFound);
  // Group and global name are both matched without regard to case.
  EXPECT_EQ(acedRegCmds->removeCmd(L"a", L"_one"), Acad::eOk);
  EXPECT_EQ(acedRegCmds->lookupCmd(L"One", false), nullptr);
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"A:_TWO|Two", L"B:_THREE|Three"}));
  // The name came from group A and is now taken by B, so it is free across the whole stack and not
  // just in its old group.
  EXPECT_EQ(add(L"B", L"_ONE", L"One"), Acad::eOk) << "a removed name can be used again";

  // B holds _THREE and _ONE by now, and both go with the group, as the listing below shows.
  EXPECT_EQ(acedRegCmds->removeGroup(L"b"), Acad::eOk);
  // The group itself is gone, not merely emptied, so a second removal has nothing to find.
  EXPECT_EQ(acedRegCmds->removeGroup(L"B"), Acad::eKeyNotFound);
  EXPECT_EQ(listed(), std::vector<std::wstring>{L"A:_TWO|Two"});
  EXPECT_EQ(acedRegCmds->lookupCmd(L"Three", false), nullptr);
}

}  // namespace
