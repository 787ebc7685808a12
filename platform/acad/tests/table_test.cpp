// Tables: cells and their texts with and without MText codes, styles by cell
// and by row, sizes, the hit test and extents; table styles and the current one.
#include "sim/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "dbtable.h"
#include "sim/host.h"

namespace {

// Each test gets a fresh database that is made the working one before the test body runs. Teardown
// clears the working database while the member is still alive, since the pointer would otherwise
// outlast the database it names. Tables are either built on the stack, where setters work at once,
// or added to the database and reached by id through an open and a matching close.
struct Tables : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  void SetUp() override { acdbHostApplicationServices()->setWorkingDatabase(db.get()); }
  void TearDown() override {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // An object that a test opened and did not close fails the test here, so each successful open
    // needs its close on the path the test takes.
    EXPECT_TRUE(sim::acad::openObjects().empty());
  }

  // A table of 3 rows (heights 1, 2, 3) and 2 columns (widths 4, 5) at the position, in model space.
  AcDbObjectId addTable(AcGePoint3d at, double rotation = 0) {
    // The counts are set before the sizes because a row or column index past the end is refused.
    // Callers keep the id and open the table again through it.
    auto* table = new AcDbTable;
    EXPECT_EQ(table->setNumRows(3), Acad::eOk);
    EXPECT_EQ(table->setNumColumns(2), Acad::eOk);
    // The sizes all differ, so a swapped or shifted row or column changes the result. They sum to
    // 6 down and 9 across.
    for (int r = 0; r < 3; ++r) table->setRowHeight(r, r + 1.0);
    table->setColumnWidth(0, 4);
    table->setColumnWidth(1, 5);
    table->setPosition(at);
    table->setRotation(rotation);
    return cbtest::addEntity(db.get(), table);
  }
};

