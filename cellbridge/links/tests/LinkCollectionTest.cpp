// All links of a drawing: collected for display, loaded for the workbook update.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cbtest/test_drawing.h"
#include "ArxUtils/ArxUtils.h"
#include "dbblkref.h"
#include "dbdynblk.h"
#include "links/LinkStorage.h"
#include "links/LinkedParameterXlsInfo.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/dynblock.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

namespace fs = std::filesystem;

using cbtest::hex;

// Turns the array into a vector that a single assertion can compare whole, order included.
std::vector<std::wstring> strings(const CStringArray& a) {
  std::vector<std::wstring> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(static_cast<const wchar_t*>(a[i]));
  return out;
}

// C:\plans\site.dwg with Sizes.xlsx beside it; parameters d1 (a table link),
// d2 (a workbook link), d3 (no link); a dynamic reference of "Door" with a
// property link and a nested link, and a plain reference of "Frame" whose
// own texts are no property links but whose nested link counts.
struct LinkCollection : ::testing::Test {
  fs::path root;
  AcDbDatabase* db = nullptr;
  AcDbObjectId d2, dynamicRef, plainRef, innerRef;
  // Stands between the inner reference's handle and the rest of a nested link's text.
  const std::wstring sep{wchar_t(0x1D)};

  void SetUp() override {
    sim::acad::resetHost();
    // mkdtemp writes the folder's final name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/cb-collect-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    fs::create_directories(root / "plans");
    // The content is no real workbook; the tests only need a file to be there under this name.
    std::ofstream(root / "plans" / "Sizes.xlsx") << "x";
    // From here on C:\plans\Sizes.xlsx leads to the file just written, and the drawing's folder
    // below is the one that "Sizes.xlsx" is resolved against.
    sim::win32::mapDrive(L'C', root.string());
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    db = acdbHostApplicationServices()->workingDatabase();

    AcDbObjectId d1, d3;
    // Passing true creates the parameter that is not there yet. The tests expect the links in this
    // order of creation.
    ASSERT_EQ(getVariableByName(db->currentSpaceId(), L"d1", true, d1), Acad::eOk);
    ASSERT_EQ(getVariableByName(db->currentSpaceId(), L"d2", true, d2), Acad::eOk);
    ASSERT_EQ(getVariableByName(db->currentSpaceId(), L"d3", true, d3), Acad::eOk);
    appendXDataText(d1, kParameterLinkApp, L"Table(2A3).$B$4");
    appendXDataText(d2, kParameterLinkApp, L"Sizes.xlsx*Sheet1*$C$7");

    AcDbObjectId door = addBlock(L"Door"), frame = addBlock(L"Frame");
    AcDbDynBlockPropertyDefinition distance;
    distance.name = L"Distance1";
    distance.units = AcDbDynBlockReferenceProperty::kDistance;
    distance.defaultValue = AcDbEvalVariant(10.0);
    // Only "Door" is given a property, which makes its references dynamic; "Frame" gets none, so
    // plainRef stays an ordinary reference.
    ASSERT_EQ(sim::acad::defineDynamicBlock(door, {distance}), Acad::eOk);
    dynamicRef = addReference(door);
    plainRef = addReference(frame);
    innerRef = addReference(door);
    const std::wstring inner = hex(innerRef);
    // The property's name stands before the first colon and the linked expression after it. The
    // expression may hold colons of its own, as in "C:\x.xlsx".
    appendXDataText(dynamicRef, kParameterLinkApp, L"Distance1:Sizes.xlsx*Sheet1*$D$2");
    // With no name before the colon there is nothing to set, so no key is expected for this text.
    appendXDataText(dynamicRef, kParameterLinkApp, L":no property");
    appendXDataText(dynamicRef, kNestedLinkApp, (inner + sep + L"Distance1:Table(2A3).$C$1").c_str());
    appendXDataText(plainRef, kParameterLinkApp, L"Distance1:Sizes.xlsx*Sheet1*$E$3");
    appendXDataText(plainRef, kNestedLinkApp, (inner + sep + L"Distance1:Sizes.xlsx*Sheet1*$F$4").c_str());
    // Without the separator the text is still listed, under a key with an empty inner handle, but
    // the workbook update leaves it out.
    appendXDataText(plainRef, kNestedLinkApp, L"Width:Sizes.xlsx*Sheet1*$G$5");  // no inner handle
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    // Both checks come before the reset, while the host still holds what the test left behind:
    // collecting and loading must close each object and free each selection set they use.
    EXPECT_TRUE(sim::acad::openObjects().empty());
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    sim::acad::resetHost();
    sim::win32::unmapDrive(L'C');
    fs::remove_all(root);
  }

