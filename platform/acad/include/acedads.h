#pragma once
// Editor services of the list family: picking an entity or a point, dragging
// a selection set, and changing the entities a set or a name refers to.
#include "AdAChar.h"
#include "acexport.h"
#include "adsdef.h"

// Asks for one entity with the prompt ("\nSelect object: " when null). The
// answer is a pick as typed at any object prompt: a point in world
// coordinates, a handle path, or "last". RTNORM with the top-level entity and
// the picked point in the current UCS (for a handle path or "last" the
// entity's centre); RTKWORD for a keyword of acedInitGet that is no pick;
// RTERROR when the answer was empty or the pick found nothing ("*Invalid
// selection*" is shown; the prompt is not asked again); RTCAN when cancelled.
ACCORE_PORT int acedEntSel(const ACHAR* prompt, ads_name entres, ads_point ptres);

// Asks for a point typed in the current UCS ("x,y" or "x,y,z"); basePoint
// (may be null) only anchors the rubber band. RTNORM with the point (UCS),
// RTNONE for Enter (refused under RSG_NONULL), RTKWORD for a keyword of
// acedInitGet, RTCAN when cancelled; other answers are refused
// ("Invalid point.") and asked again.
ACCORE_PORT int acedGetPoint(const ads_point basePoint, const ACHAR* prompt, ads_point result);

// Drags a selection set: asks for a point as acedGetPoint does; while the
// cursor moves, scnf is called with the cursor's point (UCS) and fills the
// transform the set is drawn with (given the identity), answering RTNORM
// (anything else ends the drag with that result). Without a cursor it is
// called once, with the point typed. Nothing is changed by the drag itself.
// RTNORM with the point (UCS), RTNONE for Enter, RTKWORD for a keyword, RTCAN
// when cancelled, RTERROR for a set that is not live or no drag function.
ACCORE_PORT int acedDragGen(const ads_name ss, const ACHAR* prompt, int cursor,
                            int (*scnf)(ads_point pt, ads_matrix mt), ads_point result);

// Transforms every entity of the set (each opened for write and closed);
// the transform must scale uniformly. RTERROR for a set that is not live, a
// non-uniform transform, or when an entity refused (the others are still
// transformed; entities on locked layers are passed over, as the host does).
ACCORE_PORT int acedXformSS(const ads_name ss, ads_matrix genmat);

// Redraws an entity, or the whole drawing for a null name: mode 1 redraw,
// 2 undraw (take off the screen), 3 highlight, 4 unhighlight. RTERROR for a
// name that is no live entity or an unknown mode.
ACCORE_PORT int acedRedraw(const ads_name ent, int mode);

// Erases the entity, or brings it back when it was erased. RTERROR for a name
// that names no entity or when the host refuses (a locked layer).
ACDBCORE2D_PORT int acdbEntDel(const ads_name ent);

// Menu commands in the form MENUCMD takes for pull-down menus of the menu bar:
// "Pn.m=?" asks the state of item m of the bar's n-th menu (RTKWORD when it
// exists); "Pn=+GROUP.ALIAS" shows a loaded group's menu at position n
// (RTNORM). RTERROR for other texts, a missing menu or item, an unknown group.
ACCORE_PORT int acedMenuCmd(const ACHAR* command);
