// Dynamic block definitions and the property values of their references.
#include "dbdynblk.h"

#include <algorithm>
#include <cmath>

#include "assocexpression.h"
#include "dbblkref.h"
#include "dbdict.h"
#include "dbsymtb.h"
#include "readaccess.h"
#include "sim/dbimpl.h"
#include "sim/dynblock.h"
#include "sim/resbuf.h"

// Stores what makes a block dynamic and what each reference has chosen, both as entries in
// extension dictionaries. The block's entry holds property definitions; the reference's entry
// holds its dynamic block and values keyed by property index. Reads gather a reference's state
// through stateOf and lay its values over the definition's defaults. Writes pass through
// changeXdictEntry, which creates missing entries on the way. A block must be defined as dynamic
// before a reference can be tied to it.
ACRX_DXF_DEFINE_MEMBERS(AcDbDynBlockDefinitionData, AcDbObject, ACRX_T("ACDBDYNBLOCKDEFINITIONDATA"))
ACRX_DXF_DEFINE_MEMBERS(AcDbDynBlockReferenceData, AcDbObject, ACRX_T("ACDBDYNBLOCKREFERENCEDATA"))

const ACHAR* const AcDbDynBlockDefinitionData::kDictionaryKey = ACRX_T("ACAD_ENHANCEDBLOCK");
const ACHAR* const AcDbDynBlockReferenceData::kDictionaryKey = ACRX_T("ACAD_DYNBLOCKVALUES");

using sim::acad::detail::changeObject;

