// The .xlsx reader on a file of raw bytes: zip structure, inflation and XML
// all come from the input.
#include "excel/xlsx.h"
#include "fuzz_support.h"
#include "xlsx_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cbfuzz::ScratchFile file("bytes.xlsx");
  file.write(cbfuzz::bytes(data, size));
  excel::ReadResult read = excel::readXlsx(file.path(), cbfuzz::fuzzReadLimits());
  if (!read.workbook) {
    cbfuzz::check(!read.error.empty(), "a refused workbook came without a message");
    return 0;
  }
  cbfuzz::showCells(*read.workbook);
  return 0;
}
