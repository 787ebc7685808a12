// Workbooks written here read back here as they were, open in openpyxl and
// LibreOffice Calc with the same values, formats, widths, names and states,
// and replace the old file only when the write succeeds.
#include <algorithm>
#include <cmath>

#include "xlsx_support.h"

using namespace excel;
using namespace xlsxtest;

namespace {

using V = CellValue;

// Puts a cell at a reference such as "B6". The result of parseArea is used without a check, so the
// reference must be a valid one; of a larger area the first corner would be taken.
void set(Sheet& sheet, const wchar_t* ref, CellValue value, const wchar_t* format = L"General",
         const wchar_t* formula = L"") {
  const Area at = *parseArea(ref);
  // Mind the order: Cell takes the formula before the format, while this helper takes the format
  // first. Both are strings, so a mix-up would compile.
  sheet.setCell(at.firstRow, at.firstColumn, Cell{std::move(value), formula, format});
}

// A workbook with something of everything the model keeps.
Workbook everything() {
  // The tests reach the sheets by index: 0 Data, 1 Hidden, 2 Secret, 3 Locked Sheet. Formula
  // results are put in by hand to agree with their inputs, such as E5 with Sizes*8 = 42*8 = 336. A
  // change here also has to be made in the list of facts that the openpyxl test expects.
  Workbook book;
  book.setDate1904(true);
  Sheet& data = *book.addSheet(L"Data");
  set(data, L"A1", V::ofNumber(42));
  set(data, L"A2", V::ofNumber(-1.5));
  set(data, L"A3", V::ofNumber(1e20));
  set(data, L"A4", V::ofNumber(0.1 + 0.2));
  set(data, L"A5", V::ofNumber(1e-7));
  set(data, L"A6", V::ofNumber(100000));
  set(data, L"B1", V::ofText(L"text \u00e9\u4e2d"));
  set(data, L"B2", V::ofText(L"  padded  "));
  set(data, L"B3", V::ofText(L"two\nlines\tand a tab"));
  set(data, L"B4", V::ofText(L"text \u00e9\u4e2d"));  // the same shared string again
  set(data, L"B5", V::ofText(L""));
  set(data, L"C1", V::ofBoolean(true));
  set(data, L"C2", V::ofBoolean(false));
  set(data, L"C3", V::ofError(L"#DIV/0!"));
  set(data, L"C4", V::ofError(L"#N/A"));
  set(data, L"D1", V::ofNumber(1234.5678), L"0.00");
  set(data, L"D2", V::ofNumber(0.25), L"0%");
  set(data, L"D3", V::ofNumber(1234.5), L"#,##0.00 \"kg\"");
  set(data, L"D4", V::ofNumber(43890), L"yyyy-mm-dd");
  set(data, L"D5", V::ofNumber(0.5), L"0.000");
  set(data, L"D6", V{}, L"0.000");  // formatted, no value yet
  set(data, L"E1", V::ofNumber(84), L"0.00", L"A1*2");
  set(data, L"E2", V::ofText(L"42 items"), L"General", L"A1&\" items\"");
  set(data, L"E3", V::ofBoolean(true), L"General", L"A1>A2");
  set(data, L"E4", V::ofError(L"#DIV/0!"), L"General", L"1/0");
  set(data, L"E5", V::ofNumber(336), L"General", L"Sizes*8");
  // Widths here are in characters, while the file adds padding. At seven pixels a character and
  // five of padding, 13 becomes (91 + 5) / 7 = 13.714, cut to 256ths: 13.7109375, the figure
  // openpyxl reports.
  data.setDefaultColumnWidth(13);
  data.setColumnWidth(2, 20);
  data.setColumnWidth(3, 8.43);
  // One call covers columns F and G, and they stay one span: openpyxl is expected to report a
  // single entry from 6 to 7.
  data.setColumnWidth(6, 7, 0);  // hidden
  Sheet& hidden = *book.addSheet(L"Hidden");
  hidden.setState(SheetState::kHidden);
  set(hidden, L"A1", V::ofText(L"in a hidden sheet"));
  // This sheet's one cell is XFD1048576, the last of the xlsx grid, column 16384 and row 1048576,
  // so the highest row and column go through writing and reading.
  Sheet& secret = *book.addSheet(L"Secret");
  secret.setState(SheetState::kVeryHidden);
  set(secret, L"XFD1048576", V::ofNumber(7));
  Sheet& locked = *book.addSheet(L"Locked Sheet");
  locked.setProtected(true);
  set(locked, L"A1", V::ofText(L"protected"));
  // The third-from-last entries on cover the special cases: a constant instead of a reference, a
  // name local to a sheet whose title needs quotes, and a second "Sizes" that is allowed because
  // its scope differs. A scope has to match the name of a sheet above, or writing is refused.
  book.names() = {
      {L"Sizes", L"", L"Data!$A$1", false},
      {L"Pair", L"", L"Data!$A$1,Data!$C$3:$D$4", false},
      {L"Columns", L"", L"Data!$A:$C", false},
      {L"Rate", L"", L"0.2", false},
      {L"Local", L"Locked Sheet", L"'Locked Sheet'!$A$1", false},
      {L"Sizes", L"Hidden", L"Hidden!$A$1", true},
  };
  return book;
}

// Compares what the model holds except the path, which differs between a built workbook and a read
// one. The ASSERTs guard the indexing and dereferencing that follow, and leave only this function
// when they fail.
void expectSameWorkbook(const Workbook& got, const Workbook& want) {
  EXPECT_EQ(got.date1904(), want.date1904());
  ASSERT_EQ(got.sheetCount(), want.sheetCount());
  for (size_t i = 0; i < want.sheetCount(); ++i) {
    const Sheet& g = got.sheet(i);
    const Sheet& w = want.sheet(i);
    const std::string name = utf8(w.name());
    EXPECT_EQ(g.name(), w.name());
    EXPECT_EQ(g.state(), w.state()) << name;
    EXPECT_EQ(g.isProtected(), w.isProtected()) << name;
    EXPECT_EQ(g.defaultColumnWidth(), w.defaultColumnWidth()) << name;
    // The spans are compared as a whole, so splitting 6 to 7 into two spans of the same width
    // would count as a difference.
    EXPECT_EQ(g.columnSpans(), w.columnSpans()) << name;
    // With equal counts, finding each wanted cell below also proves that there are no extra ones.
    ASSERT_EQ(g.cells().size(), w.cells().size()) << name;
    for (const auto& [at, cell] : w.cells()) {
      const std::optional<Cell> c = g.cell(at.row, at.column);
      const std::string where = name + "!" + utf8(cellName(at.row, at.column));
      ASSERT_TRUE(c) << where;
      EXPECT_EQ(c->value, cell.value) << where;
      EXPECT_EQ(c->numberFormat, cell.numberFormat) << where;
      EXPECT_EQ(c->formula, cell.formula) << where;
    }
  }
  EXPECT_EQ(got.names(), want.names());
}

using WriteXlsx = ScratchDir;

TEST_F(WriteXlsx, WhatIsWrittenReadsBackTheSame) {
  // B6 and B7, added below, test the escapes. XML 1.0 has no way to hold the character 7, so it
  // needs the form _x0007_, and a literal _x0041_ must not come back as "A". In B7 the two meet:
  // "_x000D" followed by the escape _x0001_ would give _x000D_x0001_, whose first seven characters
  // read as a carriage return unless the literal underscore is escaped as well.
  Workbook book = everything();
  // Texts XML cannot hold, and one that looks like the escape of one.
  set(book.sheet(0), L"B6", V::ofText(L"bell\x07 and _x0041_ stay"));
  // A literal "_x000D" before a character written as an escape.
  set(book.sheet(0), L"B7", V::ofText(L"x_x000D\x01 stays"));
  const std::string file = path("book.xlsx");
  ASSERT_EQ(writeXlsx(book, file), L"");
  ReadResult r = readXlsx(file);
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  expectSameWorkbook(*r.workbook, book);
  EXPECT_EQ(r.workbook->path(), file);

  // And again from what was read: nothing drifts.
  const std::string again = path("again.xlsx");
  // The second trip starts from the workbook that was read, but is compared with the one built in
  // memory, so a small change in either trip shows.
  ASSERT_EQ(writeXlsx(*r.workbook, again), L"");
  ReadResult r2 = readXlsx(again);
  ASSERT_TRUE(r2.workbook) << utf8(r2.error);
  expectSameWorkbook(*r2.workbook, book);
}

// Numbers are stored in the shortest digits that read back the same, plainly
// unless the exponent is below -4 or above 15.
TEST_F(WriteXlsx, NumbersAreStoredInTheirShortestForm) {
  // The cases stand on both sides of the limits: 0.0001 has exponent -4 and 1e15 exponent 15, both
  // still plain, while 1e16 gets an exponent. 0.1 + 0.2 needs all 17 digits, since 0.3 would read
  // back as another double.
  const std::pair<double, const char*> cases[] = {
      {42, "42"},        {-1.5, "-1.5"},     {10.5, "10.5"},       {1003.25, "1003.25"},
      {0.1 + 0.2, "0.30000000000000004"},    {0.0001, "0.0001"},   {1e-7, "1e-07"},
      {1e15, "1000000000000000"},            {1e16, "1e+16"},      {-2.5e100, "-2.5e+100"},
  };
  Workbook book;
  Sheet& sheet = *book.addSheet(L"Numbers");
  for (size_t i = 0; i < std::size(cases); ++i)
    sheet.setValue(static_cast<int>(i + 1), 1, V::ofNumber(cases[i].first));
  const std::string file = path("numbers.xlsx");
  ASSERT_EQ(writeXlsx(book, file), L"");
  // The raw XML is searched because reading the file back would give the same doubles for longer
  // spellings too.
  const std::string xml = readPart(file, "xl/worksheets/sheet1.xml");
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The closing tag is part of the search, so 42 does not match a stored 42.0. The pattern also
    // expects a General number to carry no attribute besides its reference; a writer that adds one
    // fails here.
    const std::string cell = "<c r=\"A" + std::to_string(i + 1) + "\"><v>" + cases[i].second + "</v></c>";
    EXPECT_NE(xml.find(cell), std::string::npos) << cell << " in " << xml;
  }
}

