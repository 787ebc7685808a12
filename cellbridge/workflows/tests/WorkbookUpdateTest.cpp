// Parameters and dynamic block properties following the workbook cells they
// are linked to, read through the spreadsheet program's object model.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ArxUtils/ArxUtils.h"
#include "ArxUtils/ExcelUtils.h"
#include "cbtest/sysvars.h"
#include "cbtest/test_drawing.h"
#include "links/LinkStorage.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/com.h"
#include "sim/dispatch.h"
#include "sim/dynblock.h"
#include "sim/excel.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "sim/win32.h"
#include "ui/tests/host_window.h"
#include "workflows/UpdateSequence.h"
#include "workflows/UpdateState.h"
#include "workflows/WorkbookUpdate.h"
#include "excel_watch.h"
#include "linked_parameter.h"

namespace {

namespace fs = std::filesystem;
using cbtest::hex;

constexpr DISPID kOpen = 0x2AA, kRange = 0xC5, kText = 0x8A, kQuit = 0x12E;

const std::wstring kNotice =
    L"Cellbridge will update the parameters from Excel. Please confirm that your Excel files have been saved.";

// Counts each member called, by dispatch id, on every object the program hands out.
class Counting : public workflowtest::PassThrough {
 public:
  Counting(IDispatch* inner, std::map<DISPID, int>& calls) : PassThrough(inner), mCalls(calls) {}

 protected:
  void seen(DISPID id, WORD, const std::vector<VARIANT>&) override { ++mCalls[id]; }
  IDispatch* wrap(IDispatch* inner) override { return new Counting(inner, mCalls); }

 private:
  std::map<DISPID, int>& mCalls;
};

// A file's bytes and modification time.
struct FileState {
  std::string bytes;
  fs::file_time_type modified;
  bool operator==(const FileState&) const = default;
};
FileState stateOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), fs::last_write_time(path)};
}

// What a workbook holds: a text typed into a cell of a sheet, with a number format when given.
struct Cell {
  std::wstring sheet, cell, text;
  std::wstring format = L"";
};

// A drawing C:\plans\site.dwg on a drive of its own; workbooks are saved under
// C:\ by the user's instance of the program, which quits again.
struct WorkbookUpdate : ::testing::Test {
  sim::ui::ScriptedDriver ui;
  CMDIFrameWnd frame;
  fs::path root;
  AcDbDatabase* db = nullptr;
  long objectsAtStart = 0;
  std::map<DISPID, int> calls;
  int created = 0;  // instances the module created through the counting class

