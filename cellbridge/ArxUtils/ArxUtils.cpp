/*
 * Keeps link texts in an object's extended data and wraps drawing chores such as selection,
 * handles, tables, appending and dragging for callers that want a plain result. The two writers
 * read the object's chain, edit it as a linked list and hand the whole chain back to the object;
 * the two readers walk it through one shared filter. Nothing is kept between calls, so there is no
 * order to observe. Result chains and selection sets belong to the function that obtained them and
 * are freed there, while dragToInsertionPoint also frees the set it is given.
 */
#include "ArxUtils/ArxUtils.h"

#include "dbblkref.h"
#include "dbobjptr.h"
#include "dbtable.h"

namespace {

// Walks a chain keeping the brace state; calls take(text) for each text
// outside braces until it returns false.
template <class Take>
void forEachOutsideBraces(const resbuf* chain, Take take) {
  // One flag is enough because each 1002 item flips it: in the sequence "a", 1002, "b", 1002, "c"
  // the callback gets "a" and "c". Depth is not counted, so a group inside a group would flip the
  // state back to outside.
  bool insideBraces = false;
  for (const resbuf* item = chain; item; item = item->rbnext) {
    if (item->restype == 1002) {
      insideBraces = !insideBraces;
    } else if (item->restype == 1000 && !insideBraces) {
      if (!take(item->resval.rstring)) return;
    }
  }
}

// The drag draws the set moved to the cursor.
int followCursor(ads_point cursor, ads_matrix transform) {
  // Starts from the identity so the set is neither turned nor scaled, then puts the cursor into
  // the fourth column, which holds the translation. dragToInsertionPoint calls this again to build
  // its final move.
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) transform[row][column] = row == column ? 1.0 : 0.0;
  for (int row = 0; row < 3; ++row) transform[row][3] = cursor[row];
  return RTNORM;
}

// Only 1000 items can match, so the 1001 item with the application name is never taken for a link
// text. A null string counts as an empty one.
bool sameText(const resbuf* item, const CString& text) {
  return item->restype == 1000 && text.CompareNoCase(item->resval.rstring ? item->resval.rstring : L"") == 0;
}

}  // namespace

BOOL appendXDataText(AcDbObjectId id, const CString& appName, const CString& text) {
  // Opened for read first, so that a text already stored, or a failure before the write, never
  // asks the host for write access. The pointer closes the object on every return.
  AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForRead);
  if (obj.openStatus() != Acad::eOk) {
    acutPrintf(L"acdbOpenEntity failed in setXdata function");
    return FALSE;
  }
  if (appName.IsEmpty()) return FALSE;

  resbuf* chain = obj->xData(appName);
  if (!chain) {
    // The host accepts extended data only under a registered application name, so the name is
    // registered before a chain is built for it.
    acdbRegApp(appName);
    chain = acutBuildList(1001, appName.GetString(), 0);
    if (!chain) return FALSE;
  } else {
    for (const resbuf* item = chain; item; item = item->rbnext) {
      if (sameText(item, text)) {
        // xData hands over a chain that the caller must free, and this early return is one of the
        // paths that has to do it.
        acutRelRb(chain);
        return TRUE;  // stored already
      }
    }
  }
  // The chain has at least one item here, either from the object or just built, so the walk to its
  // end needs no null check.
  resbuf* last = chain;
  while (last->rbnext) last = last->rbnext;
  last->rbnext = acutBuildList(1000, text.GetString(), 0);

  // Written only now: an object the host keeps from writers (a locked layer) stays as it was.
  Acad::ErrorStatus es = obj->upgradeOpen();
  if (es == Acad::eOk) es = obj->setXData(chain);
  acutRelRb(chain);
  return es == Acad::eOk ? TRUE : FALSE;
}

