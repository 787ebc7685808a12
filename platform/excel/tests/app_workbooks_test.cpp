// Workbooks, Workbook, Worksheets and Worksheet through IDispatch::Invoke:
// opening real .xlsx files and adding new workbooks, counting and indexing,
// names and paths, and showing and activating sheets.
#include <cwctype>
#include <fstream>

#include "app_support.h"
#include "sim/win32.h"

namespace apptest {
namespace {

// Workbooks.Open as the module calls it: Filename, UpdateLinks 1, ReadOnly, ten missing.
Outcome open(IDispatch* books, const std::wstring& filename, bool readOnly = false) {
  // The arguments stand in natural order, since invoke() reverses them. ReadOnly travels as the
  // integer 0 or 1, not as a VT_BOOL.
  std::vector<Var> args = {Var::text(filename), Var::i4(1), Var::i4(readOnly ? 1 : 0)};
  // A missing argument still takes its place: three given and ten missing make 13 entries in
  // DISPPARAMS, and after the reversal the missing ones come first.
  for (int i = 0; i < 10; ++i) args.push_back(Var::missing());
  return invoke(books, id::Open, kMethod, std::move(args));
}

// Used for the name passed to Open and for the FullName expected back, so the tests hold wherever
// the fixtures or the scratch folder lie on the host.
std::wstring windows(const std::string& hostPath) { return sim::win32::toWindowsPath(hostPath); }

// The type check is an EXPECT because gtest's ASSERT macros need a function returning void. After
// a failed call the VARIANT is not VT_I4, so the test is already marked failed and the number
// returned means nothing.
LONG count(IDispatch* collection) {
  Outcome out = get(collection, id::Count);
  EXPECT_EQ(out.value.v.vt, VT_I4);
  return out.value.v.lVal;
}

// Gives each test a fresh instance and its Workbooks collection, and drops both references before
// the base class counts the objects left alive.
class WorkbooksTest : public AppTest {
 protected:
  void SetUp() override {
    // The base resets the simulation first; a reset after createApplication() would hit the
    // instance just made.
    AppTest::SetUp();
    app = createApplication();
    books = object(app.get(), id::Workbooks);
  }
  void TearDown() override {
    // gtest destroys the fixture's members only after TearDown, so both references must go here or
    // the base's liveObjects() check would count them. Assigning an empty Ref swaps the pointers,
    // and the temporary releases the old one at the end of the statement.
    books = Ref();
    app = Ref();
    AppTest::TearDown();
  }

  Ref app;
  Ref books;
};

TEST_F(WorkbooksTest, OpensAWorkbookFileAndNamesItByItsWindowsPath) {
  const std::string path = fixture("openpyxl_workbook.xlsx");
  Outcome opened = open(books.get(), windows(path));
  // ASSERT, not EXPECT: without a workbook the Ref below would be empty and text() would call
  // through a null pointer.
  ASSERT_EQ(opened.hr, S_OK) << sim::win32::toUtf8(opened.description);
  Ref book = opened.object();
  EXPECT_EQ(text(book.get(), id::FullName), windows(path));
  EXPECT_EQ(text(book.get(), id::Name), L"openpyxl_workbook.xlsx");
  EXPECT_EQ(count(books.get()), 1);

  Ref active = object(app.get(), id::ActiveWorkbook);
  EXPECT_EQ(text(active.get(), id::FullName), windows(path));
  Ref sheet = object(book.get(), id::ActiveSheet);
  EXPECT_EQ(text(sheet.get(), id::Name), L"Values");

  // Opening it again, in another case, hands out the same workbook.
  std::wstring shouted = windows(path);
  // Folders and file name are upper-cased alike, so the match with the open workbook cannot rest
  // on an exact comparison of paths.
  for (wchar_t& c : shouted) c = static_cast<wchar_t>(std::towupper(c));
  Outcome again = open(books.get(), shouted);
  EXPECT_EQ(again.hr, S_OK) << sim::win32::toUtf8(again.description);
  EXPECT_EQ(count(books.get()), 1);
}

// Windows finds names without regard to case: the workbook is the file on
// disk, named as the disk names it.
TEST_F(WorkbooksTest, OpensAFileNamedInAnotherCase) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("Data"));
  std::filesystem::copy_file(fixture("openpyxl_workbook.xlsx"), dir.file("Data/Sizes.xlsx"));
  // The destructor unmaps the drive even when an ASSERT leaves the test early. Being declared
  // after dir, drive is destroyed first, so the mapping ends before its folder is removed.
  struct DriveC {
    explicit DriveC(const std::string& folder) { sim::win32::mapDrive(L'C', folder); }
    ~DriveC() { sim::win32::unmapDrive(L'C'); }
  } drive(dir.file(""));
  Outcome opened = open(books.get(), L"c:\\data\\sizes.xlsx");
  ASSERT_EQ(opened.hr, S_OK) << sim::win32::toUtf8(opened.description);
  Ref book = opened.object();
  EXPECT_EQ(text(book.get(), id::FullName), L"C:\\Data\\Sizes.xlsx");
  EXPECT_EQ(text(book.get(), id::Name), L"Sizes.xlsx");
}