  void SetUp() override {
    uitest::openHost(ui, frame);
    char pattern[] = "/tmp/cb-wbupdate-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char* folder : {"plans", "Data", "a", "b"}) fs::create_directories(root / folder);
    sim::win32::mapDrive(L'C', root.string());
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    db = acdbHostApplicationServices()->workingDatabase();
    fileDia(0);
    UpdateState::ClearPending();
    UpdateState::ClearRegenFlag();
    sim::acad::clearCommandLineText();
    objectsAtStart = sim::excel::liveObjects();
  }
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    EXPECT_FALSE(ExcelUtils::s_application.m_lpDispatch) << "the connection is let go of";
    CLSID clsid;  // a counting class never asked for lets go of its instance
    if (SUCCEEDED(CLSIDFromProgID(L"Excel.Application", &clsid))) sim::com::unregisterClass(clsid);
    EXPECT_TRUE(sim::excel::instances().empty()) << "the update's own instance has ended";
    EXPECT_EQ(sim::excel::liveObjects(), objectsAtStart) << "every automation object released";
    sim::excel::reset();
    uitest::closeHost(frame);
    sim::win32::unmapDrive(L'C');
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
  }

  void fileDia(short value) { ASSERT_EQ(cbtest::setShortVar(L"FILEDIA", value), RTNORM); }
  fs::path host(const std::wstring& windowsPath) { return *sim::win32::toHostPath(windowsPath); }

  // Saves a workbook at the Windows path: Sheet1 and each further sheet named, with the cells typed.
  void saveBook(const std::wstring& path, const std::vector<Cell>& cells) {
    sim::excel::Instance user = sim::excel::start(true);
    user.newWorkbook();
    for (const Cell& c : cells) {
      user.sheet(c.sheet);
      user.set(c.cell, c.text);
      if (!c.format.empty()) user.format(c.cell, c.format);
    }
    user.save(host(path).string());
    user.quit();
  }

  // The module's next instance of the program counts its calls in calls.
  void countCalls() {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"Excel.Application", &clsid), S_OK);
    void* real = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, &real), S_OK);
    // Handed out once; released with the class when it was never asked for.
    auto proxy = std::shared_ptr<IDispatch*>(new IDispatch*(new Counting(static_cast<IDispatch*>(real), calls)),
                                             [](IDispatch** p) {
                                               if (*p) (*p)->Release();
                                               delete p;
                                             });
    sim::com::registerClass(L"Excel.Application", clsid, [this, proxy](REFIID iid, void** object) {
      ++created;
      if (!*proxy) return static_cast<HRESULT>(0x80080005L);  // CO_E_SERVER_EXEC_FAILURE
      const HRESULT hr = (*proxy)->QueryInterface(iid, object);
      (*proxy)->Release();
      *proxy = nullptr;
      return hr;
    });
  }

  AcDbObjectId parameter(const wchar_t* name, const wchar_t* expression, const std::wstring& link = L"") {
    return workflowtest::linkedParameter(name, expression, link);
  }
  std::wstring expressionOf(AcDbObjectId id) {
    AcDbAssocVariable* v = nullptr;
    EXPECT_EQ(acdbOpenObject(v, id, AcDb::kForRead), Acad::eOk);
    if (!v) return L"?";
    std::wstring text = v->expression().kwszPtr();
    v->close();
    return text;
  }
  // The dynamic block Door with the distance Width = 1.
  AcDbObjectId doorBlock() {
    const AcDbObjectId door = cbtest::addBlock(db, L"Door");
    AcDbDynBlockPropertyDefinition width;
    width.name = L"Width";
    width.type = 40;
    width.units = AcDbDynBlockReferenceProperty::kDistance;
    width.defaultValue = AcDbEvalVariant(1.0);
    EXPECT_EQ(sim::acad::defineDynamicBlock(door, {width}), Acad::eOk);
    return door;
  }
  static double widthOf(AcDbObjectId ref) {
    AcDbDynBlockReferencePropertyArray properties;
    AcDbDynBlockReference(ref).getBlockProperties(properties);
    return properties.length() ? properties[0].value().resval.rreal : -1.0;
  }
  std::wstring printed() { return sim::acad::commandLineText(); }
};

// d1 linked to Sheet1 $B$2 showing 25: the notice on the command line, d1
// takes 25, and a second run prints the same success again. The program the
// update started is quit and every reference to it released.
TEST_F(WorkbookUpdate, ParametersTakeTheCellTextsOnEveryRun) {
  saveBook(L"C:\\Data\\Sizes.xlsx", {{L"Sheet1", L"B2", L"25"}});
  const AcDbObjectId d1 = parameter(L"d1", L"10", L"C:\\Data\\Sizes.xlsx*Sheet1*$B$2");
  parameter(L"free", L"3");
  countCalls();

  RunUpdateSequence();
  const std::wstring once = L"\n" + kNotice + L"\nUpdate the parameter d1 successfully.\nFinish.";
  EXPECT_EQ(printed(), once);
  EXPECT_EQ(expressionOf(d1), L"25");
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_EQ(calls[kQuit], 1);
  EXPECT_TRUE(sim::excel::instances().empty());
  EXPECT_EQ(sim::excel::liveObjects(), objectsAtStart);

  sim::acad::clearCommandLineText();
  sim::excel::reset();  // the counting class served its one instance
  RunUpdateSequence();
  EXPECT_EQ(printed(), once);
  EXPECT_EQ(expressionOf(d1), L"25");
}

// FILEDIA 1: the notice is a box over the main window with only an OK button,
// and nothing of it on the command line.
TEST_F(WorkbookUpdate, TheNoticeFollowsFileDia) {
  saveBook(L"C:\\Data\\Sizes.xlsx", {{L"Sheet1", L"B2", L"25"}});
  parameter(L"d1", L"10", L"C:\\Data\\Sizes.xlsx*Sheet1*$B$2");
  fileDia(1);
  UpdateFromWorkbooks();
  EXPECT_EQ(printed(), L"\nUpdate the parameter d1 successfully.");
  ASSERT_EQ(ui.boxes().size(), 1u);
  const sim::ui::MessageBoxRequest& box = ui.boxes()[0];
  EXPECT_EQ(box.text, kNotice);
  EXPECT_EQ(box.caption, L"Norvale Cellbridge");
  EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(box.owner, frame.GetSafeHwnd());
}

