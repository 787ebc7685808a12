// The user's actions at the program (what the console's @excel directives
// do), and what an automation client sees of them.
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

#include "app_support.h"
#include "excel/xlsx.h"
#include "sim/win32.h"

namespace apptest {
namespace {

using Rows = std::vector<std::vector<std::wstring>>;
using HostTest = AppTest;

// Runs the action and returns the message of the sim::excel::Error it throws, so that a refusal
// can be compared in a single expectation. An action that goes through returns "<done>", which
// then shows up in the failed comparison. An exception of another type isn't caught here and
// reaches the test itself.
std::wstring refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const sim::excel::Error& error) {
    // Both forms of the error must agree: what() has to be the UTF-8 text of the wide message, and
    // this is checked on each refusal the tests provoke through this helper.
    EXPECT_EQ(error.what(), sim::win32::toUtf8(error.message()));
    return error.message();
  }
  return L"<done>";
}

TEST_F(HostTest, StartRunningAndInstancesFollowWhatRuns) {
  EXPECT_FALSE(sim::excel::running());
  sim::excel::Instance first = sim::excel::start();
  sim::excel::Instance second = sim::excel::start(true);
  EXPECT_EQ(sim::excel::running(), second);  // the running object is the one started last
  // The list keeps the order of starting, whereas running() picks the latest.
  EXPECT_EQ(sim::excel::instances(), (std::vector<sim::excel::Instance>{first, second}));
  second.quit();
  // The handle outlives its instance and turns false. A later call through it is refused with "not
  // running" and doesn't fall through to the instance that is still there.
  EXPECT_FALSE(second);
  EXPECT_EQ(sim::excel::running(), first);  // not registered any more, but still running
  // The two lookups part here: running() falls back to the first instance, but a client asking for
  // the active object finds none, since quitting the second doesn't register the first again.
  EXPECT_FALSE(activeApplication());
  EXPECT_EQ(refusal([&] { second.newWorkbook(); }), L"The spreadsheet program is not running.");
}

TEST_F(HostTest, TypedTextBecomesNumbersOrTextAndShowsUnderItsFormat) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  user.set(L"A1", L"1234.5");
  user.set(L"B1", L"=A1*2");  // no formulas here: text
  // Read as the number 12, so the typed zeros are gone. The format 000 set below pads it to three
  // digits and it shows as 012; had it been kept as text it would show 0012.
  user.set(L"C1", L"0012");
  user.set(L"D1", L"12 kg");
  user.format(L"A1", L"#,##0.00");
  user.format(L"C1", L"000");
  EXPECT_EQ(user.show(L"A1:D1"), (Rows{{L"1,234.50", L"=A1*2", L"012", L"12 kg"}}));
  // An empty text clears the value only. The 0.5 typed afterwards shows as 0.50 because #,##0.00
  // is still on A1.
  user.set(L"A1", L"");
  EXPECT_EQ(user.show(L"A1"), (Rows{{L""}}));
  user.set(L"A1", L"0.5");
  EXPECT_EQ(user.show(L"A1"), (Rows{{L"0.50"}}));  // the format stayed with the cell

  // One text given for a range goes into each of its cells.
  user.set(L"A3:B4", L"x");
  EXPECT_EQ(user.show(L"A3:B4"), (Rows{{L"x", L"x"}, {L"x", L"x"}}));
  // Row 1 is filled as far as D, so the used range is four columns wide and whole rows come back
  // with C and D empty.
  EXPECT_EQ(user.show(L"3:4"), (Rows{{L"x", L"x", L"", L""}, {L"x", L"x", L"", L""}}));  // cut to the used range
  // The areas of a union are listed one below the other, in the order they were written.
  EXPECT_EQ(user.show(L"A1,A3"), (Rows{{L"0.50"}, {L"x"}}));
  // Column F lies wholly outside the used range, so the result has no rows at all, not rows of
  // empty texts.
  EXPECT_EQ(user.show(L"F:F"), Rows{});
  // Showing a whole column is cut to the used range, but writing one is not: it is refused before
  // a million cells are filled.
  EXPECT_EQ(refusal([&] { user.set(L"A:A", L"x"); }), L"Too many cells to change at once: A:A");
}

