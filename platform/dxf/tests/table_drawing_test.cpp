// Tables and table styles through drawing files: cells with MText codes,
// styles, sizes, position and title suppression, table styles and data links
// reopen as saved; ezdxf opens ours.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "dbtable.h"
#include "drawing_support.h"
#include "sim/dbimpl.h"
#include "sim/table.h"

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// "rows columns position title header style" then one line per row and per cell.
std::vector<std::string> describe(AcDbDatabase& db, AcDbObjectId id) {
  auto* t = peekAs<AcDbTable>(db, id);
  // A single odd line, so a lost table shows up as a readable difference in the comparison instead
  // of a crash.
  if (!t) return {"no table"};
  std::vector<std::string> out;
  // The two suppression flags are printed side by side: a hidden title with a visible header gives
  // "10".
  out.push_back(std::to_string(t->numRows()) + "x" + std::to_string(t->numColumns()) + "\t" + point(t->position()) +
                "\t" + std::to_string(t->isTitleSuppressed()) + std::to_string(t->isHeaderSuppressed()) + "\t" +
                (t->tableStyle().isNull() ? "-" : hex(t->tableStyle())));
  // Column -1 addresses the row as a whole, so a style set on the row is told apart from one set
  // on a single cell.
  for (int r = 0; r < t->numRows(); ++r) out.push_back("row\t" + number(t->rowHeight(r)) + "\t" + utf8(t->cellStyle(r, -1)));
  for (int c = 0; c < t->numColumns(); ++c) out.push_back("column\t" + number(t->columnWidth(c)));
  for (int r = 0; r < t->numRows(); ++r)
    for (int c = 0; c < t->numColumns(); ++c)
      out.push_back("cell\t" + utf8(t->textString(r, c)) + "\t" + utf8(t->cellStyle(r, c)));
  return out;
}

// Each test starts from a fresh database with one table, its style and a data link. The three ids
// belong to this database; in a reopened one the same objects have to be looked up by handle.
struct TableDrawing : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  AcDbObjectId table, style, link;
  void SetUp() override {
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    style = sim::acad::standardTableStyle(*db);
    AcDbTableStyle* s = nullptr;
    ASSERT_EQ(acdbOpenObject(s, style, AcDb::kForWrite), Acad::eOk);
    s->setTextHeight(2.5, AcDb::kDataRow);
    s->setTextHeight(3.5, AcDb::kTitleRow);
    s->setDescription(L"Parameters \u00e9");
    s->close();
    ASSERT_EQ(db->setTablestyle(style), Acad::eOk);
    // An ASSERT that fails inside this helper returns from the helper only; SetUp goes on.
    addDataLink();

    auto* t = new AcDbTable;
    t->setTableStyle(style);
    // The row and column counts come before the sizes of single rows and columns, since those must
    // exist to be addressed. The height of 3.75 goes to all rows first, then row 2 is changed to
    // 5.
    t->setNumRows(3);
    t->setRowHeight(3.75);
    t->setNumColumns(2);
    t->setRowHeight(2, 5);
    t->setColumnWidth(0, 12.5);
    t->setColumnWidth(1, 3.125);
    t->setPosition({10, -4, 0.5});
    t->suppressTitleRow(true);
    t->setTextString(0, 0, L"Name");
    t->setTextString(0, 1, L"{\\fArial|b1;\\C1;Value}");
    t->setTextString(1, 0, L"d1");
    // As MText, \P is a line break, %%p the plus-minus sign and a doubled backslash a single one,
    // which is why the plain text checked later is spread over two lines.
    t->setTextString(1, 1, L"12.5\\P%%p0.1 a\\\\b \u00e9");
    // Styles the whole of row 0, while the next call styles one cell, so both levels have to
    // survive saving.
    t->setCellStyle(0, -1, L"_DATA");
    t->setCellStyle(2, 1, L"_HEADER");
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(ms->appendAcDbEntity(table, t), Acad::eOk);
    ms->close();
    // A null id means the append failed and the database did not take the table, so it is still
    // ours to delete. Otherwise the database owns it and it only needs closing.
    if (table.isNull()) delete t;
    else t->close();
  }
  void addDataLink() {
    AcDbDictionary* root = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(root, AcDb::kForWrite), Acad::eOk);
    auto* links = new AcDbDictionary;
    AcDbObjectId linksId;
    // The new dictionary is put into the root before it is filled, so it already belongs to the
    // database when the link is added to it.
    EXPECT_EQ(root->setAt(L"ACAD_DATALINK", links, linksId), Acad::eOk);
    auto* l = new AcDbDataLink;
    l->setName(L"Sizes");
    l->setDescription(L"Door sizes");
    l->setDataAdapterId(L"AcExcel");
    l->setConnectionString(L"C:\\Data\\Sizes.xlsx!Sheet1!A1:B4");
    l->setUpdateOption(3);
    EXPECT_EQ(links->setAt(L"Sizes", l, link), Acad::eOk);
    l->close();
    links->close();
    root->close();
  }
  void TearDown() override {
    // The fixture's database is destroyed after this, so it must no longer be the working one.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(openObjectCount(), 0u);
  }
};

