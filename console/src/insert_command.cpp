#include "insert_command.h"

#include <arxHeaders.h>
#include <dbblkref.h>
#include <sim/host.h>

#include <cmath>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "prompts.h"

namespace cadconsole {

namespace {

// A whole answer as a number; nullopt for anything else.
std::optional<double> numberIn(const std::wstring& text) {
  if (text.empty()) return std::nullopt;
  wchar_t* end = nullptr;
  double value = std::wcstod(text.c_str(), &end);
  if (*end != 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "x,y" or "x,y,z" in world coordinates.
std::optional<AcGePoint3d> pointIn(const std::wstring& text) {
  std::vector<double> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(L',', start);
    auto value = numberIn(trim(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start)));
    if (!value) return std::nullopt;
    parts.push_back(*value);
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  return AcGePoint3d(parts[0], parts[1], parts.size() == 3 ? parts[2] : 0.0);
}

// The block of that name in the drawing, or null. Model and paper space are no blocks to insert.
AcDbObjectId blockNamed(AcDbDatabase* db, const std::wstring& name) {
  AcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObjectId id;
  if (table->getAt(name.c_str(), id) != Acad::eOk) id = AcDbObjectId::kNull;
  table->close();
  if (id == db->modelSpaceId() || id == db->paperSpaceId()) return AcDbObjectId::kNull;
  AcDbBlockTableRecord* block = nullptr;
  if (!id.isNull() && acdbOpenObject(block, id, AcDb::kForRead) == Acad::eOk) {
    if (block->isLayout()) id = AcDbObjectId::kNull;
    block->close();
  }
  return id;
}

// Asks until the answer reads; nullopt when cancelled. An empty answer takes the default.
template <class T, class Parse>
std::optional<T> askFor(const std::wstring& prompt, std::optional<T> fallback, Parse parse,
                        const std::wstring& refusal) {
  for (;;) {
    auto answer = ask(prompt);
    if (!answer) return std::nullopt;
    std::wstring typed = trim(*answer);
    if (typed.empty() && fallback) return fallback;
    if (auto value = parse(typed)) return value;
    refuse(refusal);
  }
}

}  // namespace

void cmdInsert() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) {
    sim::acad::failCommand(L"\nNo drawing is open.");
    return;
  }
  AcDbObjectId block;
  for (;;) {
    auto answer = ask(L"\nEnter block name: ");
    if (!answer) return;
    std::wstring name = trim(*answer);
    if (name.empty()) return;
    block = blockNamed(db, name);
    if (!block.isNull()) break;
    refuse(L"\nBlock \"" + name + L"\" not found.");
  }
  auto at = askFor<AcGePoint3d>(L"\nSpecify insertion point: ", std::nullopt, pointIn, L"\nInvalid point.");
  if (!at) return;
  auto positive = [](const std::wstring& t) -> std::optional<double> {
    auto v = numberIn(t);
    return v && *v != 0 ? v : std::nullopt;
  };
  auto xScale = askFor<double>(L"\nEnter X scale factor <1>: ", 1.0, positive, L"\nRequires a nonzero number.");
  if (!xScale) return;
  auto yScale = askFor<double>(L"\nEnter Y scale factor <use X scale factor>: ", *xScale, positive,
                               L"\nRequires a nonzero number.");
  if (!yScale) return;
  auto degrees = askFor<double>(L"\nSpecify rotation angle <0>: ", 0.0, numberIn, L"\nRequires a number.");
  if (!degrees) return;

  AcDbBlockTableRecord* space = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite);
  if (es != Acad::eOk) {
    sim::acad::failCommand(std::wstring(L"\nCannot insert: ") + acadErrorStatusText(es));
    return;
  }
  auto* ref = new AcDbBlockReference(*at, block);
  ref->setScaleFactors(AcGeScale3d(*xScale, *yScale, *xScale));
  ref->setRotation(*degrees * M_PI / 180.0);
  es = space->appendAcDbEntity(ref);
  if (es == Acad::eOk) ref->close();
  else delete ref;
  space->close();
  if (es != Acad::eOk) sim::acad::failCommand(std::wstring(L"\nCannot insert: ") + acadErrorStatusText(es));
}

}  // namespace cadconsole
