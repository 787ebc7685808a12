// Parameters and dynamic block properties following the tables they are linked to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cbtest/test_drawing.h"
#include "ArxUtils/ArxUtils.h"
#include "links/LinkStorage.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/dynblock.h"
#include "sim/host.h"
#include "sim/win32.h"
#include "workflows/TableUpdate.h"
#include "workflows/UpdateSequence.h"
#include "workflows/UpdateState.h"
#include "linked_parameter.h"

namespace {

using cbtest::hex;

// Two tables of 3 x 2 cells; parameters d1 = 10 and whatever a test adds.
struct TableUpdate : ::testing::Test {
  AcDbDatabase* db = nullptr;
  AcDbObjectId sizes, other;

  // The pending list and the regeneration flag are globals that belong to no drawing, so they are
  // cleared here as well. This comes after the tables and d1 are made, so a test starts with
  // nothing queued.
  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    db = acdbHostApplicationServices()->workingDatabase();
    // The three cells cover three kinds of text: an expression that uses d1, a formatted text
    // whose content without the codes is 40, and an expression that is not complete.
    sizes = addTable({L"d1*2", L"{\\fArial|b1;\\C1;40}", L"1+"});
    other = addTable({L"7", L"8", L"9"});
    parameter(L"d1", L"10");
    UpdateState::ClearPending();
    UpdateState::ClearRegenFlag();
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    UpdateState::ClearPending();
    sim::acad::resetHost();
  }

  // Column B of rows 1 to 3 holds the texts.
  AcDbObjectId addTable(std::initializer_list<const wchar_t*> texts) {
    auto* t = new AcDbTable;
    t->setNumRows(3);
    t->setNumColumns(2);
    int row = 0;
    // Rows and columns count from 0 here but from 1 in a link, so the first text goes into cell
    // (0, 1) and is linked as $B$1.
    for (const wchar_t* text : texts) t->setTextString(row++, 1, text);
    EXPECT_EQ(addToCurrentSpace(t, db), Acad::eOk);
    const AcDbObjectId id = t->objectId();
    t->close();
    return id;
  }
  // Builds the form that both kinds of update follow: capital T, the handle in hex, and a cell
  // with both dollar signs.
  std::wstring ref(AcDbObjectId table, const wchar_t* cell) { return L"Table(" + hex(table) + L")." + cell; }

  AcDbObjectId parameter(const wchar_t* name, const wchar_t* expression, const std::wstring& link = L"") {
    return workflowtest::linkedParameter(name, expression, link);
  }
  // Gives the expression and, for a real value, the value with six decimals, as in "d1*2 =
  // 20.000000". One comparison thus checks that the text was set and also evaluated. A variable
  // that cannot be opened gives "?".
  std::wstring expressionOf(AcDbObjectId id) {
    AcDbAssocVariable* v = nullptr;
    EXPECT_EQ(acdbOpenObject(v, id, AcDb::kForRead), Acad::eOk);
    if (!v) return L"?";
    std::wstring text = v->expression().kwszPtr();
    if (v->value().restype == 40) text += L" = " + std::to_wstring(v->value().resval.rreal);
    v->close();
    return text;
  }
  // The row counts from 0, so setCell(other, 2, ...) changes the cell that links call $B$3. The
  // table is closed again so that the update can open it.
  void setCell(AcDbObjectId table, int row, const wchar_t* text) {
    AcDbTable* t = nullptr;
    ASSERT_EQ(acdbOpenObject(t, table, AcDb::kForWrite), Acad::eOk);
    t->setTextString(row, 1, text);
    t->close();
  }
};