TEST_F(Tables, CellTextsWithAndWithoutFormatting) {
  AcDbTable table;
  ASSERT_EQ(table.setNumRows(2), Acad::eOk);
  ASSERT_EQ(table.setNumColumns(2), Acad::eOk);
  // The cell holds a braced group with a font code and a colour code around 12.5, then a paragraph
  // break and the unit. Reading it without the format drops the braces and codes and turns the
  // break into a newline; the stored text keeps its codes.
  EXPECT_EQ(table.setTextString(1, 1, L"{\\fArial|b1;\\C1;12.5}\\Pmm"), Acad::eOk);
  EXPECT_EQ(table.textString(1, 1), L"{\\fArial|b1;\\C1;12.5}\\Pmm");
  AcString text;
  EXPECT_EQ(table.textString(1, 1, AcValue::kIgnoreMtextFormat, text), Acad::eOk);
  EXPECT_EQ(text, L"12.5\nmm");
  EXPECT_EQ(table.textString(1, 1, AcValue::kFormatOptionNone, text), Acad::eOk);
  EXPECT_EQ(text, L"{\\fArial|b1;\\C1;12.5}\\Pmm");
  // A cell that was never filled answers eOk with an empty text. The string still holds the
  // previous cell's contents, so this also shows that the call overwrites it.
  EXPECT_EQ(table.textString(0, 0, AcValue::kIgnoreMtextFormat, text), Acad::eOk);
  EXPECT_EQ(text, L"");
  // Outside the table.
  for (auto [r, c] : {std::pair{2, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
    // With two rows and two columns the first index outside is 2. Here -1 is refused as well,
    // unlike in the cell style calls, where column -1 stands for a whole row.
    EXPECT_EQ(table.textString(r, c, AcValue::kIgnoreMtextFormat, text), Acad::eInvalidIndex) << r << "," << c;
    EXPECT_EQ(table.setTextString(r, c, L"x"), Acad::eInvalidIndex);
  }
  EXPECT_EQ(table.setCellType(0, 0, AcDb::kTextCell), Acad::eOk);
  EXPECT_EQ(table.cellType(0, 0), AcDb::kTextCell);
}

TEST_F(Tables, RowsAndColumnsGrowAndInsertKeepingCells) {
  AcDbTable table;
  // A table cannot be set to zero rows.
  EXPECT_EQ(table.setNumRows(0), Acad::eInvalidInput);
  table.setNumRows(2);
  table.setNumColumns(2);
  table.setRowHeight(1.5);
  table.setColumnWidth(3);
  table.setTextString(0, 0, L"a");
  table.setTextString(1, 1, L"d");
  // The new row goes in front of old row 1 and the two new columns in front of old column 0. So
  // "a" moves from (0, 0) to (0, 2) and "d" from (1, 1) to (2, 3).
  EXPECT_EQ(table.insertRows(1, 0.75), Acad::eOk);
  EXPECT_EQ(table.insertColumns(0, 2, 2), Acad::eOk);
  // There are three rows by now, so index 4 lies beyond even the place after the last row.
  EXPECT_EQ(table.insertRows(4, 1), Acad::eInvalidInput);
  ASSERT_EQ(table.numRows(), 3);
  ASSERT_EQ(table.numColumns(), 4);
  EXPECT_EQ(table.textString(0, 2), L"a");
  EXPECT_EQ(table.textString(2, 3), L"d");
  EXPECT_EQ(table.textString(1, 2), L"");
  EXPECT_EQ(table.rowHeight(1), 0.75);
  EXPECT_EQ(table.rowHeight(2), 1.5);
  EXPECT_EQ(table.columnWidth(0), 2);
  EXPECT_EQ(table.columnWidth(3), 3);
  // The widths are 2 + 2 + 3 + 3 and the heights 1.5 + 0.75 + 1.5.
  EXPECT_DOUBLE_EQ(table.width(), 10);
  EXPECT_DOUBLE_EQ(table.height(), 3.75);
  // Growing copies the last size; shrinking drops the cells past the end.
  table.setNumColumns(5);
  EXPECT_EQ(table.columnWidth(4), 3);
  table.setNumRows(1);
  EXPECT_EQ(table.textString(0, 2), L"a");
  // The two refusals differ: a size of zero at a valid index is invalid input, while column 5 of
  // five columns is an invalid index.
  EXPECT_EQ(table.setRowHeight(0, 0), Acad::eInvalidInput);
  EXPECT_EQ(table.setColumnWidth(5, 1), Acad::eInvalidIndex);
}

TEST_F(Tables, CellStylesByPlaceByRowAndByCell) {
  AcDbTable table;
  table.setNumRows(4);
  table.setNumColumns(2);
  // With no style set, a cell's style follows from its row: row 0 is the title, row 1 the header
  // and the later rows are data.
  EXPECT_EQ(table.cellStyle(0, 0), L"_TITLE");
  EXPECT_EQ(table.cellStyle(1, 1), L"_HEADER");
  EXPECT_EQ(table.cellStyle(2, 0), L"_DATA");
  // Suppressing the title removes no row. The roles move up by one, so row 0 becomes the header
  // and row 1 data.
  table.suppressTitleRow(true);
  EXPECT_TRUE(table.isTitleSuppressed());
  EXPECT_EQ(table.cellStyle(0, 0), L"_HEADER");
  EXPECT_EQ(table.cellStyle(1, 0), L"_DATA");
  table.suppressHeaderRow(true);
  // Column -1 asks for the style of the row as a whole.
  EXPECT_EQ(table.cellStyle(0, -1), L"_DATA");

  // The header returns while the title stays suppressed, so row 0 would be a header by place. That
  // makes the _DATA set on it below a real override and not the default.
  table.suppressHeaderRow(false);
  EXPECT_EQ(table.setCellStyle(3, 1, L"Red"), Acad::eOk);
  EXPECT_EQ(table.setCellStyle(0, -1, L"_DATA"), Acad::eOk);
  EXPECT_EQ(table.cellStyle(0, 0), L"_DATA");
  EXPECT_EQ(table.cellStyle(0, 1), L"_DATA");
  EXPECT_EQ(table.cellStyle(3, 1), L"Red");
  EXPECT_EQ(table.cellStyle(3, 0), L"_DATA");
  // A whole row's style replaces its cells' own.
  EXPECT_EQ(table.setCellStyle(3, -1, L"_HEADER"), Acad::eOk);
  EXPECT_EQ(table.cellStyle(3, 1), L"_HEADER");
  // Row 4 is one past the end. Column -1 is accepted as the whole row, but -2 is not.
  EXPECT_EQ(table.setCellStyle(4, -1, L"_DATA"), Acad::eInvalidIndex);
  EXPECT_EQ(table.setCellStyle(0, -2, L"_DATA"), Acad::eInvalidIndex);
  // This getter returns the text itself and has no status to give, so a place outside the table
  // reads as an empty name.
  EXPECT_EQ(table.cellStyle(4, 0), L"");
}

TEST_F(Tables, HitTestFindsCellsDownAndToTheRight) {
  // The flat table covers x from 10 to 19 and y from 20 down to 14. The turned one covers x from 0
  // to 6 and y from 0 to 9 in the plane z = 5.
  const AcDbObjectId flat = addTable({10, 20, 0});
  const AcDbObjectId turned = addTable({0, 0, 5}, M_PI / 2);
  struct Case {
    AcDbObjectId id;
    AcGePoint3d pick;
    AcGeVector3d view;
    bool hit;
    int row, column;
  };
  const AcGeVector3d down(0, 0, -1);
  // The pick (15, 16.5) is 5 to the right, past the 4 of column 0, and 3.5 down, past the 1 + 2 of
  // the first two rows: row 2, column 1. On the turned table (4, 6) is 4 along the rows and 6
  // along the columns, which gives the same cell.
  const Case cases[] = {
      {flat, {10.5, 19.5, 0}, down, true, 0, 0},
      {flat, {15, 16.5, 7}, down, true, 2, 1},       // seen from above, 7 over the plane
      {flat, {12, 18, 3}, {1, 0, -1}, true, 1, 1},  // a slanted view lands at (15, 18)
      {flat, {9.9, 19.5, 0}, down, false, -1, -1},
      {flat, {11, 20.1, 0}, down, false, -1, -1},
      {flat, {11, 13.9, 0}, down, false, -1, -1},
      {flat, {11, 15, 0}, {1, 0, 0}, false, -1, -1},  // edge-on
      // Rotated a quarter turn: columns run up +Y, rows toward +X.
      {turned, {0.5, 1, 5}, down, true, 0, 0},
      {turned, {4, 6, 5}, down, true, 2, 1},
      {turned, {-0.5, 1, 5}, down, false, -1, -1},
  };
  for (const Case& c : cases) {
    AcDbTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, c.id, AcDb::kForRead), Acad::eOk);
    // 9 is neither a cell of the table nor the -1 of a miss, so the check fails if the hit test
    // leaves either output unwritten.
    int row = 9, column = 9;
    // The pick is carried along the view direction onto the table's plane before the cell is
    // looked up. A view that runs within the plane never lands on it, so it counts as a miss.
    EXPECT_EQ(table->hitTest(c.pick, c.view, row, column), c.hit) << c.pick.x << "," << c.pick.y;
    EXPECT_EQ(row, c.row) << c.pick.x << "," << c.pick.y;
    EXPECT_EQ(column, c.column) << c.pick.x << "," << c.pick.y;
    table->close();
  }
  // An aperture catches a pick just off the outline, in the nearest cell.
  AcDbTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, flat, AcDb::kForRead), Acad::eOk);
  int row = -1, column = -1;
  // The pick is 0.1 left of the outline and 0.05 above it, both within the 0.2 aperture. The same
  // x missed above when no aperture was given.
  EXPECT_TRUE(table->hitTest({9.9, 20.05, 0}, down, 0.2, 0.2, row, column));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  table->close();
}

