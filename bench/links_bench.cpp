// Collecting the links of a large drawing, and opening and saving it: the
// cost should grow linearly with the drawing's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ArxUtils/ArxUtils.h"
#include "dbblkref.h"
#include "dbdynblk.h"
#include "dxf/drawing.h"
#include "links/LinkStorage.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/dynblock.h"
#include "sim/host.h"

namespace {

// A handle is a 64-bit number, at most 16 hexadecimal digits, so 20 characters hold it with its
// terminator.
std::wstring hex(AcDbObjectId id) {
  ACHAR text[20];
  id.handle().getIntoAsciiBuffer(text, 20);
  return text;
}

// A current drawing with n parameters linked to table cells and n / 5
// dynamic block references, each with a property link and a nested link.
void makeDrawing(int parameters) {
  sim::acad::resetHost();
  sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  for (int i = 0; i < parameters; ++i) {
    AcDbObjectId id;
    getVariableByName(db->currentSpaceId(), (L"p" + std::to_wstring(i)).c_str(), true, id);
    // Cells count from row 1, so parameter p0 is linked to $B$1 and p99 to $B$100. The table
    // handle is only text in the link: no table is made here.
    appendXDataText(id, kParameterLinkApp, (L"Table(2A3).$B$" + std::to_wstring(i + 1)).c_str());
  }
  AcDbBlockTable* table = nullptr;
  db->getBlockTable(table, AcDb::kForWrite);
  auto* block = new AcDbBlockTableRecord;
  block->setName(L"Door");
  AcDbObjectId door;
  table->add(door, block);
  block->close();
  table->close();
  AcDbDynBlockPropertyDefinition distance;
  distance.name = L"Distance1";
  distance.defaultValue = AcDbEvalVariant(10.0);
  sim::acad::defineDynamicBlock(door, {distance});
  // Each reference links to the one made just before it, which forms a chain. The first has no
  // predecessor and gets only its property link, so 100 parameters give 20 references and 19
  // nested links.
  AcDbObjectId previous;
  for (int i = 0; i < parameters / 5; ++i) {
    auto* ref = new AcDbBlockReference(AcGePoint3d(i, 0, 0), door);
    addToCurrentSpace(ref, db);
    // The id is taken while the reference is still open; after close() the pointer is no longer
    // used and the links are attached through the id.
    const AcDbObjectId id = ref->objectId();
    ref->close();
    appendXDataText(id, kParameterLinkApp, L"Distance1:Table(2A3).$C$1");
    if (!previous.isNull())
      appendXDataText(id, kNestedLinkApp, (hex(previous) + wchar_t(0x1D) + L"Distance1:Table(2A3).$D$1").c_str());
    previous = id;
  }
}

void BM_CollectLinks(benchmark::State& state) {
  makeDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // New arrays in every round keep the results from piling up, and their growth and release
    // count in the time.
    CStringArray keys, expressions;
    collectParameterLinks(keys, expressions, true);
    benchmark::DoNotOptimize(keys.GetSize());
  }
  // The fit is over parameters, not links; with about 1.4 links to a parameter at every size,
  // linear in one is linear in the other.
  state.SetComplexityN(state.range(0));
  sim::acad::resetHost();
}
BENCHMARK(BM_CollectLinks)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_SaveAndOpenLinkedDrawing(benchmark::State& state) {
  makeDrawing(static_cast<int>(state.range(0)));
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  // One round times writing and reading together, and also freeing the text and the reopened
  // database at the end of the loop body.
  for (auto _ : state) {
    const std::string text = dxf::writeDrawingText(*db);
    dxf::ReadResult reopened = dxf::readDrawingText(text);
    benchmark::DoNotOptimize(reopened.database.get());
  }
  state.SetComplexityN(state.range(0));
  sim::acad::resetHost();
}
BENCHMARK(BM_SaveAndOpenLinkedDrawing)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
