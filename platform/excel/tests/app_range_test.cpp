// Ranges through IDispatch::Invoke on a workbook another program wrote:
// references and names resolved by Worksheet.Range, addresses, displayed
// texts, cells and blocks relative to a range, writing values (saved and
// read back), fitting columns, and the name covering a range.
#include <cmath>

#include "app_support.h"
#include "excel/xlsx.h"
#include "sim/win32.h"

namespace apptest {
namespace {

// The description a client gets for a reference that Worksheet.Range can't resolve, whatever the
// reason.
const wchar_t kRangeFailed[] = L"Method 'Range' of object '_Worksheet' failed";

// Opens the openpyxl workbook as the user and then looks at it as a client would. The tests work
// on its first sheet, Values, through range(), and reach the others by number through sheet().
class RangeTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    user = sim::excel::start();
    user.open(fixture("openpyxl_workbook.xlsx"));
    app = activeApplication();
    Ref book = object(app.get(), id::ActiveWorkbook);
    sheets = object(book.get(), id::Worksheets);
    values = sheet(1);
  }
  // The references are let go before AppTest::TearDown() runs. Left to the destructor, they would
  // be released only after it.
  void TearDown() override {
    values = Ref();
    sheets = Ref();
    app = Ref();
    AppTest::TearDown();
  }

  Ref sheet(LONG index) { return object(sheets.get(), id::Item, {Var::i4(index)}); }
  // Range with a single reference: the second corner is passed as missing, not left out.
  Ref range(const std::wstring& cell1) { return object(values.get(), id::Range, {Var::text(cell1), Var::missing()}); }
  // The address in its default form: with both absolute flags missing, rows and columns get their
  // dollar signs, and 1 asks for the A1 style.
  static std::wstring address(IDispatch* range) {
    return text(range, id::Address, {Var::missing(), Var::missing(), Var::i4(1), Var::missing(), Var::missing()});
  }
  // Checks that Text is a string before reading it, so a number or an empty value can't pass for
  // its text.
  static std::wstring shown(IDispatch* range) {
    Outcome out = get(range, id::Text);
    EXPECT_EQ(out.value.v.vt, VT_BSTR);
    return out.value.str();
  }

  sim::excel::Instance user;
  Ref app;
  Ref sheets;
  Ref values;
};

TEST_F(RangeTest, ResolvesReferencesAndNamesToTheirAbsoluteAddress) {
  struct Case {
    std::wstring cell1;
    std::wstring address;
  };
  // Corners are put in order (d9:b2 gives $B$2:$D$9), whole rows and columns keep their short
  // form, the sheet's own name is dropped from the address, and defined names are found whatever
  // their case.
  const Case cases[] = {
      {L"B2", L"$B$2"},         {L"$B$2:$D$9", L"$B$2:$D$9"},     {L"d9:b2", L"$B$2:$D$9"}, {L"A:C", L"$A:$C"},
      {L"3:5", L"$3:$5"},       {L"A1,C3:D4", L"$A$1,$C$3:$D$4"}, {L"Values!B2", L"$B$2"},  {L"Sizes", L"$B$2:$C$5"},
      {L"SIZES", L"$B$2:$C$5"}, {L"Pair", L"$A$1,$C$3:$D$4"},     {L"Columns", L"$A:$C"},
  };
  for (const Case& c : cases) {
    Ref r = range(c.cell1);
    ASSERT_TRUE(r) << sim::win32::toUtf8(c.cell1);
    EXPECT_EQ(address(r.get()), c.address) << sim::win32::toUtf8(c.cell1);
  }

  Ref cells = object(values.get(), id::Cells);
  // The whole sheet is written as all its rows, not as all its columns.
  EXPECT_EQ(address(cells.get()), L"$1:$1048576");
  Ref used = object(values.get(), id::UsedRange);
  EXPECT_EQ(address(used.get()), L"$A$1:$E$5");
  // Two separate corners are put in order too: D4 and B2 give the block from B2 to D4.
  Ref block = object(values.get(), id::Range, {Var::text(L"D4"), Var::text(L"B2")});
  EXPECT_EQ(address(block.get()), L"$B$2:$D$4");
  // The same cell as both corners gives a plain cell address, not $B$2:$B$2.
  // RangeWriteTest::write() forms its origin this way.
  Ref one = object(values.get(), id::Range, {Var::text(L"$B$2"), Var::text(L"$B$2")});
  EXPECT_EQ(address(one.get()), L"$B$2");
}