// Nothing to read: no notice, no program started, and the sequence still
// ends with its line. A link to a missing workbook is reported by the loader.
TEST_F(WorkbookUpdate, WithoutWorkbookLinksNoProgramIsStarted) {
  parameter(L"d1", L"10");
  parameter(L"t1", L"10", L"Table(FFFF).$B$2");
  parameter(L"gone", L"10", L"C:\\Data\\Gone.xlsx*Sheet1*$B$2");
  countCalls();
  fileDia(1);
  RunUpdateSequence();
  EXPECT_EQ(printed(),
            L"\nERROR: Could not translate handle to objectId (eUnknownHandle)\nCannot find C:\\Data\\Gone.xlsx. Skip "
            L"it.\nFinish.");
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_EQ(created, 0);
}

// Each link costs only itself: a renamed sheet and an empty cell leave their
// parameters unread, a number shown under its format is refused as an
// expression and the parameter keeps its own; texts come as shown, untrimmed.
TEST_F(WorkbookUpdate, EachLinkThatCannotBeReadCostsOnlyItself) {
  saveBook(L"C:\\Data\\Sizes.xlsx", {{L"Sheet1", L"B2", L"25"},
                                     {L"Sheet1", L"B3", L"1234.5", L"#,##0.0"},
                                     {L"Sheet1", L"B4", L"2 * 3 "},
                                     {L"Renamed", L"A1", L"7"}});
  const std::wstring book = L"C:\\Data\\Sizes.xlsx*";
  struct Case {
    const wchar_t* name;
    std::wstring link;
    const wchar_t *before, *after;
  } cases[] = {
      {L"good", book + L"sheet1*$B$2", L"1", L"25"},  // the sheet's name in any case
      {L"formatted", book + L"Sheet1*$B$3", L"4", L"4"},  // shows 1,234.5
      {L"spaced", book + L"Sheet1*B4", L"1", L"2 * 3 "},
      {L"empty", book + L"Sheet1*$C$9", L"5", L"5"},
      {L"oldSheet", book + L"Sizes*$A$1", L"6", L"6"},
      {L"noCell", book + L"Sheet1*$$B", L"7", L"7"},  // the program refuses the reference: silently
  };
  std::vector<AcDbObjectId> ids;
  for (const Case& c : cases) ids.push_back(parameter(c.name, c.before, c.link));

  UpdateFromWorkbooks();
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(expressionOf(ids[i]), cases[i].after) << cases[i].name;
  EXPECT_EQ(printed(), L"\n" + kNotice +
                           L"\nUpdate the parameter good successfully."
                           L"\nCannot update the parameter formatted. eInvalidInput. Syntax error in expression at position 2.."
                           L"\nUpdate the parameter spaced successfully."
                           L"\nCannot read the expression of the parameter empty from C:\\Data\\Sizes.xlsx:Sheet1[$C$9]."
                           L"\nCannot read the expression of the parameter oldSheet from C:\\Data\\Sizes.xlsx:Sizes[$A$1]."
                           L"\nCannot read the expression of the parameter noCell from C:\\Data\\Sizes.xlsx:Sheet1[$$B].");
  EXPECT_TRUE(ui.boxes().empty());
}

