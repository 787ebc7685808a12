#pragma once
#include "StdAfx.h"

#include <functional>

// Link texts kept as extended data: items 1000 under one application name.
// Texts are compared without regard to case. Items between two 1002 items
// (a brace group) are not link texts; items of other codes are ignored.

// Appends text under appName unless an equal text is stored already; the
// application is registered on its first use. FALSE when the object cannot
// be opened (the reason is printed), for an empty name, or when the host
// refuses the change.
BOOL appendXDataText(AcDbObjectId id, const CString& appName, const CString& text);

// Removes the first text equal to text; the application's data goes with its
// last text. FALSE when nothing was removed.
BOOL removeXDataText(AcDbObjectId id, const CString& appName, const CString& text);

// The first text outside braces of an object open for read. FALSE when there is none.
BOOL getFirstXDataText(AcDbObject* obj, const CString& appName, CString& text);

// Appends every text outside braces, in stored order. FALSE when there is none.
BOOL getAllXDataTexts(AcDbObject* obj, const CString& appName, CStringArray& texts);

// ---- drawing utilities ------------------------------------------------------

// An object's handle as hexadecimal text, as the host writes it.
CString handleText(AcDbObjectId id);

class AcDbBlockReference;

// Visits every INSERT of the working drawing, in selection order, each open
// for read during its visit; one that cannot be opened is passed over. The
// selection set is freed afterwards.
void forEachBlockReference(const std::function<void(AcDbBlockReference*)>& visit);

// The object of db named by hexadecimal handle text. eInvalidInput, after
// printing why, when the text names no object of the drawing.
Acad::ErrorStatus handleToObjectId(AcDbDatabase* db, const CString& handleText, AcDbObjectId& id);

class AcDbTable;

// The text of one cell of a table open for read, row and column counted from
// 1, without its MText formatting; the status of the table's text query.
Acad::ErrorStatus readCellText(const AcDbTable* table, int row, int column, CString& text);

// Appends a new entity to db's current space. The entity stays open; the
// caller closes it, or deletes it when the append failed (the reason is printed).
Acad::ErrorStatus addToCurrentSpace(AcDbEntity* entity, AcDbDatabase* db);

// Sets the running object snaps; an error box over the main window when the host refuses.
Acad::ErrorStatus setOsmode(short value);

// Lets the user drag the entities of ss to where they go: they move by the
// picked point (current UCS) less basePoint (world). Anything but a picked
// point erases them. ss is freed on every path. The drag's result code; the
// cancel code for an empty set.
int dragToInsertionPoint(ads_name ss, const ACHAR* prompt, const AcGePoint3d& basePoint);

// The name of a symbol table record: "AcDbObjectId::kNull" for a null id,
// empty (after the error report) when the record cannot be opened.
CString symbolIdToName(AcDbObjectId id);

// A failure inside these utilities, as they report it on the command line.
void reportArxError(Acad::ErrorStatus es, int line);