TEST_F(TableDrawing, TablesAndTableStylesReopenAsSaved) {
  const std::string text = dxf::writeDrawingText(*db);
  const std::vector<dxf::RawTag> tags = tagsOf(text);
  std::vector<std::pair<int, std::string>> written;
  for (const dxf::RawTag& t : objectWithHandle(tags, hex(table))) written.emplace_back(t.code, t.value);
  // Checks only that each pair occurs among the table's tags, not its position or how often it
  // occurs.
  for (const std::pair<int, std::string>& want : std::vector<std::pair<int, std::string>>{
           {0, "ACAD_TABLE"}, {100, "AcDbBlockReference"}, {10, "10.0"}, {100, "AcDbTable"}, {342, hex(style)},
           {91, "3"}, {92, "2"}, {141, "3.75"}, {142, "12.5"}, {171, "1"}, {1, "d1"}})
    EXPECT_NE(std::find(written.begin(), written.end(), want), written.end()) << want.first << " " << want.second;
  std::vector<std::pair<int, std::string>> styleTags;
  for (const dxf::RawTag& t : objectWithHandle(tags, hex(style))) styleTags.emplace_back(t.code, t.value);
  // Stops the test if the style was not written, as the next line reads the first tag.
  ASSERT_FALSE(styleTags.empty());
  EXPECT_EQ(styleTags[0], (std::pair<int, std::string>{0, "TABLESTYLE"}));

  dxf::ReadResult r = dxf::readDrawingText(text);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  AcDbDatabase& back = *r.database;
  // Handles stay the same across saving while object ids belong to one database, so the reopened
  // table is found through its handle.
  EXPECT_EQ(describe(back, idOf(back, hex(table))), describe(*db, table));
  EXPECT_EQ(back.tablestyle(), idOf(back, hex(style)));
  auto* s = peekAs<AcDbTableStyle>(back, back.tablestyle());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->textHeight(AcDb::kDataRow), 2.5);
  EXPECT_EQ(s->textHeight(AcDb::kTitleRow), 3.5);
  EXPECT_EQ(s->description(), L"Parameters \u00e9");
  // The plain text of a formatted cell survives too.
  AcDbTable* t = nullptr;
  // Opened properly rather than peeked at, so it has to be closed again, or the open object count
  // in TearDown fails.
  ASSERT_EQ(acdbOpenObject(t, idOf(back, hex(table)), AcDb::kForRead), Acad::eOk);
  AcString plain;
  EXPECT_EQ(t->textString(1, 1, AcValue::kIgnoreMtextFormat, plain), Acad::eOk);
  t->close();
  EXPECT_EQ(plain, L"12.5\n\u00b10.1 a\\b \u00e9");
  auto* l = peekAs<AcDbDataLink>(back, idOf(back, hex(link)));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->name(), L"Sizes");
  EXPECT_EQ(l->description(), L"Door sizes");
  EXPECT_EQ(l->dataAdapterId(), L"AcExcel");
  EXPECT_EQ(l->connectionString(), L"C:\\Data\\Sizes.xlsx!Sheet1!A1:B4");
  EXPECT_EQ(l->updateOption(), 3);
  // Saved again, the file is the same.
  EXPECT_EQ(dxf::writeDrawingText(back), text);
}