TEST_F(HostTest, SheetsAreActivatedOrAddedAndRangesMayNameTheirSheet) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  user.sheet(L"Data");
  user.set(L"B2", L"on data");
  // Sheet names match whatever their case, so this goes back to Sheet1 and adds nothing. The sheet
  // count of 2 at the end of the test depends on it.
  user.sheet(L"sheet1");
  user.set(L"B2", L"on sheet1");
  EXPECT_EQ(user.show(L"Data!B2"), (Rows{{L"on data"}}));
  // A reference without a sheet means the active one, here Sheet1, although Data has its own B2.
  EXPECT_EQ(user.show(L"B2"), (Rows{{L"on sheet1"}}));
  EXPECT_EQ(refusal([&] { user.sheet(L"a/b"); }), L"That sheet name isn't valid: a/b");
  EXPECT_EQ(refusal([&] { user.show(L"Nowhere!A1"); }), L"Reference isn't valid: Nowhere!A1");
  EXPECT_EQ(refusal([&] { user.show(L"A1:"); }), L"Reference isn't valid: A1:");

  // Selecting on another sheet also activates that sheet. Sheet1 was active until now, and the
  // client below must find Data as ActiveSheet along with the new selection.
  user.select(L"Data!C3:D4");
  Ref app = activeApplication();
  Ref book = object(app.get(), id::ActiveWorkbook);
  Ref active = object(book.get(), id::ActiveSheet);
  EXPECT_EQ(text(active.get(), id::Name), L"Data");
  Ref selection = object(app.get(), id::Selection);
  EXPECT_EQ(text(selection.get(), id::Address), L"$C$3:$D$4");
  Ref sheets = object(book.get(), id::Worksheets);
  // Sheet1 and Data: neither the refused name a/b nor the unknown sheet Nowhere left a sheet
  // behind.
  EXPECT_EQ(get(sheets.get(), id::Count).value.v.lVal, 2);
}

TEST_F(HostTest, NamesWidthsAndProtectionAreKeptInTheSavedFile) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  user.set(L"B2", L"5");
  user.name(L"Width", L"B2");
  // Defining a name again replaces its range and adds no second entry, so the saved file holds one
  // name, referring to B2:C3.
  user.name(L"Width", L"B2:C3");  // redefined
  user.width(L"B:D", 20);
  user.protect();
  // A1 can't be a name because it reads as a cell, 2x because it starts with a digit. The messages
  // quote the argument, which shows that the argument is refused here and not the change to a
  // protected sheet.
  EXPECT_EQ(refusal([&] { user.name(L"A1", L"B2"); }), L"The name that you entered is not valid: A1");
  EXPECT_EQ(refusal([&] { user.name(L"2x", L"B2"); }), L"The name that you entered is not valid: 2x");
  // Widths belong to whole columns, so a cell reference is refused, and so is a width above 255.
  EXPECT_EQ(refusal([&] { user.width(L"B2", 5); }), L"Not columns: B2");
  EXPECT_EQ(refusal([&] { user.width(L"B", 300); }), L"Column width must be between 0 and 255 characters.");

  ScratchDir dir;
  // A new workbook has no path until a save gives it one. That save also renames it, from Book1 to
  // the file's name.
  EXPECT_EQ(refusal([&] { user.save(); }), L"Book1 has not been saved yet; give a path to save it to.");
  user.save(dir.file("named.xlsx"));
  EXPECT_EQ(user.workbookNames(), std::vector<std::wstring>{L"named.xlsx"});
  Ref app = activeApplication();
  Ref book = object(app.get(), id::ActiveWorkbook);
  EXPECT_EQ(text(book.get(), id::FullName), sim::win32::toWindowsPath(dir.file("named.xlsx")));

  // The file is read back with the reader alone, so the checks below see what was written and not
  // what the running instance remembers.
  excel::ReadResult read = excel::readXlsx(dir.file("named.xlsx"));
  ASSERT_TRUE(read.workbook);
  const excel::DefinedName* name = read.workbook->findName(L"Width");
  ASSERT_NE(name, nullptr);
  // The relative B2:C3 typed by the user is stored with its sheet and with absolute rows and
  // columns.
  EXPECT_EQ(name->refersTo, L"Sheet1!$B$2:$C$3");
  EXPECT_EQ(read.workbook->names().size(), 1u);
  // Column 3 is C, the middle of B:D, so the width reached the columns between the two that were
  // named.
  EXPECT_NEAR(read.workbook->sheet(0).columnWidth(3), 20, 0.01);
  EXPECT_TRUE(read.workbook->sheet(0).isProtected());
}

