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

// A window selection between two corners (world coordinates, seen from
// above): the live entities of the current space whose extents lie wholly
// inside, in drawing order. The references found are taken whole, not
// looked into.
CB_ACAD_API std::vector<AcDbObjectId> entitiesInWindow(AcDbDatabase* db, const AcGePoint3d& corner1, const AcGePoint3d& corner2);

// The forms of "Select objects:" that name many entities at once: "ALL"
// (the live entities of the current space on layers not frozen, in drawing
// order) and "P" or "Previous" (the drawing's previous selection set, its live
// members). nullopt for any other text. Case is ignored; one leading "_" too.
CB_ACAD_API std::optional<std::vector<AcDbObjectId>> entitiesSelectedBy(AcDbDatabase* db, const std::wstring& typed);

// Makes a selection the drawing's previous one, which "P" selects again.
CB_ACAD_API void setPreviousSelection(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids);

// What "?" at "Select objects:" shows: the forms the prompt takes.
CB_ACAD_API const wchar_t* selectionHelp();

}  // namespace sim::acad
