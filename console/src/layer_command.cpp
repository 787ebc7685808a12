/*
 * Runs a menu that creates layers, picks the current one and locks or unlocks them, until the
 * option prompt is left without a choice. Each option handler reports whether to go on: false only
 * when the user cancelled inside it, true after success, after an empty answer and after an error
 * it has already shown. A failed option therefore leads back to the menu and does not fail the
 * command.
 */
#include "layer_command.h"

#include <arxHeaders.h>
#include <sim/host.h>

#include <optional>
#include <string>

#include "host_commands.h"
#include "prompts.h"

namespace cadconsole {

namespace {

// A layer name answered at a prompt: "" for Enter, nullopt when cancelled
// (Esc ends the whole command, not just the option).
std::optional<std::wstring> askName(const std::wstring& prompt) {
  auto answer = ask(prompt);
  if (!answer) return std::nullopt;
  return trim(*answer);
}

// The layer of that name, asked until one exists; null for Enter, nullopt when cancelled.
std::optional<AcDbObjectId> askExisting(AcDbDatabase* db, const std::wstring& prompt) {
  for (;;) {
    auto name = askName(prompt);
    if (!name) return std::nullopt;
    if (name->empty()) return AcDbObjectId::kNull;
    AcDbLayerTable* table = nullptr;
    AcDbObjectId id;
    if (db->getLayerTable(table, AcDb::kForRead) == Acad::eOk) {
      // The status is not needed: id starts out null and is still null when no layer was found,
      // which leads to the refusal below.
      table->getAt(name->c_str(), id);
      table->close();
    }
    if (!id.isNull()) return id;
    refuse(L"\nCannot find layer \"" + *name + L"\".");
  }
}

// Each option: false when cancelled.
bool newLayer(AcDbDatabase* db) {
  std::optional<std::wstring> name;
  for (;;) {
    name = askName(L"\nEnter name for new layer: ");
    if (!name) return false;
    if (name->empty()) return true;
    if (AcDbSymbolTableRecord::isValidName(name->c_str())) break;
    refuse(L"\nInvalid layer name.");
  }
  AcDbLayerTable* table = nullptr;
  Acad::ErrorStatus es = db->getLayerTable(table, AcDb::kForRead);
  if (es != Acad::eOk) {
    show(std::wstring(L"\nCannot make layer ") + *name + L": " + acadErrorStatusText(es));
    return true;
  }
  // The table is open for read only up to here, so an existing name is reported without write
  // access ever being asked for.
  if (table->has(name->c_str())) {
    table->close();
    show(L"\nLayer \"" + *name + L"\" already exists.");
    return true;
  }
  es = table->upgradeOpen();
  if (es == Acad::eOk) {
    // The record is ours until add succeeds. From then on the table owns it and it is closed; a
    // failure in setName or add means it must be deleted.
    auto* layer = new AcDbLayerTableRecord;
    es = layer->setName(name->c_str());
    if (es == Acad::eOk) es = table->add(layer);
    if (es == Acad::eOk)
      layer->close();
    else
      delete layer;
  }
  table->close();
  if (es != Acad::eOk) show(L"\nCannot make layer " + *name + L": " + acadErrorStatusText(es));
  return true;
}

bool setCurrent(AcDbDatabase* db) {
  auto id = askExisting(db, L"\nEnter layer name to make current: ");
  if (!id) return false;
  if (id->isNull()) return true;
  Acad::ErrorStatus es = db->setClayer(*id);
  if (es != Acad::eOk) show(std::wstring(L"\nCannot make the layer current: ") + acadErrorStatusText(es));
  return true;
}

// Entities on a locked layer cannot be opened for write: that is what keeps them.
bool setLocked(AcDbDatabase* db, bool locked) {
  auto id = askExisting(db, locked ? L"\nEnter name of layer to lock: " : L"\nEnter name of layer to unlock: ");
  if (!id) return false;
  if (id->isNull()) return true;
  AcDbLayerTableRecord* layer = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(layer, *id, AcDb::kForWrite);
  if (es == Acad::eOk) {
    // Writes only on a real change, so locking a locked layer does not touch the record.
    if (layer->isLocked() != locked) layer->setIsLocked(locked);
    layer->close();
  }
  if (es != Acad::eOk) show(std::wstring(L"\nCannot change the layer: ") + acadErrorStatusText(es));
  return true;
}

}  // namespace

void cmdLayer() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return;
  for (;;) {
    ACHAR option[32] = {};
    // Flag 0 lets Enter through as a result other than RTNORM, which ends the command just as Esc
    // does.
    acedInitGet(0, L"New Set Lock Unlock");
    int rc = acedGetKword(L"\nEnter an option [New/Set/Lock/Unlock]: ", option, 32);
    if (rc != RTNORM) return;
    const std::wstring chosen = option;
    const bool goOn = chosen == L"New"   ? newLayer(db)
                      : chosen == L"Set" ? setCurrent(db)
                                         : setLocked(db, chosen == L"Lock");
    if (!goOn) return;
  }
}

}  // namespace cadconsole