TEST_F(RangeTest, RefusesMalformedReferencesAndRangesOfOtherSheets) {
  // Among these, XFE is one column past the last, XFD, and rows start at 1, so A0 has none.
  // Hidden!A1 lies on another sheet, and Local belongs to the fourth sheet, where it resolves at
  // the end of the test.
  for (const wchar_t* cell1 :
       {L"B2:", L"XFE1", L"A0", L"Nonsense", L"", L"Rate", L"Rows", L"Hidden!A1", L"Local", L"[1]Values!A1"}) {
    Outcome out = get(values.get(), id::Range, {Var::text(cell1)});
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION) << sim::win32::toUtf8(cell1);
    EXPECT_EQ(out.scode, kExcelFailure);
    EXPECT_EQ(out.description, kRangeFailed);
  }
  Outcome second = get(values.get(), id::Range, {Var::text(L"A1"), Var::text(L"??")});
  EXPECT_EQ(second.description, kRangeFailed);
  // Leaving out the required first argument is an error of the call itself, not an exception with
  // a description.
  EXPECT_EQ(get(values.get(), id::Range).hr, DISP_E_BADPARAMCOUNT);
  // A sheet's own names are found from that sheet.
  Ref locked = sheet(4);
  Ref local = object(locked.get(), id::Range, {Var::text(L"Local")});
  EXPECT_EQ(address(local.get()), L"$A$1");
}

TEST_F(RangeTest, TextIsWhatTheFirstCellShowsUnderItsFormatAndWidth) {
  struct Case {
    std::wstring cell;
    std::wstring text;
  };
  // The two last cases are the special ones: F9 lies outside the used range and gives an empty
  // string, and a range of several cells gives the text of its first, so E1:E5 shows what E1
  // shows.
  const Case cases[] = {
      {L"A1", L"42"},
      {L"A2", L"-1.5"},
      {L"A3", L"1E+20"},
      {L"A4", L"0.3"},
      {L"B1", L"text \u00e9\u4e2d"},
      {L"B2", L"  padded  "},
      {L"C1", L"TRUE"},
      {L"D1", L"#DIV/0!"},
      {L"D2", L"#N/A"},
      {L"E1", L"1234.57"},
      {L"E2", L"25%"},
      {L"E3", L"1,234.50 kg"},
      {L"E4", L"2024-03-01"},
      {L"E5", L"0.500"},
      {L"F9", L""},
      {L"E1:E5", L"1234.57"},
  };
  for (const Case& c : cases) {
    Ref r = range(c.cell);
    EXPECT_EQ(shown(r.get()), c.text) << sim::win32::toUtf8(c.cell);
  }
  // Too narrow a column shows a number as hashes; a text is shown whole.
  user.width(L"E", 3);
  user.width(L"B", 1);
  // One hash for each character of the width: 3 gives three of them.
  EXPECT_EQ(shown(range(L"E1").get()), L"###");
  EXPECT_EQ(shown(range(L"B1").get()), L"text \u00e9\u4e2d");
}

// A workbook in the 1904 date system shows its dates as counted from 1904.
TEST_F(RangeTest, TextCountsDatesInTheWorkbooksDateSystem) {
  user.open(fixture("openpyxl_1904.xlsx"));
  // The date takes ten characters; a column too narrow for it would show hashes instead.
  user.width(L"A", 12);
  // The sheets and values members still belong to the workbook opened in SetUp(), so the sheet is
  // fetched again from the one now active.
  Ref book = object(app.get(), id::ActiveWorkbook);
  Ref first = object(object(book.get(), id::Worksheets).get(), id::Item, {Var::i4(1)});
  EXPECT_EQ(shown(object(first.get(), id::Range, {Var::text(L"A1"), Var::missing()}).get()), L"2024-03-01");
}

