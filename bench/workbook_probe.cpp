// The programs the workbook comparison (compare_workbook.py) runs, one task a
// process so that each one's peak memory is its own:
//
//   workbook_probe make PATH ROWS COLUMNS   writes the benchmark's workbook at that size
//   workbook_probe open PATH RUNS           opens it with readXlsx RUNS times (freeing
//                                           the workbook counts), prints the best seconds
//   workbook_probe reference PATH RUNS      the lean lower bound of opening it: inflates
//                                           the sheet part and makes one streaming pass over
//                                           it, parsing the numbers; prints the best seconds
#include <libdeflate.h>
#include <zip.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "excel/xlsx.h"
#include "sim/win32.h"
#include "workbook_fixture.h"

namespace {

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The reference: the sheet part inflated in one call, then every tag passed
// over and the text of each <v> parsed as a number. No checks, no cells.
double referencePass(const char* path, double& sum) {
  int code = 0;
  zip_t* archive = zip_open(path, ZIP_RDONLY, &code);
  if (!archive) return -1;
  const zip_int64_t index = zip_name_locate(archive, "xl/worksheets/sheet1.xml", 0);
  zip_stat_t st;
  if (index < 0 || zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) return -1;
  std::string packed(st.comp_size, '\0');
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED);
  zip_fread(file, packed.data(), packed.size());
  zip_fclose(file);
  zip_discard(archive);
  std::string xml(st.size, '\0');
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  size_t written = 0;
  libdeflate_deflate_decompress(inflater, packed.data(), packed.size(), xml.data(), xml.size(), &written);
  libdeflate_free_decompressor(inflater);
  const char* p = xml.data();
  const char* end = p + written;
  while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
    ++p;
    if (p[0] == 'v' && p[1] == '>') {
      double value = 0;
      const auto r = std::from_chars(p + 2, end, value);
      sum += value;
      p = r.ptr;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: workbook_probe make|open|reference PATH [N...]\n");
    return 2;
  }
  const std::string task = argv[1];
  const char* path = argv[2];
  if (task == "make" && argc == 5) {
    const std::wstring error = benchfixture::makeWorkbook(path, std::atoi(argv[3]), std::atoi(argv[4]));
    if (!error.empty()) std::fprintf(stderr, "%s\n", sim::win32::toUtf8(error).c_str());
    return error.empty() ? 0 : 1;
  }
  const int runs = argc > 3 ? std::atoi(argv[3]) : 1;
  double best = -1;
  double sum = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (task == "open") {
      excel::ReadResult result = excel::readXlsx(path);
      if (!result.workbook) {
        std::fprintf(stderr, "%s\n", sim::win32::toUtf8(result.error).c_str());
        return 1;
      }
      sum += static_cast<double>(result.workbook->sheet(0).cells().size());
    } else if (task == "reference") {
      if (referencePass(path, sum) != 0) return 1;
    } else {
      return 2;
    }
    const double t = seconds(start);
    if (best < 0 || t < best) best = t;
  }
  std::printf("%.6f %.0f\n", best, sum);
  return 0;
}