TEST_F(HostTest, SavingToItsOwnPathKeepsChangesAndAReadOnlyWorkbookRefuses) {
  ScratchDir dir;
  const std::string path = dir.file("book.xlsx");
  std::filesystem::copy_file(fixture("openpyxl_workbook.xlsx"), path);
  sim::excel::Instance user = sim::excel::start();
  user.open(path);
  user.set(L"A1", L"43");
  user.save();
  excel::ReadResult read = excel::readXlsx(path);
  ASSERT_TRUE(read.workbook);
  EXPECT_EQ(read.workbook->sheet(0).cell(1, 1)->value, excel::CellValue::ofNumber(43));
  // The workbook is closed first so that the Open below really opens the file, and opens it
  // read-only, instead of meeting it already open.
  user.close();

  Ref app = activeApplication();
  Ref books = object(app.get(), id::Workbooks);
  // The arguments of Workbooks.Open by position: file name, update links, read-only. The last one
  // makes the later save to the same path fail.
  std::vector<Var> args = {Var::text(sim::win32::toWindowsPath(path)), Var::i4(1), Var::i4(1)};
  ASSERT_EQ(invoke(books.get(), id::Open, kMethod, std::move(args)).hr, S_OK);
  EXPECT_EQ(refusal([&] { user.save(); }),
            L"We can't save 'book.xlsx' because the file is read-only. To save a copy, give the workbook a new name.");
  EXPECT_EQ(refusal([&] { user.save(dir.file("missing/dir/copy.xlsx")); }).empty(), false);
  // Being read-only bars only the workbook's own path. Under a new name it can be saved, and it
  // carries that name from then on.
  user.save(dir.file("copy.xlsx"));
  EXPECT_EQ(user.workbookNames(), std::vector<std::wstring>{L"copy.xlsx"});

  // A file marked read-only is not replaced, by a save to its own path or to
  // it as a new path, even where the folder lets it be (and for root).
  const std::string locked = dir.file("locked.xlsx");
  std::filesystem::copy_file(fixture("openpyxl_workbook.xlsx"), locked);
  // Without an option, permissions() replaces all the bits, so no write permission is left for
  // anyone.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  // Returns the whole file as a string, so that files can be compared byte for byte before and
  // after a refusal.
  const auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes(locked);
  user.open(locked);
  user.set(L"A1", L"44");
  // This isn't the message from above: a workbook opened with the read-only argument is told to
  // save a copy, while a file without write permission is named as a read-only document.
  EXPECT_EQ(refusal([&] { user.save(); }), L"Cannot access read-only document 'locked.xlsx'.");
  user.close();
  // After the close, copy.xlsx is the active workbook again, so this tries to write the copy over
  // the locked file.
  EXPECT_EQ(refusal([&] { user.save(locked); }), L"Cannot access read-only document 'locked.xlsx'.");
  EXPECT_EQ(user.workbookNames(), std::vector<std::wstring>{L"copy.xlsx"}) << "still saved as the copy";
  EXPECT_EQ(bytes(locked), before);
  // The writer refuses by itself too, without the program in front of it. Comparing the bytes
  // afterwards shows that it didn't empty the file before finding out.
  EXPECT_EQ(excel::writeXlsx(*excel::readXlsx(locked).workbook, locked),
            L"Cannot write the workbook '" + sim::win32::fromUtf8(locked) + L"': the file is read-only");
  EXPECT_EQ(bytes(locked), before);
}

