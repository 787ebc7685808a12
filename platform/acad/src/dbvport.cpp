// Viewport entities (VIEWPORT) and the current viewport of the editor.
#include "dbvport.h"

#include "dbapserv.h"
#include "sim/view.h"

// A viewport read from DXF keeps a copy of every group in a list and replays that list when
// written, so groups the class does not interpret survive the round trip; only the view direction
// is also held as a field. The editor's current viewport is a single state for the process, an id
// and a finder function, and the id is checked against the working database each time it is asked
// for.
ACRX_DXF_DEFINE_MEMBERS(AcDbViewport, AcDbEntity, L"VIEWPORT")

namespace {

// The view centre, snap base, snap and grid spacings are points without z in files.
bool isFlatPoint(int code) { return code >= 12 && code <= 15; }

struct CurrentViewport {
  AcDbObjectId viewport;
  sim::acad::ActiveViewportEntryFinder findActiveEntry = nullptr;
};
// The state is created at first use, so the setters work however early they are called.
CurrentViewport& current() {
  static CurrentViewport state;
  return state;
}

}  // namespace

AcDbViewport::~AcDbViewport() { acutRelRb(mKept); }

Acad::ErrorStatus AcDbViewport::setViewDirection(const AcGeVector3d& direction) {
  // A zero vector gives no direction to look along.
  if (direction == AcGeVector3d()) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mViewDirection = direction;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbViewport");
  // The viewport owns the list, so a second read frees the old one before starting again.
  acutRelRb(mKept);
  mKept = nullptr;
  // Points at the link to fill next, which keeps the groups in file order without walking the
  // list.
  resbuf** tail = &mKept;
  resbuf rb;
  while (filer->readItem(&rb) == Acad::eOk) {
    if (rb.restype == 16) {
      const AcGeVector3d d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
      // A zero direction in the file is ignored and the present one stays.
      if (!(d == AcGeVector3d())) mViewDirection = d;
    }
    // Cut off first because acutCopyRb copies a whole chain, and one item is wanted.
    rb.rbnext = nullptr;
    *tail = acutCopyRb(&rb);
    tail = &(*tail)->rbnext;
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbEntity::dxfOutFields(filer);
  filer->writeString(100, L"AcDbViewport");
  if (!mKept) {
    // Made here: a unit viewport at the layout's origin showing the drawing's origin.
    filer->writePoint3d(10, AcGePoint3d::kOrigin);
    filer->writeDouble(40, 1.0);
    filer->writeDouble(41, 1.0);
    filer->writeInt16(68, 1);
    filer->writeInt16(69, 2);
    filer->writeDouble(12, 0.0);
    filer->writeDouble(22, 0.0);
    filer->writeVector3d(16, mViewDirection);
    filer->writePoint3d(17, AcGePoint3d::kOrigin);
    filer->writeDouble(45, 1.0);
    return filer->filerStatus();
  }
  bool directionWritten = false;
  for (const resbuf* rb = mKept; rb; rb = rb->rbnext) {
    if (rb->restype == 16) {
      // Taken from the field, since it may have been set after reading.
      filer->writeVector3d(16, mViewDirection);
      directionWritten = true;
    } else if (isFlatPoint(rb->restype)) {
      // Code 12 is written as x under 12 and y under 22.
      filer->writeDouble(rb->restype, rb->resval.rpoint[0]);
      filer->writeDouble(rb->restype + 10, rb->resval.rpoint[1]);
    } else {
      filer->writeItem(*rb);
    }
  }
  // The Z axis is left out as the default when the file gave no direction.
  if (!directionWritten && !(mViewDirection == AcGeVector3d::kZAxis)) filer->writeVector3d(16, mViewDirection);
  return filer->filerStatus();
}

// ---- the current viewport ------------------------------------------------------

AcDbObjectId acedGetCurViewportObjectId() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return AcDbObjectId();
  const AcDbObjectId vp = current().viewport;
  const AcRxClass* cls = vp.objectClass();
  // A stored id that is erased, of another database or not a viewport is passed over for the
  // finder's answer, or for a null id without a finder.
  if (vp.database() == db && !vp.isErased() && cls && cls->isDerivedFrom(AcDbViewport::desc())) return vp;
  return current().findActiveEntry ? current().findActiveEntry(*db) : AcDbObjectId();
}

void sim::acad::setCurrentViewport(AcDbObjectId viewportId) { current().viewport = viewportId; }

void sim::acad::setActiveViewportEntryFinder(ActiveViewportEntryFinder finder) { current().findActiveEntry = finder; }
