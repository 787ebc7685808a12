// Link list files: the Manager's links exported to a CSV file and imported
// from one, and the lines an import passes over.
#include "ui_fixture.h"

#include "ui/LinkListFiles.h"

namespace {

using namespace uitest;

// boxes() gives each message box as its caption in square brackets followed by its text; the
// expected texts here are in that form.
const std::vector<std::wstring> kExported{L"[Norvale Cellbridge] Successfully export the links."};
const std::vector<std::wstring> kImported{L"[Norvale Cellbridge] Successfully import the links."};

// csv is the path as the program sees it, and csvHost is the place on the test machine's disk
// where that file really lies.
struct LinkFiles : ManagerTest {
  std::wstring csv = L"C:\\plans\\links.csv";
  fs::path csvHost() { return host(csv); }
};

TEST_F(LinkFiles, LinesSplitAtTheirFirstCommaAndAreTrimmed) {
  // A line is taken only if something is left on both sides of its first comma after trimming.
  // Later commas belong to the expression: a,b,c gives the key a and the expression b,c, which
  // lets a workbook path contain commas.
  struct Case {
    std::wstring line;
    bool taken;
    std::wstring key = L"", expression = L"";
  } cases[] = {
      {L"d1,Table(2A).$B$2", true, L"d1", L"Table(2A).$B$2"},
      {L"  d1 \t,  Table(2A).$B$2 ", true, L"d1", L"Table(2A).$B$2"},
      {L"d1,C:\\a,b\\x.xlsx*Sheet1*$A$1", true, L"d1", L"C:\\a,b\\x.xlsx*Sheet1*$A$1"},
      {L"a,b,c", true, L"a", L"b,c"},
      {L"", false},
      {L"no comma", false},
      {L",x", false},
      {L",,,", false},
      {L"d1,", false},
      {L"d1,  ", false},
      {L"  ,x", false},
  };
  for (const Case& c : cases) {
    // The question marks make sure that an accepted line has really set both texts. For a refused
    // line only the return value is checked.
    CString key = L"?", expression = L"?";
    EXPECT_EQ(ParseLinkLine(c.line.c_str(), key, expression), c.taken ? TRUE : FALSE) << utf8(c.line);
    if (c.taken) {
      EXPECT_EQ(text(key), c.key) << utf8(c.line);
      EXPECT_EQ(text(expression), c.expression) << utf8(c.line);
    }
  }
  // The formatted line ends in a bare line feed, while the exported file in the next test holds a
  // carriage return as well.
  EXPECT_EQ(text(FormatLinkLine(L"2B7.Width", L"x*y*$A$1")), L"2B7.Width,x*y*$A$1\n");
}

TEST_F(LinkFiles, ExportWritesTheRowsInListOrderAndImportingThemAgainChangesNothing) {
  // b is made before a, so the file's order shows that the rows are written as the list sorts them
  // and not as they were created.
  const AcDbObjectId b = parameter(L"b", L"C:\\plans,old\\book.xlsx*Sheet1*$A$1");  // a comma in the path
  const AcDbObjectId a = parameter(L"a", L"Table(2A).$B$2");
  ui.pushFile(csv);
  runManager({L"click 106"});
  EXPECT_EQ(fileBytes(csvHost()), "a,Table(2A).$B$2\r\nb,C:\\plans,old\\book.xlsx*Sheet1*$A$1\r\n");
  EXPECT_EQ(boxes(), kExported);
  EXPECT_EQ(ui.boxes()[0].type, MB_OK | MB_ICONINFORMATION);
  ASSERT_EQ(ui.fileRequests().size(), 1u);
  const sim::ui::FileDialogRequest& save = ui.fileRequests()[0];
  EXPECT_FALSE(save.open);
  EXPECT_EQ(save.defaultExt, L"csv");
  EXPECT_EQ(save.fileName, L"Untitled");
  EXPECT_EQ(save.filter, L"CSV (Comma delimited) (*.csv)|*.csv");
  // Only these two flags are compared, so others the dialog may set do not matter.
  EXPECT_EQ(save.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));