// The saved fixture's lines, and where its table is: its type line (1-based)
// and the indices of its row count (91), column count (92), first column
// width (142) and first cell (171) group codes.
struct TableLines {
  std::vector<std::string> lines;
  int typeLine = 0;
  // Zero stands for "not found". No real hit can be at 0, because the search for these codes
  // starts after the type line.
  size_t rows = 0, columns = 0, firstWidth = 0, firstCell = 0;

  explicit TableLines(const std::string& text) : lines(dxftest::lines(text)) {
    // Starts at 1 because each step looks at the line before, which must be the group code 0; a
    // text that happens to read ACAD_TABLE is passed over.
    for (size_t i = 1; i < lines.size(); ++i) {
      if (lines[i] != "ACAD_TABLE" || lines[i - 1] != "  0") continue;
      // The name is at index i, so its group code is at index i - 1, which is line i counted from
      // 1. That is the line the reader's errors name.
      typeLine = static_cast<int>(i);
      // Steps by two to stay on group codes, so a value such as 142 is not taken for one. The next
      // group code 0 ends the table.
      for (size_t k = i + 1; k < lines.size() && lines[k] != "  0"; k += 2) {
        // A 91 found after the first cell has begun is not the row count, hence the check on
        // firstCell.
        if (lines[k] == " 91" && !rows && !firstCell) rows = k;
        if (lines[k] == " 92" && !columns) columns = k;
        if (lines[k] == "142" && !firstWidth) firstWidth = k;
        if (lines[k] == "171" && !firstCell) firstCell = k;
      }
      break;
    }
  }
  // Declared sizes, and extra row heights and column widths beyond the fixture's.
  std::string edited(const std::string& rowCount, const std::string& columnCount, int extraRows,
                     int extraColumns) const {
    // All four indices must have been found: with rows at 0, for example, the line at index 1
    // would be replaced by the row count.
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      // Heights go in before the first width and so follow the existing heights; widths go in
      // before the first cell and follow the existing widths. With 997 and 998 extra, the 3 rows
      // and 2 columns become 1000 each.
      if (i == firstWidth)
        for (int r = 0; r < extraRows; ++r) text += "141\n1.0\n";
      if (i == firstCell)
        for (int c = 0; c < extraColumns; ++c) text += "142\n1.0\n";
      // The count itself is on the line after its group code, hence the + 1.
      text += (i == rows + 1 ? rowCount : i == columns + 1 ? columnCount : lines[i]) + "\n";
    }
    return text;
  }
};

TEST_F(TableDrawing, SizesFarBeyondTheCellsAreRefusedAtTheTablesLine) {
  const TableLines base(dxf::writeDrawingText(*db));  // 3 rows, 2 columns, 6 cells
  ASSERT_GT(base.typeLine, 0);
  ASSERT_TRUE(base.rows && base.columns && base.firstWidth && base.firstCell);
  const std::string at = "line " + std::to_string(base.typeLine) + ": ACAD_TABLE: ";
  // Declared counts and listed sizes are tested apart. The second case declares only 3 by 2 but
  // lists 3 + 2997 heights and 2 + 2998 widths, 9000000 cells. The last case comes to exactly
  // 1000000 cells, which is still accepted.
  struct Case {
    const char* what;
    const char* rows;
    const char* columns;
    int extraRows, extraColumns;
    std::string error;  // empty: read
  } cases[] = {
      {"declared far beyond", "30000", "30000", 0, 0,
       at + "declares 30000 rows and 30000 columns, 900000000 cells; a table holds at most 1000000"},
      // 3000 heights and 3000 widths: some 50 KB of file for 9 million cells.
      {"laid out far beyond", "3", "2", 2997, 2998, at + "has the sizes of 3000 rows and 3000 columns, 9000000 cells; "
                                                       "a table holds at most 1000000"},
      {"negative", "-3", "2", 0, 0, at + "declares -3 rows and 2 columns"},
      {"at the limit", "1000", "1000", 997, 998, ""},
  };
  for (const Case& c : cases) {
    dxf::ReadResult r = dxf::readDrawingText(base.edited(c.rows, c.columns, c.extraRows, c.extraColumns));
    EXPECT_EQ(sim::win32::toUtf8(r.error), c.error) << c.what;
    // A refused read must not leave behind objects it had open when it gave up.
    EXPECT_EQ(openObjectCount(), 0u) << c.what;
    if (!c.error.empty()) {
      EXPECT_FALSE(r.database) << c.what;
      continue;
    }
    ASSERT_TRUE(r.database) << c.what;
    auto* t = peekAs<AcDbTable>(*r.database, idOf(*r.database, hex(table)));
    ASSERT_TRUE(t) << c.what;
    EXPECT_EQ(t->numRows(), 1000) << c.what;
    EXPECT_EQ(t->numColumns(), 1000) << c.what;
    EXPECT_EQ(utf8(t->textString(0, 0)), "Name") << "the cells read keep their places: " << c.what;
    // The far corner lies outside the fixture's six cells, so it exists but is empty.
    EXPECT_EQ(utf8(t->textString(999, 999)), "") << c.what;
  }
}

