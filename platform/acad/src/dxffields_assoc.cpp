// DXF fields of the association classes. The file format defines none for
// them, so the layout is ours; after the common object part (handle,
// extension dictionary, owner) each class writes its subclass groups:
//
//   every action            100 AcDbAssocAction
//                            90 version of the layout (1)
//   ACDBASSOCNETWORK         100 AcDbAssocNetwork
//                            90 number of actions
//                           360 an action the network owns, or
//                           340 an action it lists that another object owns
//                               (a space's network in the top-level one);
//                               one per action, in the network's order
//   ACDBASSOCVARIABLE        100 AcDbAssocVariable
//                           300 name
//                           301 expression
//                           302 evaluator id (when there is one)
//                           303 description (when there is one)
//                            90 the value's type code (5000: no value)
//                               then the value in the code of the type's
//                               storage class: 1 text, 40 real, 10 point,
//                               70 16-bit, 91 32-bit, 160 64-bit, 310 binary
//                               (references are not kept)
//   ACDBASSOC2DCONSTRAINTGROUP
//                           100 AcDbAssoc2dConstraintGroup
//                            90 version of the layout (1)
//
// Readers take what they know and pass over the rest; a value follows its type
// code, which makes these fields irregular: they keep their code rather than a
// table of group codes (dxfread.h).
#include "AcDbAssocAction.h"
#include "AcDbAssocNetwork.h"
#include "AcDbAssocVariable.h"
#include "acutads.h"
#include "assocexpression.h"
#include "dxfvalue.h"
#include "dxfread.h"
#include "sim/dbimpl.h"
#include "sim/resbuf.h"

namespace {
constexpr Adesk::Int32 kLayoutVersion = 1;


void readActionFields(AcDbDxfFiler* filer) {
  filer->atSubclassData(L"AcDbAssocAction");
  readSubclass(filer, [](const resbuf&) {});
}

void writeActionFields(AcDbDxfFiler* filer) {
  filer->writeString(100, L"AcDbAssocAction");
  filer->writeInt32(90, kLayoutVersion);
}
}  // namespace

Acad::ErrorStatus AcDbAssocNetwork::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbAssocAction::dxfInFields(filer); es != Acad::eOk) return es;
  readActionFields(filer);
  mActions.removeAll();
  mIndex.reset();  // made again from what was read
  filer->atSubclassData(L"AcDbAssocNetwork");
  readSubclass(filer, [&](const resbuf& rb) {
    if (rb.restype == 360 || rb.restype == 340) {
      AcDbObjectId id = itemObjectId(rb);
      if (!id.isNull()) mActions.append(id);
    }
  });
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAssocNetwork::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbAssocAction::dxfOutFields(filer);
  writeActionFields(filer);
  filer->writeString(100, L"AcDbAssocNetwork");
  Adesk::Int32 live = 0;
  for (const AcDbObjectId& id : mActions)
    if (!id.isErased()) ++live;
  filer->writeInt32(90, live);
  AcDbDatabase* db = database();
  for (const AcDbObjectId& id : mActions) {
    if (id.isErased()) continue;
    const AcDbObject* action = db ? AcDbSystemInternals::impl(db).peek(id) : nullptr;
    filer->writeObjectId(action && action->ownerId() == objectId() ? 360 : 340, id);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAssocVariable::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbAssocAction::dxfInFields(filer); es != Acad::eOk) return es;
  readActionFields(filer);
  filer->atSubclassData(L"AcDbAssocVariable");
  short type = RTNONE;
  bool haveValue = false;
  AcDbEvalVariant read;
  readSubclass(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 300: mName = AcString(itemText(rb)); break;
      case 301: mExpression = AcString(itemText(rb)); break;
      case 302: mEvaluatorId = AcString(itemText(rb)); break;
      case 303: mDescription = AcString(itemText(rb)); break;
      case 90: type = static_cast<short>(rb.resval.rlong); break;
      case 1: case 40: case 10: case 70: case 91: case 160: case 310:
        if (acutRbValueKind(type) == acutRbValueKind(rb.restype)) {
          resbuf typed = rb;  // copied now: a text is the filer's only until the next item
          typed.restype = type;
          read.copyFrom(&typed);
          haveValue = true;
        }
        break;
      default: break;
    }
  });
  if (!haveValue) {  // the type alone (a reference, or no value at all)
    resbuf empty{};
    empty.restype = type;
    read.copyFrom(&empty);
  }
  mValue = read;
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAssocVariable::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbAssocAction::dxfOutFields(filer);
  writeActionFields(filer);
  filer->writeString(100, L"AcDbAssocVariable");
  filer->writeString(300, mName);
  filer->writeString(301, mExpression);
  if (!mEvaluatorId.isEmpty()) filer->writeString(302, mEvaluatorId);
  if (!mDescription.isEmpty()) filer->writeString(303, mDescription);
  writeEvalVariant(filer, 90, mValue);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAssoc2dConstraintGroup::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbAssocAction::dxfInFields(filer); es != Acad::eOk) return es;
  readActionFields(filer);
  filer->atSubclassData(L"AcDbAssoc2dConstraintGroup");
  readSubclass(filer, [](const resbuf&) {});
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAssoc2dConstraintGroup::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbAssocAction::dxfOutFields(filer);
  writeActionFields(filer);
  filer->writeString(100, L"AcDbAssoc2dConstraintGroup");
  filer->writeInt32(90, kLayoutVersion);
  return filer->filerStatus();
}