  // Read back into the same drawing: every pair is listed already.
  ui = Driver();
  ui.pushFile(csv);
  ManagerView view;
  runManager({L"click 107"}, &view);
  EXPECT_EQ(boxes(), kImported) << "no question, nothing stored";
  EXPECT_EQ(view.rows, (Rows{{L"a", L"Table(2A).$B$2"}, {L"b", L"C:\\plans,old\\book.xlsx*Sheet1*$A$1"}}));
  // One text for each parameter shows that the import added no second link beside the first.
  EXPECT_EQ(linkTexts(a), std::vector<std::wstring>{L"Table(2A).$B$2"});
  EXPECT_EQ(linkTexts(b), std::vector<std::wstring>{L"C:\\plans,old\\book.xlsx*Sheet1*$A$1"});
  const sim::ui::FileDialogRequest& open = ui.fileRequests()[0];
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.defaultExt, L"csv");
  EXPECT_TRUE(open.fileName.empty());
  EXPECT_EQ(open.filter, L"CSV (Comma delimited) (*.csv)|*.csv");
}

TEST_F(LinkFiles, AnEmptyListExportsAnEmptyFileAndSaysSo) {
  // The old content has to vanish entirely: an export of no rows must still empty the file it
  // replaces.
  writeFile(csvHost(), "older content");
  ui.pushFile(csv);
  ui.pushAnswer(IDYES);  // replace it
  runManager({L"click 106"});
  EXPECT_EQ(fileBytes(csvHost()), "");
  EXPECT_EQ(boxes(), (std::vector<std::wstring>{
                         L"[Confirm Save As] links.csv already exists.\nDo you want to replace it?", kExported[0]}));
}

TEST_F(LinkFiles, ImportStoresEachNewPairAndPassesOverTheLinesItCannotTake) {
  const AcDbObjectId d1 = parameter(L"d1");
  const AcDbObjectId d2 = parameter(L"d2");
  // Nine lines, of which three are taken. The file starts with a byte order mark, mixes both kinds
  // of line ending and has none after its last line. d2 comes first without an expression, which
  // is passed over, and again later with one that counts.
  writeFile(csvHost(),
            "\xEF\xBB\xBF"
            "d1 , Table(2A).$B$2 \r\n"
            "\r\n"
            ",,,\n"
            ",Table(2A).$B$3\n"
            "no comma at all\n"
            "d2,\n"
            "  ,Table(2A).$B$4\n"
            "d2,C:\\a,b\\x.xlsx*Sheet1*$A$1\n"
            "ghost,Table(2A).$B$5");
  ui.pushFile(csv);
  ManagerView view;
  runManager({L"click 107"}, &view);
  EXPECT_EQ(view.rows,
            (Rows{{L"d1", L"Table(2A).$B$2"}, {L"d2", L"C:\\a,b\\x.xlsx*Sheet1*$A$1"}, {L"ghost", L"Table(2A).$B$5"}}));
  // Neither the byte order mark nor the blanks around the comma may become part of the key, or d1
  // would not be found in the drawing.
  EXPECT_EQ(linkTexts(d1), std::vector<std::wstring>{L"Table(2A).$B$2"});
  EXPECT_EQ(linkTexts(d2), std::vector<std::wstring>{L"C:\\a,b\\x.xlsx*Sheet1*$A$1"});
  // A key naming nothing of the drawing keeps its row; storing it says why it cannot be.
  EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"[Cellbridge] eNullObjectId", kImported[0]}));
  EXPECT_EQ(view.parameters, (std::vector<std::wstring>{L"d1", L"d2"})) << "the drop-down list is not changed";
}

TEST_F(LinkFiles, FilesThatAreNoLinkListImportWithoutHarm) {
  const AcDbObjectId d1 = parameter(L"d1");
  parameter(L"d2");
  struct Case {
    const char* what;
    // The binary sample begins with a zero byte, so its length is passed explicitly; built from
    // the literal alone, the string would be empty.
    std::string bytes;
    Rows rows;  // when they are known
  } cases[] = {
      {"only commas", ",\n,,\n,,,,,\n", Rows{}},
      {"a 1 MB line", "d2," + std::string(1 << 20, 'x') + "\n", Rows{{L"d2", std::wstring(1 << 20, L'x')}}},
      {"binary", std::string("\x00\x01\x02,\xff\xfe\x00\n\x89PNG\r\n\x1a\n\x00,\x00", 18), {}},
  };
  // The cases share one drawing, so a link stored by one is still there for the next. The commas
  // must therefore come before the long line, which links d2 to an expression of 1,048,576
  // characters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = Driver();
    writeFile(csvHost(), c.bytes);
    ui.pushFile(csv);
    ManagerView view;
    runManager({L"click 107"}, &view);
    ASSERT_FALSE(ui.boxes().empty());
    EXPECT_EQ(boxes().back(), kImported[0]);
    // What the binary bytes turn into is left open, as are any boxes before the last. That case
    // only has to reach the end of the import.
    if (std::string(c.what) != "binary") {
      EXPECT_EQ(view.rows, c.rows);
      EXPECT_EQ(boxes(), kImported);
    }
  }
  EXPECT_TRUE(linkTexts(d1).empty());
}