TEST_F(RangeTest, ItemAndResizeCountFromTheTopLeftCell) {
  Ref block = range(L"B2:D4");
  struct Case {
    std::vector<Var> args;
    std::wstring address;
  };
  // Indexes count from 1 at the top left cell, B2. So (2, 3) is one row down and two columns
  // right, D3, and (0, 0) is one step back each way, A1. A single index runs along the rows: the
  // block is three columns wide, so 4 is the first cell of its second row, B3.
  const Case items[] = {
      {{Var::i4(1), Var::i4(1)}, L"$B$2"},
      {{Var::i4(2), Var::i4(3)}, L"$D$3"},
      {{Var::i4(5), Var::i4(5)}, L"$F$6"},  // beyond the range
      {{Var::i4(0), Var::i4(0)}, L"$A$1"},  // before it
      {{Var::i4(4)}, L"$B$3"},              // row by row
      {{Var::text(L"2"), Var::text(L"2")}, L"$C$3"},
  };
  for (const Case& c : items) {
    Outcome out = get(block.get(), id::Item, c.args);
    ASSERT_EQ(out.hr, S_OK);
    ASSERT_EQ(out.value.v.vt, VT_DISPATCH);
    Ref cell = out.object();
    EXPECT_EQ(address(cell.get()), c.address);
  }
  // Row -1 counted from row 2 would be row 0. Column 16384 counted from B would be column 16385,
  // one past the sheet's last. A lone 0 is refused as well, although 0 is accepted as a row and
  // column pair.
  for (std::vector<Var> args : {std::vector<Var>{Var::i4(-1), Var::i4(1)}, std::vector<Var>{Var::i4(0)},
                                std::vector<Var>{Var::i4(1), Var::i4(16384)}}) {
    Outcome out = get(block.get(), id::Item, std::move(args));
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(out.description, L"Application-defined or object-defined error");
  }

  Ref cells = object(values.get(), id::Cells);
  Ref e1 = object(cells.get(), id::Item, {Var::i4(1), Var::i4(5)});
  EXPECT_EQ(shown(e1.get()), L"1234.57");
  // Column 28 is two past Z, the 26th, hence AB.
  Ref ab3 = object(cells.get(), id::Item, {Var::i4(3), Var::i4(28)});
  EXPECT_EQ(address(ab3.get()), L"$AB$3");

  // The top left cell stays and only the size changes. A missing size keeps the range's own, so
  // the second case is still three rows high.
  const Case resizes[] = {
      {{Var::i4(2), Var::i4(3)}, L"$B$2:$D$3"},
      {{Var::missing(), Var::i4(1)}, L"$B$2:$B$4"},
      {{Var::i4(1), Var::i4(1)}, L"$B$2"},
  };
  for (const Case& c : resizes) {
    Ref resized = object(block.get(), id::Resize, c.args);
    EXPECT_EQ(address(resized.get()), c.address);
  }
  // A range has at least one row, so a size of 0 is refused.
  Outcome empty = get(block.get(), id::Resize, {Var::i4(0), Var::i4(1)});
  EXPECT_EQ(empty.hr, DISP_E_EXCEPTION);
}

