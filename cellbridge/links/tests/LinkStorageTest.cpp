// Writing and removing links by their keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArxUtils/ArxUtils.h"
#include "cbtest/test_drawing.h"
#include "dbblkref.h"
#include "links/LinkStorage.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/host.h"
#include "sim/ui.h"

namespace {

using cbtest::hex;

// Each test starts from one parameter and one block reference without links, with a driver
// recording the message boxes. The command line is cleared last in SetUp, so that what a test
// finds there was printed by its own calls.
struct LinkStorage : ::testing::Test {
  AcDbDatabase* db = nullptr;
  sim::ui::ScriptedDriver ui;
  AcDbObjectId d1, reference;

  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    db = acdbHostApplicationServices()->workingDatabase();
    sim::ui::setDriver(&ui);
    ASSERT_EQ(getVariableByName(db->currentSpaceId(), L"d1", true, d1), Acad::eOk);
    reference = addReference();
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    sim::ui::setDriver(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty());
    sim::acad::resetHost();
  }

  AcDbObjectId addReference() {
    return cbtest::addReference(db->currentSpaceId(), cbtest::addBlock(db, L"Door"));
  }

  // Reads the texts back from the object itself and closes it again, since TearDown expects no
  // object left open. A failed open is recorded and gives an empty list instead of ending the
  // test.
  std::vector<std::wstring> stored(AcDbObjectId id, const wchar_t* app) {
    AcDbObject* obj = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
    CStringArray texts;
    if (obj) {
      getAllXDataTexts(obj, app, texts);
      obj->close();
    }
    std::vector<std::wstring> out;
    for (int i = 0; i < texts.GetSize(); ++i) out.push_back(static_cast<const wchar_t*>(texts[i]));
    return out;
  }
};

// The form of the key decides where a link goes: "d1" to the parameter, "handle.property" to the
// reference, and "handle|inner.property" to the same reference under the application name for
// nested links. On a reference the property's name and a colon are put before the expression.
TEST_F(LinkStorage, KeysChooseTheCarrierAndTheText) {
  const std::wstring h = hex(reference);
  writeParameterLink(L"d1", L"Table(2A3).$B$4", nullptr);
  writeParameterLink(L"d1", L"table(2a3).$b$4", nullptr);  // the same text in another case
  writeParameterLink((h + L".Distance1").c_str(), L"Table(2A3).$C$4", nullptr);
  writeParameterLink((h + L"|1C4.Distance1").c_str(), L"C:\\x.xlsx*S*A1", nullptr);
  // Two writes leave one entry: a text that differs only in case counts as already stored, and the
  // first spelling stays.
  EXPECT_EQ(stored(d1, kParameterLinkApp), (std::vector<std::wstring>{L"Table(2A3).$B$4"}));
  EXPECT_EQ(stored(reference, kParameterLinkApp), (std::vector<std::wstring>{L"Distance1:Table(2A3).$C$4"}));
  // The key's "1C4.Distance1" is stored as the handle, the separator character, the property's
  // name, a colon and the expression.
  EXPECT_EQ(stored(reference, kNestedLinkApp),
            (std::vector<std::wstring>{std::wstring(L"1C4") + wchar_t(0x1D) + L"Distance1:C:\\x.xlsx*S*A1"}));
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_EQ(sim::acad::commandLineText(), L"");

  // Removing ignores case as well, so this finds the stored "Table(2A3).$B$4".
  removeParameterLink(L"d1", L"TABLE(2A3).$B$4", nullptr);
  removeParameterLink((h + L"|1C4.Distance1").c_str(), L"C:\\x.xlsx*S*A1", nullptr);
  EXPECT_TRUE(stored(d1, kParameterLinkApp).empty());
  EXPECT_TRUE(stored(reference, kNestedLinkApp).empty());
  EXPECT_EQ(stored(reference, kParameterLinkApp).size(), 1u) << "only the named link goes";
}

TEST_F(LinkStorage, WhatAKeyDoesNotNameIsReported) {
  writeParameterLink(L"D1", L"Table(2A3).$B$4", nullptr);  // names are case-sensitive
  ASSERT_EQ(ui.boxes().size(), 1u);
  // getVariableByName gives this status when no parameter has the name and none is to be created;
  // the box shows the status and nothing else.
  EXPECT_EQ(ui.boxes()[0].text, L"eNullObjectId");
  EXPECT_EQ(ui.boxes()[0].caption, L"Cellbridge");
  EXPECT_EQ(ui.boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));

  // A handle that names no object is reported twice on writing: the failed translation on the
  // command line, then the refused block in a box.
  writeParameterLink(L"FFFFF.Distance1", L"Table(2A3).$B$4", nullptr);
  EXPECT_EQ(sim::acad::commandLineText(), L"\nERROR: Could not translate handle to objectId (eUnknownHandle)");
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[1].text, L"Invalid dynamic block. eInvalidInput.");

  // Removing: a bad handle is printed without a box; an empty outer handle does nothing.
  sim::acad::clearCommandLineText();
  removeParameterLink(L"FFFFF.Distance1", L"x", nullptr);
  removeParameterLink(L"|1C4.Distance1", L"x", nullptr);
  // Two removals, one line: the key with the empty outer handle is dropped before any handle is
  // translated.
  EXPECT_EQ(sim::acad::commandLineText(), L"\nERROR: Could not translate handle to objectId (eUnknownHandle)");
  EXPECT_EQ(ui.boxes().size(), 2u);
  // The write to "D1" did not end up on "d1" either.
  EXPECT_TRUE(stored(d1, kParameterLinkApp).empty());
}

}  // namespace