namespace {

// The entry of an object's extension dictionary under key, or a null id.
AcDbObjectId xdictEntry(AcDbObjectId ownerId, const ACHAR* key) {
  AcDbObjectId xdict;
  {
    // The owner's read access ends with this scope, before the dictionary is opened.
    ReadAccess owner(ownerId);
    if (!owner.get()) return AcDbObjectId();
    xdict = owner.get()->extensionDictionary();
  }
  if (xdict.isNull() || xdict.isErased()) return AcDbObjectId();
  ReadAccess dict(xdict);
  auto* d = AcDbDictionary::cast(dict.get());
  AcDbObjectId id;
  // A missing dictionary, a missing key and an erased entry all give the same null id, so callers
  // need a single test.
  if (!d || d->getAt(key, id) != Acad::eOk || id.isErased()) return AcDbObjectId();
  return id;
}

// Changes the entry of type T under key in the owner's extension dictionary,
// making the dictionary and the entry when they are missing. The owner is
// opened for write (or changed in place), so its change is announced.
template <class T, class Change>
Acad::ErrorStatus changeXdictEntry(AcDbObjectId ownerId, const ACHAR* key, Change change) {
  // Two results are kept: es tells whether the owner could be changed, result what happened inside
  // the callback. The callback returns nothing, so its early exits leave their error in result.
  Acad::ErrorStatus result = Acad::eOk;
  Acad::ErrorStatus es = changeObject<AcDbObject>(ownerId, [&](AcDbObject* owner) {
    owner->assertWriteEnabled();
    AcDbDatabase* db = owner->database();
    AcDbObjectId xdict = owner->extensionDictionary();
    // An erased dictionary is treated as missing and replaced by a new one.
    if (xdict.isNull() || xdict.isErased()) {
      auto* dict = new AcDbDictionary;
      dict->setHardOwner(true);  // as the host's extension dictionaries are
      dict->setOwnerId(ownerId);
      // On failure the database has not taken the dictionary, so it is deleted here. On success it
      // comes back open for write and has to be closed.
      if ((result = db->addAcDbObject(xdict, dict)) != Acad::eOk) {
        delete dict;
        return;
      }
      dict->close();
      AcDbSystemInternals::setExtensionDictionary(owner, xdict);
    }
    // The entry is looked up under read access in a scope of its own, so the dictionary is
    // released before it is changed below.
    AcDbObjectId entry;
    {
      ReadAccess dict(xdict);
      auto* d = AcDbDictionary::cast(dict.get());
      if (!d) {
        result = Acad::eNotThatKindOfClass;
        return;
      }
      // An erased entry counts as missing, and setAt then puts a new one under the same key.
      if (d->getAt(key, entry) != Acad::eOk || entry.isErased()) entry.setNull();
    }
    if (entry.isNull()) {
      Acad::ErrorStatus added = Acad::eOk;
      result = changeObject<AcDbDictionary>(xdict, [&](AcDbDictionary* d) {
        auto* made = new T;
        // After a successful setAt the new object belongs to the database and is closed so that it
        // can be opened again for the change. Otherwise it is still ours to delete.
        if ((added = d->setAt(key, made, entry)) == Acad::eOk) made->close();
        else delete made;
      });
      if (result == Acad::eOk) result = added;
      if (result != Acad::eOk) return;
    }
    Acad::ErrorStatus changed = Acad::eOk;
    // result tells whether the entry could be opened as a T, changed whether the change itself
    // went through. The first error wins.
    result = changeObject<T>(entry, [&](T* obj) { changed = change(obj); });
    if (result == Acad::eOk) result = changed;
  });
  return es != Acad::eOk ? es : result;
}

// The property definitions of a block table record, or nullptr when it is not dynamic.
template <class Fn>
bool withDefinition(AcDbObjectId blockId, Fn fn) {
  // fn runs while the data is open for read, so it must copy whatever it wants to keep. When false
  // is returned, fn was not called.
  AcDbObjectId dataId = xdictEntry(blockId, AcDbDynBlockDefinitionData::kDictionaryKey);
  if (dataId.isNull()) return false;
  ReadAccess data(dataId);
  auto* d = AcDbDynBlockDefinitionData::cast(data.get());
  if (!d) return false;
  fn(*d);
  return true;
}

// A copy of what a reference says about itself, taken so that nothing stays open while it is used.
struct RefState {
  AcDbObjectId block;    // the reference's own block
  AcDbObjectId dynamic;  // its dynamic definition, or null
  // Property index and chosen value; a property without an entry here shows its default.
  std::vector<std::pair<int, AcDbEvalVariant>> values;
};

RefState stateOf(AcDbObjectId refId) {
  RefState state;
  {
    ReadAccess ref(refId);
    auto* r = AcDbBlockReference::cast(ref.get());
    if (!r) return state;
    state.block = r->blockTableRecord();
  }
  AcDbObjectId dataId = xdictEntry(refId, AcDbDynBlockReferenceData::kDictionaryKey);
  if (!dataId.isNull()) {
    ReadAccess data(dataId);
    if (auto* d = AcDbDynBlockReferenceData::cast(data.get())) {
      state.dynamic = d->dynamicBlock();
      state.values = d->values();
    }
  }
  // A reference with no usable dynamic block on record may show the dynamic block directly, so its
  // own block is tried. The next line drops the candidate if it is not dynamic. A plain reference
  // to dynamic block A thus gives A for both fields, and one to an ordinary block gives a null
  // dynamic.
  if (state.dynamic.isNull() || state.dynamic.isErased()) state.dynamic = state.block;
  if (!AcDbDynBlockReference::isDynamicBlock(state.dynamic)) state.dynamic.setNull();
  return state;
}

bool sameValue(const AcDbEvalVariant& a, const AcDbEvalVariant& b) {
  // The type codes must be identical: 1.0 under code 40 differs from 1.0 under code 41.
  if (a.restype != b.restype) return false;
  switch (acutRbValueKind(a.restype)) {
    case AcRbValueKind::kString: {
      AcString x, y;
      a.getValue(x);
      b.getValue(y);
      return x.compareNoCase(y) == 0;
    }
    case AcRbValueKind::kReal: {
      const double x = a.resval.rreal, y = b.resval.rreal;
      // The tolerance is relative for large numbers and absolute below 1. For 1000 it is 1e-6, so
      // 1000.0000005 matches; for 0 it is 1e-9.
      return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    default: return a == b;
  }
}

}  // namespace

// ---- the definition's and the reference's data -------------------------------------------

Acad::ErrorStatus AcDbDynBlockDefinitionData::setProperties(std::vector<AcDbDynBlockPropertyDefinition> properties) {
  // Replaces the whole list. References store their values by position in it, so reordering the
  // properties ties stored values to other ones.
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mProperties = std::move(properties);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDynBlockReferenceData::setDynamicBlock(AcDbObjectId blockId) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  // The id is stored unchecked; setDynamicRepresentation makes sure beforehand that it is a
  // dynamic block.
  mDynamicBlock = blockId;
  return Acad::eOk;
}

// Null means no value was set for the index. The pointer leads into the stored list and must not
// be kept across setValueAt, which may move the elements.
const AcDbEvalVariant* AcDbDynBlockReferenceData::valueAt(int index) const {
  for (const auto& [i, value] : mValues)
    if (i == index) return &value;
  return nullptr;
}

Acad::ErrorStatus AcDbDynBlockReferenceData::setValueAt(int index, const AcDbEvalVariant& value) {
  if (index < 0) return Acad::eInvalidIndex;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  // The list stays sorted by index with one value for each. With 0 and 2 stored, setting 1 inserts
  // between them and setting 2 overwrites.
  auto at = std::lower_bound(mValues.begin(), mValues.end(), index,
                             [](const std::pair<int, AcDbEvalVariant>& e, int i) { return e.first < i; });
  if (at != mValues.end() && at->first == index) at->second = value;
  else mValues.insert(at, {index, value});
  return Acad::eOk;
}

// ---- the public view -----------------------------------------------------------------------

bool AcDbDynBlockReference::isDynamicBlock(AcDbObjectId blockTableRecordId) {
  if (blockTableRecordId.isNull() || blockTableRecordId.isErased()) return false;
  // The class is checked through the id, so an object of another kind is turned away without being
  // opened.
  const AcRxClass* cls = blockTableRecordId.objectClass();
  if (!cls || !cls->isDerivedFrom(AcDbBlockTableRecord::desc())) return false;
  // The presence of definition data is what counts, so a block defined with an empty property list
  // is dynamic too.
  return withDefinition(blockTableRecordId, [](const AcDbDynBlockDefinitionData&) {});
}

bool AcDbDynBlockReference::isDynamicBlock() const { return !stateOf(mRef).dynamic.isNull(); }

AcDbObjectId AcDbDynBlockReference::dynamicBlockTableRecord() const { return stateOf(mRef).dynamic; }

AcDbObjectId AcDbDynBlockReference::anonymousBlockTableRecord() const {
  RefState state = stateOf(mRef);
  // When the reference shows the dynamic block itself there is no separate representation, and the
  // result is null.
  return state.dynamic.isNull() || state.dynamic == state.block ? AcDbObjectId() : state.block;
}

// Fills the array with copies in definition order. They do not follow later changes to the
// reference or the definition.
void AcDbDynBlockReference::getBlockProperties(AcDbDynBlockReferencePropertyArray& properties) const {
  properties.removeAll();
  RefState state = stateOf(mRef);
  if (state.dynamic.isNull()) return;
  withDefinition(state.dynamic, [&](const AcDbDynBlockDefinitionData& def) {
    int index = 0;
    for (const AcDbDynBlockPropertyDefinition& d : def.properties()) {
      AcDbDynBlockReferenceProperty p;
      p.mRef = mRef;
      // The position ties the property to its stored value, and setValue writes back under the
      // same number.
      p.mIndex = index;
      p.mName = d.name;
      p.mType = d.type;
      p.mUnits = d.units;
      p.mReadOnly = d.readOnly;
      p.mAllowed = d.allowedValues;
      p.mValue = d.defaultValue;
      for (const auto& [i, value] : state.values)
        if (i == index && value.restype == d.defaultValue.restype) p.mValue = value;
      properties.append(p);
      ++index;
    }
  });
}

// The kind of data a value type code (a DXF group code) stands for.
AcDb::DwgDataType AcDbDynBlockReferenceProperty::propertyType() const {
  const int c = mType;
  // Code 5 also falls in the text range 0 to 9, so handles have to be tested first. Further down,
  // 40 gives a real and 70 a 16-bit integer, while a code in no range, such as 20 or a negative
  // one, is not recognized.
  if (c == 5 || c == 105 || (c >= 320 && c <= 329) || (c >= 390 && c <= 399)) return AcDb::kDwgHandle;
  if ((c >= 0 && c <= 9) || (c >= 300 && c <= 309) || (c >= 410 && c <= 419) || (c >= 430 && c <= 439) ||
      (c >= 470 && c <= 479) || c == 999 || (c >= 1000 && c <= 1003))
    return AcDb::kDwgText;
  if ((c >= 10 && c <= 18) || (c >= 110 && c <= 112) || (c >= 210 && c <= 219)) return AcDb::kDwg3Real;
  if ((c >= 38 && c <= 59) || (c >= 113 && c <= 149) || (c >= 460 && c <= 469) || (c >= 1040 && c <= 1042))
    return AcDb::kDwgReal;
  if ((c >= 60 && c <= 79) || (c >= 170 && c <= 179) || (c >= 270 && c <= 279) || (c >= 370 && c <= 389) ||
      (c >= 400 && c <= 409) || c == 1070)
    return AcDb::kDwgInt16;
  if ((c >= 90 && c <= 99) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || c == 1071) return AcDb::kDwgInt32;
  if (c >= 160 && c <= 169) return AcDb::kDwgInt64;
  if (c >= 280 && c <= 299) return AcDb::kDwgInt8;
  if ((c >= 310 && c <= 319) || c == 1004) return AcDb::kDwgBChunk;
  if (c >= 330 && c <= 339) return AcDb::kDwgSoftPointerId;
  if (c >= 340 && c <= 349) return AcDb::kDwgHardPointerId;
  if (c >= 350 && c <= 359) return AcDb::kDwgSoftOwnershipId;
  if (c >= 360 && c <= 369) return AcDb::kDwgHardOwnershipId;
  return AcDb::kDwgNotRecognized;
}

Acad::ErrorStatus AcDbDynBlockReferenceProperty::getAllowedValues(AcDbEvalVariantArray& values) const {
  values.removeAll();
  for (const AcDbEvalVariant& v : mAllowed) values.append(v);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDynBlockReferenceProperty::setValue(const AcDbEvalVariant& value) {
  if (mRef.isNull() || mIndex < 0) return Acad::eNullObjectId;
  if (mReadOnly) return Acad::eNotApplicable;
  // Types are not converted: an integer offered for a real property is refused.
  if (value.restype != mValue.restype) return Acad::eInvalidInput;
  AcDbEvalVariant taken = value;
  if (!mAllowed.empty()) {
    auto match = std::find_if(mAllowed.begin(), mAllowed.end(),
                              [&](const AcDbEvalVariant& allowed) { return sameValue(allowed, value); });
    if (match == mAllowed.end()) return Acad::eInvalidInput;
    // The list's own form is stored, not the caller's. If "Large" is allowed and "LARGE" is given,
    // "Large" is kept; a real within tolerance likewise becomes the listed number.
    taken = *match;
  }
  Acad::ErrorStatus es = changeXdictEntry<AcDbDynBlockReferenceData>(
      mRef, AcDbDynBlockReferenceData::kDictionaryKey,
      [&](AcDbDynBlockReferenceData* data) { return data->setValueAt(mIndex, taken); });
  // This copy changes once the store has succeeded. Other property objects fetched earlier for the
  // same reference keep their old value.
  if (es == Acad::eOk) mValue = taken;
  return es;
}

// ---- authoring -----------------------------------------------------------------------------

namespace sim::acad {

Acad::ErrorStatus defineDynamicBlock(AcDbObjectId blockId, std::vector<AcDbDynBlockPropertyDefinition> properties) {
  const AcRxClass* cls = blockId.objectClass();
  if (!cls) return Acad::eNullObjectId;
  if (!cls->isDerivedFrom(AcDbBlockTableRecord::desc())) return Acad::eNotThatKindOfClass;
  // All properties are checked before anything is written, so bad input leaves the block as it
  // was.
  for (const AcDbDynBlockPropertyDefinition& p : properties) {
    if (p.name.isEmpty() || p.defaultValue.restype == RTNONE) return Acad::eInvalidInput;
    for (const AcDbEvalVariant& v : p.allowedValues)
      if (v.restype != p.defaultValue.restype) return Acad::eInvalidInput;
    // With a list of allowed values the default must be among them, compared as setValue compares.
    // An empty list allows any value of the right type.
    if (!p.allowedValues.empty() &&
        std::none_of(p.allowedValues.begin(), p.allowedValues.end(),
                     [&](const AcDbEvalVariant& v) { return sameValue(v, p.defaultValue); }))
      return Acad::eInvalidInput;
  }
  // Defining a block again replaces its earlier properties in the same entry.
  return changeXdictEntry<AcDbDynBlockDefinitionData>(
      blockId, AcDbDynBlockDefinitionData::kDictionaryKey,
      [&](AcDbDynBlockDefinitionData* data) { return data->setProperties(std::move(properties)); });
}

// Records which dynamic block the reference stands for. The block it displays and the values
// already stored are left as they are.
Acad::ErrorStatus setDynamicRepresentation(AcDbObjectId blockRefId, AcDbObjectId dynamicBlockId) {
  const AcRxClass* cls = blockRefId.objectClass();
  if (!cls) return Acad::eNullObjectId;
  if (!cls->isDerivedFrom(AcDbBlockReference::desc())) return Acad::eNotThatKindOfClass;
  if (!AcDbDynBlockReference::isDynamicBlock(dynamicBlockId)) return Acad::eInvalidInput;
  return changeXdictEntry<AcDbDynBlockReferenceData>(
      blockRefId, AcDbDynBlockReferenceData::kDictionaryKey,
      [&](AcDbDynBlockReferenceData* data) { return data->setDynamicBlock(dynamicBlockId); });
}

}  // namespace sim::acad