TEST_F(RangeTest, AddressTakesAbsoluteFlagsAndTheExternalForm) {
  Ref block = range(L"B2:D4");
  struct Case {
    std::vector<Var> args;
    std::wstring address;
  };
  // The first flag is for rows, the second for columns: true and false give B$2, where only the
  // row is fixed. A missing flag counts as true. The fourth argument puts the workbook and the
  // sheet in front.
  const Case cases[] = {
      {{}, L"$B$2:$D$4"},
      {{Var::boolean(false), Var::boolean(false)}, L"B2:D4"},
      {{Var::boolean(true), Var::boolean(false)}, L"B$2:D$4"},
      {{Var::boolean(false), Var::missing(), Var::i4(1)}, L"$B2:$D4"},
      {{Var::missing(), Var::missing(), Var::i4(1), Var::boolean(true)}, L"[openpyxl_workbook.xlsx]Values!$B$2:$D$4"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(block.get(), id::Address, c.args), c.address);
  Ref columns = range(L"A:C");
  EXPECT_EQ(text(columns.get(), id::Address, {Var::boolean(false), Var::boolean(false)}), L"A:C");
  Ref locked = sheet(2);
  Ref hidden = object(locked.get(), id::Range, {Var::text(L"A1")});
  EXPECT_EQ(text(hidden.get(), id::Address, {Var::missing(), Var::missing(), Var::i4(1), Var::boolean(true)}),
            L"[openpyxl_workbook.xlsx]Hidden!$A$1");

  // A reference style other than 1 is refused as an exception, while a sixth argument, one more
  // than Address takes, is an error in the count.
  EXPECT_EQ(get(block.get(), id::Address, {Var::missing(), Var::missing(), Var::i4(-4150)}).hr, DISP_E_EXCEPTION);
  EXPECT_EQ(get(block.get(), id::Address, std::vector<Var>(6, Var::missing())).hr, DISP_E_BADPARAMCOUNT);
}

TEST_F(RangeTest, NameIsTheDefinedNameCoveringExactlyTheRange) {
  struct Case {
    LONG sheet;
    std::wstring cell1;
    std::wstring name;  // empty: no name
  };
  // The name must cover exactly the range: B2 and B2:C4 lie inside Sizes (B2:C5) and have none. A
  // name belonging to a sheet comes with that sheet in front, which keeps Hidden!Sizes apart from
  // the workbook's own Sizes.
  const Case cases[] = {
      {1, L"B2:C5", L"Sizes"}, {1, L"A1,C3:D4", L"Pair"},   {1, L"A:C", L"Columns"},     {1, L"B2", L""},
      {1, L"B2:C4", L""},      {4, L"A1", L"Locked!Local"}, {2, L"A1", L"Hidden!Sizes"},
  };
  for (const Case& c : cases) {
    Ref s = sheet(c.sheet);
    Ref r = object(s.get(), id::Range, {Var::text(c.cell1)});
    Outcome out = get(r.get(), id::Name);
    ASSERT_EQ(out.hr, S_OK);
    // Having no name is not a failure: the call succeeds and returns an empty value.
    if (c.name.empty()) {
      EXPECT_EQ(out.value.v.vt, VT_EMPTY) << sim::win32::toUtf8(c.cell1);
      continue;
    }
    Ref name = out.object();
    ASSERT_TRUE(name) << sim::win32::toUtf8(c.cell1);
    EXPECT_EQ(text(name.get(), id::Name), c.name);
    // The name is an object of its own and must not answer as a range, or a client couldn't tell
    // the two apart.
    void* notRange = nullptr;
    EXPECT_EQ(name.get()->QueryInterface(kRangeIid, &notRange), E_NOINTERFACE);
  }
  // A name the user defines while the client is connected is found as well, not only those read
  // from the file.
  user.name(L"Total", L"E1:E5");
  Ref total = range(L"E1:E5");
  Ref name = object(total.get(), id::Name);
  EXPECT_EQ(text(name.get(), id::Name), L"Total");
}

// Starts from an empty new workbook, writes as a client through write() and checks the cells as
// the user sees them through show().
class RangeWriteTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    user = sim::excel::start();
    user.newWorkbook();
    app = activeApplication();
    Ref book = object(app.get(), id::ActiveWorkbook);
    sheet = object(book.get(), id::ActiveSheet);
  }
  void TearDown() override {
    sheet = Ref();
    app = Ref();
    AppTest::TearDown();
  }

  // Range(cell, cell).Resize(rows, columns).Value = value, as the module writes its export.
  Outcome write(const std::wstring& cell, LONG rows, LONG columns, Var value) {
    // The outcome is handed back unchecked, so that the tests can also use this for writes that
    // must be refused.
    Ref origin = object(sheet.get(), id::Range, {Var::text(cell), Var::text(cell)});
    Ref target = object(origin.get(), id::Resize, {Var::i4(rows), Var::i4(columns)});
    return put(target.get(), id::Value, std::move(value));
  }

  sim::excel::Instance user;
  Ref app;
  Ref sheet;
};