TEST_F(Tables, ExtentsAreTheCellsOutline) {
  const AcDbObjectId id = addTable({10, 20, 1}, M_PI / 2);
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eOk);
  AcDbExtents box;
  EXPECT_EQ(ent->getGeomExtents(box), Acad::eOk);
  ent->close();
  // After the quarter turn the heights, 6 in total, run along X from 10 to 16, and the widths, 9
  // in total, run along Y from 20 to 29.
  EXPECT_NEAR(box.minPoint().x, 10, 1e-9);
  EXPECT_NEAR(box.minPoint().y, 20, 1e-9);
  EXPECT_NEAR(box.maxPoint().x, 16, 1e-9);
  EXPECT_NEAR(box.maxPoint().y, 29, 1e-9);
  EXPECT_NEAR(box.maxPoint().z, 1, 1e-9);
  // A table whose rows and columns were never set has no outline to measure, so it reports an
  // error and not a box of zero size.
  AcDbTable empty;
  EXPECT_EQ(empty.getGeomExtents(box), Acad::eInvalidExtents);
}

TEST_F(Tables, SettersNeedAWriteOpen) {
  const AcDbObjectId id = addTable({0, 0, 0});
  AcDbTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, id, AcDb::kForRead), Acad::eOk);
  // The refusal covers a setter for one cell, one for a row and one for the whole table. The read
  // after them shows that the refused text was not stored.
  EXPECT_EQ(table->setTextString(0, 0, L"x"), Acad::eWasNotOpenedForWrite);
  EXPECT_EQ(table->setCellStyle(0, -1, L"_DATA"), Acad::eWasNotOpenedForWrite);
  EXPECT_EQ(table->setRowHeight(2.0), Acad::eWasNotOpenedForWrite);
  EXPECT_EQ(table->textString(0, 0), L"");
  table->close();
  // A table is also a block reference, so code that opens references meets tables too. The pointer
  // is tested before closing because the expectation above it does not stop the test.
  AcDbBlockReference* ref = nullptr;
  EXPECT_EQ(acdbOpenObject(ref, id, AcDb::kForRead), Acad::eOk);
  if (ref) ref->close();
}