// A legacy .xls opens read-only, whatever its name: it is saved as .xlsx,
// never in its own format, and refusing loses nothing.
TEST_F(HostTest, ALegacyWorkbookOpensReadOnlyAndIsSavedAsXlsx) {
  ScratchDir dir;
  const std::string legacy = dir.file("legacy.xls");
  std::filesystem::copy_file(fixture("legacy.xls"), legacy);
  // The same legacy bytes under an .xlsx name, for the second half of the test.
  const std::string misnamed = dir.file("misnamed.xlsx");
  std::filesystem::copy_file(fixture("legacy.xls"), misnamed);
  const auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes(legacy);

  sim::excel::Instance user = sim::excel::start();
  user.open(legacy);
  EXPECT_EQ(user.show(L"A1:B2"), (Rows{{L"42", L"text \u00e9\u4e2d"}, {L"-1.5", L"  padded  "}}));
  EXPECT_EQ(user.show(L"'Second sheet'!A1"), (Rows{{L"on the second sheet"}}));
  // Read-only doesn't stop editing. The edit must survive the three refusals below and turn up in
  // the .xlsx copy.
  user.set(L"A1", L"43");
  const std::wstring notSaved = L"This file format is not supported for saving.";
  EXPECT_EQ(refusal([&] { user.save(); }), notSaved);
  // The target's extension decides, in either case of letters, and no file is left behind at the
  // refused path.
  EXPECT_EQ(refusal([&] { user.save(dir.file("copy.xls")); }), notSaved);
  EXPECT_EQ(refusal([&] { user.save(dir.file("COPY.XLS")); }), notSaved);
  EXPECT_FALSE(std::filesystem::exists(dir.file("copy.xls")));
  EXPECT_EQ(bytes(legacy), before);

  user.save(dir.file("copy.xlsx"));
  EXPECT_EQ(user.workbookNames(), std::vector<std::wstring>{L"copy.xlsx"});
  excel::ReadResult read = excel::readXlsx(dir.file("copy.xlsx"));
  ASSERT_TRUE(read.workbook) << sim::win32::toUtf8(read.error);
  EXPECT_EQ(read.workbook->sheet(0).cell(1, 1)->value, excel::CellValue::ofNumber(43));
  // cell() takes the row first, so this is D1. Its date format has to come through the change from
  // the old format to the new one.
  EXPECT_EQ(read.workbook->sheet(0).cell(1, 4)->numberFormat, L"m/d/yyyy");
  EXPECT_EQ(read.workbook->sheet(1).name(), L"Second sheet");
  user.set(L"A1", L"44");
  user.save();  // its own path is an .xlsx now
  EXPECT_EQ(excel::readXlsx(dir.file("copy.xlsx")).workbook->sheet(0).cell(1, 1)->value,
            excel::CellValue::ofNumber(44));
  user.close();

  user.open(misnamed);  // the file's first bytes tell its format
  EXPECT_EQ(user.show(L"A1"), (Rows{{L"42"}}));
  // The path ends in .xlsx here, so the extension raises no objection and the refusal is the
  // read-only one, not the one about the format.
  EXPECT_EQ(refusal([&] { user.save(); }),
            L"We can't save 'misnamed.xlsx' because the file is read-only. To save a copy, give the workbook a new "
            L"name.");
}

