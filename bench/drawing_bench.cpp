// Opening and saving drawings: the cost should grow linearly with the
// number of entities. Ending a drawing: destroying a database read from a
// file of 100,000 lines, each with extended data (what a drawing's end costs
// its host).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "arxHeaders.h"
#include "dxf/drawing.h"

namespace {

// A drawing of n lines on a few layers, each with a little extended data.
std::unique_ptr<AcDbDatabase> makeDrawing(int n) {
  auto db = std::make_unique<AcDbDatabase>();
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
  acdbRegApp(L"BENCH");
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
  for (int i = 0; i < n; ++i) {
    auto* line = new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 10, 0));
    ms->appendAcDbEntity(line);
    resbuf* xdata = acutBuildList(1001, L"BENCH", 1000, L"note", 1070, static_cast<int>(i % 100), 0);
    line->setXData(xdata);
    acutRelRb(xdata);
    line->close();
  }
  ms->close();
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  return db;
}

void BM_SaveDrawing(benchmark::State& state) {
  auto db = makeDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(dxf::writeDrawingText(*db));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveDrawing)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

void BM_OpenDrawing(benchmark::State& state) {
  const std::string text = dxf::writeDrawingText(*makeDrawing(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    dxf::ReadResult r = dxf::readDrawingText(text);
    benchmark::DoNotOptimize(r.database.get());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenDrawing)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

void BM_DestroyDrawing(benchmark::State& state) {
  const std::string text = dxf::writeDrawingText(*makeDrawing(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    dxf::ReadResult r = dxf::readDrawingText(text);
    state.ResumeTiming();
    r.database.reset();
  }
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyDrawing)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