// The full update takes links in their exact form only. The lower-case link, the one without
// dollar signs, the workbook link and the incomplete expression "1+" leave their parameters at 1
// without a message; the handle that leads to no object is the one case reported.
TEST_F(TableUpdate, FullUpdateFollowsEveryParameterLink) {
  const AcDbObjectId twice = parameter(L"twice", L"1", ref(sizes, L"$B$1"));
  const AcDbObjectId bold = parameter(L"bold", L"1", ref(sizes, L"$B$2"));
  const AcDbObjectId invalid = parameter(L"invalid", L"1", ref(sizes, L"$B$3"));
  const AcDbObjectId lower = parameter(L"lower", L"1", L"table(" + hex(sizes) + L").$b$2");
  const AcDbObjectId noDollars = parameter(L"noDollars", L"1", ref(sizes, L"B2"));
  const AcDbObjectId workbook = parameter(L"workbook", L"1", L"C:\\data\\sizes.xlsx!Sheet1!$B$2");
  const AcDbObjectId gone = parameter(L"gone", L"1", L"Table(FFFFF).$B$1");

  EXPECT_EQ(UpdateFromAllTables(), Acad::eOk);
  EXPECT_EQ(expressionOf(twice), L"d1*2 = 20.000000");
  EXPECT_EQ(expressionOf(bold), L"40 = 40.000000");
  for (AcDbObjectId unchanged : {invalid, lower, noDollars, workbook, gone})
    EXPECT_EQ(expressionOf(unchanged), L"1 = 1.000000");
  EXPECT_EQ(sim::acad::commandLineText(), L"\nERROR: Could not translate handle to objectId (eUnknownHandle)");
  EXPECT_FALSE(UpdateState::TestRegenFlag());

  // Again: nothing left to change, only the unknown handle is reported again.
  sim::acad::clearCommandLineText();
  EXPECT_EQ(UpdateFromAllTables(), Acad::eOk);
  EXPECT_EQ(sim::acad::commandLineText(), L"\nERROR: Could not translate handle to objectId (eUnknownHandle)");
}

TEST_F(TableUpdate, RefusedExpressionIsReportedAndKept) {
  // a = 0 is valid on its own, but b = 1/a could not follow it: only setExpression sees that.
  const AcDbObjectId a = parameter(L"a", L"1", ref(other, L"$B$1"));
  parameter(L"b", L"1/a");
  // The link was made while the cell held 7; with 0 in it, b would become 1/0.
  setCell(other, 0, L"0");
  EXPECT_EQ(UpdateFromAllTables(), Acad::eOk);
  EXPECT_EQ(expressionOf(a), L"1 = 1.000000");
  const std::wstring printed = sim::acad::commandLineText();
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the reason after it open.
  EXPECT_EQ(printed.rfind(L"\nFailed to set the expression of the parameter a: ", 0), 0u) << sim::win32::toUtf8(printed);
}

// Unlike the full update, the update from one table also accepts a link written in lower case. A
// link to row 0 names no cell, as links count rows from 1, and is passed over without a message.
TEST_F(TableUpdate, OneTableFollowsItsLinksInAnyCase) {
  const AcDbObjectId upper = parameter(L"upper", L"1", ref(sizes, L"$B$2"));
  const AcDbObjectId lower = parameter(L"lower", L"1", L"table(" + hex(sizes) + L").$b$2");
  const AcDbObjectId elsewhere = parameter(L"elsewhere", L"1", ref(other, L"$B$1"));
  const AcDbObjectId rowZero = parameter(L"rowZero", L"1", ref(sizes, L"$B$0"));

  EXPECT_EQ(UpdateFromOneTable(sizes), Acad::eOk);
  EXPECT_EQ(expressionOf(upper), L"40 = 40.000000");
  EXPECT_EQ(expressionOf(lower), L"40 = 40.000000");
  EXPECT_EQ(expressionOf(elsewhere), L"1 = 1.000000") << "links into other tables are not visited";
  EXPECT_EQ(expressionOf(rowZero), L"1 = 1.000000");
  // An object that is not a table is refused through the returned status alone; the empty command
  // line below covers this call too.
  EXPECT_EQ(UpdateFromOneTable(cbtest::addLine(db, AcGePoint3d(), AcGePoint3d(1, 0, 0))), Acad::eNotThatKindOfClass);
  EXPECT_EQ(sim::acad::commandLineText(), L"");
}