// Block property links go through the dynamic block apply step, a nested one
// to the inner reference; references with nested links ask for a regeneration.
TEST_F(WorkbookUpdate, BlockPropertiesTakeTheirCellsThroughTheApplyStep) {
  saveBook(L"C:\\Data\\Sizes.xlsx", {{L"Sheet1", L"C2", L"42"}, {L"Sheet1", L"C3", L"43"}});
  const AcDbObjectId door = doorBlock();
  const AcDbObjectId frameBlock = cbtest::addBlock(db, L"Frame");
  const AcDbObjectId inner = cbtest::addReference(frameBlock, door);
  const AcDbObjectId own = cbtest::addReference(db->modelSpaceId(), door);
  const AcDbObjectId outer = cbtest::addReference(db->modelSpaceId(), frameBlock);
  ASSERT_TRUE(appendXDataText(own, kParameterLinkApp, L"Width:C:\\Data\\Sizes.xlsx*Sheet1*$C$2"));
  ASSERT_TRUE(appendXDataText(own, kParameterLinkApp, L"Height:C:\\Data\\Sizes.xlsx*Sheet1*$C$2"));
  ASSERT_TRUE(appendXDataText(outer, kNestedLinkApp, (hex(inner) + L"\x1DWidth:..\\Data\\Sizes.xlsx*Sheet1*$C$3").c_str()));
  const int regens = sim::acad::regenCount();

  RunUpdateSequence();
  EXPECT_DOUBLE_EQ(widthOf(own), 42.0);
  EXPECT_DOUBLE_EQ(widthOf(inner), 43.0);
  EXPECT_EQ(printed(), L"\n" + kNotice +
                           L"\nUpdate the dynamic block Door.Width successfully."
                           L"\nCannot update the dynamic block Door.Height. eInvalidInput."
                           L"\nUpdate the dynamic block Door.Width successfully.\nFinish.");
  EXPECT_EQ(sim::acad::regenCount(), regens + 1);
}

// Two workbooks of one name: the program refuses the second while the first
// is open, and the links into it are left unread.
TEST_F(WorkbookUpdate, AWorkbookOfTheSameNameAsAnOpenOneIsNotRead) {
  saveBook(L"C:\\a\\Data.xlsx", {{L"Sheet1", L"A1", L"11"}});
  saveBook(L"C:\\b\\Data.xlsx", {{L"Sheet1", L"A1", L"22"}});
  const AcDbObjectId a = parameter(L"a", L"1", L"C:\\a\\Data.xlsx*Sheet1*$A$1");
  const AcDbObjectId b1 = parameter(L"b1", L"1", L"C:\\b\\Data.xlsx*Sheet1*$A$1");
  parameter(L"b2", L"1", L"C:\\b\\Data.xlsx*Sheet1*$A$2");
  countCalls();
  UpdateFromWorkbooks();
  EXPECT_EQ(printed(), L"\n" + kNotice +
                           L"\nCannot open the workbook: C:\\b\\Data.xlsx."
                           L"\nUpdate the parameter a successfully."
                           L"\nCannot read the expression of the parameter b1 from C:\\b\\Data.xlsx:Sheet1[$A$1]."
                           L"\nCannot read the expression of the parameter b2 from C:\\b\\Data.xlsx:Sheet1[$A$2].");
  EXPECT_EQ(expressionOf(a), L"11");
  EXPECT_EQ(expressionOf(b1), L"1");
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text.rfind(L"A document with the name 'Data.xlsx' is already open.", 0), 0u);
  EXPECT_EQ(calls[kOpen], 1);
}

// A workbook deleted after the links were loaded (here while the notice is
// shown) is skipped with its own line; the others are read as usual.
TEST_F(WorkbookUpdate, AWorkbookDeletedBeforeItIsReadIsSkipped) {
  struct DeletingDriver : sim::ui::ScriptedDriver {
    std::function<void()> onBox;
    int messageBox(const sim::ui::MessageBoxRequest& request) override {
      if (onBox) std::exchange(onBox, nullptr)();
      return ScriptedDriver::messageBox(request);
    }
  } deleting;
  sim::ui::setDriver(&deleting);
  saveBook(L"C:\\Data\\Gone.xlsx", {{L"Sheet1", L"A1", L"11"}});
  saveBook(L"C:\\Data\\Kept.xlsx", {{L"Sheet1", L"A1", L"22"}});
  parameter(L"gone", L"1", L"C:\\Data\\Gone.xlsx*Sheet1*$A$1");
  const AcDbObjectId kept = parameter(L"kept", L"1", L"C:\\Data\\Kept.xlsx*Sheet1*$A$1");
  deleting.onBox = [&] { fs::remove(host(L"C:\\Data\\Gone.xlsx")); };
  fileDia(1);
  UpdateFromWorkbooks();
  sim::ui::setDriver(&ui);
  EXPECT_EQ(printed(), L"\nCannot find C:\\Data\\Gone.xlsx. Skip it."
                       L"\nCannot read the expression of the parameter gone from C:\\Data\\Gone.xlsx:Sheet1[$A$1]."
                       L"\nUpdate the parameter kept successfully.");
  EXPECT_EQ(expressionOf(kept), L"22");
  EXPECT_EQ(deleting.boxes().size(), 1u) << "the notice only";
}

