#pragma once
// Selection sets: host-owned lists of entity names, reached through an
// ads_name and freed by the caller with acedSSFree.
#include "AdAChar.h"
#include "acexport.h"
#include "adesk.h"
#include "adsdef.h"

// Mode "X" (also "_X") selects every entity of the working database that
// passes the filter: model space first, then the paper-space layouts in block
// table order, each in drawing order; erased entities and the contents of
// block definitions are never selected. The filter is a list of DXF pairs, all
// of which must hold: 0 (or RTDXF0) the entity type, 8 the layer, 410 the
// layout ("Model" for model space); texts match without regard to case and
// may be wildcard patterns ("LINE,INSERT", "A*", "~0"). A null filter takes
// everything. RTNORM with a new set in ss; RTERROR when nothing matched (ss is
// then not a set) and for a filter group not listed here. pt1 and pt2 are not
// used by "X".
//
// Interactive modes ask at the command line for picks (as acedEntSel), one a
// line, and add the top-level entity of each: a null or empty mode until an
// empty line ("\nSelect objects: "), a pick that finds nothing refused and
// asked again; ":S" a single selection attempt, ended by a pick that finds
// nothing; ":$" takes the select and remove prompts from pt1
// (const ACHAR* const[2]; picks only add, so the remove prompt is not shown);
// ":n" nested: each pick goes on inside block references and keeps its
// container chain for acedSSNameX. Options combine in any order ("_:n:$:S").
// Each pick shows "1 found", a repeated entity "1 found (1 duplicate)", with
// ", N total" after the first. Interactive modes take no filter (RTERROR).
// RTNORM with a new set; RTERROR when nothing was selected; RTCAN when
// cancelled.
ACCORE_PORT int acedSSGet(const ACHAR* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss);
ACCORE_PORT int acedSSLength(const ads_name ss, Adesk::Int32* len);
// The entity at index i, from 0; RTERROR out of range.
ACCORE_PORT int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entres);
// Adds an entity to ss, or to a new set when ss is null (an empty one when
// ename is null too); result names the set. An entity already there stays once.
ACCORE_PORT int acedSSAdd(const ads_name ename, const ads_name ss, ads_name result);
// RTERROR for a name that is not a live selection set.
ACCORE_PORT int acedSSFree(const ads_name ss);
// The description of the entity at index i, a new list the caller releases
// with acutRelRb: (RTLB, RTSHORT selection method, RTENAME the entity, RTSHORT
// 0, RTLB RTSHORT 0 RT3DPOINT the picked point (world) RTLE, then for a nested
// pick the RTENAME of each containing block reference from the innermost
// outward, RTLE). The method is 1 for a point, 0 for a handle path or "last",
// whose point is the entity's centre; the entity of a nested pick is the one
// picked inside the references. An entity that no prompt picked (mode X,
// acedSSAdd) has method 0 and no point list. RTERROR for a set that is not
// live or i out of range.
ACCORE_PORT int acedSSNameX(resbuf** rbpp, const ads_name ss, Adesk::Int32 i);

// The entity of the working database with the handle's hex text; RTERROR for
// an unknown or erased handle and for an object that is not an entity.
ACDBCORE2D_PORT int acdbHandEnt(const ACHAR* handle, ads_name entres);