TEST_F(TableUpdate, PendingTablesAreFollowedOnceAndForgotten) {
  const AcDbObjectId follows = parameter(L"follows", L"1", ref(other, L"$B$2"));
  const AcDbObjectId erased = addTable({L"1", L"2", L"3"});
  AcDbTable* t = nullptr;
  ASSERT_EQ(acdbOpenObject(t, erased, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(t->erase(), Acad::eOk);
  t->close();

  // The erased table is queued first, so the result for the second one shows that a table that
  // cannot be opened does not end the run.
  UpdateState::QueueTable(erased);
  UpdateState::QueueTable(other);
  ProcessPendingTables();
  EXPECT_EQ(expressionOf(follows), L"8 = 8.000000");
  EXPECT_EQ(sim::acad::commandLineText(), L"\neWasErased.");
  // The failed entry is dropped along with the followed one, so the next run does not report it
  // again.
  EXPECT_EQ(UpdateState::PendingCount(), 0);
}

// Handles are unique only within a drawing: a table queued while another
// drawing is current feeds the links of its own drawing, and each drawing's
// links are its own within one run.
TEST_F(TableUpdate, QueuedTablesAreFollowedInTheirOwnDrawings) {
  const AcDbObjectId here = parameter(L"width", L"1", ref(sizes, L"$B$2"));
  sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\annex.dwg");
  // The new document is now the current one. db has to follow it, or addTable would put the next
  // table into the first drawing.
  db = acdbHostApplicationServices()->workingDatabase();
  const AcDbObjectId annexSizes = addTable({L"3", L"4", L"5"});
  // The test rests on this: with different handles, a link looked up in the wrong drawing would
  // find nothing and the mix-up would go unnoticed.
  ASSERT_EQ(hex(annexSizes), hex(sizes)) << "built alike, the drawings give their tables the same handle";
  const AcDbObjectId there = parameter(L"width", L"1", ref(annexSizes, L"$B$2"));

  // This table belongs to the first drawing while the second is current. An update that used the
  // current drawing would change the second width instead.
  UpdateState::QueueTable(sizes);
  ProcessPendingTables();
  EXPECT_EQ(expressionOf(here), L"40 = 40.000000");
  EXPECT_EQ(expressionOf(there), L"1 = 1.000000") << "the current drawing's link names another table";

  // Gives the first drawing something new to take over, so the second run has a visible effect in
  // both drawings: 41 in one and 4 in the other.
  setCell(sizes, 1, L"41");
  UpdateState::QueueTable(sizes);
  UpdateState::QueueTable(annexSizes);
  ProcessPendingTables();
  EXPECT_EQ(expressionOf(here), L"41 = 41.000000");
  EXPECT_EQ(expressionOf(there), L"4 = 4.000000");
  EXPECT_EQ(sim::acad::commandLineText(), L"");
}

// Door is dynamic (Width); Frame holds a Door. Links sit on the references.
TEST_F(TableUpdate, BlockReferencesFollowTheirPropertyLinks) {
  const AcDbObjectId door = cbtest::addBlock(db, L"Door");
  AcDbDynBlockPropertyDefinition width;
  width.name = L"Width";
  width.type = 40;
  width.units = AcDbDynBlockReferenceProperty::kDistance;
  width.defaultValue = AcDbEvalVariant(1.0);
  ASSERT_EQ(sim::acad::defineDynamicBlock(door, {width}), Acad::eOk);
  const AcDbObjectId frame = cbtest::addBlock(db, L"Frame");
  // This reference lies inside the definition of Frame. It is reached through the link stored on
  // outer, not through a link of its own.
  const AcDbObjectId inner = cbtest::addReference(frame, door);
  const AcDbObjectId own = cbtest::addReference(db->modelSpaceId(), door);
  const AcDbObjectId outer = cbtest::addReference(db->modelSpaceId(), frame);
  setCell(other, 2, L"42");
  const std::wstring cell = ref(other, L"$B$3");
  ASSERT_TRUE(appendXDataText(own, kParameterLinkApp, (L"Width:" + cell).c_str()));
  // An entry with no property name before the colon. It must change nothing and print nothing,
  // while the Width entry beside it still applies.
  ASSERT_TRUE(appendXDataText(own, kParameterLinkApp, (L":" + cell).c_str()));
  // A nested entry puts the handle of the inner reference and a separator character in front of
  // the usual property and cell.
  ASSERT_TRUE(appendXDataText(outer, kNestedLinkApp, (hex(inner) + L"\x1DWidth:" + cell).c_str()));

  auto widthOf = [](AcDbObjectId ref) {
    AcDbDynBlockReferencePropertyArray properties;
    AcDbDynBlockReference(ref).getBlockProperties(properties);
    // Door defines a single property, so the first is Width; -1 marks a reference without
    // properties and cannot be mistaken for the default 1 or the linked 42.
    return properties.length() ? properties[0].value().resval.rreal : -1.0;
  };
  EXPECT_EQ(UpdateFromAllTables(), Acad::eOk);
  EXPECT_DOUBLE_EQ(widthOf(own), 42.0);
  EXPECT_DOUBLE_EQ(widthOf(inner), 42.0);
  EXPECT_TRUE(UpdateState::TestRegenFlag());

  // An entry without a handle reads its cell, changes nothing, and still asks for a regeneration.
  const AcDbObjectId loose = cbtest::addReference(db->modelSpaceId(), frame);
  const AcDbObjectId spare = cbtest::addReference(frame, door);
  // The linked cell reads as 40, so if the entry were applied to the Door inside Frame, spare
  // would show 40 instead of its default 1.
  ASSERT_TRUE(appendXDataText(loose, kNestedLinkApp, (L"Width:" + ref(sizes, L"$B$2")).c_str()));
  // The update above has set the flag and UpdateFromAllTables does not clear it, as
  // RunUpdateSequence does; without this line the last check would pass by itself.
  UpdateState::ClearRegenFlag();
  EXPECT_EQ(UpdateFromAllTables(), Acad::eOk);
  EXPECT_DOUBLE_EQ(widthOf(spare), 1.0);
  EXPECT_TRUE(UpdateState::TestRegenFlag());
  EXPECT_EQ(sim::acad::commandLineText(), L"");
}

// The regenerate flag: cleared when the update starts, set by what it meets.
TEST_F(TableUpdate, TheUpdateRegeneratesOnlyWhenItMeetsNestedLinks) {
  const int regens = sim::acad::regenCount();
  UpdateState::SetRegenFlag();  // as an earlier update may have left it
  // The drawing holds no links yet, so the flag cleared at the start stays clear, no regeneration
  // follows and "Finish." is the only output.
  RunUpdateSequence();
  EXPECT_EQ(sim::acad::regenCount(), regens);
  EXPECT_EQ(sim::acad::commandLineText(), L"\nFinish.");

  const AcDbObjectId outer = cbtest::addReference(db->modelSpaceId(), cbtest::addBlock(db, L"Frame"));
  // The entry names no inner reference, so no property changes; meeting it is enough to ask for
  // the regeneration.
  ASSERT_TRUE(appendXDataText(outer, kNestedLinkApp, (L"Width:" + ref(other, L"$B$1")).c_str()));
  sim::acad::clearCommandLineText();
  RunUpdateSequence();
  EXPECT_EQ(sim::acad::regenCount(), regens + 1);
  EXPECT_EQ(sim::acad::commandLineText(), L"\nFinish.");
}

}  // namespace