TEST_F(WriteXlsx, OpenpyxlReadsWhatWasWritten) {
  if (!haveOpenpyxl()) GTEST_SKIP() << kPython << " has no openpyxl";
  const std::string file = path("book.xlsx");
  ASSERT_EQ(writeXlsx(everything(), file), L"");
  // The script prints one fact a line with tabs between the fields. The option -B keeps Python
  // from leaving bytecode files beside the script.
  std::vector<std::string> facts =
      run(std::string(kPython) + " -B " + quoted(script("describe_workbook.py")) + " " + quoted(file));
  // Widths in file units: 20 characters are 20.7109375, 8.43 are 9.140625.
  const std::vector<std::string> expected = {
      "date1904\t1",
      "sheet\tData\tvisible\t0",
      "sheet\tHidden\thidden\t0",
      "sheet\tSecret\tveryHidden\t0",
      "sheet\tLocked Sheet\tvisible\t1",
      "default\tData\t13.7109375",
      "width\tData\t2\t2\t20.7109375\t0",
      "width\tData\t3\t3\t9.140625\t0",
      "width\tData\t6\t7\t0\t1",
      "cell\tData\tA1\tn\t42\tGeneral\t",
      "cell\tData\tB1\ts\ttext \u00e9\u4e2d\tGeneral\t",
      "cell\tData\tC1\tb\tTRUE\tGeneral\t",
      "cell\tData\tD1\tn\t1234.5678\t0.00\t",
      "cell\tData\tE1\tn\t84\t0.00\tA1*2",
      "cell\tData\tA2\tn\t-1.5\tGeneral\t",
      "cell\tData\tB2\ts\t  padded  \tGeneral\t",
      "cell\tData\tC2\tb\tFALSE\tGeneral\t",
      "cell\tData\tD2\tn\t0.25\t0%\t",
      "cell\tData\tE2\ts\t42 items\tGeneral\tA1&\" items\"",
      "cell\tData\tA3\tn\t1e+20\tGeneral\t",
      "cell\tData\tB3\ts\ttwo\\nlines\\tand a tab\tGeneral\t",
      "cell\tData\tC3\te\t#DIV/0!\tGeneral\t",
      "cell\tData\tD3\tn\t1234.5\t#,##0.00 \"kg\"\t",
      "cell\tData\tE3\tb\tTRUE\tGeneral\tA1>A2",
      "cell\tData\tA4\tn\t0.30000000000000004\tGeneral\t",
      "cell\tData\tB4\ts\ttext \u00e9\u4e2d\tGeneral\t",
      "cell\tData\tC4\te\t#N/A\tGeneral\t",
      "cell\tData\tD4\td\t2024-03-01 00:00:00\tyyyy-mm-dd\t",  // day 43890 of the 1904 system
      "cell\tData\tE4\te\t#DIV/0!\tGeneral\t1/0",
      "cell\tData\tA5\tn\t1e-07\tGeneral\t",
      "cell\tData\tB5\ts\t\tGeneral\t",
      "cell\tData\tD5\tn\t0.5\t0.000\t",
      "cell\tData\tE5\tn\t336\tGeneral\tSizes*8",
      "cell\tData\tA6\tn\t100000\tGeneral\t",
      "cell\tData\tD6\t\t\t0.000\t",
      "default\tHidden\t",
      "cell\tHidden\tA1\ts\tin a hidden sheet\tGeneral\t",
      "default\tSecret\t",
      "cell\tSecret\tXFD1048576\tn\t7\tGeneral\t",
      "default\tLocked Sheet\t",
      "cell\tLocked Sheet\tA1\ts\tprotected\tGeneral\t",
      "name\tSizes\t\tData!$A$1\t0",
      "name\tPair\t\tData!$A$1,Data!$C$3:$D$4\t0",
      "name\tColumns\t\tData!$A:$C\t0",
      "name\tRate\t\t0.2\t0",
      "name\tLocal\tLocked Sheet\t'Locked Sheet'!$A$1\t0",
      "name\tSizes\tHidden\tHidden!$A$1\t1",
  };
  // The order counts: sheets first, then each sheet's widths and its cells row by row, then the
  // names. D4 is reported as a date because openpyxl decides that by the number format, and D6 has
  // a format but neither type nor value.
  EXPECT_EQ(facts, expected);
}

