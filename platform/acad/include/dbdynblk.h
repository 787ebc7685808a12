#pragma once
// Dynamic blocks: a block definition whose references each carry their own
// values of the definition's properties (a distance, an angle, a flip or
// visibility state ...). The definition stays an ordinary block table record;
// its property definitions live in its extension dictionary, and a
// reference's values in the reference's.
#include <vector>

#include "AcDbEvalVariant.h"
#include "acarray.h"
#include "acexport.h"
#include "dbmain.h"

typedef AcArray<AcDbEvalVariant> AcDbEvalVariantArray;

// One property of one dynamic block reference, as it was when listed.
class ACDBCORE2D_PORT AcDbDynBlockReferenceProperty {
 public:
  enum UnitsType { kNoUnits = 0, kAngular = 1, kDistance = 2, kArea = 3 };

  AcDbDynBlockReferenceProperty() = default;

  // The block reference the property belongs to.
  AcDbObjectId blockId() const { return mRef; }
  AcString propertyName() const { return mName; }
  // The data type code of the property's values (1 text, 40 real, 70 16-bit
  // integer, 90 32-bit integer, 280 8-bit, 160 64-bit ...).
  short propertyType() const { return mType; }
  UnitsType unitsType() const { return mUnits; }
  bool readOnly() const { return mReadOnly; }
  // The values the property may take; empty when any value of its type goes.
  Acad::ErrorStatus getAllowedValues(AcDbEvalVariantArray& values) const;
  AcDbEvalVariant value() const { return mValue; }
  // Writes the value to the reference (opened for write for the moment, or
  // changed in place when the caller holds it open for write). Refusals:
  // eNotApplicable for a read-only property, eInvalidInput for a value of
  // another type code or outside the allowed values. A text matches an
  // allowed value without regard to case and takes its spelling.
  Acad::ErrorStatus setValue(const AcDbEvalVariant& value);

 private:
  friend class AcDbDynBlockReference;
  AcDbObjectId mRef;
  int mIndex = -1;  // in the definition's order
  AcString mName;
  short mType = RTNONE;
  UnitsType mUnits = kNoUnits;
  bool mReadOnly = false;
  std::vector<AcDbEvalVariant> mAllowed;
  AcDbEvalVariant mValue;
};
typedef AcArray<AcDbDynBlockReferenceProperty> AcDbDynBlockReferencePropertyArray;

// A view of a block reference as a dynamic block reference. It keeps only the
// id: every call reads the reference for the moment (or looks at it when the
// caller holds it open for write).
class ACDBCORE2D_PORT AcDbDynBlockReference {
 public:
  explicit AcDbDynBlockReference(AcDbObjectId blockRefId) : mRef(blockRefId) {}

  // Whether a block table record is the definition of a dynamic block.
  static bool isDynamicBlock(AcDbObjectId blockTableRecordId);
  bool isDynamicBlock() const;
  AcDbObjectId blockId() const { return mRef; }
  // The named dynamic definition, also when the reference shows an anonymous
  // representation of it; null for a reference that is not dynamic.
  AcDbObjectId dynamicBlockTableRecord() const;
  // The anonymous block ("*U12") the reference shows, when it is not the
  // dynamic definition itself; null otherwise.
  AcDbObjectId anonymousBlockTableRecord() const;
  // The properties in the definition's order, with the reference's values
  // (the definition's defaults where the reference set none); empty when not dynamic.
  void getBlockProperties(AcDbDynBlockReferencePropertyArray& properties) const;

 private:
  AcDbObjectId mRef;
};
