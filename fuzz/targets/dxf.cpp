// The DXF reader: a drawing that was read is written and read again, which
// must succeed and give the drawing the first read gave (written alike).
#include <string>

#include "dbdatabase.h"
#include "dxf/drawing.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dxf::ReadResult read = dxf::readDrawingText(std::string(cbfuzz::bytes(data, size)));
  if (!read.database) {
    cbfuzz::check(!read.error.empty(), "a refused drawing came without a message");
    return 0;
  }
  const std::string written = dxf::writeDrawingText(*read.database);
  dxf::ReadResult again = dxf::readDrawingText(written);
  cbfuzz::check(again.database != nullptr, "a written drawing cannot be read again: " + sim::win32::toUtf8(again.error));
  cbfuzz::check(dxf::writeDrawingText(*again.database) == written, "a written drawing reads back as another drawing");
  return 0;
}
