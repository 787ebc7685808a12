#pragma once
// Picks as typed at object prompts: how the console and scripts point at
// entities without a mouse.
#include <optional>
#include <string>
#include <vector>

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
//                      space whose extents hold it, the one drawn last winning;
//                      nested, the pick goes on inside block references;
//   "2B7/1C4/1D0"     a handle path, outer first: a top-level entity, then
//                      entities of the block definitions the references show;
//   "last"            the entity of the current space created last.
// Without nested only the top-level entity is taken. nullopt when the text
// names no live entity that way.
std::optional<Pick> pickEntity(AcDbDatabase* db, const std::wstring& typed, bool nested);

}  // namespace sim::acad
