// DXF fields of the dynamic block data. The file format defines none for
// them, so the layout is ours; after the common object part (handle,
// extension dictionary, owner):
//
//   ACDBDYNBLOCKDEFINITIONDATA  100 AcDbDynBlockDefinitionData
//                                90 version of the layout (1)
//                               per property, in the definition's order:
//                               300 name
//                               170 data type code (propertyType)
//                               171 units type
//                               290 read-only
//                                   the default value, then each allowed value:
//                                94 the value's type code
//                                   the value in the code of the type's storage
//                                   class: 1 text, 40 real, 10 point, 70 16-bit,
//                                   91 32-bit, 160 64-bit, 310 binary
//   ACDBDYNBLOCKREFERENCEDATA   100 AcDbDynBlockReferenceData
//                                90 version of the layout (1)
//                               340 the dynamic definition (for an anonymous representation)
//                               per value the reference was given:
//                                95 index of the property in the definition
//                                94 and the value, as above
//
// Readers take what they know and pass over the rest; a value follows its type
// code and properties repeat, which makes these fields irregular: they keep
// their code rather than a table of group codes (dxfread.h).
#include <algorithm>

#include "acutads.h"
#include "dbdynblk.h"
#include "dxfvalue.h"
#include "dxfread.h"
#include "sim/dynblock.h"
#include "sim/resbuf.h"

namespace {
constexpr Adesk::Int32 kLayoutVersion = 1;


bool isValueItem(short code) {
  switch (code) {
    case 1: case 40: case 10: case 70: case 91: case 160: case 310: return true;
    default: return false;
  }
}

// The value of an item read after its type code, or nothing when the kinds differ.
bool readValue(short type, const resbuf& rb, AcDbEvalVariant& value) {
  if (acutRbValueKind(type) != acutRbValueKind(rb.restype)) return false;
  resbuf typed = rb;  // copied now: a text is the filer's only until the next item
  typed.restype = type;
  value.copyFrom(&typed);
  return true;
}

void writeValue(AcDbDxfFiler* filer, const AcDbEvalVariant& value) { writeEvalVariant(filer, 94, value); }

// A type code whose value follows (or not, for a type without a value).
struct PendingValue {
  bool open = false;
  short type = RTNONE;
  AcDbEvalVariant value;
  void start(short t) {
    open = true;
    type = t;
    resbuf none{};
    none.restype = t;
    value.copyFrom(&none);
  }
};
}  // namespace

Acad::ErrorStatus AcDbDynBlockDefinitionData::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  mProperties.clear();
  filer->atSubclassData(L"AcDbDynBlockDefinitionData");
  PendingValue pending;
  int valuesOfProperty = 0;
  auto finish = [&] {
    if (!pending.open || mProperties.empty()) return;
    AcDbDynBlockPropertyDefinition& p = mProperties.back();
    if (valuesOfProperty++ == 0) p.defaultValue = pending.value;
    else p.allowedValues.push_back(pending.value);
    pending.open = false;
  };
  readSubclass(filer, [&](const resbuf& rb) {
    if (rb.restype == 300) {
      finish();
      mProperties.emplace_back();
      mProperties.back().name = AcString(itemText(rb));
      valuesOfProperty = 0;
      return;
    }
    if (mProperties.empty()) return;
    AcDbDynBlockPropertyDefinition& p = mProperties.back();
    switch (rb.restype) {
      case 170: p.type = rb.resval.rint; break;
      case 171:
        // Units of no type the host knows are passed over, as the rest is.
        if (rb.resval.rint >= AcDbDynBlockReferenceProperty::kNoUnits &&
            rb.resval.rint <= AcDbDynBlockReferenceProperty::kArea)
          p.units = static_cast<AcDbDynBlockReferenceProperty::UnitsType>(rb.resval.rint);
        break;
      case 290: p.readOnly = rb.resval.rint != 0; break;
      case 94:
        finish();
        pending.start(static_cast<short>(rb.resval.rlong));
        break;
      default:
        if (pending.open && isValueItem(rb.restype)) readValue(pending.type, rb, pending.value);
        break;
    }
  });
  finish();
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbDynBlockDefinitionData::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbObject::dxfOutFields(filer);
  filer->writeString(100, L"AcDbDynBlockDefinitionData");
  filer->writeInt32(90, kLayoutVersion);
  for (const AcDbDynBlockPropertyDefinition& p : mProperties) {
    filer->writeString(300, p.name);
    filer->writeInt16(170, p.type);
    filer->writeInt16(171, static_cast<Adesk::Int16>(p.units));
    filer->writeBool(290, p.readOnly);
    writeValue(filer, p.defaultValue);
    for (const AcDbEvalVariant& v : p.allowedValues) writeValue(filer, v);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbDynBlockReferenceData::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  mValues.clear();
  mDynamicBlock.setNull();
  filer->atSubclassData(L"AcDbDynBlockReferenceData");
  PendingValue pending;
  int index = -1;
  auto finish = [&] {
    if (pending.open && index >= 0) {
      mValues.erase(std::remove_if(mValues.begin(), mValues.end(), [&](const auto& e) { return e.first == index; }),
                    mValues.end());
      auto at = std::find_if(mValues.begin(), mValues.end(), [&](const auto& e) { return e.first > index; });
      mValues.insert(at, {index, pending.value});
    }
    pending.open = false;
  };
  readSubclass(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 340: mDynamicBlock = itemObjectId(rb); break;
      case 95:
        finish();
        index = rb.resval.rlong;
        break;
      case 94:
        pending.start(static_cast<short>(rb.resval.rlong));
        break;
      default:
        if (pending.open && isValueItem(rb.restype)) readValue(pending.type, rb, pending.value);
        break;
    }
  });
  finish();
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbDynBlockReferenceData::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbObject::dxfOutFields(filer);
  filer->writeString(100, L"AcDbDynBlockReferenceData");
  filer->writeInt32(90, kLayoutVersion);
  if (!mDynamicBlock.isNull() && !mDynamicBlock.isErased()) filer->writeObjectId(340, mDynamicBlock);
  for (const auto& [index, value] : mValues) {
    filer->writeInt32(95, index);
    writeValue(filer, value);
  }
  return filer->filerStatus();
}