// When the program cannot be started its box says so, and every parameter
// link is left unread; the sequence still ends with its line.
TEST_F(WorkbookUpdate, WhenTheProgramCannotStartEveryParameterLinkIsUnread) {
  saveBook(L"C:\\Data\\Sizes.xlsx", {{L"Sheet1", L"A1", L"11"}});
  const AcDbObjectId d1 = parameter(L"d1", L"1", L"C:\\Data\\Sizes.xlsx*Sheet1*$A$1");
  parameter(L"d2", L"1", L"C:\\Data\\Sizes.xlsx*Other*B7");
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(L"Excel.Application", &clsid), S_OK);
  sim::com::registerClass(L"Excel.Application", clsid,
                          [](REFIID, void**) { return static_cast<HRESULT>(0x80080005L); });
  RunUpdateSequence();
  EXPECT_EQ(printed(), L"\n" + kNotice +
                           L"\nCannot read the expression of the parameter d1 from C:\\Data\\Sizes.xlsx:Sheet1[$A$1]."
                           L"\nCannot read the expression of the parameter d2 from C:\\Data\\Sizes.xlsx:Other[B7]."
                           L"\nFinish.");
  EXPECT_EQ(expressionOf(d1), L"1");
  ASSERT_EQ(ui.boxes().size(), 1u) << "the program's failure, once";
}

// A property whose cell gives no text (a renamed sheet, an empty cell) keeps
// its value: nothing is applied for it.
TEST_F(WorkbookUpdate, UnreadBlockPropertiesKeepTheirValues) {
  saveBook(L"C:\\Data\\Sizes.xlsx", {{L"Sheet1", L"C2", L"42"}});
  const AcDbObjectId door = doorBlock();
  const AcDbObjectId renamed = cbtest::addReference(db->modelSpaceId(), door);
  const AcDbObjectId empty = cbtest::addReference(db->modelSpaceId(), door);
  ASSERT_TRUE(appendXDataText(renamed, kParameterLinkApp, L"Width:C:\\Data\\Sizes.xlsx*Sizes*$C$2"));
  ASSERT_TRUE(appendXDataText(empty, kParameterLinkApp, L"Width:C:\\Data\\Sizes.xlsx*Sheet1*$C$9"));

  RunUpdateSequence();
  EXPECT_DOUBLE_EQ(widthOf(renamed), 1.0);
  EXPECT_DOUBLE_EQ(widthOf(empty), 1.0);
  EXPECT_EQ(printed(), L"\n" + kNotice + L"\nFinish.");
}

// A path that names a folder, a file that is no workbook and one its owner
// may not read: the program refuses each (its box), and only their links fail.
TEST_F(WorkbookUpdate, FilesTheProgramCannotOpenCostOnlyTheirLinks) {
  saveBook(L"C:\\Data\\Good.xlsx", {{L"Sheet1", L"A1", L"11"}});
  saveBook(L"C:\\Data\\Secret.xlsx", {{L"Sheet1", L"A1", L"33"}});
  fs::permissions(host(L"C:\\Data\\Secret.xlsx"), fs::perms::owner_write);
  fs::create_directories(host(L"C:\\Data\\Folder.xlsx"));
  std::ofstream(host(L"C:\\Data\\Notes.xlsx")) << "Name,Width\n";
  const struct {
    const wchar_t *name, *path;
  } refused[] = {{L"folder", L"C:\\Data\\Folder.xlsx"},
                 {L"notes", L"C:\\Data\\Notes.xlsx"},
                 {L"secret", L"C:\\Data\\Secret.xlsx"}};
  std::wstring expected = L"\n" + kNotice, unread;
  for (const auto& [name, path] : refused) {
    parameter(name, L"1", std::wstring(path) + L"*Sheet1*$A$1");
    expected += L"\nCannot open the workbook: " + std::wstring(path) + L".";
    unread += L"\nCannot read the expression of the parameter " + std::wstring(name) + L" from " + path +
              L":Sheet1[$A$1].";
  }
  const AcDbObjectId good = parameter(L"good", L"1", L"C:\\Data\\Good.xlsx*Sheet1*$A$1");
  UpdateFromWorkbooks();
  EXPECT_EQ(printed(), expected + unread + L"\nUpdate the parameter good successfully.");
  EXPECT_EQ(expressionOf(good), L"11");
  EXPECT_EQ(ui.boxes().size(), 3u) << "each refusal shown";
}

