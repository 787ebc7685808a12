#pragma once
// Picks as typed at object prompts: how the console and scripts point at
// entities without a mouse.
#include <optional>
#include <string>
#include <vector>

#include "acexport.h"
#include "dbid.h"
#include "gept3d.h"

class AcDbDatabase;

namespace sim::acad {

struct Pick {
  // The references the pick went through, outermost first, then the picked
  // entity (path.back()). A top-level pick has one element.
  std::vector<AcDbObjectId> path;
  AcGePoint3d point;  // world coordinates: the point typed, or the picked entity's centre
};

// typed is one of:
//   "x,y" or "x,y,z"  a point in world coordinates: the entity of the current
//                      space whose extents hold it, seen from above (z does not
//                      count), the one drawn last winning; nested, the pick goes
//                      on inside the block reference found, each inner entity's
//                      extents placed by the references around it, down to the
//                      deepest entity holding the point (the reference itself
//                      when none inside does);
//   "2B7/1C4/1D0"     a handle path, outer first: an entity of the current
//                      space, then each next handle an entity of the block
//                      definition the reference before it shows. The path is
//                      taken as given, nested or not;
//   "last"            the entity of the current space created last.
// Erased entities are never picked. Entities are looked at without opening
// them, so a pick works while objects are open. nullopt when the text names
// no live entity that way.
CB_ACAD_API std::optional<Pick> pickEntity(AcDbDatabase* db, const std::wstring& typed, bool nested);

}  // namespace sim::acad
