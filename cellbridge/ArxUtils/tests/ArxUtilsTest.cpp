/*
 * Checks the functions that read, append and remove texts kept as XData on drawing objects, run
 * against a simulated host. The fixture supplies a fresh drawing for each test; the tests build
 * lines from item lists through chain() and call the functions on them. After a write, stored()
 * reads the raw items back without going through the readers under test. The reactor that watch()
 * attaches counts announced modifications, which tells a call that changed the object from one
 * that merely returned a result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ArxUtils/ArxUtils.h"
#include "cbtest/test_drawing.h"
#include "sim/host.h"
#include "sim/resbuf.h"
#include "sim/win32.h"

namespace {

const wchar_t* const kApp = L"CELLBRG_EXPRESSION_AD66626A";
const wchar_t* const kOther = L"OTHER_APP";

// One XData item: a code and its value (text, integer or real).
struct Item {
  int code;
  std::variant<std::wstring, int, double> value;
};

// Builds one node per item and hangs it on the end through tail, which points at the rbnext still
// to be filled; an empty list gives null. The value travels as a variadic argument, so the type
// held by the item has to suit its code: an int for 1070, a double for 1040, a text for 1000.
resbuf* chain(const std::vector<Item>& items) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const Item& item : items) {
    if (auto* text = std::get_if<std::wstring>(&item.value))
      *tail = acutBuildList(item.code, text->c_str(), 0);
    else if (auto* number = std::get_if<int>(&item.value))
      *tail = acutBuildList(item.code, *number, 0);
    else
      *tail = acutBuildList(item.code, std::get<double>(item.value), 0);
    tail = &(*tail)->rbnext;
  }
  return head;
}

std::vector<std::wstring> texts(const CStringArray& array) {
  std::vector<std::wstring> out;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) out.emplace_back(array[i].GetString());
  return out;
}

// The objects whose modification the drawing announces, in order.
struct ModificationLog : AcDbDatabaseReactor {
  std::vector<AcDbObjectId> modified;
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override { modified.push_back(obj->objectId()); }
  long count(AcDbObjectId id) const { return std::count(modified.begin(), modified.end(), id); }
};

struct XDataTexts : ::testing::Test {
  AcApDocument* doc = nullptr;
  ModificationLog reactor;

  void SetUp() override {
    sim::acad::resetHost();
    doc = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    // Only kOther is registered here. Tests that attach XData under kApp register it first, and
    // the append test relies on it being absent.
    ASSERT_EQ(acdbRegApp(kOther), RTNORM);
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every operation closes what it opened";
    // The reactor is a member of the fixture, so it is detached while the database still exists;
    // this also runs for tests that never called watch().
    db()->removeReactor(&reactor);
    sim::acad::resetHost();
  }

  AcDbDatabase* db() const { return doc->database(); }
  AcDbObjectId line(resbuf* xdata = nullptr, const ACHAR* layer = nullptr) {
    return cbtest::addLine(db(), {0, 0, 0}, {10, 0, 0}, layer, xdata);
  }
  // Call this after the lines are set up, so that the counts cover only the changes made by the
  // functions under test.
  void watch() { EXPECT_EQ(db()->addReactor(&reactor), Acad::eOk); }

  // Every item stored under an application, as "code:text" (texts only).
  static std::vector<std::wstring> stored(AcDbObjectId id, const wchar_t* app) {
    AcDbObject* obj = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
    std::vector<std::wstring> items;
    if (!obj) return items;
    // The returned chain belongs to the caller and is released below. It is null when the
    // application has no data, which yields an empty list; otherwise the 1001 item with the
    // application's name comes first.
    resbuf* xdata = obj->xData(app);
    for (const resbuf* rb = xdata; rb; rb = rb->rbnext)
      items.push_back(std::to_wstring(rb->restype) + L":" +
                      (acutRbValueKind(rb->restype) == AcRbValueKind::kString ? rb->resval.rstring : L""));
    acutRelRb(xdata);
    obj->close();
    return items;
  }
  static bool registered(AcDbDatabase* db, const wchar_t* app) {
    AcDbRegAppTable* table = nullptr;
    EXPECT_EQ(db->getRegAppTable(table, AcDb::kForRead), Acad::eOk);
    bool has = table && table->has(app);
    if (table) table->close();
    return has;
  }
};

// Runs both readers over the same object for each case: the first-text reader must agree with the
// head of the list the other one collects. In the toggling case the first brace turns reading off
// and the second turns it on again, so x is read; the third and fourth do the same, so y is read
// too.
TEST_F(XDataTexts, ReadersTakeTextsOutsideBracesOfTheirApplication) {
  struct Case {
    const char* what;
    std::vector<Item> xdata;
    const wchar_t* asked;
    std::vector<std::wstring> expected;
  };
  const std::wstring app = kApp;
  const std::vector<Case> cases = {
      {"texts in stored order", {{1001, app}, {1000, L"a"}, {1000, L"b"}}, kApp, {L"a", L"b"}},
      {"a brace group before the first text",
       {{1001, app}, {1002, L"{"}, {1000, L"x"}, {1002, L"}"}, {1000, L"y"}},
       kApp,
       {L"y"}},
      {"other codes are passed over",
       {{1001, app}, {1070, 7}, {1040, 2.5}, {1000, L"a"}, {1071, 9}, {1000, L"b"}},
       kApp,
       {L"a", L"b"}},
      {"texts only inside braces", {{1001, app}, {1002, L"{"}, {1000, L"x"}, {1002, L"}"}}, kApp, {}},
      {"every brace item toggles, whatever its text",
       {{1001, app}, {1002, L"{"}, {1002, L"{"}, {1000, L"x"}, {1002, L"}"}, {1002, L"}"}, {1000, L"y"}},
       kApp,
       {L"x", L"y"}},
      {"another application's texts are not read",
       {{1001, std::wstring(kOther)}, {1000, L"o"}, {1001, app}, {1000, L"a"}},
       kApp,
       {L"a"}},
      {"the application is named without regard to case",
       {{1001, app}, {1000, L"a"}},
       L"cellbrg_expression_ad66626a",
       {L"a"}},
      {"no data for the application", {{1001, std::wstring(kOther)}, {1000, L"o"}}, kApp, {}},
      {"no data at all", {}, kApp, {}},
  };
  // XData is accepted only under a registered application name, so this has to come before the
  // lines are made.
  ASSERT_EQ(acdbRegApp(kApp), RTNORM);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbObjectId id = line(c.xdata.empty() ? nullptr : chain(c.xdata));
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
    // Both outputs start with contents: a failed read must leave the text alone, and the list
    // reader must append to what is there instead of replacing it.
    CString first = L"untouched";
    CStringArray all;
    all.Add(L"before");
    const BOOL hasFirst = getFirstXDataText(obj, c.asked, first);
    const BOOL hasAll = getAllXDataTexts(obj, c.asked, all);
    // Closed before the checks, which need only the copied results.
    obj->close();

    EXPECT_EQ(hasFirst, c.expected.empty() ? FALSE : TRUE);
    EXPECT_EQ(hasAll, hasFirst);
    EXPECT_EQ(std::wstring(first.GetString()), c.expected.empty() ? L"untouched" : c.expected.front());
    std::vector<std::wstring> appended = c.expected;
    appended.insert(appended.begin(), L"before");
    EXPECT_EQ(texts(all), appended);
  }
}

// The line does carry a text under kApp, so FALSE for the empty name shows that it is not taken to
// mean any application. Both outputs stay empty.
TEST_F(XDataTexts, ReadersWithoutObjectOrApplicationFindNothing) {
  ASSERT_EQ(acdbRegApp(kApp), RTNORM);
  AcDbObjectId id = line(chain({{1001, std::wstring(kApp)}, {1000, L"a"}}));
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
  CString text;
  CStringArray all;
  EXPECT_FALSE(getFirstXDataText(obj, L"", text));
  EXPECT_FALSE(getAllXDataTexts(obj, L"", all));
  EXPECT_FALSE(getFirstXDataText(nullptr, kApp, text));
  EXPECT_FALSE(getAllXDataTexts(nullptr, kApp, all));
  obj->close();
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(all.GetSize(), 0);
}

TEST_F(XDataTexts, AppendRegistersTheApplicationAndStoresATextOnce) {
  AcDbObjectId id = line(chain({{1001, std::wstring(kOther)}, {1000, L"o"}}));
  // Confirms the starting point: the registration seen after the first append can then only come
  // from that append.
  ASSERT_FALSE(registered(db(), kApp));
  watch();

  EXPECT_TRUE(appendXDataText(id, kApp, L"Table(2A3).$B$4"));
  EXPECT_TRUE(registered(db(), kApp));
  EXPECT_EQ(reactor.count(id), 1) << "the drawing sees the change";
  // The same text in another case is stored already: nothing is written.
  EXPECT_TRUE(appendXDataText(id, kApp, L"table(2a3).$b$4"));
  EXPECT_EQ(reactor.count(id), 1);
  // A different text is a real change, so the count goes from 1 to 2. The stored list keeps the
  // order of appending and the spelling that came first.
  EXPECT_TRUE(appendXDataText(id, kApp, L"Table(2A3).$C$4"));
  EXPECT_EQ(reactor.count(id), 2);

  const std::wstring app = kApp;
  EXPECT_EQ(stored(id, kApp),
            (std::vector<std::wstring>{L"1001:" + app, L"1000:Table(2A3).$B$4", L"1000:Table(2A3).$C$4"}));
  EXPECT_EQ(stored(id, kOther), (std::vector<std::wstring>{L"1001:OTHER_APP", L"1000:o"}));
  EXPECT_TRUE(sim::acad::commandLineText().empty());
}

// Removal compares without regard to case and takes one match per call. Once no text is left, the
// 1001 item goes as well, while the other application's data stays.
TEST_F(XDataTexts, RemoveTakesTheFirstEqualTextAndTheApplicationWithItsLast) {
  ASSERT_EQ(acdbRegApp(kApp), RTNORM);
  const std::wstring app = kApp;
  AcDbObjectId id = line(chain({{1001, std::wstring(kOther)}, {1000, L"o"}, {1001, app}, {1000, L"E"}}));
  watch();

  // A text that is not found gives FALSE and no write, so the reactor stays at 0.
  EXPECT_FALSE(removeXDataText(id, kApp, L"F")) << "a text not stored";
  EXPECT_EQ(reactor.count(id), 0);
  EXPECT_TRUE(removeXDataText(id, kApp, L"e"));
  EXPECT_EQ(reactor.count(id), 1);
  EXPECT_TRUE(stored(id, kApp).empty()) << "the only text went, and the application's data with it";
  EXPECT_EQ(stored(id, kOther), (std::vector<std::wstring>{L"1001:OTHER_APP", L"1000:o"}));
  EXPECT_FALSE(removeXDataText(id, kApp, L"E")) << "no data left for the application";

  // Asking for "A" among a, b, A removes the leading a, because it is the first equal text when
  // case is ignored; b and A remain.
  AcDbObjectId twice = line(chain({{1001, app}, {1000, L"a"}, {1000, L"b"}, {1000, L"A"}}));
  EXPECT_TRUE(removeXDataText(twice, kApp, L"A"));
  EXPECT_EQ(stored(twice, kApp), (std::vector<std::wstring>{L"1001:" + app, L"1000:b", L"1000:A"}));
  EXPECT_TRUE(sim::acad::commandLineText().empty());
}

// Failures come in two kinds: an object that cannot be opened prints a message that differs
// between append and remove, while an empty application name or a locked layer is refused
// silently. In neither case may the stored data change.
TEST_F(XDataTexts, RefusedChangesLeaveTheObjectAsItWas) {
  cbtest::addLayer(db(), L"LOCKED", {.locked = true});
  ASSERT_EQ(acdbRegApp(kApp), RTNORM);
  const std::wstring app = kApp;
  AcDbObjectId erased = line(chain({{1001, app}, {1000, L"E"}}));
  AcDbEntity* ent = nullptr;
  // Erasing needs the object open for write, and it must be closed again before the functions try
  // to open it by id.
  ASSERT_EQ(acdbOpenAcDbEntity(ent, erased, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(ent->erase(), Acad::eOk);
  ent->close();
  AcDbObjectId locked = line(chain({{1001, app}, {1000, L"E"}}), L"LOCKED");
  AcDbObjectId plain = line(chain({{1001, app}, {1000, L"E"}}));

  struct Case {
    const char* what;
    AcDbObjectId id;
    const wchar_t* app;
    const wchar_t* appendMessage;
    const wchar_t* removeMessage;
  };
  const std::vector<Case> cases = {
      {"a null id", AcDbObjectId::kNull, kApp, L"acdbOpenEntity failed in setXdata function",
       L"acdbOpenEntity failed in deleteXdata function"},
      {"an erased object", erased, kApp, L"acdbOpenEntity failed in setXdata function",
       L"acdbOpenEntity failed in deleteXdata function"},
      {"an empty application name", plain, L"", L"", L""},
      {"an entity on a locked layer", locked, kApp, L"", L""},
  };
  watch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::acad::clearCommandLineText();
    // F is not stored yet and E is, so for the locked and the plain line neither FALSE can be
    // explained by the text itself.
    EXPECT_FALSE(appendXDataText(c.id, c.app, L"F"));
    EXPECT_EQ(sim::acad::commandLineText(), c.appendMessage);
    sim::acad::clearCommandLineText();
    EXPECT_FALSE(removeXDataText(c.id, c.app, L"E"));
    EXPECT_EQ(sim::acad::commandLineText(), c.removeMessage);
  }
  EXPECT_TRUE(reactor.modified.empty());
  EXPECT_EQ(stored(locked, kApp), (std::vector<std::wstring>{L"1001:" + app, L"1000:E"}));
  EXPECT_EQ(stored(plain, kApp), (std::vector<std::wstring>{L"1001:" + app, L"1000:E"}));
}

}  // namespace
