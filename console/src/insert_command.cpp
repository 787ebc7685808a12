/*
 * Places block references from the command line. The command asks for block, point, scales and
 * rotation in turn, and opens the current space for write only once it has every answer, so a
 * cancelled prompt leaves the drawing as it was. Its name lookup stands on its own and yields a
 * null id for whatever cannot be inserted, which makes the command ask again.
 */
#include "insert_command.h"

#include <arxHeaders.h>
#include <dbblkref.h>
#include <sim/host.h>

#include <cmath>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "host_commands.h"
#include "prompts.h"

namespace cadconsole {

namespace {

// A handle as the host shows it: hexadecimal, capitals.
std::wstring handleOf(const AcDbObjectId& id) {
  // A handle has 64 bits, at most 16 hexadecimal digits, so 20 characters hold it with its
  // terminator.
  ACHAR text[20] = {};
  id.handle().getIntoAsciiBuffer(text, 20);
  return text;
}

}  // namespace

AcDbObjectId blockNamed(AcDbDatabase* db, const std::wstring& name) {
  AcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObjectId id;
  if (table->getAt(name.c_str(), id) != Acad::eOk) id = AcDbObjectId::kNull;
  table->close();
  if (id == db->modelSpaceId() || id == db->paperSpaceId()) return AcDbObjectId::kNull;
  AcDbBlockTableRecord* block = nullptr;
  // Other layouts have block records with names of their own, so only the opened record tells them
  // from a block.
  if (!id.isNull() && acdbOpenObject(block, id, AcDb::kForRead) == Acad::eOk) {
    if (block->isLayout()) id = AcDbObjectId::kNull;
    block->close();
  }
  return id;
}

void cmdInsert() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return;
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
    // Zero and text that is no number are turned down; a negative factor passes and mirrors the
    // block.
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
  // Z is not asked for and takes the X factor: answers 2 and 3 give 2, 3, 2.
  ref->setScaleFactors(AcGeScale3d(*xScale, *yScale, *xScale));
  ref->setRotation(*degrees * M_PI / 180.0);
  es = space->appendAcDbEntity(ref);
  AcDbObjectId id;
  // Once appended, the reference belongs to the database and is closed, not deleted; after a
  // failed append it is still ours to delete.
  if (es == Acad::eOk) {
    id = ref->objectId();
    ref->close();
  } else {
    delete ref;
  }
  space->close();
  if (es != Acad::eOk) sim::acad::failCommand(std::wstring(L"\nCannot insert: ") + acadErrorStatusText(es));
  else show(L"\nBlock reference created: handle " + handleOf(id) + L".");
}

}  // namespace cadconsole