TEST_F(WriteXlsx, LibreOfficeOpensWhatWasWrittenAndSavesItBackReadable) {
  if (!haveSoffice()) GTEST_SKIP() << "no soffice (libreoffice-calc) on the PATH";
  Workbook book = everything();
  book.sheet(2).setState(SheetState::kHidden);  // Calc knows no very hidden sheets
  const std::string file = path("ours.xlsx");
  ASSERT_EQ(writeXlsx(book, file), L"");
  // Calc runs with a profile of its own, so it runs beside any other Calc.
  fs::create_directory(dir / "calc");
  // The output goes to a folder of its own because Calc keeps the base name and would otherwise
  // aim at the input file. What the command prints is not looked at; a failed conversion shows up
  // as a read error just below.
  run("soffice --headless --norestore -env:UserInstallation=file://" + path("profile") +
      " --convert-to xlsx --outdir " + quoted(path("calc")) + " " + quoted(file));
  ReadResult r = readXlsx(path("calc/ours.xlsx"));
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  const Workbook& calc = *r.workbook;

  EXPECT_EQ(calc.date1904(), true);
  ASSERT_EQ(calc.sheetCount(), book.sheetCount());
  for (size_t i = 0; i < book.sheetCount(); ++i) {
    const Sheet& want = book.sheet(i);
    const Sheet& got = calc.sheet(i);
    EXPECT_EQ(got.name(), want.name());
    EXPECT_EQ(got.state(), want.state()) << utf8(want.name());
    EXPECT_EQ(got.isProtected(), want.isProtected()) << utf8(want.name());
    // Goes through our cells alone and compares no counts, since Calc leaves some out: here B5
    // with its empty text and D6 with a format but no value.
    for (const auto& [at, cell] : want.cells()) {
      // Calc drops empty texts and keeps 15 significant digits.
      if (cell.value.kind == CellValue::Kind::kEmpty || cell.value == CellValue::ofText(L"")) continue;
      const std::string where = utf8(want.name() + L"!" + cellName(at.row, at.column));
      const std::optional<Cell> c = got.cell(at.row, at.column);
      ASSERT_TRUE(c) << where;
      if (cell.value.kind == CellValue::Kind::kNumber) {
        EXPECT_EQ(c->value.kind, CellValue::Kind::kNumber) << where;
        // The tolerance is relative, to allow for 15 digits: 0.30000000000000004 comes back as
        // 0.3, off by about 6e-17 where 3e-16 is allowed.
        EXPECT_NEAR(c->value.number, cell.value.number, std::fabs(cell.value.number) * 1e-15) << where;
      } else {
        EXPECT_EQ(c->value, cell.value) << where;
      }
      // Calc writes Boolean and error constants as formulas (TRUE(), #N/A),
      // and respells some format codes (yyyy\-mm\-dd).
      if (!cell.formula.empty()) {
        EXPECT_EQ(c->formula, cell.formula) << where;
      }
      // Formats are compared just where Calc keeps the spelling. The date format and the one with
      // "kg" are passed over.
      for (const wchar_t* kept : {L"General", L"0.00", L"0%", L"0.000"}) {
        if (cell.numberFormat == kept) {
          EXPECT_EQ(c->numberFormat, cell.numberFormat) << where;
        }
      }
    }
  }
  const Sheet& data = calc.sheet(0);
  for (int column : {2, 3, 6, 7}) EXPECT_EQ(data.columnWidth(column), book.sheet(0).columnWidth(column)) << column;
  // Each name is looked up by name and scope instead of comparing the lists, so Calc may store
  // them in another order. The scope is needed to tell the two "Sizes" apart.
  for (const DefinedName& name : book.names()) {
    const DefinedName* got = calc.findName(name.name, name.scope);
    ASSERT_TRUE(got) << utf8(name.name);
    EXPECT_EQ(got->refersTo, name.refersTo) << utf8(name.name);
  }
}