TEST_F(Tables, CurrentTableStyleAndItsDataRowHeight) {
  // A new database has no current table style. The first call for the standard one supplies it and
  // makes it current, and a second call returns the same id without adding another.
  EXPECT_TRUE(db->tablestyle().isNull());
  const AcDbObjectId standard = sim::acad::standardTableStyle(*db);
  ASSERT_FALSE(standard.isNull());
  EXPECT_EQ(sim::acad::standardTableStyle(*db), standard);
  EXPECT_EQ(db->tablestyle(), standard);

  // A second style in the dictionary, made current.
  AcDbDictionary* root = nullptr;
  // The dictionary looked up here is there because the standard style was asked for first.
  ASSERT_EQ(db->getNamedObjectsDictionary(root, AcDb::kForRead), Acad::eOk);
  AcDbObjectId dictId;
  EXPECT_EQ(root->getAt(L"ACAD_TABLESTYLE", dictId), Acad::eOk);
  root->close();
  AcDbDictionary* styles = nullptr;
  ASSERT_EQ(acdbOpenObject(styles, dictId, AcDb::kForWrite), Acad::eOk);
  auto* big = new AcDbTableStyle;
  EXPECT_EQ(big->setTextHeight(2.5, AcDb::kDataRow), Acad::eOk);
  // Zero is refused and leaves the 2.5 just set for data rows, as the reads at the end show.
  EXPECT_EQ(big->setTextHeight(0), Acad::eInvalidInput);
  AcDbObjectId bigId;
  EXPECT_EQ(styles->setAt(L"Big", big, bigId), Acad::eOk);
  big->close();
  styles->close();
  EXPECT_EQ(db->setTablestyle(bigId), Acad::eOk);
  EXPECT_EQ(db->tablestyle(), bigId);
  // The id of model space is valid but names no table style. The style opened next through the
  // current id is still the new one, so the refusal changed nothing.
  EXPECT_EQ(db->setTablestyle(db->modelSpaceId()), Acad::eKeyNotFound);

  AcDbTableStyle* style = nullptr;
  ASSERT_EQ(acdbOpenObject(style, db->tablestyle(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(style->textHeight(AcDb::kDataRow), 2.5);
  // Only the data row's height was set, so the title row keeps 0.25, while the call without a row
  // type gives the data row's 2.5.
  EXPECT_EQ(style->textHeight(AcDb::kTitleRow), 0.25);
  EXPECT_EQ(style->textHeight(), 2.5);
  style->close();
}

// Records the classes of the objects announced as modified.
struct ModifiedClasses : AcDbDatabaseReactor {
  // Class descriptors are kept, not object pointers, so the list can still be read after the
  // announced objects are closed.
  std::vector<const AcRxClass*> seen;
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override { seen.push_back(obj->isA()); }
};

TEST_F(Tables, ADataLinkChangeIsAnnouncedOnClose) {
  AcDbDictionary* root = nullptr;
  ASSERT_EQ(db->getNamedObjectsDictionary(root, AcDb::kForWrite), Acad::eOk);
  auto* links = new AcDbDictionary;
  AcDbObjectId linksId, linkId;
  EXPECT_EQ(root->setAt(L"ACAD_DATALINK", links, linksId), Acad::eOk);
  auto* link = new AcDbDataLink;
  link->setName(L"Sizes");
  link->setDataAdapterId(L"AcExcel");
  EXPECT_EQ(links->setAt(L"Sizes", link, linkId), Acad::eOk);
  link->close();
  links->close();
  root->close();

  // The reactor is attached after the dictionaries and the link are in place and closed, so their
  // creation is not recorded.
  ModifiedClasses reactor;
  db->addReactor(&reactor);
  AcDbDataLink* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, linkId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(open->setConnectionString(L"C:\\Data\\Sizes.xlsx!Sheet1"), Acad::eWasNotOpenedForWrite);
  open->close();
  // An open for read whose setter was refused announces nothing when it closes.
  EXPECT_TRUE(reactor.seen.empty());
  ASSERT_EQ(acdbOpenObject(open, linkId, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(open->setConnectionString(L"C:\\Data\\Sizes.xlsx!Sheet1"), Acad::eOk);
  EXPECT_EQ(open->setUpdateOption(1), Acad::eOk);
  // Changes are not announced as they are made. The two setters within this one open lead to a
  // single announcement at the close.
  EXPECT_TRUE(reactor.seen.empty());
  open->close();
  // The reactor is a local object, so the database must let go of it before it goes out of scope.
  db->removeReactor(&reactor);
  ASSERT_EQ(reactor.seen.size(), 1u);
  EXPECT_EQ(reactor.seen[0], AcDbDataLink::desc());
  ASSERT_EQ(acdbOpenObject(open, linkId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(open->connectionString(), L"C:\\Data\\Sizes.xlsx!Sheet1");
  EXPECT_EQ(open->name(), L"Sizes");
  open->close();
}

}  // namespace
