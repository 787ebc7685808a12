// The editor's services around picks: an entity or a point asked at the
// command line, a selection set dragged to a point, and the changes made to
// the entities a set or a name refers to.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "aced.h"
#include "acedads.h"
#include "acedsel.h"
#include "dbapserv.h"
#include "dbblkref.h"
#include "dbxutil.h"
#include "hoststate.h"
#include "prompt.h"
#include "sim/editor.h"
#include "sim/host.h"
#include "sim/pick.h"

namespace sim::acad {
namespace {

// Answers point and entity prompts from typed lines, and applies or records what callers then ask
// of entities. A prompt first takes the pending acedInitGet settings, reads its line through
// detail::ask and turns the answer into an ADS result code. Drags and redraws draw nothing here:
// they append to one static record, which the take functions hand over and empty.
struct Shown {
  std::vector<AcGeMatrix3d> dragTransforms;
  std::vector<RedrawRequest> redraws;
};
Shown& shown() {
  static Shown state;
  return state;
}

void copyPoint(const AcGePoint3d& p, ads_point out) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

// A point typed in the current UCS, as acedGetPoint and acedDragGen ask it.
int askPoint(const ACHAR* prompt, ads_point result) {
  // Taken once, before the loop, so the same flags and keywords hold for each retry and none are
  // left for the next prompt.
  const detail::InitGet init = detail::takeInitGet();
  for (;;) {
    const std::optional<std::wstring> line = detail::ask(prompt, PromptKind::kPoint, init.keywords);
    if (!line) return RTCAN;
    const std::wstring answer = detail::trimmed(*line);
    // With RSG_NONULL an empty answer falls through: it is no point, skips the keyword test, and
    // is refused and asked again.
    if (answer.empty() && !(init.flags & RSG_NONULL)) return RTNONE;
    // Coordinates are tried before keywords. "3,4" gives (3, 4, 0), while a lone "3" is no point
    // and may still match a keyword.
    if (const std::optional<AcGePoint3d> point = detail::parsePoint(answer)) {
      copyPoint(*point, result);
      return RTNORM;
    }
    if (!answer.empty() && detail::takeKeyword(init, answer)) return RTKWORD;
    detail::refuse(L"Invalid point.");
  }
}

// The object id of an entity name (a set's name is none); null otherwise.
AcDbObjectId entityOf(const ads_name name) {
  AcDbObjectId id;
  if (!name || name[1] != 0 || acdbGetObjectId(id, name) != Acad::eOk) return AcDbObjectId::kNull;
  AcRxClass* cls = id.objectClass();
  return cls && cls->isDerivedFrom(AcDbEntity::desc()) ? id : AcDbObjectId::kNull;
}

AcGeMatrix3d matrixOf(const ads_matrix m) {
  AcGeMatrix3d out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.entry[r][c] = m[r][c];
  return out;
}

}  // namespace

std::vector<AcGeMatrix3d> takeDragTransforms() { return std::exchange(shown().dragTransforms, {}); }

std::vector<RedrawRequest> takeRedraws() { return std::exchange(shown().redraws, {}); }

void detail::resetEditorInput() { shown() = Shown(); }

}  // namespace sim::acad

using namespace sim::acad;

int acedEntSel(const ACHAR* prompt, ads_name entres, ads_point ptres) {
  const detail::InitGet init = detail::takeInitGet();
  // Checked after takeInitGet, so a call with bad arguments still uses up the settings.
  if (!entres || !ptres) return RTERROR;
  const std::optional<std::wstring> line =
      detail::ask(prompt ? prompt : L"\nSelect object: ", PromptKind::kEntity, init.keywords);
  if (!line) return RTCAN;
  const std::wstring typed = detail::trimmed(*line);
  if (typed.empty()) return RTERROR;
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  // The pick comes first: an answer that picks an entity is never looked up as a keyword.
  const std::optional<Pick> pick = pickEntity(db, typed, false);
  if (!pick) {
    if (detail::takeKeyword(init, typed)) return RTKWORD;
    commandLineWrite(L"\n*Invalid selection*");
    return RTERROR;
  }
  // An ads_name parameter decays to a pointer, while acdbGetAdsName wants a reference to the whole
  // array, hence the cast.
  if (acdbGetAdsName(*reinterpret_cast<ads_name*>(entres), pick->path.front()) != Acad::eOk) return RTERROR;
  // Picks are typed in the world; the caller gets the point as the user's coordinates show it.
  ads_point world;
  copyPoint(pick->point, world);
  return acdbWcs2Ucs(world, ptres, 0);
}