// Memory that runs out while a drawing is read refuses it in words, not with
// the allocator's bare exception. In a child process whose address space is
// capped; the sanitizers' allocator aborts instead of throwing, so they skip it.
TEST_F(TableDrawing, RunningOutOfMemoryRefusesTheDrawingInWords) {
#if defined(__SANITIZE_ADDRESS__)
  // GCC announces the sanitizer by a macro, Clang through __has_feature. That test is nested below
  // because a preprocessor without __has_feature could not parse it on the same line as the
  // defined() check.
  GTEST_SKIP() << "the address sanitizer's allocator does not throw";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer's allocator does not throw";
#endif
#endif
  const TableLines base(dxf::writeDrawingText(*db));
  // Built before the fork, so the text is already part of the child's size when the cap is worked
  // out and the headroom is left for reading.
  const std::string text = base.edited("1000", "1000", 997, 998);  // some 80 MB of empty cells
  // Carries the child's error text back, since the child's memory is not shared with the parent.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    // The first number in statm is the process's total size in pages. If it cannot be read, pages
    // stays 0, no cap is set and "no limit" goes back, which fails the comparison at the end.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    struct rlimit cap {};
    // The present size plus 40 MiB: enough to begin reading, but less than the cells need. A fixed
    // cap could already be below what the process has mapped.
    cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (40u << 20);
    std::string error = "no limit";
    if (pages > 0 && ::setrlimit(RLIMIT_AS, &cap) == 0) error = sim::win32::toUtf8(dxf::readDrawingText(text).error);
    // _exit leaves at once, without running the exit handlers or flushing the stdio buffers copied
    // from the parent. Status 2 makes a failed write visible to the parent.
    if (::write(fds[1], error.data(), error.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string error;
  char buf[256];
  // Reads until end of file, which comes only once every write end is closed; that is why the
  // parent closes its own copy first.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) error.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(error, "not enough memory to read the drawing");
}

TEST_F(TableDrawing, EzdxfOpensOurTablesAndFindsNoErrors) {
  if (!haveEzdxf()) GTEST_SKIP() << kPython << " has no ezdxf";
  // The raw string leaves \t to be interpreted by Python. A dictionary entry may arrive as a
  // handle or as the object itself, so the script looks up only those that are strings.
  const std::vector<std::string> found = runOnDrawing(*db, R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    print("%s\t%s" % (e.dxftype(), e.dxf.handle))
styles = doc.rootdict.get("ACAD_TABLESTYLE")
for name, handle in (styles.items() if styles else []):
    obj = handle if not isinstance(handle, str) else doc.entitydb[handle]
    print("style\t%s\t%s" % (name, obj.dxftype()))
print("audit\terrors=%d" % len(doc.audit().errors))
)");
  // The whole output is compared, so an additional entity or table style would fail the test too.
  EXPECT_EQ(found, (std::vector<std::string>{"ACAD_TABLE\t" + hex(table), "style\tStandard\tTABLESTYLE",
                                            "audit\terrors=0"}));
}

}  // namespace
