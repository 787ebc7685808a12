// Workbook files and the spreadsheet program's object model: opening a
// workbook of 100,000 cells (1,000 rows x 100 columns of numbers and some
// texts under a few number formats) with readXlsx, and reading a 100 x 100
// block through automation cell by cell as the module does (Cells.Item, then
// Text, with its progress meter). per_cell is a read's time over its cells.
//
// The same file is also opened with Python's openpyxl in the same run (best
// of three loads, timed in Python); BM_ReadXlsx reports its own best load
// over openpyxl's as vs_openpyxl and the run prints it at the end: best
// against best, as both sides share a machine whose load varies. Opening should stay at least
// 40 times faster than openpyxl; a lower ratio is reported, not failed. compare_workbook.py
// sets it against the streaming lower bound too, and measures the memory of each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "ArxUtils/ExcelUtils.h"
#include "excel/workbook.h"
#include "excel/xlsx.h"
#include "sim/excel.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "sim/win32.h"
#include "workbook_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 1000;
constexpr int kColumns = 100;
constexpr int kBlock = 100;  // the block read through the object model, square

fs::path gFolder;
std::string gPath;
std::optional<double> gOpenpyxlSeconds;  // none when openpyxl could not be run
double gOursSeconds = 0;                 // the fastest readXlsx of the run

std::wstring makeWorkbook(const std::string& path) { return benchfixture::makeWorkbook(path, kRows, kColumns); }

// The best of three openpyxl loads of the file, timed in Python.
std::optional<double> openpyxlSeconds(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c \"import sys, time, openpyxl\n"
      "best = None\n"
      "for _ in range(3):\n"
      "    t = time.perf_counter(); openpyxl.load_workbook(sys.argv[1]); t = time.perf_counter() - t\n"
      "    best = t if best is None or t < best else best\n"
      "print(best)\" '" +
      path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  double seconds = 0;
  const bool read = std::fscanf(pipe, "%lf", &seconds) == 1;
  const int status = ::pclose(pipe);
  if (!read || status != 0) return std::nullopt;
  return seconds;
}

void BM_ReadXlsx(benchmark::State& state) {
  double best = 0;
  for (auto _ : state) {
    // Freeing the workbook counts, as it does in Python's loads.
    const auto start = std::chrono::steady_clock::now();
    std::wstring error;
    {
      excel::ReadResult result = excel::readXlsx(gPath);
      if (result.workbook)
        benchmark::DoNotOptimize(result.workbook->sheet(0).cells().size());
      else
        error = result.error.empty() ? L"refused" : result.error;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (best == 0 || seconds < best) best = seconds;
    if (!error.empty()) {
      std::fwprintf(stderr, L"%ls\n", error.c_str());
      state.SkipWithError("the workbook was refused");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
  gOursSeconds = best;
  if (gOpenpyxlSeconds) {
    state.counters["openpyxl_ms"] = *gOpenpyxlSeconds * 1e3;
    state.counters["vs_openpyxl"] = gOursSeconds / *gOpenpyxlSeconds;
  }
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond);

// The program started by automation with the file open, as the module gets
// there; released and ended again on every path.
struct ProgramWithBook {
  sim::ui::ScriptedDriver ui;
  bool ready = false;

  ProgramWithBook() {
    sim::acad::resetHost();
    sim::ui::setDriver(&ui);
    ExcelUtils::ReleaseExcel();
    sim::excel::reset();
    const CString windowsPath = sim::win32::toWindowsPath(gPath).c_str();
    ready = ExcelUtils::CreateExcel() && ExcelUtils::OpenWorkbook(windowsPath, 1) && ExcelUtils::EnsureActiveSheet();
  }
  ~ProgramWithBook() {
    ExcelUtils::ReleaseExcel();
    sim::excel::reset();
    sim::ui::setDriver(nullptr);
    sim::acad::resetHost();
  }
};

void BM_ReadRangeCellByCell(benchmark::State& state) {
  ProgramWithBook program;
  if (!program.ready) {
    state.SkipWithError("the program did not open the workbook");
    return;
  }
  const CString address = (L"$A$1:$CV$" + std::to_wstring(kBlock)).c_str();  // column CV is the 100th
  for (auto _ : state) {
    CStringTable table;
    if (!ExcelUtils::ReadRange(table, address) || table.GetSize() != kBlock || table[0].GetSize() != kBlock) {
      state.SkipWithError("the block was not read whole");
      return;
    }
    benchmark::DoNotOptimize(table[kBlock - 1][kBlock - 1].GetLength());
  }
  state.SetItemsProcessed(state.iterations() * kBlock * kBlock);
  state.counters["per_cell"] =
      benchmark::Counter(kBlock * kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadRangeCellByCell)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gFolder = fs::temp_directory_path() / ("cb-workbook-bench-" + std::to_string(::getpid()));
  fs::create_directories(gFolder);
  gPath = (gFolder / "Cells.xlsx").string();
  const std::wstring error = makeWorkbook(gPath);
  if (!error.empty()) {
    std::fwprintf(stderr, L"cannot write the workbook: %ls\n", error.c_str());
    fs::remove_all(gFolder);
    return 1;
  }
  gOpenpyxlSeconds = openpyxlSeconds(gPath);
  if (!gOpenpyxlSeconds) std::fprintf(stderr, "openpyxl could not load the workbook; no comparison\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gOpenpyxlSeconds && gOursSeconds > 0)
    std::printf("readXlsx %.2f ms (best load), openpyxl %.2f ms (best of 3): ours/openpyxl %.4f (%.1f times faster; aim 40)\n",
                gOursSeconds * 1e3, *gOpenpyxlSeconds * 1e3, gOursSeconds / *gOpenpyxlSeconds,
                *gOpenpyxlSeconds / gOursSeconds);
  fs::remove_all(gFolder);
  return 0;
}
