/*
 * Turns text into property values of dynamic block references and lets the user pick such
 * references. ApplyDynamicBlockLink opens a reference for write and hands it to
 * SetDynamicBlockProperty, which looks the property up by name and asks convert for a value of the
 * property's present type. convert compares before it converts, so a value that already reads the
 * same never reaches setValue. Picking is separate from that path: it hands out ids only, and the
 * objects it opens are closed again as it goes.
 */
#include "params/DynamicBlocks.h"

#include "ArxUtils/ArxUtils.h"
#include "dbobjptr.h"

#include <cmath>

namespace {

// Used in two ways: as the largest difference in radians at which two angles count as equal, and
// as the size up to which a real is shown as 0.
constexpr double kTolerance = 0.000001;

// kUnchanged ends the caller's search with success, while kUnhandled sends it on to the next
// property of the same name.
enum class Outcome { kUnchanged, kChanged, kUnhandled };

bool showsAs(const CString& shown, const ACHAR* text) { return shown.CompareNoCase(text) == 0; }

// Turns value into the one valueText asks for, by the value's type code.
Outcome convert(const AcDbDynBlockReferenceProperty& property, AcDbEvalVariant& value, const ACHAR* text) {
  CString shown;
  switch (value.restype) {
    case 1:
      if (showsAs(CString(value.resval.rstring), text)) return Outcome::kUnchanged;
      value = text;
      return Outcome::kChanged;
    case 40: {
      const double current = value.resval.rreal;
      if (property.unitsType() == AcDbDynBlockReferenceProperty::kAngular) {
        // The parser leaves the start value when it cannot read the text.
        ads_real angle = 0.0;
        // Unit -1 reads the text in the drawing's current angular units; the result is in radians,
        // like the value it is compared with.
        acdbAngToF(text, -1, &angle);
        if (std::fabs(angle - current) <= kTolerance) return Outcome::kUnchanged;
        value = static_cast<double>(angle);
        return Outcome::kChanged;
      }
      // A rounding residue shows as 0, not as 4e-07.
      shown.Format(L"%g", std::fabs(current) <= kTolerance ? 0.0 : current);
      if (showsAs(shown, text)) return Outcome::kUnchanged;
      ads_real distance = 0.0;
      // Text that is no distance in the current units counts by its leading number: "12abc" gives
      // 12, "abc" gives 0.
      if (acdbDisToF(text, -1, &distance) != RTNORM) distance = _wtof(text);
      value = static_cast<double>(distance);
      return Outcome::kChanged;
    }
    case 70:
      shown.Format(L"%d", static_cast<int>(value.resval.rint));
      if (showsAs(shown, text)) return Outcome::kUnchanged;
      // The cast keeps the variant 16-bit. Larger numbers wrap: 70000 becomes 70000 - 65536 =
      // 4464.
      value = static_cast<short>(_wtoi(text));
      return Outcome::kChanged;
    case 90:
      shown.Format(L"%ld", static_cast<long>(value.resval.rlong));
      if (showsAs(shown, text)) return Outcome::kUnchanged;
      value = static_cast<Adesk::Int32>(_wtoi(text));
      return Outcome::kChanged;
    default:
      return Outcome::kUnhandled;
  }
}

}  // namespace

Acad::ErrorStatus SetDynamicBlockProperty(AcDbDynBlockReference& blockRef, const ACHAR* propertyName,
                                          const ACHAR* valueText) {
  if (propertyName == nullptr || valueText == nullptr) return Acad::eInvalidInput;
  AcDbDynBlockReferencePropertyArray properties;
  blockRef.getBlockProperties(properties);
  for (int i = 0; i < properties.length(); ++i) {
    AcDbDynBlockReferenceProperty& property = properties[i];
    if (property.propertyName().compareNoCase(propertyName) != 0) continue;
    // A local value: the property itself changes only through setValue below.
    AcDbEvalVariant value = property.value();
    switch (convert(property, value, valueText)) {
      case Outcome::kUnchanged:
        return Acad::eOk;
      case Outcome::kUnhandled:
        continue;
      case Outcome::kChanged:
        return property.setValue(value);
    }
  }
  return Acad::eInvalidInput;
}

int SelectDynamicBlock(AcDbObjectId& first, AcDbObjectId& last) {
  ads_name ss;
  const ACHAR* prompts[2] = {L"\nSelect a dynamic block:", L""};
  // The options ask for a single pick, take the prompt from prompts, and record the nesting that
  // acedSSNameX returns below.
  if (acedSSGet(L"_:n:$:S", prompts, nullptr, nullptr, ss) != RTNORM) return RTERROR;
  acutPrintf(L"\n");
  Adesk::Int32 count = 0;
  acedSSLength(ss, &count);
  AcDbObjectIdArray found;
  for (Adesk::Int32 i = 0; i < count; ++i) {
    resbuf* chain = nullptr;
    if (acedSSNameX(&chain, ss, i) != RTNORM) continue;
    // The picked entity first, then the references holding it, innermost first.
    for (const resbuf* item = chain; item; item = item->rbnext) {
      if (item->restype != RTENAME) continue;
      AcDbObjectId id;
      if (acdbGetObjectId(id, item->resval.rlname) != Acad::eOk) continue;
      acutPrintf(L"Entity %d: ", static_cast<int>(i));
      AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForRead);
      if (obj.openStatus() != Acad::eOk) {
        acutPrintf(L"\nCouldn't open object");
        continue;
      }
      acutPrintf(L"(%s)\n", obj->isA()->name());
      if (!AcDbBlockReference::cast(obj.object())) continue;
      AcDbDynBlockReference dynRef(id);
      if (!dynRef.isDynamicBlock()) continue;
      AcDbObjectPointer<AcDbBlockTableRecord> block(dynRef.dynamicBlockTableRecord(), AcDb::kForRead);
      if (block.openStatus() != Acad::eOk) {
        acutPrintf(L"\nCouldn't open block");
        continue;
      }
      const ACHAR* name = nullptr;
      block->getName(name);
      acutPrintf(L"(block name: %s)\n", name ? name : L"");
      found.append(id);
    }
    // acedSSNameX allocates the chain for each entity, so it is released in each pass.
    acutRelRb(chain);
  }
  acedSSFree(ss);
  // first and last are written only on success; with one reference found they are equal.
  if (found.isEmpty()) return RTERROR;
  first = found.first();
  last = found.last();
  return RTNORM;
}

void ApplyDynamicBlockLink(AcDbObjectId blockRefId, const ACHAR* propertyName, const ACHAR* valueText) {
  // Stays open for write until the function returns, as SetDynamicBlockProperty requires.
  AcDbObjectPointer<AcDbBlockReference> blockRef(blockRefId, AcDb::kForWrite);
  if (blockRef.openStatus() != Acad::eOk) return;
  AcDbDynBlockReference dynRef(blockRefId);
  if (!dynRef.isDynamicBlock()) return;
  const CString blockName = symbolIdToName(dynRef.dynamicBlockTableRecord());
  const Acad::ErrorStatus es = SetDynamicBlockProperty(dynRef, propertyName, valueText);
  // eOk also covers a value that already read the same, so that is reported as a success too.
  if (es == Acad::eOk)
    acutPrintf(L"\nUpdate the dynamic block %s.%s successfully.", blockName.GetString(), propertyName);
  else
    acutPrintf(L"\nCannot update the dynamic block %s.%s. %s.", blockName.GetString(), propertyName,
               acadErrorStatusText(es));
}
