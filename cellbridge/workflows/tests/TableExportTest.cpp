// Constraint parameters exported into a new table that the user drags into
// place, its layout, and the text height it is laid out for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cbtest/test_drawing.h"
#include "ArxUtils/ArxUtils.h"
#include "dbobjptr.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/editor.h"
#include "sim/host.h"
#include "sim/table.h"
#include "sim/transactions.h"
#include "sim/win32.h"
#include "workflows/TableExport.h"

namespace {

using Grid = std::vector<std::vector<std::wstring>>;

using cbtest::hex;

using Names = std::vector<const wchar_t*>;

// Appends without clearing, and keeps the order of the names: the exported rows are expected in
// this order, not in the order the parameters were created.
void fill(CStringArrayEx& array, const Names& names) {
  for (const wchar_t* name : names) array.Add(name);
}

// The first four flags stand in the left-to-right order of the columns; the last asks for a row of
// titles above them. So fields(true, false, true, false, true) gives the columns Name and Value
// under a header row.
ExportFields fields(bool name, bool expression, bool value, bool description, bool header) {
  ExportFields f;
  f.name = name;
  f.expression = expression;
  f.value = value;
  f.description = description;
  f.header = header;
  return f;
}

struct TableExport : ::testing::Test {
  AcDbDatabase* db = nullptr;