TEST_F(RangeWriteTest, ArraysOfStringsBecomeNumbersWhereTheyReadAsNumbersAndSurviveASave) {
  // What each text should become: spaces around a number are dropped (" -3 " is -3), 1e3 is 1000,
  // a leading apostrophe forces text and isn't part of it, and d2*2 and =d1 stay as typed.
  const std::vector<std::vector<std::wstring>> rows = {
      {L"Name", L"Value", L"Expression"},
      {L"d1", L"12.5", L"d2*2"},
      {L"d2", L" -3 ", L"1e3"},
      {L"", L"'42", L"=d1"},
  };
  // Strings directly in the array and strings wrapped in variants must give the same cells. The
  // second pass writes over the first.
  for (VARTYPE element : {VT_BSTR, VT_VARIANT}) {
    ASSERT_EQ(write(L"B2", 4, 3, stringArray(rows, element)).hr, S_OK) << element;
    EXPECT_EQ(user.show(L"B2:D5"), (std::vector<std::vector<std::wstring>>{
                                       {L"Name", L"Value", L"Expression"},
                                       {L"d1", L"12.5", L"d2*2"},
                                       {L"d2", L"-3", L"1000"},
                                       {L"", L"42", L"=d1"},
                                   }));
  }

  // show() returns texts, so it can't tell the number 42 from the text 42. The saved file can, as
  // each value there has its kind.
  ScratchDir dir;
  user.save(dir.file("export.xlsx"));
  excel::ReadResult read = excel::readXlsx(dir.file("export.xlsx"));
  ASSERT_TRUE(read.workbook) << sim::win32::toUtf8(read.error);
  const excel::Sheet& saved = read.workbook->sheet(0);
  using Kind = excel::CellValue::Kind;
  struct Case {
    int row, column;
    excel::CellValue value;
  };
  // Row first, then column, counted from 1: the block written at B2 has its second value, 12.5, at
  // row 3, column 3.
  const Case cases[] = {
      {2, 2, excel::CellValue::ofText(L"Name")}, {3, 3, excel::CellValue::ofNumber(12.5)},
      {4, 3, excel::CellValue::ofNumber(-3)},    {4, 4, excel::CellValue::ofNumber(1000)},
      {3, 4, excel::CellValue::ofText(L"d2*2")}, {5, 3, excel::CellValue::ofText(L"42")},
      {5, 4, excel::CellValue::ofText(L"=d1")},
  };
  for (const Case& c : cases) {
    const std::optional<excel::Cell> cell = saved.cell(c.row, c.column);
    ASSERT_TRUE(cell) << c.row << "," << c.column;
    EXPECT_EQ(cell->value, c.value) << c.row << "," << c.column;
  }
  EXPECT_FALSE(saved.cell(5, 2));  // the empty string leaves the cell empty
  EXPECT_EQ(saved.cell(5, 3)->value.kind, Kind::kText);
}