  AcDbObjectId addBlock(const wchar_t* name) { return cbtest::addBlock(db, name); }
  AcDbObjectId addReference(AcDbObjectId block) { return cbtest::addReference(db->currentSpaceId(), block); }
};

// d3 has no link and is listed all the same, with an empty expression, so that the two arrays keep
// the same length and an index means the same link in both.
TEST_F(LinkCollection, ParametersOnlyWhenBlockReferencesAreLeftOut) {
  CStringArray keys, expressions;
  ASSERT_EQ(collectParameterLinks(keys, expressions, false), Acad::eOk);
  EXPECT_EQ(strings(keys), (std::vector<std::wstring>{L"d1", L"d2", L"d3"}));
  EXPECT_EQ(strings(expressions), (std::vector<std::wstring>{L"Table(2A3).$B$4", L"Sizes.xlsx*Sheet1*$C$7", L""}));
}

// A parameter's key is its name, a property link's is "handle.property", and a nested link's is
// "outer|inner.property". The text "Distance1:Sizes.xlsx*Sheet1*$E$3" on the plain reference gives
// no key, while both of its nested texts do.
TEST_F(LinkCollection, BlockLinksByTheirKeys) {
  CStringArray keys, expressions;
  ASSERT_EQ(collectParameterLinks(keys, expressions, true), Acad::eOk);
  const std::wstring dyn = hex(dynamicRef), plain = hex(plainRef), inner = hex(innerRef);
  EXPECT_EQ(strings(keys), (std::vector<std::wstring>{L"d1", L"d2", L"d3", dyn + L".Distance1",
                                                      dyn + L"|" + inner + L".Distance1",
                                                      plain + L"|" + inner + L".Distance1", plain + L"|.Width"}));
  EXPECT_EQ(strings(expressions).back(), L"Sizes.xlsx*Sheet1*$G$5");
}

// Three links remain for the update. The ones on d1 and to "$C$1" read table cells, "$E$3" sits on
// a plain reference, and "$G$5" names no inner reference to change.
TEST_F(LinkCollection, WorkbookLinksLoadInUpdateOrderWithAbsolutePaths) {
  CLinkedParameterXlsInfoArray links;
  bool nested = false;
  ASSERT_EQ(loadWorkbookLinks(links, nested), Acad::eOk);
  ASSERT_EQ(links.GetSize(), 3);
  struct Expected {
    // For a nested link this is the inner reference, whose property is to be set, and not the
    // outer one that carries the text.
    AcDbObjectId object;
    const wchar_t* name;
    const wchar_t* cell;
    int blockProperty;
  } expected[] = {{d2, L"d2", L"$C$7", 0}, {dynamicRef, L"Distance1", L"$D$2", 1}, {innerRef, L"Distance1", L"$F$4", 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(links[i].m_objectId, expected[i].object) << i;
    EXPECT_EQ(links[i].m_name, expected[i].name) << i;
    EXPECT_STREQ(links[i].m_cell, expected[i].cell) << i;
    EXPECT_EQ(links[i].m_isBlockProperty, expected[i].blockProperty) << i;
    EXPECT_STREQ(links[i].m_workbookPath, L"C:\\plans\\Sizes.xlsx") << i;
    EXPECT_TRUE(links[i].m_value.isEmpty());
  }
  EXPECT_TRUE(nested) << "nested links ask for a regeneration";
  EXPECT_EQ(sim::acad::commandLineText(), L"");
}

}  // namespace
