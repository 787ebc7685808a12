// The whole update of a drawing whose parameters are linked to workbook cells,
// as CellBrg_UpdateLinkedParameters runs it: loading the links, starting an
// instance of the spreadsheet program, opening each workbook read-only,
// reading each linked cell (Range, then Text), quitting, and giving every
// parameter its cell's text as a new expression. n parameters are linked to
// the 200 cells of column A of n / 200 generated .xlsx workbooks (10,000 links
// into 50 workbooks at the largest). Every parameter is set back to "0"
// between runs (not timed), so each run changes every one.
//
// links_per_second is the rate of the whole update; open_share the part of a
// run that opening its workbooks takes (opening them alone in an instance of
// their own, best of three, over the run's mean time). The aim: the 10,000
// links under 0.5 s on 2 cores (taskset -c 0,1), and the time per link flat
// from 1,000 to 10,000 links (Complexity: O(N)).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ArxUtils/ArxUtils.h"
#include "ArxUtils/ExcelUtils.h"
#include "excel/workbook.h"
#include "excel/xlsx.h"
#include "links/LinkStorage.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/excel.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "sim/win32.h"
#include "workflows/UpdateSequence.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCellsPerBook = 200;
constexpr int kMostLinks = 10000;

fs::path gFolder;  // mapped as C:, holding the workbooks

std::wstring bookPath(int book) { return L"C:\\book" + std::to_wstring(book) + L".xlsx"; }

// Workbook b: Sheet1 with the numbers b * 1000 + r in A1:A200.
void makeWorkbooks() {
  char pattern[] = "/tmp/cb-wbupdate-bench-XXXXXX";
  gFolder = mkdtemp(pattern);
  sim::win32::mapDrive(L'C', gFolder.string());
  for (int b = 0; b < kMostLinks / kCellsPerBook; ++b) {
    excel::Workbook book;
    excel::Sheet* sheet = book.addSheet(L"Sheet1");
    for (int r = 1; r <= kCellsPerBook; ++r) {
      excel::Cell cell;
      cell.value = excel::CellValue::ofNumber(b * 1000 + r);
      sheet->setCell(r, 1, cell);
    }
    const std::wstring failure = excel::writeXlsx(book, *sim::win32::toHostPath(bookPath(b)));
    if (!failure.empty()) std::abort();
  }
}

// A current drawing with n parameters, parameter i linked to cell A(i % 200 + 1)
// of workbook i / 200.
std::vector<AcDbObjectId> makeDrawing(int n) {
  sim::acad::resetHost();
  sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\bench.dwg");
  AcDbObjectId networkId;
  getCurrentSpaceNetwork(networkId);
  std::vector<AcDbObjectId> parameters;
  for (int i = 0; i < n; ++i) {
    AcDbObjectId id;
    createVariable(networkId, (L"p" + std::to_wstring(i)).c_str(), L"0", id);
    const std::wstring link = bookPath(i / kCellsPerBook) + L"*Sheet1*$A$" + std::to_wstring(i % kCellsPerBook + 1);
    appendXDataText(id, kParameterLinkApp, link.c_str());
    parameters.push_back(id);
  }
  return parameters;
}

void resetExpressions(const std::vector<AcDbObjectId>& parameters) {
  for (AcDbObjectId id : parameters) {
    AcString message;
    setVariableExpression(id, L"0", AcString(), message);
  }
}

// Opening the workbooks of n links read-only in an instance of their own, as
// the update does: the best of three, in seconds.
double openSeconds(int n) {
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    ExcelUtils::CreateExcel();
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < n / kCellsPerBook; ++b) ExcelUtils::OpenWorkbook(bookPath(b).c_str(), 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ExcelUtils::QuitExcel();
    ExcelUtils::ReleaseExcel();
    if (best == 0 || seconds < best) best = seconds;
  }
  return best;
}

void BM_UpdateFromWorkbooks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  sim::ui::ScriptedDriver ui;
  sim::ui::setDriver(&ui);
  const std::vector<AcDbObjectId> parameters = makeDrawing(n);
  resbuf fileDia{nullptr, RTSHORT, {}};
  fileDia.resval.rint = 0;  // the notice on the command line, not a box
  acedSetVar(L"FILEDIA", &fileDia);
  const double opening = openSeconds(n);

  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    resetExpressions(parameters);
    sim::acad::clearCommandLineText();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    RunUpdateSequence();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Every link printed its success: the run did the whole work.
  const std::wstring printed = sim::acad::commandLineText();
  size_t successes = 0;
  for (size_t at = printed.find(L"successfully."); at != std::wstring::npos; at = printed.find(L"successfully.", at + 1))
    ++successes;
  if (successes != static_cast<size_t>(n)) state.SkipWithError("not every link was updated");

  state.SetItemsProcessed(state.iterations() * n);
  const double perRun = total / static_cast<double>(state.iterations());  // wall time
  state.counters["links_per_second"] = n / perRun;
  state.counters["open_share"] = opening / perRun;
  state.SetComplexityN(n);
  sim::ui::setDriver(nullptr);
  sim::acad::resetHost();
}
BENCHMARK(BM_UpdateFromWorkbooks)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  makeWorkbooks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sim::excel::reset();
  sim::win32::unmapDrive(L'C');
  fs::remove_all(gFolder);
  return 0;
}
