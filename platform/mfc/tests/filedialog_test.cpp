/*
 * Drives CFileDialog from its constructor through DoModal to the names it reports, with a
 * ScriptedDriver in the user's place. A test queues paths and button answers before DoModal, then
 * checks the dialog's results against the requests and message boxes the driver logged. Drive C:
 * is a new temporary folder for each test, so the checks for existing files and folders meet real
 * ones. An empty queue cancels the dialog, which is how a refused name with no second answer ends
 * in IDCANCEL.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "afxdlgs.h"
#include "sim/mfc.h"
#include "sim/ui.h"
#include "support.h"

namespace {

constexpr const wchar_t* kCsvFilter = L"CSV (Comma delimited) (*.csv)|*.csv||";

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/cb_mfc_filedlg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directory(root_ / "data");
    // The capital O matters: tests name this file as old or old.csv and must still find it. The
    // temporary stream closes at the end of the statement, so the file is on disk before a dialog
    // looks.
    std::ofstream(root_ / "data" / "Old.csv") << "x";
    // The reset has to come before the mapping, or it would drop C: again.
    sim::win32::resetDrives();
    sim::win32::mapDrive(L'C', root_.string());
    sim::mfc::reset();
    sim::ui::setDriver(&ui);
    parentWindow = sim::win32::createWindow();
    parent.Attach(parentWindow);
  }
  void TearDown() override {
    // The driver is held by pointer and not owned, so it is taken out while ui still exists.
    sim::ui::setDriver(nullptr);
    sim::mfc::reset();
    sim::win32::resetDrives();
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
  sim::ui::ScriptedDriver ui;
  CWnd parent;
  HWND parentWindow = nullptr;
};

TEST_F(FileDialogs, SaveDialogAsksTheDriverAndCompletesTheName) {
  // The description has 29 characters and the pattern 5; with one NUL between them and two at the
  // end that gives the 37 compared below. The length is passed because a wstring built from the
  // pointer alone would stop at the first NUL.
  CFileDialog dlg(FALSE, L"csv", L"Untitled", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kCsvFilter, &parent);
  // MFC hands the system the filter with NULs for the bars.
  EXPECT_EQ(std::wstring(dlg.m_ofn.lpstrFilter, 37), std::wstring(L"CSV (Comma delimited) (*.csv)\0*.csv\0\0", 37));
  EXPECT_TRUE(dlg.m_ofn.Flags & OFN_OVERWRITEPROMPT);
  ui.pushFile(L"C:\\data\\links");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), L"C:\\data\\links.csv");
  EXPECT_EQ(dlg.GetFileName(), L"links.csv");
  EXPECT_EQ(dlg.GetFileExt(), L"csv");
  EXPECT_EQ(dlg.m_ofn.hwndOwner, parentWindow);
  EXPECT_TRUE(ui.boxes().empty());  // a new file: nothing to confirm

  ASSERT_EQ(ui.fileRequests().size(), 1u);
  const auto& request = ui.fileRequests()[0];
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.title, L"Save As");
  EXPECT_EQ(request.defaultExt, L"csv");
  EXPECT_EQ(request.fileName, L"Untitled");
  EXPECT_EQ(request.filter, L"CSV (Comma delimited) (*.csv)|*.csv");
  EXPECT_EQ(request.initialDir, L"");
  // The mask leaves other flag bits out of the comparison, so the dialog may set more than these
  // two.
  EXPECT_EQ(request.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
}

// Shows how an answer becomes a full path. A default extension is added when the last component
// has none, a leading dot or "*." is dropped from it, and a pattern list gives its first entry:
// Book with "*.xls;*.xlsx" becomes Book.xls, while "*.*" adds nothing.
TEST_F(FileDialogs, ChosenNames) {
  const struct {
    const wchar_t* answer;
    const wchar_t* defaultExt;
    const wchar_t* path;  // NULL: cancelled
    const wchar_t* ext;
  } cases[] = {
      {L"C:\\links", L"csv", L"C:\\links.csv", L"csv"},
      {L"C:\\links.txt", L"csv", L"C:\\links.txt", L"txt"},
      {L"C:\\v1.2\\links", L".csv", L"C:\\v1.2\\links.csv", L"csv"},  // a dot in a folder is no extension
      {L"c:/data/../links", L"csv", L"c:\\links.csv", L"csv"},
      {L"links", L"csv", L"C:\\data\\links.csv", L"csv"},  // in the initial folder
      {L"C:\\Book", L"*.xls;*.xlsx", L"C:\\Book.xls", L"xls"},
      {L"C:\\Book", L"*.*", L"C:\\Book", L""},
      {L"C:\\Book", nullptr, L"C:\\Book", L""},
      {L"C:\\Book.", nullptr, L"C:\\Book.", L""},
      {nullptr, L"csv", nullptr, nullptr},
      {L"C:\\DATA", L"csv", nullptr, nullptr},  // a folder is opened; no name follows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer ? sim::win32::toUtf8(c.answer) : "cancel");
    CFileDialog dlg(FALSE, c.defaultExt, L"Untitled", 0, kCsvFilter);
    dlg.m_ofn.lpstrInitialDir = L"C:\\data";
    // A queued nullopt is the user pressing Cancel, which is different from an empty queue, though
    // both end in IDCANCEL.
    ui.pushFile(c.answer ? std::optional<std::wstring>(c.answer) : std::nullopt);
    ASSERT_EQ(dlg.DoModal(), c.path ? IDOK : IDCANCEL);
    // After a cancel the dialog still reports the name its constructor was given.
    EXPECT_EQ(dlg.GetPathName(), c.path ? c.path : L"Untitled");
    if (c.ext) {
      EXPECT_EQ(dlg.GetFileExt(), c.ext);
    }
  }
  EXPECT_EQ(ui.fileRequests().back().initialDir, L"C:\\data");
  CFileDialog none(TRUE);
  EXPECT_EQ(none.DoModal(), IDCANCEL);  // the driver has no answer left
  sim::ui::setDriver(nullptr);
  EXPECT_EQ(none.DoModal(), IDCANCEL);  // no driver at all
  // DoModal answers IDCANCEL for a failure as well as for a cancel; a zero error code tells that
  // this was a cancel.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogs, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  const struct {
    DWORD flags;
    int answer;  // 0: nothing asked
    INT_PTR result;
  } cases[] = {
      {OFN_OVERWRITEPROMPT, IDYES, IDOK},
      {OFN_OVERWRITEPROMPT, IDNO, IDCANCEL},
      {0, 0, IDOK},
  };
  for (const auto& c : cases) {
    // Assigning a new driver into the same object empties its queues and logs, while the pointer
    // installed in SetUp stays valid.
    ui = sim::ui::ScriptedDriver();
    CFileDialog dlg(FALSE, L"csv", nullptr, c.flags, kCsvFilter, &parent);
    ui.pushFile(L"C:\\DATA\\old");  // found without regard to case
    if (c.answer) ui.pushAnswer(c.answer);
    // After No the dialog asks for another name, finds the queue empty and is cancelled; that is
    // where this IDCANCEL comes from.
    EXPECT_EQ(dlg.DoModal(), c.result);
    ASSERT_EQ(ui.boxes().size(), c.answer ? 1u : 0u);
    if (!c.answer) continue;
    const auto& box = ui.boxes()[0];
    // The box shows the name as typed, with the extension added, and not the Old.csv spelling on
    // disk.
    EXPECT_EQ(box.text, L"old.csv already exists.\nDo you want to replace it?");
    EXPECT_EQ(box.caption, L"Confirm Save As");
    EXPECT_EQ(box.type, MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(box.owner, parentWindow);
  }
}

TEST_F(FileDialogs, ARefusedNameLeavesTheDialogOpenForAnother) {
  const struct {
    const char* what;
    BOOL open;
    DWORD flags;
    const wchar_t* first;
    const wchar_t* box;  // what the first answer brings; NULL: nothing
    const wchar_t* second;
    const wchar_t* path;
  } cases[] = {
      {"a file not to be replaced", FALSE, OFN_OVERWRITEPROMPT, L"C:\\data\\old",
       L"old.csv already exists.\nDo you want to replace it?", L"C:\\data\\links", L"C:\\data\\links.csv"},
      {"a missing file", TRUE, OFN_FILEMUSTEXIST, L"C:\\data\\links",
       L"C:\\data\\links.csv\nFile not found.\nCheck the file name and try again.", L"C:\\data\\old",
       L"C:\\data\\old.csv"},
      // A bare name is in the folder the dialog shows.
      {"a folder, opened", TRUE, OFN_FILEMUSTEXIST, L"C:\\data", nullptr, L"old", L"C:\\data\\old.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui = sim::ui::ScriptedDriver();
    CFileDialog dlg(c.open, L"csv", nullptr, c.flags, kCsvFilter, &parent);
    dlg.m_ofn.lpstrInitialDir = L"C:\\";
    ui.pushFile(c.first);
    // Only the replace question takes an answer from the queue. The "File not found" box has a
    // single OK button, which the driver answers by itself.
    if (c.box && !c.open) ui.pushAnswer(IDNO);
    ui.pushFile(c.second);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), c.path);
    EXPECT_EQ(ui.fileRequests().size(), 2u);
    ASSERT_EQ(ui.boxes().size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(ui.boxes()[0].text, c.box);
    }
  }
}

TEST_F(FileDialogs, OpenDialogRefusesWhatMustExist) {
  CFrameWnd frame;
  const HWND main = sim::win32::createWindow();
  frame.Attach(main);
  // The dialogs below are given no parent, so their message boxes must find this window as owner.
  sim::mfc::setMainWindow(&frame);
  const wchar_t* excelFilter = L"Microsoft Excel Files(*.xls;*.xlsx)|*.xls;*.xlsx|All Files(*.*)|*.*||";
  // OFN_FILEMUSTEXIST checks the folder too, and a missing folder gets its own message.
  // OFN_PATHMUSTEXIST alone accepts missing.xlsx because C:\data exists.
  const struct {
    DWORD flags;
    const wchar_t* answer;
    const wchar_t* message;  // NULL: taken
  } cases[] = {
      {OFN_FILEMUSTEXIST, L"C:\\data\\old.csv", nullptr},
      {OFN_FILEMUSTEXIST, L"C:\\data\\missing.xlsx",
       L"C:\\data\\missing.xlsx\nFile not found.\nCheck the file name and try again."},
      {OFN_FILEMUSTEXIST, L"C:\\none\\x.xlsx", L"C:\\none\\x.xlsx\nPath does not exist.\nCheck the path and try again."},
      {OFN_PATHMUSTEXIST, L"C:\\none\\x.xlsx", L"C:\\none\\x.xlsx\nPath does not exist.\nCheck the path and try again."},
      {OFN_PATHMUSTEXIST, L"C:\\data\\missing.xlsx", nullptr},
      {0, L"Q:\\x.xlsx", nullptr},  // nothing checked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sim::win32::toUtf8(c.answer));
    ui = sim::ui::ScriptedDriver();
    CFileDialog dlg(TRUE, L"*.xls;*.xlsx", nullptr, OFN_HIDEREADONLY | c.flags, excelFilter);
    ui.pushFile(c.answer);
    EXPECT_EQ(dlg.DoModal(), c.message ? IDCANCEL : IDOK);
    ASSERT_EQ(ui.fileRequests().size(), c.message ? 2u : 1u);  // a refused name is asked again
    EXPECT_TRUE(ui.fileRequests()[0].open);
    EXPECT_EQ(ui.fileRequests()[0].title, L"Open");
    EXPECT_EQ(ui.fileRequests()[0].filter,
              L"Microsoft Excel Files(*.xls;*.xlsx)|*.xls;*.xlsx|All Files(*.*)|*.*");
    ASSERT_EQ(ui.boxes().size(), c.message ? 1u : 0u);
    // An accepted name logs no box, so the checks on the first box would read past an empty
    // vector.
    if (!c.message) continue;
    EXPECT_EQ(ui.boxes()[0].text, c.message);
    EXPECT_EQ(ui.boxes()[0].caption, L"Open");
    EXPECT_EQ(ui.boxes()[0].type, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(ui.boxes()[0].owner, main);  // the main window without a parent
  }
}

}  // namespace