// Each workbook is opened once however many links read it, each cell costs
// one Range call and one Text call, and no workbook file is written, not even
// one the user holds open with unsaved changes (its saved text is read).
TEST_F(WorkbookUpdate, EachWorkbookIsOpenedOnceAndNoneIsWritten) {
  const std::vector<std::wstring> books = {L"C:\\Data\\One.xlsx", L"C:\\Data\\Two.xlsx", L"C:\\a\\Three.xlsx"};
  std::vector<AcDbObjectId> ids;
  for (size_t b = 0; b < books.size(); ++b) {
    std::vector<Cell> cells;
    for (int row = 1; row <= 4; ++row) {
      cells.push_back({L"Sheet1", L"B" + std::to_wstring(row), std::to_wstring(10 * (b + 1) + row)});
      const std::wstring name = L"p" + std::to_wstring(b) + L"_" + std::to_wstring(row);
      ids.push_back(parameter(name.c_str(), L"1", books[b] + L"*Sheet1*$B$" + std::to_wstring(row)));
    }
    saveBook(books[b], cells);
  }
  std::vector<FileState> before;
  for (const std::wstring& book : books) before.push_back(stateOf(host(book)));
  sim::excel::Instance user = sim::excel::start();
  user.open(host(books[1]).string());
  user.set(L"B1", L"99");

  countCalls();
  UpdateFromWorkbooks();
  EXPECT_EQ(calls[kOpen], 3);
  EXPECT_EQ(calls[kRange], 12);
  EXPECT_EQ(calls[kText], 12);
  EXPECT_EQ(calls[kQuit], 1);
  EXPECT_EQ(expressionOf(ids[4]), L"21") << "the saved file, not the user's unsaved edit";
  EXPECT_EQ(expressionOf(ids[11]), L"34");
  for (size_t b = 0; b < books.size(); ++b) EXPECT_TRUE(stateOf(host(books[b])) == before[b]) << b;
  EXPECT_EQ(sim::excel::instances(), std::vector<sim::excel::Instance>{user}) << "the user's program keeps running";
  EXPECT_EQ(user.show(L"B1"), (std::vector<std::vector<std::wstring>>{{L"99"}}));
  user.quit();
}

// The workbook list ignores case: here only the drive letter differs, which
// the drive mapping resolves either way, and the workbook is opened once.
TEST_F(WorkbookUpdate, PathsDifferingInCaseAreOneWorkbook) {
  saveBook(L"C:\\Data\\Sizes.xlsx", {{L"Sheet1", L"A1", L"11"}, {L"Sheet1", L"A2", L"12"}});
  parameter(L"upper", L"1", L"C:\\Data\\Sizes.xlsx*Sheet1*$A$1");
  parameter(L"lower", L"1", L"c:\\Data\\Sizes.xlsx*Sheet1*$A$2");
  countCalls();
  UpdateFromWorkbooks();
  EXPECT_EQ(printed(), L"\n" + kNotice + L"\nUpdate the parameter upper successfully.\nUpdate the parameter lower successfully.");
  EXPECT_EQ(calls[kOpen], 1);
  EXPECT_TRUE(ui.boxes().empty());
}

// Windows paths resolve without regard to case: the loader finds
// c:\data\sizes.xlsx, and the update opens the workbook once.
TEST_F(WorkbookUpdate, ThreeLinksAndOneInAnotherCaseOpenTheWorkbookOnce) {
  saveBook(L"C:\\Data\\Sizes.xlsx", {{L"Sheet1", L"A1", L"11"}});
  for (const wchar_t* name : {L"p1", L"p2", L"p3"}) parameter(name, L"1", L"C:\\Data\\Sizes.xlsx*Sheet1*$A$1");
  const AcDbObjectId lower = parameter(L"p4", L"1", L"c:\\data\\sizes.xlsx*sheet1*$a$1");
  countCalls();
  UpdateFromWorkbooks();
  EXPECT_EQ(calls[kOpen], 1);
  EXPECT_EQ(calls[kText], 4);
  EXPECT_EQ(expressionOf(lower), L"11");
  EXPECT_TRUE(ui.boxes().empty());
}

}  // namespace
