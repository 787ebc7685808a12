// The DXF reader: a drawing that was read is written and read again, which
// must succeed and give the drawing the first read gave (written alike).
#include <string>

#include "dbdatabase.h"
#include "dxf/drawing.h"
#include "fuzz_support.h"
#include "rxobject.h"

namespace {

// Where two written drawings part: the first line that differs, in both.
std::string firstDifference(const std::string& a, const std::string& b) {
  size_t at = 0, line = 1;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  const auto lineOf = [&](const std::string& s) {
    const size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    return s.substr(from, s.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ": \"" + lineOf(a) + "\" was written \"" + lineOf(b) + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dxf::ReadResult read = dxf::readDrawingText(std::string(cbfuzz::bytes(data, size)));
  if (!read.database) {
    cbfuzz::check(!read.error.empty(), "a refused drawing came without a message");
    return 0;
  }
  const std::string written = dxf::writeDrawingText(*read.database);
  dxf::ReadResult again = dxf::readDrawingText(written);
  cbfuzz::check(again.database != nullptr,
                "a written drawing cannot be read again: " + sim::win32::toUtf8(again.error));
  const std::string rewritten = dxf::writeDrawingText(*again.database);
  cbfuzz::check(rewritten == written,
                "a written drawing reads back as another drawing: " + firstDifference(written, rewritten));
  return 0;
}