  // The document has to exist before the working database is asked for, since db is that
  // document's database. The command line is cleared last, so a test compares only text printed
  // after the set-up.
  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    db = acdbHostApplicationServices()->workingDatabase();
    sim::acad::clearCommandLineText();
  }
  // Runs after the test body has returned, so object pointers local to the test have closed by
  // then and anything still open was left open by the code under test. The checks read the host's
  // state before resetHost replaces it.
  void TearDown() override {
    sim::acad::setInputSource(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    sim::acad::resetHost();
  }

  // The description goes in by a second call with an empty expression, which leaves the expression
  // as it was: b, made with "a+1" and "second", is later expected to export both.
  AcDbObjectId parameter(const wchar_t* name, const wchar_t* expression, const wchar_t* description = L"") {
    AcDbObjectId networkId, id;
    EXPECT_EQ(getCurrentSpaceNetwork(networkId), Acad::eOk);
    EXPECT_EQ(createVariable(networkId, name, expression, id), Acad::eOk);
    if (*description) {
      AcString message;
      EXPECT_EQ(setVariableExpression(id, L"", description, message), Acad::eOk);
    }
    return id;
  }

  // The current table style's data rows get this text height.
  void setDataRowHeight(double height) {
    // The pointer closes the style when the function returns, so the export that follows can open
    // it.
    AcDbObjectPointer<AcDbTableStyle> style(sim::acad::standardTableStyle(*db), AcDb::kForWrite);
    ASSERT_EQ(style.openStatus(), Acad::eOk);
    ASSERT_EQ(style->setTextHeight(height, AcDb::kDataRow), Acad::eOk);
  }

  // The tables of model space that are not erased.
  std::vector<AcDbObjectId> tables() {
    std::vector<AcDbObjectId> found;
    AcDbObjectPointer<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    EXPECT_EQ(space->newIterator(it), Acad::eOk);
    // The test of the iterator covers a failed newIterator, which leaves it null; the loop is then
    // skipped and deleting the null pointer does nothing.
    for (; it && !it->done(); it->step()) {
      AcDbObjectId id;
      // Compares the class recorded with the id, so no entity has to be opened to find the tables.
      if (it->getEntityId(id) == Acad::eOk && id.objectClass() == AcDbTable::desc()) found.push_back(id);
    }
    delete it;
    return found;
  }

  // Exports with the answers given at the insertion-point prompt; the one table made, or null.
  AcDbObjectId exportTable(const Names& names, const ExportFields& f,
                           std::vector<std::wstring> answers = {L"0,0"},
                           Acad::ErrorStatus expected = Acad::eOk) {
    CStringArrayEx chosen;
    fill(chosen, names);
    // The prompts take their answers from this list in order. An empty list acts as Esc at the
    // first prompt.
    sim::acad::LinesInput input(std::move(answers));
    sim::acad::setInputSource(&input);
    EXPECT_EQ(ExportParametersToTable(chosen, f), expected);
    // The host was given the address of a local object, so it is detached before that object goes
    // out of scope.
    sim::acad::setInputSource(nullptr);
    const std::vector<AcDbObjectId> made = tables();
    // Holds only if a test erases its earlier table before it exports again; with two tables left,
    // made[0] could be the wrong one.
    EXPECT_LE(made.size(), 1u);
    return made.empty() ? AcDbObjectId() : made[0];
  }

  // Returns an empty grid when the table cannot be opened, which then fails the caller's
  // comparison instead of stopping here.
  static Grid grid(AcDbObjectId id) {
    Grid cells;
    AcDbObjectPointer<AcDbTable> table(id, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return cells;
    for (int r = 0; r < table->numRows(); ++r) {
      cells.emplace_back();
      for (int c = 0; c < table->numColumns(); ++c) {
        EXPECT_EQ(table->cellType(r, c), AcDb::kTextCell) << r << "," << c;
        cells.back().push_back(table->textString(r, c).kwszPtr());
      }
    }
    return cells;
  }

  // Takes the table out of what tables() finds, so that the next export in the same test again has
  // at most one table to return.
  static void erase(AcDbObjectId id) {
    AcDbObjectPointer<AcDbTable> table(id, AcDb::kForWrite);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    table->erase();
  }
};

// Puts the cells in brackets so that empty ones stay visible in a failure message: a row of two
// empty cells prints as "[][]".
std::string describe(const Grid& cells) {
  std::string text;
  for (const auto& row : cells) {
    for (const auto& cell : row) text += "[" + sim::win32::toUtf8(cell) + "]";
    text += "\n";
  }
  return text;
}

TEST_F(TableExport, RowsFollowTheChosenListAndColumnsTheSwitchedOnFields) {
  parameter(L"a", L"1", L"first");
  // The expression depends on a, so its text "a+1" and its value 2 differ and a mix-up of the two
  // columns would show.
  parameter(L"b", L"a+1", L"second");
  parameter(L"c", L"3");
  // Seven digits are one more than the value column shows: the value is expected as 1.23457e+06,
  // while the expression column keeps 1234567.
  parameter(L"big", L"1234567");
  parameter(L"half", L"0.5");

  struct Case {
    const char* what;
    Names chosen;
    ExportFields fields;
    Grid expected;
  } cases[] = {
      {"name and value, no header", Names{L"c", L"a", L"b"}, fields(true, false, true, false, false),
       {{L"c", L"3"}, {L"a", L"1"}, {L"b", L"2"}}},
      {"header titles over their columns", Names{L"a", L"b"}, fields(true, false, true, false, true),
       {{L"Name", L"Value"}, {L"a", L"1"}, {L"b", L"2"}}},
      {"every field; an unknown name leaves its row empty", Names{L"b", L"zz", L"big"},
       fields(true, true, true, true, true),
       {{L"Name", L"Expression", L"Value", L"Description"},
        {L"b", L"a+1", L"2", L"second"},
        {L"", L"", L"", L""},
        {L"big", L"1234567", L"1.23457e+06", L""}}},
      {"no gap for a field switched off; names in any case", Names{L"HALF", L"A"},
       fields(false, true, false, true, false), {{L"0.5", L""}, {L"1", L"first"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AcDbObjectId table = exportTable(c.chosen, c.fields);
    ASSERT_FALSE(table.isNull());
    const Grid cells = grid(table);
    EXPECT_EQ(cells, c.expected) << describe(cells);
    // Without this the next case would find two tables.
    erase(table);
  }
}

// The expected sizes are multiples of the text height: 1.25 times the height for a character of
// the longest text, and 1.5 times the height for a row. At 2.5, ten characters give 31.25 and a
// row gives 3.75.
TEST_F(TableExport, ColumnsAreAsWideAsTheirLongestTextAndRowsFollowTheTextHeight) {
  setDataRowHeight(2.5);
  parameter(L"abcdefghij", L"1");
  parameter(L"x", L"2");
  const AcDbObjectId id = exportTable(Names{L"abcdefghij", L"x"}, fields(true, false, false, true, false));
  AcDbObjectPointer<AcDbTable> table(id, AcDb::kForRead);
  ASSERT_EQ(table.openStatus(), Acad::eOk);
  ASSERT_EQ(table->numColumns(), 2);
  EXPECT_DOUBLE_EQ(table->columnWidth(0), 12.5 * 2.5) << "10 characters";
  // A column with nothing but empty texts gets the width of one character, 3.125 here, rather than
  // zero.
  EXPECT_DOUBLE_EQ(table->columnWidth(1), 1.25 * 2.5) << "only empty descriptions";
  ASSERT_EQ(table->numRows(), 2);
  for (int r = 0; r < table->numRows(); ++r) EXPECT_DOUBLE_EQ(table->rowHeight(r), 3.75) << r;
  EXPECT_TRUE(table->isTitleSuppressed());
}

TEST_F(TableExport, TheFirstTwoRowsAreDataRows) {
  parameter(L"a", L"1");
  parameter(L"b", L"2");
  const AcDbObjectId id = exportTable(Names{L"a", L"b"}, fields(true, true, false, false, true));
  AcDbObjectPointer<AcDbTable> table(id, AcDb::kForRead);
  ASSERT_EQ(table.openStatus(), Acad::eOk);
  // The header row and one row for each of the two parameters. The rows checked below are
  // therefore the header and the first parameter.
  ASSERT_EQ(table->numRows(), 3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(std::wstring(table->cellStyle(r, c).kwszPtr()), L"_DATA") << r << "," << c;
}

TEST_F(TableExport, TheUserDragsTheTableIntoPlaceOrGivesItUp) {
  parameter(L"a", L"1");
  // Taken before the export because the later check looks at the difference, not at the total
  // since the document was opened.
  const int flushes = sim::acad::graphicsFlushCount(acDocManager->curDocument());
  const AcDbObjectId placed = exportTable(Names{L"a"}, fields(true, false, false, false, false), {L"10,5"});
  EXPECT_EQ(sim::acad::commandLineText(), L"\nSpecify insertion point: 10,5");
  {
    AcDbObjectPointer<AcDbTable> table(placed, AcDb::kForRead);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    EXPECT_EQ(table->position(), AcGePoint3d(10, 5, 0));
  }
  // It was queued for regeneration once laid out, drawn, and taken off the screen for the drag.
  EXPECT_EQ(sim::acad::graphicsFlushCount(acDocManager->curDocument()), flushes + 1);
  EXPECT_EQ(sim::acad::takeQueuedRegens(), std::vector<AcDbObjectId>{placed});
  bool undrawn = false;
  // One request with mode 2 for the new table is enough; other redraws in the list do not matter.
  for (const sim::acad::RedrawRequest& r : sim::acad::takeRedraws()) undrawn |= r.entity == placed && r.mode == 2;
  EXPECT_TRUE(undrawn);
  // Needed for the check below: exportTable would otherwise return this table and hide whether the
  // cancelled one was removed.
  erase(placed);

  // Esc at the insertion point: the table goes again.
  EXPECT_TRUE(exportTable(Names{L"a"}, fields(true, false, false, false, false), {}).isNull());
}

// The three refusals come before the insertion-point prompt, so the first two need no answers and
// the third leaves its answer unused. The final checks, that no table is left and nothing was
// printed, cover all three.
TEST_F(TableExport, NothingIsMadeWhenItCannotBe) {
  parameter(L"a", L"1");
  // No field switched on.
  EXPECT_TRUE(exportTable(Names{L"a"}, fields(false, false, false, false, true), {}, Acad::eInvalidInput).isNull());
  EXPECT_TRUE(sim::acad::takeQueuedRegens().empty());

  // No association framework.
  sim::acad::setAssocManagerFailure(Acad::eNotApplicable);
  // The failure is switched on after the parameter was created, because creating it needs the
  // association network as well.
  EXPECT_TRUE(exportTable(Names{L"a"}, fields(true, false, false, false, false), {}, Acad::eNotApplicable).isNull());
  // Switched off again so that the next case fails because of the held space and not for this
  // reason.
  sim::acad::setAssocManagerFailure(Acad::eOk);

  // A current space that cannot take the table: it is deleted again.
  {
    // While this pointer keeps the space open for reading, it cannot be opened for writing, which
    // adding an entity requires.
    AcDbObjectPointer<AcDbBlockTableRecord> held(db->currentSpaceId(), AcDb::kForRead);
    sim::acad::LinesInput input({L"0,0"});
    sim::acad::setInputSource(&input);
    CStringArrayEx chosen;
    fill(chosen, {L"a"});
    EXPECT_EQ(ExportParametersToTable(chosen, fields(true, false, false, false, false)), Acad::eInvalidInput);
    sim::acad::setInputSource(nullptr);
    EXPECT_EQ(input.remaining(), 1u) << "no insertion point asked";
  }
  EXPECT_TRUE(tables().empty());
  EXPECT_EQ(sim::acad::commandLineText(), L"") << "none of these prints anything";
}

TEST_F(TableExport, LayoutKeepsADataStyleAlreadyThereAndSizesOnlyColumnsItHasLengthsFor) {
  auto* t = new AcDbTable;
  t->setNumRows(3);
  t->setNumColumns(3);
  t->setColumnWidth(7.0);
  // Lower case on purpose: the style name is matched without regard to case, so this one cell
  // makes row 0 count as a data row and its neighbour keeps Custom. Row 1 has no such cell and is
  // restyled.
  t->setCellStyle(0, 0, L"_data");
  t->setCellStyle(0, 1, L"Custom");
  t->setCellStyle(1, 0, L"Custom");
  t->setCellStyle(1, 1, L"Custom");
  ASSERT_EQ(addToCurrentSpace(t, db), Acad::eOk);
  const AcDbObjectId id = t->objectId();
  t->close();

  // Two lengths for three columns at height 2: four characters give 4 * 1.25 * 2 = 10, a length of
  // 0 counts as one character and gives 2.5, and the third column keeps its 7.
  FormatExportedTable(id, 2.0, {4, 0});
  EXPECT_EQ(sim::acad::takeQueuedRegens(), std::vector<AcDbObjectId>{id});
  AcDbObjectPointer<AcDbTable> table(id, AcDb::kForRead);
  ASSERT_EQ(table.openStatus(), Acad::eOk);
  EXPECT_DOUBLE_EQ(table->columnWidth(0), 10.0);
  EXPECT_DOUBLE_EQ(table->columnWidth(1), 2.5);
  EXPECT_DOUBLE_EQ(table->columnWidth(2), 7.0) << "no length for it";
  EXPECT_EQ(std::wstring(table->cellStyle(0, 1).kwszPtr()), L"Custom") << "row 0 was a data row already";
  EXPECT_EQ(std::wstring(table->cellStyle(1, 1).kwszPtr()), L"_DATA");
  for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(table->rowHeight(r), 3.0);
  // The read pointer has to let go first, or the open for writing below would fail and the table
  // would not be held.
  table.close();

  // A table held by someone else is still queued, and left as it is.
  AcDbObjectPointer<AcDbTable> held(id, AcDb::kForWrite);
  FormatExportedTable(id, 5.0, {4, 0});
  EXPECT_EQ(sim::acad::takeQueuedRegens(), std::vector<AcDbObjectId>{id});
  // Had the layout gone through at height 5, this column would be 4 * 1.25 * 5 = 25 wide.
  EXPECT_DOUBLE_EQ(held->columnWidth(0), 10.0);
}

TEST_F(TableExport, TextHeightFromTheTableStyleElseTheTextStyleElseTheDrawing) {
  ASSERT_EQ(db->setTextsize(0.3), Acad::eOk);
  EXPECT_DOUBLE_EQ(GetTableTextHeight(), 0.3) << "no table style; Standard text style has no fixed height";

  AcDbObjectId fixed, tiny;
  {
    AcDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(db->getTextStyleTable(styles, AcDb::kForWrite), Acad::eOk);
    for (auto [name, height, id] : {std::tuple{L"Fixed", 0.7, &fixed}, std::tuple{L"Tiny", 0.000005, &tiny}}) {
      auto* record = new AcDbTextStyleTableRecord;
      EXPECT_EQ(record->setName(name), Acad::eOk);
      EXPECT_EQ(record->setTextSize(height), Acad::eOk);
      // The loop carries pointers to fixed and tiny, so add stores the new record's id straight
      // into them for the setTextstyle calls below.
      EXPECT_EQ(styles->add(*id, record), Acad::eOk);
      record->close();
    }
    styles->close();
  }
  ASSERT_EQ(db->setTextstyle(tiny), Acad::eOk);
  EXPECT_DOUBLE_EQ(GetTableTextHeight(), 0.3) << "too small to be a fixed height";
  ASSERT_EQ(db->setTextstyle(fixed), Acad::eOk);
  EXPECT_DOUBLE_EQ(GetTableTextHeight(), 0.7);

  // The text style with the fixed height 0.7 is still current here, so the result 2.5 shows that
  // the table style comes first.
  setDataRowHeight(2.5);
  EXPECT_DOUBLE_EQ(GetTableTextHeight(), 2.5);
}

}  // namespace