TEST_F(RangeWriteTest, ArrayShapesAndScalarsFillTheRangeAsTheProgramDoes) {
  // One row of two values for a range of two rows and three columns. The cells the array doesn't
  // reach get #N/A: they are not left alone, and the values aren't repeated.
  ASSERT_EQ(write(L"A1", 2, 3, stringArray({{L"1", L"2"}})).hr, S_OK);  // smaller than the range
  EXPECT_EQ(user.show(L"A1:C2"),
            (std::vector<std::vector<std::wstring>>{{L"1", L"2", L"#N/A"}, {L"#N/A", L"#N/A", L"#N/A"}}));

  // The bound gives the number of elements first and then the lowest index, so the loop has to run
  // from 1 to 3.
  SAFEARRAYBOUND bound{3, 1};  // one dimension from 1: a row
  SAFEARRAY* row = SafeArrayCreate(VT_BSTR, 1, &bound);
  for (LONG i = 1; i <= 3; ++i) {
    BSTR s = SysAllocString(std::to_wstring(i * 10).c_str());
    SafeArrayPutElement(row, &i, s);
    // SafeArrayPutElement stores its own copy of the string, so this one has to be freed here.
    SysFreeString(s);
  }
  ASSERT_EQ(write(L"A4", 1, 3, Var::array(row, VT_BSTR)).hr, S_OK);
  EXPECT_EQ(user.show(L"A4:C4"), (std::vector<std::vector<std::wstring>>{{L"10", L"20", L"30"}}));

  // A single value fills the whole range, unlike an array that is too small.
  ASSERT_EQ(write(L"A6", 2, 2, Var::text(L"7")).hr, S_OK);
  EXPECT_EQ(user.show(L"A6:B7"), (std::vector<std::vector<std::wstring>>{{L"7", L"7"}, {L"7", L"7"}}));

  // Three dimensions can't be laid out in rows and columns, even with just one element. That is a
  // type mismatch in the result itself, not an exception with a description.
  SAFEARRAYBOUND cube[3] = {{1, 0}, {1, 0}, {1, 0}};
  EXPECT_EQ(write(L"A9", 1, 1, Var::array(SafeArrayCreate(VT_BSTR, 3, cube), VT_BSTR)).hr, DISP_E_TYPEMISMATCH);
}

TEST_F(RangeWriteTest, AProtectedSheetRefusesTheWrite) {
  user.set(L"A1", L"kept");
  user.protect();
  // Protection holds for both sides: the client gets the failure and its text in the outcome, the
  // user's set() throws, and the old value stays.
  Outcome out = write(L"A1", 1, 1, stringArray({{L"changed"}}));
  EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(out.scode, kExcelFailure);
  EXPECT_EQ(out.description,
            L"The cell or chart you're trying to change is on a protected sheet. To make a change, unprotect the "
            L"sheet. You might be requested to enter a password.");
  EXPECT_EQ(user.show(L"A1"), (std::vector<std::vector<std::wstring>>{{L"kept"}}));
  EXPECT_THROW(user.set(L"A1", L"typed"), sim::excel::Error);
}

TEST_F(RangeWriteTest, AutoFitOfTheUsedColumnsShowsEveryText) {
  user.set(L"A1", L"123456789");
  user.set(L"B2", L"a long label");
  user.width(L"A:B", 2);
  // Nine digits in a column two wide show as two hashes. Only a number does this, so A1 is the
  // cell that tells whether the fit worked.
  EXPECT_EQ(user.show(L"A1"), (std::vector<std::vector<std::wstring>>{{L"##"}}));

  Ref used = object(sheet.get(), id::UsedRange);
  Outcome plain = invoke(used.get(), id::AutoFit, kMethod);
  EXPECT_EQ(plain.hr, DISP_E_EXCEPTION);  // cells, not columns
  EXPECT_EQ(plain.description, L"AutoFit method of Range class failed");

  // The same area taken as columns, which is what AutoFit accepts.
  Ref columns = object(used.get(), id::Columns);
  Outcome fitted = invoke(columns.get(), id::AutoFit, kMethod);
  ASSERT_EQ(fitted.hr, S_OK);
  EXPECT_EQ(user.show(L"A1"), (std::vector<std::vector<std::wstring>>{{L"123456789"}}));

  ScratchDir dir;
  user.save(dir.file("fitted.xlsx"));
  excel::ReadResult read = excel::readXlsx(dir.file("fitted.xlsx"));
  ASSERT_TRUE(read.workbook);
  // The fitted width is the length of the longest text: nine digits in A, twelve characters in B.
  // C lies outside the used range and keeps the default.
  EXPECT_NEAR(read.workbook->sheet(0).columnWidth(1), 9, 0.01);
  EXPECT_NEAR(read.workbook->sheet(0).columnWidth(2), 12, 0.01);
  EXPECT_NEAR(read.workbook->sheet(0).columnWidth(3), excel::kDefaultColumnWidth, 0.01);
}

}  // namespace
}  // namespace apptest