// The legacy binary format opens too, with its sheets and their values.
TEST_F(WorkbooksTest, OpensALegacyXlsWorkbook) {
  Outcome opened = open(books.get(), windows(fixture("legacy.xls")));
  ASSERT_EQ(opened.hr, S_OK) << sim::win32::toUtf8(opened.description);
  Ref book = opened.object();
  EXPECT_EQ(text(book.get(), id::Name), L"legacy.xls");
  EXPECT_EQ(text(book.get(), id::FullName), windows(fixture("legacy.xls")));
  Ref sheets = object(book.get(), id::Worksheets);
  EXPECT_EQ(count(sheets.get()), 2);
  Ref sheet = object(book.get(), id::ActiveSheet);
  EXPECT_EQ(text(sheet.get(), id::Name), L"Values");
  // A property read with an argument: the cell's address goes along with the DISPATCH_PROPERTYGET
  // call.
  Ref date = object(sheet.get(), id::Range, {Var::text(L"D4")});
  EXPECT_EQ(text(date.get(), id::Text), L"3/1/2024");
}

TEST_F(WorkbooksTest, OpeningWhatIsNoWorkbookRaisesTheProgramsMessage) {
  ScratchDir dir;
  const std::string notZip = dir.file("notes.xlsx");
  // The temporary stream closes at the end of the statement, so the text is on disk before Open
  // reads it.
  std::ofstream(notZip) << "plain text";
  const std::string clash = dir.file("openpyxl_workbook.xlsx");
  std::filesystem::copy_file(fixture("openpyxl_workbook.xlsx"), clash);
  // The returned reference is dropped at once, yet the workbook stays open. The last case needs
  // that for its name clash, and the final count of 1 relies on it.
  ASSERT_EQ(open(books.get(), windows(fixture("openpyxl_workbook.xlsx"))).hr, S_OK);

  struct Case {
    std::wstring filename;
    std::wstring description;
  };
  const Case cases[] = {
      {windows(dir.file("missing.xlsx")), L"Sorry, we couldn't find " + windows(dir.file("missing.xlsx")) +
                                              L". Is it possible it was moved, renamed or deleted?"},
      {L"Q:\\nowhere\\x.xlsx",
       L"Sorry, we couldn't find Q:\\nowhere\\x.xlsx. Is it possible it was moved, "
       L"renamed or deleted?"},  // a drive nobody mapped
      {windows(notZip),
       L"Excel cannot open the file 'notes.xlsx' because the file format or file extension "
       L"is not valid. Verify that the file has not been corrupted and that the file "
       L"extension matches the format of the file."},
      {windows(clash),
       L"A document with the name 'openpyxl_workbook.xlsx' is already open. You cannot open "
       L"two documents with the same name, even if the documents are in different folders. "
       L"To open the second document, either close the document that's currently open, or "
       L"rename one of the documents."},
  };
  // All the cases fail alike, as DISP_E_EXCEPTION with the same scode and source; only the
  // description tells them apart.
  for (const Case& c : cases) {
    Outcome out = open(books.get(), c.filename);
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(out.scode, kExcelFailure);
    EXPECT_EQ(out.source, L"Microsoft Excel");
    EXPECT_EQ(out.description, c.description);
  }
  // Only the workbook opened before the loop remains: a refused Open adds nothing to the
  // collection.
  EXPECT_EQ(count(books.get()), 1);
}

TEST_F(WorkbooksTest, AddsNumberedWorkbooksAndCountsThemFromOne) {
  for (int i = 1; i <= 2; ++i) {
    Outcome added = invoke(books.get(), id::Add, kMethod, {Var::missing()});
    ASSERT_EQ(added.hr, S_OK);
    Ref book = added.object();
    EXPECT_EQ(text(book.get(), id::Name), L"Book" + std::to_wstring(i));
    EXPECT_EQ(text(book.get(), id::FullName), L"Book" + std::to_wstring(i));  // no file yet
  }
  EXPECT_EQ(invoke(books.get(), id::Add, kMethod).hr, S_OK);  // the template may be left out entirely
  EXPECT_EQ(count(books.get()), 3);

  Ref second = object(books.get(), id::Item, {Var::i4(2)});
  EXPECT_EQ(text(second.get(), id::Name), L"Book2");
  Ref active = object(app.get(), id::ActiveWorkbook);
  // Adding a workbook activates it, so the third is active although Item has just fetched the
  // second.
  EXPECT_EQ(text(active.get(), id::Name), L"Book3");
  Ref sheets = object(second.get(), id::Worksheets);
  EXPECT_EQ(count(sheets.get()), 1);
  Ref sheet = object(sheets.get(), id::Item, {Var::i4(1)});
  EXPECT_EQ(text(sheet.get(), id::Name), L"Sheet1");

  // With three workbooks the valid indexes are 1 to 3; 0 and 4 lie just outside. The scode here is
  // DISP_E_BADINDEX, not the kExcelFailure of a failed Open.
  for (LONG index : {0, 4, -1}) {
    Outcome out = get(books.get(), id::Item, {Var::i4(index)});
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION) << index;
    EXPECT_EQ(out.scode, DISP_E_BADINDEX);
    EXPECT_EQ(out.description, L"Subscript out of range");
  }
  Outcome template_ = invoke(books.get(), id::Add, kMethod, {Var::text(L"C:\\t.xltx")});
  EXPECT_EQ(template_.hr, DISP_E_EXCEPTION);
  // A required argument left out is reported by the HRESULT itself, not as an exception with a
  // description.
  EXPECT_EQ(get(books.get(), id::Item).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(invoke(books.get(), id::Open, kMethod).hr, DISP_E_BADPARAMCOUNT);
}