TEST_F(HostTest, ClosingActivatesTheWorkbookOpenedBefore) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  user.open(fixture("openpyxl_workbook.xlsx"));
  user.open(fixture("openpyxl_workbook.xlsx"));  // already open: activated only
  user.newWorkbook();
  // Three names for four calls, because the second open added nothing. An opened file takes no
  // number either, so the next new workbook is Book2.
  EXPECT_EQ(user.workbookNames(), (std::vector<std::wstring>{L"Book1", L"openpyxl_workbook.xlsx", L"Book2"}));
  // Book2 goes and the opened file becomes active, which its E1 proves. The next two closes remove
  // that file and then Book1, leaving nothing for the fourth.
  user.close();
  EXPECT_EQ(user.show(L"E1"), (Rows{{L"1234.57"}}));
  user.close();
  user.close();
  EXPECT_EQ(refusal([&] { user.close(); }), L"No workbook is open.");
  EXPECT_EQ(refusal([&] { user.set(L"A1", L"1"); }), L"No workbook is open.");
  user.newWorkbook();
  EXPECT_EQ(user.workbookNames(), std::vector<std::wstring>{L"Book3"});  // numbers are not reused
}

TEST_F(HostTest, OpeningRefusesWithTheProgramsMessages) {
  sim::excel::Instance user = sim::excel::start();
  ScratchDir dir;
  const std::string missing = dir.file("gone.xlsx");
  EXPECT_EQ(refusal([&] { user.open(missing); }), L"Sorry, we couldn't find " + sim::win32::toWindowsPath(missing) +
                                                      L". Is it possible it was moved, renamed or deleted?");
  EXPECT_TRUE(user.workbookNames().empty());

  // A file that is no workbook gets the program's words, and the reader's
  // reason beside them tells a cut-off file from one of another kind.
  const std::string notes = dir.file("notes.xlsx");
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // file is opened.
  std::ofstream(notes) << "Name,Width\n";
  const std::string cut = dir.file("cut.xlsx");
  {
    // Half of a zip archive keeps the signature at its start but loses the directory at its end,
    // so it is still recognized as a zip and reported as cut off.
    std::ifstream in(fixture("openpyxl_workbook.xlsx"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
  }
  // The legacy counterpart: the header survives, but the sectors it counts on run past the end of
  // the file.
  const std::string cutLegacy = dir.file("cut.xls");
  {
    std::ifstream in(fixture("legacy.xls"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(cutLegacy, std::ios::binary) << whole.substr(0, whole.size() / 2);
  }
  const std::tuple<std::string, std::wstring, std::wstring> cases[] = {
      {notes, L"notes.xlsx", L"it is not a zip archive, so not an .xlsx workbook"},
      {cut, L"cut.xlsx", L"it is a zip archive whose end is missing (the file is truncated or damaged)"},
      {cutLegacy, L"cut.xls", L"the compound file ends before its sectors do (the file is truncated)"},
  };
  for (const auto& [path, name, reason] : cases) {
    // Caught here and not through refusal(), because the reader's reason in detail() is checked as
    // well as the message.
    try {
      user.open(path);
      ADD_FAILURE() << path << " opened";
    } catch (const sim::excel::Error& error) {
      EXPECT_EQ(error.message(), L"Excel cannot open the file '" + name +
                                     L"' because the file format or file extension is not valid. Verify that the "
                                     L"file has not been corrupted and that the file extension matches the format "
                                     L"of the file.");
      EXPECT_EQ(error.detail(), reason);
    }
  }
  EXPECT_TRUE(user.workbookNames().empty());
}

// The owner's read bit decides, also for root; a folder is no file to open.
TEST_F(HostTest, AFileItsOwnerMayNotReadOrAFolderIsRefused) {
  ScratchDir dir;
  const std::string unreadable = dir.file("secret.xlsx");
  std::filesystem::copy_file(fixture("openpyxl_workbook.xlsx"), unreadable);
  // Replaces the permissions with the owner's write bit alone, so nobody has a read bit.
  std::filesystem::permissions(unreadable, std::filesystem::perms::owner_write);
  const std::string folder = dir.file("folder.xlsx");
  std::filesystem::create_directory(folder);
  sim::excel::Instance user = sim::excel::start();
  const std::wstring shown = sim::win32::toWindowsPath(unreadable);
  EXPECT_EQ(refusal([&] { user.open(unreadable); }),
            L"Microsoft Excel cannot access the file '" + shown +
                L"'. There are several possible reasons:\n\n\u2022 The file name or path does not exist.\n\u2022 "
                L"The file is being used by another program.\n\u2022 The workbook you are trying to save has the "
                L"same name as a currently open workbook.");
  // The folder exists and is named like a workbook, yet it gets the same words as a missing file.
  EXPECT_EQ(refusal([&] { user.open(folder); }), L"Sorry, we couldn't find " + sim::win32::toWindowsPath(folder) +
                                                     L". Is it possible it was moved, renamed or deleted?");
  EXPECT_TRUE(user.workbookNames().empty());
  // Adds the read bit and leaves the rest as it was. The same open then succeeds, so that bit
  // alone was the reason for the refusal.
  std::filesystem::permissions(unreadable, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
  user.open(unreadable);
  EXPECT_EQ(user.workbookNames(), std::vector<std::wstring>{L"secret.xlsx"});
}

// What the update does: an instance of its own opens read-only a workbook the
// user holds open with unsaved changes, reads the saved file, and quits
// without touching the file or the user's workbook.
TEST_F(HostTest, AWorkbookHeldForWritingOpensReadOnlyElsewhereAndQuittingWritesNothing) {
  ScratchDir dir;
  const std::string path = dir.file("sizes.xlsx");
  std::filesystem::copy_file(fixture("openpyxl_workbook.xlsx"), path);
  const auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes(path);
  // The time is kept besides the bytes because rewriting the file with the same content would show
  // only there.
  const auto modified = std::filesystem::last_write_time(path);
  sim::excel::Instance user = sim::excel::start();
  user.open(path);
  // The text as saved, taken before the edit, to compare with what the second instance reads from
  // the file.
  const Rows saved = user.show(L"A1");
  user.set(L"A1", L"unsaved");

  // Counted before the client creates anything. The block below ends the life of all its
  // references, so the count afterwards must be this one again.
  const long objectsBefore = sim::excel::liveObjects();
  {
    Ref app = createApplication();
    Ref books = object(app.get(), id::Workbooks);
    std::vector<Var> args = {Var::text(sim::win32::toWindowsPath(path)), Var::i4(1), Var::i4(1)};
    // Fills the call up to thirteen arguments, the ten optional ones after read-only being passed
    // as missing.
    for (int i = 0; i < 10; ++i) args.push_back(Var::missing());
    Outcome opened = invoke(books.get(), id::Open, kMethod, std::move(args));
    ASSERT_EQ(opened.hr, S_OK) << sim::win32::toUtf8(opened.description);
    Ref book = opened.object();
    Ref sheet = object(book.get(), id::ActiveSheet);
    Ref cell = object(sheet.get(), id::Range, {Var::text(L"A1"), Var::missing()});
    EXPECT_EQ(get(cell.get(), id::Text).value.str(), saved[0][0]) << "the file as saved, not the user's edit";
    EXPECT_EQ(sim::excel::instances().size(), 2u);

    // Quit comes while the book, sheet and cell are still held. Such a reference must answer with
    // kDisconnected afterwards, and releasing it later must still work.
    EXPECT_EQ(invoke(app.get(), id::Quit, kMethod).hr, S_OK);
    EXPECT_EQ(get(book.get(), id::Name).hr, kDisconnected) << "its workbooks end with it";
    EXPECT_EQ(sim::excel::instances(), std::vector<sim::excel::Instance>{user});
  }
  EXPECT_EQ(sim::excel::liveObjects(), objectsBefore) << "every object handed out released";
  EXPECT_EQ(bytes(path), before);
  EXPECT_EQ(std::filesystem::last_write_time(path), modified);
  EXPECT_EQ(user.show(L"A1"), (Rows{{L"unsaved"}})) << "the user's workbook stays as the user left it";
  user.save();
  EXPECT_NE(bytes(path), before) << "and the user can still save it";
}

}  // namespace
}  // namespace apptest