BOOL removeXDataText(AcDbObjectId id, const CString& appName, const CString& text) {
  AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForRead);
  if (obj.openStatus() != Acad::eOk) {
    acutPrintf(L"acdbOpenEntity failed in deleteXdata function");
    return FALSE;
  }
  if (appName.IsEmpty()) return FALSE;
  // No chain means the application has nothing stored here, and the object stays untouched.
  resbuf* chain = obj->xData(appName);
  if (!chain) return FALSE;

  // The item before the match is remembered because the list is linked forward only and that item
  // must be joined to the one after the match.
  resbuf* previous = nullptr;
  resbuf* found = chain;
  while (found && !sameText(found, text)) {
    previous = found;
    found = found->rbnext;
  }
  // The chain starts with its 1001 item, so a text found has one before it.
  if (!found || !previous) {
    acutRelRb(chain);
    return FALSE;
  }
  previous->rbnext = found->rbnext;
  // acutRelRb frees everything reachable from the item it gets. Without this cut it would also
  // free the rest of the chain that is about to be written back.
  found->rbnext = nullptr;
  acutRelRb(found);

  // A chain left with its 1001 item alone takes the application's data away.
  Acad::ErrorStatus es = obj->upgradeOpen();
  if (es == Acad::eOk) es = obj->setXData(chain);
  acutRelRb(chain);
  return es == Acad::eOk ? TRUE : FALSE;
}

BOOL getFirstXDataText(AcDbObject* obj, const CString& appName, CString& text) {
  if (!obj || appName.IsEmpty()) return FALSE;
  resbuf* chain = obj->xData(appName);
  BOOL found = FALSE;
  forEachOutsideBraces(chain, [&](const ACHAR* item) {
    text = item;
    found = TRUE;
    // Returning false ends the walk, so later texts do not overwrite the first one.
    return false;
  });
  if (chain) acutRelRb(chain);
  return found;
}

BOOL getAllXDataTexts(AcDbObject* obj, const CString& appName, CStringArray& texts) {
  if (!obj || appName.IsEmpty()) return FALSE;
  resbuf* chain = obj->xData(appName);
  BOOL found = FALSE;
  forEachOutsideBraces(chain, [&](const ACHAR* item) {
    // Texts are added behind what the array already holds; the caller empties it first if it wants
    // this object's texts alone.
    texts.Add(CString(item));
    found = TRUE;
    return true;
  });
  if (chain) acutRelRb(chain);
  return found;
}

// ---- drawing utilities ------------------------------------------------------

CString handleText(AcDbObjectId id) {
  // A handle is 64 bits, at most 16 hexadecimal digits, so 20 characters leave room for the
  // terminator.
  ACHAR text[20] = L"";
  id.handle().getIntoAsciiBuffer(text, 20);
  return text;
}

void forEachBlockReference(const std::function<void(AcDbBlockReference*)>& visit) {
  resbuf* filter = acutBuildList(RTDXF0, L"INSERT", 0);
  ads_name ss = {0, 0};
  const int found = acedSSGet(L"X", nullptr, nullptr, filter, ss);
  acutRelRb(filter);
  // An empty drawing ends here too: no selection set was made, so there is none to free.
  if (found != RTNORM) return;
  Adesk::Int32 length = 0;
  acedSSLength(ss, &length);
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name name;
    AcDbObjectId id;
    // A name that yields no object id skips that entity alone and the loop goes on.
    if (acedSSName(ss, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk) continue;
    AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk) continue;
    visit(reference.object());
  }
  acedSSFree(ss);
}

Acad::ErrorStatus handleToObjectId(AcDbDatabase* db, const CString& handleText, AcDbObjectId& id) {
  const AcDbHandle handle(static_cast<const wchar_t*>(handleText));
  // The false argument forbids creating an entry for an unknown handle, so such a handle comes
  // back as an error instead of a new id.
  const Acad::ErrorStatus es = db ? db->getAcDbObjectId(id, false, handle, 0) : Acad::eNoDatabase;
  if (es != Acad::eOk) {
    acutPrintf(L"\nERROR: Could not translate handle to objectId (%s)", acadErrorStatusText(es));
    return Acad::eInvalidInput;
  }
  return Acad::eOk;
}

