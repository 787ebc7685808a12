// Picks as typed at object prompts: a point, a handle path or "last".
// Entities are looked at in place, never opened, so a pick works while the
// running command holds an object open.
#include "sim/pick.h"

#include <cmath>
#include <cwctype>

#include "dbblkref.h"
#include "dbsymtb.h"
#include "prompt.h"
#include "sim/dbimpl.h"

namespace sim::acad {
namespace {

// Points on an edge of a box (a horizontal line's box has no height) count as inside.
constexpr double kTolerance = 1e-9;
// Definitions nested deeper than this are a cycle a file brought in.
constexpr int kMaxNesting = 64;

const AcDbEntity* liveEntity(const AcDbDatabaseImpl& d, AcDbObjectId id) {
  if (id.isNull() || id.isErased()) return nullptr;
  return AcDbEntity::cast(d.peek(id));
}

// The entity's box in world coordinates, its own extents placed by the
// transform of the references it sits in. Empty when it has no extents.
AcDbExtents worldBox(const AcDbEntity* ent, const AcGeMatrix3d& toWorld) {
  AcDbExtents own, world;
  if (ent->getGeomExtents(own) != Acad::eOk) return world;
  const AcGePoint3d lo = own.minPoint(), hi = own.maxPoint();
  for (int corner = 0; corner < 8; ++corner)
    world.addPoint(toWorld * AcGePoint3d(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z));
  return world;
}

// Seen from above, as the drawing is shown: the height of the point does not count.
bool holds(const AcDbExtents& box, const AcGePoint3d& p) {
  if (box.isEmpty()) return false;
  const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  const double tx = kTolerance * std::max(1.0, std::fabs(p.x)), ty = kTolerance * std::max(1.0, std::fabs(p.y));
  return p.x >= lo.x - tx && p.x <= hi.x + tx && p.y >= lo.y - ty && p.y <= hi.y + ty;
}

AcGePoint3d centre(const AcDbExtents& box) {
  if (box.isEmpty()) return AcGePoint3d::kOrigin;
  const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

const AcDbBlockTableRecord* block(const AcDbDatabaseImpl& d, AcDbObjectId id) {
  return id.isNull() ? nullptr : AcDbBlockTableRecord::cast(d.peek(id));
}

// In each block, from the current space down, the entity drawn last whose box
// holds the point; nested, the pick goes on inside the reference it found.
std::optional<Pick> pickAt(AcDbDatabase* db, const AcGePoint3d& point, bool nested) {
  const AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  Pick pick;
  pick.point = point;
  AcGeMatrix3d toWorld;
  const AcDbBlockTableRecord* in = block(d, db->currentSpaceId());
  for (int depth = 0; in && depth <= kMaxNesting; ++depth) {
    const AcDbEntity* found = nullptr;
    const auto& ids = AcDbSystemInternals::entityIds(in);
    for (auto it = ids.rbegin(); it != ids.rend() && !found; ++it) {
      const AcDbEntity* ent = liveEntity(d, *it);
      if (ent && holds(worldBox(ent, toWorld), point)) found = ent;
    }
    if (!found) break;
    pick.path.push_back(found->objectId());
    const auto* ref = AcDbBlockReference::cast(found);
    if (!nested || !ref) break;
    in = block(d, ref->blockTableRecord());
    toWorld = toWorld * ref->blockTransform();
  }
  if (pick.path.empty()) return std::nullopt;
  return pick;
}

// "2B7/1C4/1D0": a live entity of the current space, then each next one an
// entity of the definition that the reference before it shows.
std::optional<Pick> pickByPath(AcDbDatabase* db, const std::wstring& typed) {
  const AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  Pick pick;
  AcGeMatrix3d toWorld;
  AcDbObjectId owner = db->currentSpaceId();
  const AcDbEntity* ent = nullptr;
  size_t start = 0;
  for (;;) {
    const size_t slash = typed.find(L'/', start);
    const std::wstring part = detail::trimmed(typed.substr(start, slash == std::wstring::npos ? slash : slash - start));
    if (ent) {
      // Only a reference has entities inside it.
      const auto* ref = AcDbBlockReference::cast(ent);
      if (!ref || pick.path.size() > static_cast<size_t>(kMaxNesting)) return std::nullopt;
      owner = ref->blockTableRecord();
      toWorld = toWorld * ref->blockTransform();
    }
    const AcDbHandle handle(part.c_str());
    AcDbObjectId id;
    if (handle.isNull() || db->getAcDbObjectId(id, false, handle) != Acad::eOk) return std::nullopt;
    ent = liveEntity(d, id);
    if (!ent || ent->ownerId() != owner) return std::nullopt;
    pick.path.push_back(id);
    if (slash == std::wstring::npos) break;
    start = slash + 1;
  }
  pick.point = centre(worldBox(ent, toWorld));
  return pick;
}

bool isLast(const std::wstring& typed) {
  static const std::wstring kLast = L"LAST";
  if (typed.size() != kLast.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i)
    if (std::towupper(static_cast<wint_t>(typed[i])) != static_cast<wint_t>(kLast[i])) return false;
  return true;
}

// The entity of the current space created last: the live one appended last.
AcDbObjectId lastEntity(AcDbDatabase* db) {
  if (!db) return AcDbObjectId::kNull;
  const AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  const AcDbBlockTableRecord* space = block(d, db->currentSpaceId());
  if (!space) return AcDbObjectId::kNull;
  const auto& ids = AcDbSystemInternals::entityIds(space);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it)
    if (liveEntity(d, *it)) return *it;
  return AcDbObjectId::kNull;
}

}  // namespace

std::optional<Pick> pickEntity(AcDbDatabase* db, const std::wstring& typed, bool nested) {
  const std::wstring text = detail::trimmed(typed);
  if (!db || text.empty()) return std::nullopt;
  if (isLast(text)) {
    const AcDbObjectId id = lastEntity(db);
    if (id.isNull()) return std::nullopt;
    return Pick{{id}, centre(worldBox(AcDbEntity::cast(AcDbSystemInternals::impl(db).peek(id)), AcGeMatrix3d()))};
  }
  if (text.find(L',') != std::wstring::npos) {
    const std::optional<AcGePoint3d> point = detail::parsePoint(text);
    return point ? pickAt(db, *point, nested) : std::nullopt;
  }
  return pickByPath(db, text);
}

std::vector<AcDbObjectId> entitiesInWindow(AcDbDatabase* db, const AcGePoint3d& corner1, const AcGePoint3d& corner2) {
  std::vector<AcDbObjectId> found;
  if (!db) return found;
  const AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  const AcDbBlockTableRecord* space = block(d, db->currentSpaceId());
  if (!space) return found;
  AcDbExtents window;
  window.addPoint(AcGePoint3d(corner1.x, corner1.y, 0));
  window.addPoint(AcGePoint3d(corner2.x, corner2.y, 0));
  for (AcDbObjectId id : AcDbSystemInternals::entityIds(space)) {
    const AcDbEntity* ent = liveEntity(d, id);
    if (!ent) continue;
    const AcDbExtents box = worldBox(ent, AcGeMatrix3d());
    if (!box.isEmpty() && holds(window, box.minPoint()) && holds(window, box.maxPoint())) found.push_back(id);
  }
  return found;
}

}  // namespace sim::acad
