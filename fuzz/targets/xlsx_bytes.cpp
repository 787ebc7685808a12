// The .xlsx reader on a file of raw bytes: zip structure, inflation and XML
// all come from the input.
#include <zip.h>

#include "excel/xlsx.h"
#include "fuzz_support.h"
#include "xlsx_common.h"

namespace {

// Handed on (crashes/xlsx_bytes/unfixed/declared-compressed-size): the reader
// allocates the compressed size an entry declares before it reads the entry,
// so a directory that declares more than the file holds asks for up to 2 GB.
bool declaresMoreThanTheFileHolds(const std::string& path, size_t size) {
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
  if (!archive) return false;
  bool more = false;
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < entries && !more; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE))
      more = st.comp_size > size;
  }
  zip_discard(archive);
  return more;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cbfuzz::ScratchFile file("bytes.xlsx");
  file.write(cbfuzz::bytes(data, size));
  if (cbfuzz::skipKnownFaults() && declaresMoreThanTheFileHolds(file.path(), size)) return 0;
  excel::ReadResult read = excel::readXlsx(file.path(), cbfuzz::fuzzReadLimits());
  if (!read.workbook) {
    cbfuzz::check(!read.error.empty(), "a refused workbook came without a message");
    return 0;
  }
  cbfuzz::showCells(*read.workbook);
  return 0;
}
