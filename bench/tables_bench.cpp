// Parameters following the tables they are linked to: the full update when
// every linked cell holds a new text (every parameter takes a new
// expression) and when none does (only reading), and the processing of the
// changed tables after one table, or every table, was edited. Each parameter
// is linked to one cell of column B of a table of 100 rows. per_link is a
// run's time over the parameters of the space.
//
// The cost per link should stay flat as the drawing grows, in every case:
// the links are read once per run of the changed tables, so a command that
// changes every table costs time linear in the drawing, not in tables x links.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ArxUtils/ArxUtils.h"
#include "links/LinkStorage.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/host.h"
#include "workflows/TableUpdate.h"
#include "workflows/UpdateState.h"

namespace {

constexpr int kRowsPerTable = 100;

std::wstring hex(AcDbObjectId id) {
  ACHAR text[20];
  id.handle().getIntoAsciiBuffer(text, 20);
  return text;
}

// The text of row's cell in a round of edits: a new number in every round.
std::wstring cellText(int round, int row) { return std::to_wstring(round * 1000 + row); }

struct Drawing {
  std::vector<AcDbObjectId> tables;
  std::vector<AcDbObjectId> parameters;
};

// A current drawing with n parameters ("1.0"), parameter i linked to row
// i % 100 + 1 of table i / 100, whose cells hold the texts of round 1.
Drawing makeDrawing(int n) {
  sim::acad::resetHost();
  sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  Drawing d;
  for (int t = 0; t < (n + kRowsPerTable - 1) / kRowsPerTable; ++t) {
    auto* table = new AcDbTable;
    table->setNumRows(kRowsPerTable);
    table->setNumColumns(2);
    for (int row = 0; row < kRowsPerTable; ++row) table->setTextString(row, 1, cellText(1, row).c_str());
    addToCurrentSpace(table, db);
    d.tables.push_back(table->objectId());
    table->close();
  }
  AcDbObjectId networkId;
  getCurrentSpaceNetwork(networkId);
  for (int i = 0; i < n; ++i) {
    AcDbObjectId id;
    createVariable(networkId, (L"p" + std::to_wstring(i)).c_str(), L"1.0", id);
    const std::wstring link =
        L"Table(" + hex(d.tables[i / kRowsPerTable]) + L").$B$" + std::to_wstring(i % kRowsPerTable + 1);
    appendXDataText(id, kParameterLinkApp, link.c_str());
    d.parameters.push_back(id);
  }
  UpdateState::ClearPending();
  sim::acad::clearCommandLineText();
  return d;
}

void setCell(AcDbObjectId tableId, int row, const std::wstring& text) {
  AcDbTable* table = nullptr;
  acdbOpenObject(table, tableId, AcDb::kForWrite);
  table->setTextString(row, 1, text.c_str());
  table->close();
}

void fillTables(const Drawing& d, int round) {
  for (AcDbObjectId tableId : d.tables) {
    AcDbTable* table = nullptr;
    acdbOpenObject(table, tableId, AcDb::kForWrite);
    for (int row = 0; row < kRowsPerTable; ++row) table->setTextString(row, 1, cellText(round, row).c_str());
    table->close();
  }
}

std::wstring expressionOf(AcDbObjectId id) {
  AcDbAssocVariable* variable = nullptr;
  if (acdbOpenObject(variable, id, AcDb::kForRead) != Acad::eOk) return L"?";
  std::wstring text = variable->expression().kwszPtr();
  variable->close();
  return text;
}

// The run must have done its work, quietly, and closed everything.
bool followed(benchmark::State& state, const Drawing& d, int index, const std::wstring& expected) {
  if (expressionOf(d.parameters[index]) != expected) {
    state.SkipWithError("a parameter did not take its cell's text");
    return false;
  }
  if (!sim::acad::commandLineText().empty() || !sim::acad::openObjects().empty()) {
    state.SkipWithError("the update printed a failure or left an object open");
    return false;
  }
  return true;
}

// Time per link (the parameters visited) besides the time per run.
void report(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_link"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(n);
}

void BM_UpdateFromAllTablesChanged(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Drawing d = makeDrawing(n);
  int round = 1;
  for (auto _ : state) {
    state.PauseTiming();
    if (round > 1) fillTables(d, round);
    state.ResumeTiming();
    UpdateFromAllTables();
    state.PauseTiming();
    const bool ok = followed(state, d, n - 1, cellText(round, (n - 1) % kRowsPerTable));
    ++round;
    state.ResumeTiming();
    if (!ok) break;
  }
  report(state, n);
  sim::acad::resetHost();
}

void BM_UpdateFromAllTablesUnchanged(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Drawing d = makeDrawing(n);
  UpdateFromAllTables();
  if (!followed(state, d, n - 1, cellText(1, (n - 1) % kRowsPerTable))) return;
  for (auto _ : state) UpdateFromAllTables();
  report(state, n);
  sim::acad::resetHost();
}

// One cell of the middle table edited and the table queued, as the database
// notification does; the parameters linked elsewhere are visited but not changed.
void BM_ProcessPendingTables(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Drawing d = makeDrawing(n);
  UpdateFromAllTables();
  const int edited = static_cast<int>(d.tables.size() / 2) * kRowsPerTable + kRowsPerTable / 2;
  const AcDbObjectId table = d.tables[edited / kRowsPerTable];
  int round = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const std::wstring text = cellText(++round, edited % kRowsPerTable);
    setCell(table, edited % kRowsPerTable, text);
    UpdateState::QueueTable(table);
    state.ResumeTiming();
    ProcessPendingTables();
    state.PauseTiming();
    const bool ok = followed(state, d, edited, text);
    state.ResumeTiming();
    if (!ok) break;
  }
  report(state, n);
  sim::acad::resetHost();
}

// One cell of every table edited, all tables queued: each table's walk
// visits every parameter.
void BM_ProcessPendingTablesEveryTable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Drawing d = makeDrawing(n);
  UpdateFromAllTables();
  const int row = kRowsPerTable / 2;
  int round = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const std::wstring text = cellText(++round, row);
    for (AcDbObjectId table : d.tables) {
      setCell(table, row, text);
      UpdateState::QueueTable(table);
    }
    state.ResumeTiming();
    ProcessPendingTables();
    state.PauseTiming();
    const bool ok = followed(state, d, n - kRowsPerTable + row, text);
    state.ResumeTiming();
    if (!ok) break;
  }
  report(state, n);
  state.counters["tables"] = static_cast<double>(d.tables.size());
  sim::acad::resetHost();
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 2500, 5000, 10000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
BENCHMARK(BM_UpdateFromAllTablesChanged)->Apply(sizes);
BENCHMARK(BM_UpdateFromAllTablesUnchanged)->Apply(sizes);
BENCHMARK(BM_ProcessPendingTables)->Apply(sizes);
BENCHMARK(BM_ProcessPendingTablesEveryTable)->Apply(sizes)->Complexity(benchmark::oN);

}  // namespace