TEST_F(WorkbooksTest, ListsSheetsInTabOrderAndShowsAndActivatesAHiddenOne) {
  // object() moves the reference out of the temporary Outcome, so it outlives the statement; a
  // failed open gives an empty Ref, which the next line catches.
  Ref book = open(books.get(), windows(fixture("openpyxl_workbook.xlsx"))).object();
  ASSERT_TRUE(book);
  Ref sheets = object(book.get(), id::Worksheets);
  // Hidden sheets count and keep their index, so the sheet at index 2 can be fetched before it is
  // shown.
  ASSERT_EQ(count(sheets.get()), 4);
  const std::wstring names[] = {L"Values", L"Hidden", L"Very Hidden", L"Locked"};
  for (LONG i = 1; i <= 4; ++i) {
    Ref sheet = object(sheets.get(), id::Item, {Var::i4(i)});
    EXPECT_EQ(text(sheet.get(), id::Name), names[i - 1]);
  }
  Outcome outside = get(sheets.get(), id::Item, {Var::i4(5)});
  EXPECT_EQ(outside.description, L"Subscript out of range");

  sim::excel::Instance user = sim::excel::running();
  Ref hidden = object(sheets.get(), id::Item, {Var::i4(2)});
  EXPECT_THROW(user.sheet(L"Hidden"), sim::excel::Error);  // the user cannot reach it
  // This must come before Visible is written: the same call on the same reference succeeds once
  // the sheet is shown.
  Outcome refused = invoke(hidden.get(), id::Activate, kMethod);
  EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(refused.description, L"Activate method of Worksheet class failed");

  EXPECT_EQ(put(hidden.get(), id::Visible, Var::i4(1)).hr, S_OK);
  EXPECT_EQ(invoke(hidden.get(), id::Activate, kMethod).hr, S_OK);
  Ref active = object(book.get(), id::ActiveSheet);
  EXPECT_EQ(text(active.get(), id::Name), L"Hidden");
  EXPECT_NO_THROW(user.sheet(L"Hidden"));
  EXPECT_EQ(get(hidden.get(), id::Visible).hr, DISP_E_MEMBERNOTFOUND);  // written only
}

TEST_F(WorkbooksTest, TheLastVisibleSheetCannotBeHidden) {
  // A new workbook has a single sheet, so hiding it would leave none visible.
  Ref book = invoke(books.get(), id::Add, kMethod).object();
  Ref sheet = object(book.get(), id::ActiveSheet);
  Outcome out = put(sheet.get(), id::Visible, Var::i4(0));
  EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(out.description, L"Unable to set the Visible property of the Worksheet class");
}

TEST_F(WorkbooksTest, ActivatingASheetActivatesItsWorkbook) {
  Ref first = invoke(books.get(), id::Add, kMethod).object();
  Ref second = invoke(books.get(), id::Add, kMethod).object();
  Ref sheet = object(first.get(), id::ActiveSheet);
  // Book2, added last, is active until this call; were only the sheet activated within Book1, the
  // name read below would still be Book2.
  ASSERT_EQ(invoke(sheet.get(), id::Activate, kMethod).hr, S_OK);
  Ref active = object(app.get(), id::ActiveWorkbook);
  EXPECT_EQ(text(active.get(), id::Name), L"Book1");
}

TEST_F(WorkbooksTest, AClosedWorkbooksObjectsAreDisconnected) {
  Ref book = open(books.get(), windows(fixture("openpyxl_workbook.xlsx"))).object();
  Ref sheet = object(book.get(), id::ActiveSheet);
  Ref range = object(sheet.get(), id::Range, {Var::text(L"A1")});
  // The references are taken before the close and held across it. The instance itself keeps
  // running, so the collection still answers, with a count of 0.
  sim::excel::running().close();
  EXPECT_EQ(count(books.get()), 0);
  for (IDispatch* gone : {book.get(), sheet.get(), range.get()}) EXPECT_EQ(get(gone, id::Name).hr, kDisconnected);
}

}  // namespace
}  // namespace apptest
