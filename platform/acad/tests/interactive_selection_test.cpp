// Selections asked at the command line: the repeating prompt, a single
// attempt, own prompts, nested picks and the descriptions acedSSNameX gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/nested_drawing.h"
#include "cbtest/typed_input.h"

namespace {

using Ids = std::vector<AcDbObjectId>;

using cbtest::TypedLines;

// What one selection came to. The ids are copied out of the set, so a test can compare them after
// the set itself is gone; members stays empty unless the status is RTNORM.
struct Outcome {
  int status;
  Ids members;  // freed
};

struct Selecting : cbtest::NestedDrawing {
  // Runs one acedSSGet from start to finish, with lines as the host's input. pt1 is untyped
  // because the :$ mode passes an array of prompts through it instead of a point. The command line
  // text is cleared at the start only, so afterwards it still shows what this selection printed,
  // and lines can still be asked what was refused or left unread.
  Outcome select(const ACHAR* mode, TypedLines& lines, const void* pt1 = nullptr) {
    sim::acad::setInputSource(&lines);
    sim::acad::clearCommandLineText();
    ads_name ss = {0, 0};
    Outcome out{acedSSGet(mode, pt1, nullptr, nullptr, ss), {}};
    // The members have to be read before acedSSFree, which ends the life of the set that ss names.
    if (out.status == RTNORM) out.members = membersOf(ss);
    if (out.status == RTNORM) acedSSFree(ss);
    // The host holds a pointer to the caller's object, a local of the test, so it is taken away
    // before that local goes out of scope.
    sim::acad::setInputSource(nullptr);
    return out;
  }
  // Walks the set by index and turns each entity name into an object id. The order of the set is
  // kept, and tests compare whole vectors, so a wrong order fails as well. The set is left for the
  // caller to free.
  Ids membersOf(const ads_name ss) {
    Adesk::Int32 n = 0;
    EXPECT_EQ(acedSSLength(ss, &n), RTNORM);
    Ids ids;
    for (Adesk::Int32 i = 0; i < n; ++i) {
      ads_name e;
      AcDbObjectId id;
      EXPECT_EQ(acedSSName(ss, i, e), RTNORM);
      EXPECT_EQ(acdbGetObjectId(id, e), Acad::eOk);
      ids.push_back(id);
    }
    return ids;
  }
  // A description as text: "(", "1", "e:<handle>", "p:x,y,z", ")".
  std::vector<std::wstring> describe(const resbuf* rb) {
    std::vector<std::wstring> out;
    // The chain stays the caller's, who must release it; a null chain gives an empty list.
    for (; rb; rb = rb->rbnext) {
      switch (rb->restype) {
        case RTLB: out.push_back(L"("); break;
        case RTLE: out.push_back(L")"); break;
        case RTSHORT: out.push_back(std::to_wstring(rb->resval.rint)); break;
        case RTENAME: {
          AcDbObjectId id;
          EXPECT_EQ(acdbGetObjectId(id, rb->resval.rlname), Acad::eOk);
          out.push_back(L"e:" + cbtest::hex(id));
          break;
        }
        case RT3DPOINT: {
          wchar_t text[80];
          // %g drops trailing zeros, so 120.0 is written as 120 and a point reads p:120,102,0, the
          // short form the expected lists use.
          std::swprintf(text, 80, L"p:%g,%g,%g", rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
          out.push_back(text);
          break;
        }
        // An unexpected type is kept as its number, so it shows up in a failed comparison rather
        // than vanishing from the list.
        default: out.push_back(L"?" + std::to_wstring(rb->restype));
      }
    }
    return out;
  }
  // Writes an id just as describe writes an entity name, so expected lists can be built from ids.
  std::wstring e(AcDbObjectId id) { return L"e:" + cbtest::hex(id); }
};

// A null mode asks repeatedly. 5,5 adds line2 and last adds outerRef; the second 5,5 is found
// again but leaves the total at 2. The empty line ends the prompt, so "left over" must remain
// unread.
TEST_F(Selecting, TheRepeatingPromptCountsPicksAndDuplicatesUntilAnEmptyLine) {
  TypedLines lines({L"5,5", L"last", L"5,5", L"", L"left over"});
  const Outcome out = select(nullptr, lines);
  EXPECT_EQ(out.status, RTNORM);
  EXPECT_EQ(out.members, (Ids{line2, outerRef}));
  EXPECT_EQ(sim::acad::commandLineText(),
            L"\nSelect objects: 5,5\n1 found"
            L"\nSelect objects: last\n1 found, 2 total"
            L"\nSelect objects: 5,5\n1 found (1 duplicate), 2 total"
            L"\nSelect objects: ");
  EXPECT_EQ(lines.remaining(), 1u);
  EXPECT_TRUE(lines.refusals.empty());
}

// An empty mode repeats just as a null one does. A point with nothing under it and an unknown
// handle get the same refusal, and the prompt comes back until 2,2 takes line1.
TEST_F(Selecting, TheRepeatingPromptRefusesAMissAndAsksAgain) {
  TypedLines lines({L"50,50", L"FFFFFF", L"2,2", L""});
  const Outcome out = select(L"", lines);
  EXPECT_EQ(out.status, RTNORM);
  EXPECT_EQ(out.members, Ids{line1});
  // A refusal goes to the input source as well as to the command line, so both are checked.
  EXPECT_EQ(lines.refusals, (std::vector<std::wstring>{L"*Invalid selection*", L"*Invalid selection*"}));
  EXPECT_EQ(sim::acad::commandLineText(),
            L"\nSelect objects: 50,50\n*Invalid selection*"
            L"\nSelect objects: FFFFFF\n*Invalid selection*"
            L"\nSelect objects: 2,2\n1 found"
            L"\nSelect objects: ");
}

// An empty line with nothing selected gives RTERROR. Input that runs out gives RTCAN, even when a
// pick such as 5,5 had already succeeded.
TEST_F(Selecting, EndsWithoutASetWhenNothingWasSelectedOrOnCancel) {
  TypedLines empty({L""});
  EXPECT_EQ(select(nullptr, empty).status, RTERROR);
  TypedLines ended({L"5,5"});  // the input ends inside the prompt
  EXPECT_EQ(select(nullptr, ended).status, RTCAN);
  TypedLines cancelled(std::vector<std::wstring>{});
  EXPECT_EQ(select(L":S", cancelled).status, RTCAN);
}

// The second line of each case, 2,2, would pick line1 if the prompt came back, so one remaining
// line shows that :S asked just once.
TEST_F(Selecting, ASingleAttemptTakesOnePickOrEndsAtAMiss) {
  struct Case {
    std::vector<std::wstring> lines;
    int status;
    Ids members;
    std::wstring shown;
  };
  const Case cases[] = {
      {{L"5,5", L"2,2"}, RTNORM, {line2}, L"\nSelect objects: 5,5\n1 found"},
      {{L"50,50", L"2,2"}, RTERROR, {}, L"\nSelect objects: 50,50\n*Invalid selection*"},
      {{L"", L"2,2"}, RTERROR, {}, L"\nSelect objects: "},
  };
  for (const Case& c : cases) {
    TypedLines lines(c.lines);
    const Outcome out = select(L":S", lines);
    EXPECT_EQ(out.status, c.status) << c.lines[0];
    EXPECT_EQ(out.members, c.members) << c.lines[0];
    EXPECT_EQ(sim::acad::commandLineText(), c.shown) << c.lines[0];
    EXPECT_EQ(lines.remaining(), 1u) << c.lines[0];
    // A miss that ends the selection is printed but not reported to the input source as a refusal,
    // unlike a miss at the repeating prompt.
    EXPECT_TRUE(lines.refusals.empty()) << c.lines[0];
  }
}

TEST_F(Selecting, OptionsCombineInAnyOrderWithOrWithoutTheUnderscore) {
  // The first text replaces "Select objects: " only when the mode holds :$; the third case passes
  // the same array without it and gets the usual prompt. The text is shown as given, with no space
  // added before the answer.
  const ACHAR* prompts[2] = {L"\nSelect a dynamic block:", L""};
  struct Case {
    const ACHAR* mode;
    int status;
    std::wstring shown;
  };
  // The last three modes are turned down before anything is asked, so they print nothing. A bare n
  // without its colon is one of them.
  const Case cases[] = {
      {L"_:n:$:S", RTNORM, L"\nSelect a dynamic block:120,102\n1 found"},
      {L":S:$:n", RTNORM, L"\nSelect a dynamic block:120,102\n1 found"},
      {L":s:N", RTNORM, L"\nSelect objects: 120,102\n1 found"},
      {L":Q", RTERROR, L""},
      {L"W", RTERROR, L""},
      {L"n", RTERROR, L""},
  };
  for (const Case& c : cases) {
    TypedLines lines({L"120,102"});
    const Outcome out = select(c.mode, lines, prompts);
    EXPECT_EQ(out.status, c.status) << c.mode;
    EXPECT_EQ(sim::acad::commandLineText(), c.shown) << c.mode;
    if (c.status == RTNORM) {
      EXPECT_EQ(out.members, Ids{outerRef}) << c.mode;
    }
  }
}

TEST_F(Selecting, ANestedPickDescribesThePickedEntityThenItsContainersInnermostFirst) {
  // The first two points reach inner1 and inner2, both through outerRef, and the handle path leads
  // there a third time. Only outerRef and line2 can therefore become members.
  TypedLines lines({L"120,102", L"120,100", L"5,5",
                    cbtest::hex(outerRef) + L"/" + cbtest::hex(innerRef) + L"/" + cbtest::hex(inner1), L""});
  // The selection is made by hand here because select() would free the set before acedSSNameX
  // could describe it.
  sim::acad::setInputSource(&lines);
  ads_name ss = {0, 0};
  ASSERT_EQ(acedSSGet(L":n", nullptr, nullptr, nullptr, ss), RTNORM);
  sim::acad::setInputSource(nullptr);
  // The set holds top-level entities: the second pick into outerRef is a duplicate.
  EXPECT_EQ(membersOf(ss), (Ids{outerRef, line2}));
  // The first pick into outerRef is the one described: inner1 at 120,102, not inner2 from the
  // later duplicate. line2 lies directly in the space, so no containers follow its point.
  const std::vector<std::vector<std::wstring>> expected = {
      {L"(", L"1", e(inner1), L"0", L"(", L"0", L"p:120,102,0", L")", e(innerRef), e(outerRef), L")"},
      {L"(", L"1", e(line2), L"0", L"(", L"0", L"p:5,5,0", L")", L")"},
  };
  for (Adesk::Int32 i = 0; i < 2; ++i) {
    resbuf* chain = nullptr;
    ASSERT_EQ(acedSSNameX(&chain, ss, i), RTNORM);
    EXPECT_EQ(describe(chain), expected[static_cast<size_t>(i)]) << i;
    acutRelRb(chain);
  }
  resbuf* none = nullptr;
  // Index 2 is one past the last member. This call and the one on the freed set both fail and
  // leave none null, so there is no chain to release.
  EXPECT_EQ(acedSSNameX(&none, ss, 2), RTERROR);
  EXPECT_EQ(acedSSFree(ss), RTNORM);
  EXPECT_EQ(acedSSNameX(&none, ss, 0), RTERROR);
  EXPECT_EQ(none, nullptr);
}

// The point is the centre of inner2, 119,100, in both modes, even where only outerRef is
// described. The leading number is 0 rather than the 1 of a pick by point, because the entity was
// named.
TEST_F(Selecting, AHandlePathIsPickedAtTheEntitysCentreAndWithoutNestingKeepsOnlyTheTop) {
  const std::wstring typed = cbtest::hex(outerRef) + L"/" + cbtest::hex(innerRef) + L"/" + cbtest::hex(inner2);
  struct Case {
    const ACHAR* mode;
    std::vector<std::wstring> description;
  };
  const Case cases[] = {
      {L"_:n:S", {L"(", L"0", e(inner2), L"0", L"(", L"0", L"p:119,100,0", L")", e(innerRef), e(outerRef), L")"}},
      {L":S", {L"(", L"0", e(outerRef), L"0", L"(", L"0", L"p:119,100,0", L")", L")"}},
  };
  for (const Case& c : cases) {
    TypedLines lines({typed});
    sim::acad::setInputSource(&lines);
    ads_name ss = {0, 0};
    ASSERT_EQ(acedSSGet(c.mode, nullptr, nullptr, nullptr, ss), RTNORM) << c.mode;
    sim::acad::setInputSource(nullptr);
    resbuf* chain = nullptr;
    ASSERT_EQ(acedSSNameX(&chain, ss, 0), RTNORM);
    EXPECT_EQ(describe(chain), c.description) << c.mode;
    acutRelRb(chain);
    acedSSFree(ss);
  }
}

// "nowhere" is no point, so only the opposite corner is asked for again and the first one is kept.
// The whole window is the one attempt :S allows, which leaves 2,2 unread.
TEST_F(Selecting, AWindowTakesTheTopLevelEntitiesWhollyInsideAsOneAttempt) {
  // Corners in either order; a reference is taken whole, also in a nested selection.
  TypedLines lines({L"w", L"11,11", L"nowhere", L"-1,-1", L"2,2"});
  sim::acad::setInputSource(&lines);
  sim::acad::clearCommandLineText();
  ads_name ss = {0, 0};
  ASSERT_EQ(acedSSGet(L"_:n:S", nullptr, nullptr, nullptr, ss), RTNORM);
  sim::acad::setInputSource(nullptr);
  EXPECT_EQ(membersOf(ss), (Ids{line1, line2}));
  EXPECT_EQ(lines.refusals, std::vector<std::wstring>{L"Invalid point."});
  EXPECT_EQ(lines.remaining(), 1u);
  EXPECT_EQ(sim::acad::commandLineText(),
            L"\nSelect objects: w\nSpecify first corner: 11,11\nSpecify opposite corner: nowhere\nInvalid point."
            L"\nSpecify opposite corner: -1,-1\n2 found");
  // A window is marked by 2 and has no point list, since no entity was touched at a point of its
  // own.
  for (Adesk::Int32 i = 0; i < 2; ++i) {
    resbuf* chain = nullptr;
    ASSERT_EQ(acedSSNameX(&chain, ss, i), RTNORM);
    EXPECT_EQ(describe(chain), (std::vector<std::wstring>{L"(", L"2", e(i == 0 ? line1 : line2), L"0", L")"}));
    acutRelRb(chain);
  }
  acedSSFree(ss);

  // At the repeating prompt a window adds its three entities in one step and asking goes on; line2
  // at 5,5 is then a duplicate.
  TypedLines everything({L"Window", L"0,0", L"200,200", L"5,5", L""});
  const Outcome out = select(nullptr, everything);
  EXPECT_EQ(out.members, (Ids{line1, line2, outerRef}));
  EXPECT_NE(sim::acad::commandLineText().find(L"\n3 found\nSelect objects: 5,5\n1 found (1 duplicate), 3 total"),
            std::wstring::npos);
}

TEST_F(Selecting, HelpAllAndThePreviousSetAtThePrompt) {
  // "?" explains the forms and asks again; P is the set selected last; ALL the current space.
  TypedLines first({L"?", L"2,2", L""});
  EXPECT_EQ(select(nullptr, first).members, Ids{line1});
  EXPECT_TRUE(first.refusals.empty());
  // rfind from position 0 can match only at the very start, which makes this a prefix test; the
  // rest of the help text is left open.
  EXPECT_EQ(sim::acad::commandLineText().rfind(L"\nSelect objects: ?\nSelect objects by a point", 0), 0u);
  // Depends on the selection just before, which took line1. That set has already been freed by
  // select(), yet P still finds its members.
  TypedLines previous({L"p", L""});
  EXPECT_EQ(select(nullptr, previous).members, Ids{line1});
  // An entity on a frozen layer is not among ALL.
  cbtest::addLayer(db.get(), L"Frozen", {.frozen = true});
  cbtest::addLine(db.get(), {0, 0, 0}, {3, 3, 0}, L"Frozen");
  // Previous means the last finished selection, {line1}, not the set being built by ALL. It
  // therefore finds one entity, a duplicate, and the total stays 3.
  TypedLines all({L"_ALL", L"Previous", L""});
  EXPECT_EQ(select(nullptr, all).members, (Ids{line1, line2, outerRef}));
  EXPECT_NE(sim::acad::commandLineText().find(L"\n3 found\nSelect objects: Previous\n1 found (1 duplicate), 3 total"),
            std::wstring::npos);
}

TEST_F(Selecting, AnEntityNoPromptPickedIsDescribedWithoutAPoint) {
  ads_name ss = {0, 0}, entity = {0, 0};
  ASSERT_EQ(acdbGetAdsName(entity, line1), Acad::eOk);
  // With no set given, acedSSAdd makes a new one holding the entity, which the test must free at
  // the end.
  ASSERT_EQ(acedSSAdd(entity, nullptr, ss), RTNORM);
  resbuf* chain = nullptr;
  ASSERT_EQ(acedSSNameX(&chain, ss, 0), RTNORM);
  EXPECT_EQ(describe(chain), (std::vector<std::wstring>{L"(", L"0", e(line1), L"0", L")"}));
  acutRelRb(chain);
  acedSSFree(ss);
}

}  // namespace