TEST_F(LinkFiles, AFileThatCannotBeOpenedOrCreatedShowsTheFileErrorAndChangesNothing) {
  const AcDbObjectId d1 = parameter(L"d1", L"Table(2A).$B$2");
  // A folder whose name ends in .csv exists but cannot be opened as a file, which gives the access
  // error for reading and for writing.
  fs::create_directories(root.path / "plans" / "folder.csv");
  struct Case {
    const char* what;
    std::wstring answer;  // the default extension makes it folder.csv
    const wchar_t* line;
    std::vector<std::wstring> boxes;
  } cases[] = {
      {"import of a missing file", L"C:\\plans\\missing.csv", L"click 107", {L"C:\\plans\\missing.csv was not found."}},
      {"import of a folder", L"C:\\plans\\folder", L"click 107", {L"Access to C:\\plans\\folder.csv was denied."}},
      {"export onto a folder",
       L"C:\\plans\\folder",
       L"click 106",
       {L"folder.csv already exists.\nDo you want to replace it?", L"Access to C:\\plans\\folder.csv was denied."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = Driver();
    ui.pushFile(c.answer);
    // Two expected boxes mean that the replace question comes before the error, and that question
    // needs an answer.
    if (c.boxes.size() == 2) ui.pushAnswer(IDYES);
    ManagerView view;
    runManager({c.line}, &view);
    // Only the texts are collected here, because the question and the error have different
    // captions; the caption of the last box is checked separately.
    std::vector<std::wstring> shown;
    for (const auto& box : ui.boxes()) shown.push_back(box.text);
    EXPECT_EQ(shown, c.boxes);
    EXPECT_EQ(ui.boxes().back().caption, AfxGetAppName()) << "the framework's own box";
    EXPECT_EQ(view.rows, (Rows{{L"d1", L"Table(2A).$B$2"}}));
  }
  EXPECT_EQ(linkTexts(d1), std::vector<std::wstring>{L"Table(2A).$B$2"});

  // Into a folder that does not exist: no file, no success.
  ui = Driver();
  ui.pushFile(L"C:\\plans\\none\\links.csv");
  runManager({L"click 106"});
  ASSERT_EQ(ui.boxes().size(), 1u);
  // The wording of the message is left open, but it has to name the file. The missing folder must
  // not be created on the way either.
  EXPECT_NE(ui.boxes()[0].text.find(L"C:\\plans\\none\\links.csv"), std::wstring::npos) << utf8(ui.boxes()[0].text);
  EXPECT_FALSE(fs::exists(root.path / "plans" / "none"));
}

TEST_F(LinkFiles, AFailedWriteIsReportedAndNoSuccessIsClaimed) {
  parameter(L"d1", L"Table(2A).$B$2");
  // On Linux this device can be opened but fails each write for lack of space, so the export gets
  // past opening and breaks while writing. Since the link makes the file exist, the replace
  // question comes first.
  fs::create_symlink("/dev/full", csvHost());  // a disk that is full
  ui.pushFile(csv);
  ui.pushAnswer(IDYES);
  runManager({L"click 106"});
  EXPECT_EQ(boxes(), (std::vector<std::wstring>{
                         L"[Confirm Save As] links.csv already exists.\nDo you want to replace it?",
                         L"[" + std::wstring(AfxGetAppName()) + L"] Disk full while accessing C:\\plans\\links.csv."}));
}

TEST_F(LinkFiles, ACancelledFileDialogDoesNothing) {
  parameter(L"d1", L"Table(2A).$B$2");
  // An empty answer stands for a cancelled file dialog; one is queued for the export and one for
  // the import.
  ui.pushFile(std::nullopt);
  ui.pushFile(std::nullopt);
  runManager({L"click 106", L"click 107"});
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(fs::exists(csvHost()));
}

}  // namespace
