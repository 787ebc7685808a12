// The .xlsx reader on well-formed packages whose parts come from the input,
// so the fuzzer works on the XML rather than the zip structure. A workbook
// that was read is written with the writer and read again: that must give
// the same workbook.
//
// Input: parts, each a line "@@ NAME" followed by the part's bytes up to the
// line break before the next "@@ " line; bytes before the first are ignored.
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "excel/xlsx.h"
#include "fuzz_support.h"
#include "xlsx_common.h"

namespace {

using Parts = std::vector<std::pair<std::string, std::string_view>>;

// Names are copied because libzip needs them null-terminated, while the bytes stay views into the
// input, which must outlive the result. For example "x", "@@ a", "hi", "@@ b" on four lines gives
// a with "hi" and b with no bytes; the "x" is dropped.
Parts splitParts(std::string_view input) {
  Parts parts;
  // rfind with position 0 tests only the start of the input, where a marker has no line break
  // before it. A marker found further on is reported at its line break, which the step below
  // skips.
  size_t at = input.rfind("@@ ", 0) == 0 ? 0 : input.find("\n@@ ");
  if (at == std::string_view::npos) return parts;
  if (input[at] == '\n') ++at;
  while (at != std::string_view::npos) {
    const size_t nameStart = at + 3;
    const size_t nameEnd = input.find('\n', nameStart);
    // A name that runs to the end of the input is a last part without bytes.
    if (nameEnd == std::string_view::npos) {
      parts.emplace_back(std::string(input.substr(nameStart)), std::string_view());
      break;
    }
    const size_t next = input.find("\n@@ ", nameEnd);
    const size_t end = next == std::string_view::npos ? input.size() : next;
    parts.emplace_back(std::string(input.substr(nameStart, nameEnd - nameStart)),
                       input.substr(nameEnd + 1, end - nameEnd - 1));
    at = next == std::string_view::npos ? next : next + 1;
  }
  return parts;
}

// A deflated zip of the parts; false when libzip refuses a name (two alike).
bool writePackage(const std::string& path, const Parts& parts) {
  int code = 0;
  // The path is the same for every input, so ZIP_TRUNCATE drops the entries of the previous
  // package.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) cbfuzz::fail("libzip cannot create the package: " + std::to_string(code));
  for (const auto& [name, bytes] : parts) {
    // The final 0 leaves the buffer with the caller. libzip takes no copy and reads the bytes in
    // zip_close, so the views must stay valid until then.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // A source belongs to the archive only once zip_file_add succeeds; after a failure it has to
      // be freed here.
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(archive);
    return false;
  }
  return true;
}

// The tolerance is relative: widths near 10 may differ by about 1e-8. The equality test comes
// first for equal infinities, whose difference is NaN.
bool sameWidth(double a, double b) {
  return a == b || std::fabs(a - b) <= 1e-9 * std::fmax(std::fabs(a), std::fabs(b));
}

// A value for a message: kind and text, control characters as \xNN.
std::string shown(const excel::CellValue& v) {
  std::string text;
  for (char c : sim::win32::toUtf8(v.text)) {
    char hex[8];
    // char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative, pass for
    // control characters and be escaped.
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
    text += static_cast<unsigned char>(c) < 0x20 ? std::string(hex) : std::string(1, c);
  }
  return "kind " + std::to_string(static_cast<int>(v.kind)) + " number " + std::to_string(v.number) + " boolean " +
         std::to_string(v.boolean) + " text \"" + text + "\"";
}

// Two NaN numbers count as the same, though == says otherwise. Numbers are compared exactly,
// without the tolerance widths get.
bool sameValue(const excel::CellValue& a, const excel::CellValue& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == excel::CellValue::Kind::kNumber)
    return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
  return a == b;
}

void compareSheets(const excel::Sheet& a, const excel::Sheet& b) {
  const std::string sheet = "sheet '" + sim::win32::toUtf8(a.name()) + "': ";
  cbfuzz::check(a.name() == b.name(), sheet + "its name changed");
  cbfuzz::check(a.state() == b.state(), sheet + "its state changed");
  cbfuzz::check(a.isProtected() == b.isProtected(), sheet + "its protection changed");
  cbfuzz::check(sameWidth(a.defaultColumnWidth(), b.defaultColumnWidth()), sheet + "its default column width changed");
  // The counts are compared before the loop because it indexes b's spans with a's positions.
  cbfuzz::check(a.columnSpans().size() == b.columnSpans().size(), sheet + "its column widths changed");
  for (size_t i = 0; i < a.columnSpans().size(); ++i) {
    const excel::ColumnSpan &x = a.columnSpans()[i], &y = b.columnSpans()[i];
    cbfuzz::check(
        x.first == y.first && x.last == y.last && sameWidth(x.width, y.width),
        sheet + "the width of columns " + std::to_string(x.first) + "-" + std::to_string(x.last) + " changed");
  }
  // Both sheets are walked in step below, so equal counts keep the second iterator from running
  // past its end.
  cbfuzz::check(a.cells().size() == b.cells().size(), sheet + "its number of cells changed");
  auto other = b.cells().begin();
  for (const excel::PlacedCell& cell : a.cells()) {
    const excel::PlacedCell again = *other;
    ++other;
    const std::string where =
        sheet + "cell R" + std::to_string(cell.at.row) + "C" + std::to_string(cell.at.column) + ": ";
    cbfuzz::check(cell.at == again.at, where + "it moved");
    cbfuzz::check(sameValue(cell.cell.value, again.cell.value),
                  where + "its value changed from " + shown(cell.cell.value) + " to " + shown(again.cell.value));
    cbfuzz::check(cell.cell.formula == again.cell.formula, where + "its formula changed");
    cbfuzz::check(cell.cell.numberFormat == again.cell.numberFormat, where + "its number format changed");
  }
}

// Sheets are paired by position, so two that trade places show up as a changed name.
void compareWorkbooks(const excel::Workbook& a, const excel::Workbook& b) {
  cbfuzz::check(a.date1904() == b.date1904(), "the date system changed");
  cbfuzz::check(a.sheetCount() == b.sheetCount(), "the number of sheets changed");
  for (size_t i = 0; i < a.sheetCount(); ++i) compareSheets(a.sheet(i), b.sheet(i));
  cbfuzz::check(a.names() == b.names(), "the defined names changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made on the first call and kept for later ones; each input overwrites the files of the one
  // before.
  static const cbfuzz::ScratchFile package("parts.xlsx"), written("written.xlsx");
  const Parts parts = splitParts(cbfuzz::bytes(data, size));
  if (!writePackage(package.path(), parts)) return 0;
  excel::ReadResult read = excel::readXlsx(package.path(), cbfuzz::fuzzReadLimits());
  if (!read.workbook) {
    cbfuzz::check(!read.error.empty(), "a refused workbook came without a message");
    return 0;
  }
  cbfuzz::showCells(*read.workbook);

  // The writer may refuse a workbook it cannot write (no visible sheet ...), saying why.
  if (!excel::writeXlsx(*read.workbook, written.path()).empty()) return 0;
  // Read without the fuzzing limits: the written file can be larger than the one read, and a
  // refusal for size would look like a failed round trip.
  excel::ReadResult again = excel::readXlsx(written.path());
  cbfuzz::check(again.workbook != nullptr,
                "a written workbook cannot be read again: " + sim::win32::toUtf8(again.error));
  compareWorkbooks(*read.workbook, *again.workbook);
  return 0;
}
