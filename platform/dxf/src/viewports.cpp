// The drawing's active viewport table entry ("*Active"), which the editor
// takes as the current viewport in model space. The viewport table is kept as
// read (a raw table), so only this layer can tell which entry it is.
#include <any>
#include <cctype>
#include <memory>

#include "dbvport.h"
#include "dxf/rawobjects.h"
#include "dxf/typedtags.h"
#include "filedata.h"
#include "sim/dbimpl.h"
#include "sim/view.h"

namespace dxf {

namespace {

bool namesActive(std::string_view name) {
  constexpr std::string_view kActive = "*ACTIVE";
  name = trimBlanks(name);
  if (name.size() != kActive.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != kActive[i]) return false;
  return true;
}

AcDbObjectId activeViewportEntry(const AcDbDatabase& db) {
  // Looked at, not made: a drawing never read nor saved has no table yet.
  const auto* kept = std::any_cast<std::shared_ptr<FileData>>(&AcDbSystemInternals::impl(db).fileData);
  if (!kept || !*kept) return AcDbObjectId();
  for (const RawTable& table : (*kept)->rawTables) {
    if (table.name != "VPORT") continue;
    for (const AcDbObjectId& id : table.records) {
      if (id.isErased()) continue;
      const RawData* raw = rawDataOf(AcDbSystemInternals::impl(db).peek(id));
      if (!raw) continue;
      for (const Tag& tag : raw->tags)
        if (tag.code == 2) {
          if (namesActive(raw->tags.value(tag))) return id;
          break;
        }
    }
  }
  return AcDbObjectId();
}

[[maybe_unused]] const bool kFinderSet = (sim::acad::setActiveViewportEntryFinder(activeViewportEntry), true);

}  // namespace

}  // namespace dxf
