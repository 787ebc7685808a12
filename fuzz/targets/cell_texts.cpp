// The module's cell texts: cell names, table-cell references and workbook
// cell expressions as links store them. The reference matcher is checked
// against the regular expression it replaced, on texts short enough for it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "fuzz_support.h"
#include "links/CellExpressions.h"
#include "links/LinkedParameterXlsInfo.h"
#include "sim/host.h"

namespace {

namespace fs = std::filesystem;

// The drawing C:\plans\site.dwg with the workbook Sizes.xlsx beside it, so a
// relative workbook path can be found as well as missed.
struct Drawing {
  fs::path root;
  Drawing() {
    root = fs::temp_directory_path() / ("cb-fuzz-cells-" + std::to_string(::getpid()));
    fs::create_directories(root / "plans");
    std::ofstream(root / "plans" / "Sizes.xlsx") << "x";
    sim::win32::mapDrive(L'C', root.string());
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
  }
  ~Drawing() {
    sim::acad::destroyAllDocuments();
    sim::win32::unmapDrive(L'C');
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// The regular expression's matcher recurses once per character.
constexpr size_t kRegexLimit = 256;

void compareWithRegex(const std::wstring& text, bool matched, const CString& handle, const CString& cell) {
  static const std::wregex pattern(L"Table\\(([a-zA-Z0-9]+)\\)\\.([a-zA-Z0-9$]+)", std::regex::ECMAScript);
  std::wsmatch m;
  const bool expected = std::regex_search(text, m, pattern);
  cbfuzz::check(matched == expected, "the matcher and the regular expression disagree on whether there is a match");
  if (!matched) return;
  cbfuzz::check(m[1].str() == handle.GetString(), "the matcher found another handle than the regular expression");
  cbfuzz::check(m[2].str() == cell.GetString(), "the matcher found another cell name than the regular expression");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drawing drawing;
  const std::wstring text = cbfuzz::text(data, size);
  const CString cstring(text.c_str(), static_cast<int>(text.size()));

  int row = 0, column = 0;
  if (parseCellName(cstring, row, column) && row >= 1 && column <= 702) {
    const CString name = makeCellName(row, column);
    int row2 = 0, column2 = 0;
    cbfuzz::check(parseCellName(name, row2, column2) && row2 == row && column2 == column,
                  "a cell name made from a parsed one reads back otherwise");
  }

  CString handle, cell;
  const bool matched = matchTableCellReference(cstring, handle, cell);
  if (text.size() <= kRegexLimit) compareWithRegex(text, matched, handle, cell);
  if (matched) {
    CString handle2, cell2;
    cbfuzz::check(matchTableCellReference(makeTableCellReference(handle, cell), handle2, cell2) && handle2 == handle &&
                      cell2 == cell,
                  "a reference made from a matched one matches otherwise");
  }

  CLinkedParameterXlsInfo info;
  info.parseWorkbookCellExpression(cstring);
  sim::acad::clearCommandLineText();
  return 0;
}