Acad::ErrorStatus readCellText(const AcDbTable* table, int row, int column, CString& text) {
  AcString cell;
  // The table counts from 0 and callers from 1, so cell (1, 1) is asked for as (0, 0). On failure
  // text keeps its old value.
  const Acad::ErrorStatus es = table->textString(row - 1, column - 1, AcValue::kIgnoreMtextFormat, cell);
  if (es == Acad::eOk) text = cell.kwszPtr();
  return es;
}

Acad::ErrorStatus addToCurrentSpace(AcDbEntity* entity, AcDbDatabase* db) {
  AcDbBlockTableRecord* space = nullptr;
  if (!db || acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite) != Acad::eOk) return Acad::eInvalidInput;
  const Acad::ErrorStatus es = space->appendAcDbEntity(entity);
  if (es != Acad::eOk) acutPrintf(L"\nERROR: could not add entity to current space (%s)", acadErrorStatusText(es));
  // The space was opened for write and must be closed even when the append failed, or later opens
  // of it would be refused.
  space->close();
  return es;
}

Acad::ErrorStatus setOsmode(short value) {
  // Zeroed so that rbnext is null and the host sees a single value.
  resbuf rb = {};
  rb.restype = RTSHORT;
  rb.resval.rint = value;
  if (acedSetVar(L"OSMODE", &rb) == RTNORM) return Acad::eOk;
  CString text;
  text.Format(L"Could not set system variable \"%s\".", L"OSMODE");
  CWnd* frame = acedGetAcadFrame();
  ::MessageBoxW(frame ? frame->GetSafeHwnd() : nullptr, text, L"Cellbridge", MB_OK | MB_ICONERROR);
  return Acad::eInvalidInput;
}

int dragToInsertionPoint(ads_name ss, const ACHAR* prompt, const AcGePoint3d& basePoint) {
  Adesk::Int32 count = 0;
  if (acedSSLength(ss, &count) != RTNORM || count == 0) {
    acedSSFree(ss);
    return RTCAN;
  }
  ads_point picked = {0, 0, 0};
  const int result = acedDragGen(ss, prompt, 0, followCursor, picked);
  if (result == RTNORM) {
    ads_point world = {0, 0, 0};
    // The last argument 0 converts a point, not a direction, so the origin of the current UCS is
    // included.
    acdbUcs2Wcs(picked, world, 0);
    ads_matrix move;
    followCursor(world, move);
    // The translation becomes the picked point less the base point: base (10, 5, 0) and pick (12,
    // 9, 0) move the set by (2, 4, 0).
    move[0][3] -= basePoint.x;
    move[1][3] -= basePoint.y;
    move[2][3] -= basePoint.z;
    acedXformSS(ss, move);
  } else {
    // Nothing of a placement given up stays in the drawing.
    for (Adesk::Int32 i = 0; i < count; ++i) {
      ads_name entity;
      if (acedSSName(ss, i, entity) == RTNORM) acdbEntDel(entity);
    }
  }
  acedSSFree(ss);
  return result;
}

CString symbolIdToName(AcDbObjectId id) {
  if (id.isNull()) return L"AcDbObjectId::kNull";
  AcDbObjectPointer<AcDbSymbolTableRecord> record(id, AcDb::kForRead);
  if (record.openStatus() != Acad::eOk) {
    reportArxError(record.openStatus(), __LINE__);
    return CString();
  }
  const ACHAR* name = nullptr;
  // The name pointer refers to the record's own text, so it is copied into a CString before the
  // record closes on return.
  record->getName(name);
  return name ? CString(name) : CString();
}

void reportArxError(Acad::ErrorStatus es, int line) {
  acutPrintf(L"\nARX ERROR: %s. %s: %d", acadErrorStatusText(es), L"ArxUtils", line);
}