TEST_F(WriteXlsx, AWriteReplacesTheOldFileAndLeavesNothingElse) {
  const std::string file = path("book.xlsx");
  // The old content is no zip package, so reading the file successfully afterwards proves that it
  // was replaced.
  writeFile(file, "the old file");
  ASSERT_EQ(writeXlsx(everything(), file), L"");
  ReadResult r = readXlsx(file);
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  EXPECT_EQ(r.workbook->sheetCount(), 4u);
  // Lists the whole folder, so that a temporary file left behind by the write would show as a
  // second entry.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"book.xlsx"});
}

// Each case spoils a fresh copy of the full workbook in one way and names the reason the writer
// has to give. The lambdas capture nothing, which lets them convert to the plain function pointer
// in Case.
TEST_F(WriteXlsx, AWorkbookThatCannotBeWrittenLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    void (*spoil)(Workbook&);
    const wchar_t* why;
  };
  const Case cases[] = {
      {"no sheet", [](Workbook& b) { b = Workbook(); }, L"a workbook needs at least one sheet"},
      {"every sheet hidden",
       [](Workbook& b) {
         for (size_t i = 0; i < b.sheetCount(); ++i) b.sheet(i).setState(SheetState::kHidden);
       },
       L"at least one sheet must stay visible"},
      {"a name local to no sheet",
       [](Workbook& b) {
         b.names().push_back({L"Lost", L"Gone", L"Gone!$A$1", false});
       },
       L"the name 'Lost' is local to the sheet 'Gone', which the workbook does not have"},
      {"a name twice",
       [](Workbook& b) {
         // "PAIR" differs from the existing "Pair" in case alone and still counts as the same
         // name. Both belong to the whole workbook; the two "Sizes" do not clash because their
         // scopes differ.
         b.names().push_back({L"PAIR", L"", L"Data!$B$2", false});
       },
       L"the name 'PAIR' is defined twice"},
      {"a name without a name",
       [](Workbook& b) {
         b.names().push_back({L"", L"", L"Data!$B$2", false});
       },
       L"a defined name has no name"},
  };
  const std::string file = path("book.xlsx");
  // Written once for all cases: since each failed write must leave these bytes alone, the next
  // case finds them still in place.
  writeFile(file, "the old file");
  for (const Case& c : cases) {
    Workbook book = everything();
    c.spoil(book);
    EXPECT_EQ(writeXlsx(book, file), L"Cannot write the workbook '" + sim::win32::fromUtf8(file) + L"': " + c.why)
        << c.what;
    EXPECT_EQ(readFile(file), "the old file") << c.what;
  }

  // The parent folder does not exist, so this failure comes from the file system and not from the
  // workbook. The wording of the reason is left open, and the folder must not be created on the
  // way.
  const std::string nowhere = path("missing/book.xlsx");
  const std::wstring error = writeXlsx(everything(), nowhere);
  // Searching backwards from position 0 can match at the start alone, which makes this a test for
  // the prefix.
  EXPECT_EQ(error.rfind(L"Cannot write the workbook '" + sim::win32::fromUtf8(nowhere) + L"': ", 0), 0u) << utf8(error);
  // The fixed wording takes 27 characters before the path and 3 after it, 30 in all, so a message
  // longer than the path plus 32 has a reason behind the prefix.
  EXPECT_GT(error.size(), nowhere.size() + 32) << "says why: " << utf8(error);
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // The one entry is the old book.xlsx; a leftover from any of the failed writes would raise the
  // count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