int acedGetPoint(const ads_point /*basePoint*/, const ACHAR* prompt, ads_point result) {
  if (!result) {
    detail::takeInitGet();
    return RTERROR;
  }
  return askPoint(prompt, result);
}

int acedDragGen(const ads_name ss, const ACHAR* prompt, int /*cursor*/, int (*scnf)(ads_point pt, ads_matrix mt),
                ads_point result) {
  Adesk::Int32 count = 0;
  // askPoint is not reached on this path, so the pending settings have to be used up here.
  if (!scnf || !result || acedSSLength(ss, &count) != RTNORM) {
    detail::takeInitGet();
    return RTERROR;
  }
  const int asked = askPoint(prompt, result);
  if (asked != RTNORM) return asked;
  // Without a cursor the set is drawn once, where the point was typed.
  ads_point cursor = {result[0], result[1], result[2]};
  // The callback starts from the identity, so one that only fills in a translation still leaves a
  // complete matrix.
  ads_matrix transform;
  const AcGeMatrix3d identity;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) transform[r][c] = identity.entry[r][c];
  const int answered = scnf(cursor, transform);
  // Any other answer is passed on and no transform is recorded, though result already holds the
  // typed point.
  if (answered != RTNORM) return answered;
  shown().dragTransforms.push_back(matrixOf(transform));
  return RTNORM;
}

int acedXformSS(const ads_name ss, ads_matrix genmat) {
  Adesk::Int32 count = 0;
  if (!genmat || acedSSLength(ss, &count) != RTNORM) return RTERROR;
  const AcGeMatrix3d transform = matrixOf(genmat);
  const double* last = transform.entry[3];
  // The matrix is checked before the first entity is opened, so a refused one changes nothing. The
  // last row must be exactly 0, 0, 0, 1.
  if (last[0] != 0 || last[1] != 0 || last[2] != 0 || last[3] != 1 || !transform.isUniScaledOrtho()) return RTERROR;
  bool refused = false;
  for (Adesk::Int32 i = 0; i < count; ++i) {
    ads_name name;
    AcDbObjectId id;
    // One failure does not end the loop: the remaining entities are still transformed, so RTERROR
    // can come back with part of the set changed.
    if (acedSSName(ss, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk) {
      refused = true;
      continue;
    }
    AcDbEntity* ent = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbEntity(ent, id, AcDb::kForWrite);
    // Entities on locked layers are passed over without counting as failures; a set of nothing
    // else returns RTNORM.
    if (es == Acad::eOnLockedLayer) continue;
    if (es != Acad::eOk) {
      refused = true;
      continue;
    }
    if (ent->transformBy(transform) != Acad::eOk) refused = true;
    ent->close();
  }
  return refused ? RTERROR : RTNORM;
}

int acedRedraw(const ads_name ent, int mode) {
  if (mode < 1 || mode > 4) return RTERROR;
  AcDbObjectId id;
  // A null or all-zero name leaves id null, and the request is recorded without an entity.
  if (ent && (ent[0] != 0 || ent[1] != 0)) {
    id = entityOf(ent);
    if (id.isNull() || id.isErased()) return RTERROR;
  }
  shown().redraws.push_back({id, mode});
  return RTNORM;
}

int acdbEntDel(const ads_name ent) {
  const AcDbObjectId id = entityOf(ent);
  if (id.isNull()) return RTERROR;
  AcDbEntity* entity = nullptr;
  // The last argument lets an erased entity be opened, which the toggle below needs: a first call
  // erases, a second brings the entity back.
  if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite, true) != Acad::eOk) return RTERROR;
  const Acad::ErrorStatus es = entity->erase(!entity->isErased());
  entity->close();
  return es == Acad::eOk ? RTNORM : RTERROR;
}
