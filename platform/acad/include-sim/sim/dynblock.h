#pragma once
// Dynamic block definitions as the block editor makes them, for the console
// and tests, and the objects that keep them in drawings (files read and write
// them as classes of their own).
#include <utility>
#include <vector>

#include "acexport.h"
#include "dbdynblk.h"

// A property of a dynamic definition. The default value's type code is the
// value type every value of the property has.
struct AcDbDynBlockPropertyDefinition {
  AcString name;
  short type = 40;  // reported by propertyType()
  AcDbDynBlockReferenceProperty::UnitsType units = AcDbDynBlockReferenceProperty::kNoUnits;
  AcDbEvalVariant defaultValue;
  std::vector<AcDbEvalVariant> allowedValues;
  bool readOnly = false;
};

// The property definitions of a dynamic block, stored in the extension
// dictionary of its block table record under "ACAD_ENHANCEDBLOCK".
class CB_ACAD_API AcDbDynBlockDefinitionData : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDynBlockDefinitionData);
  static const ACHAR* const kDictionaryKey;

  const std::vector<AcDbDynBlockPropertyDefinition>& properties() const { return mProperties; }
  Acad::ErrorStatus setProperties(std::vector<AcDbDynBlockPropertyDefinition> properties);

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  std::vector<AcDbDynBlockPropertyDefinition> mProperties;
};

// What a reference keeps of its own, stored in its extension dictionary under
// "ACAD_DYNBLOCKVALUES": the dynamic definition it represents when its block is
// an anonymous representation, and the values it was given, by the index of
// the property in the definition.
class CB_ACAD_API AcDbDynBlockReferenceData : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDynBlockReferenceData);
  static const ACHAR* const kDictionaryKey;

  AcDbObjectId dynamicBlock() const { return mDynamicBlock; }
  Acad::ErrorStatus setDynamicBlock(AcDbObjectId blockId);
  // Null when the reference gave the property no value of its own.
  const AcDbEvalVariant* valueAt(int index) const;
  Acad::ErrorStatus setValueAt(int index, const AcDbEvalVariant& value);
  const std::vector<std::pair<int, AcDbEvalVariant>>& values() const { return mValues; }

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcDbObjectId mDynamicBlock;
  std::vector<std::pair<int, AcDbEvalVariant>> mValues;  // in index order
};

namespace sim::acad {
// Makes a block table record the definition of a dynamic block with these
// properties (replacing any it had). Each default must be of its property's
// type and, when there are allowed values, one of them (eInvalidInput otherwise).
CB_ACAD_API Acad::ErrorStatus defineDynamicBlock(AcDbObjectId blockId,
                                                std::vector<AcDbDynBlockPropertyDefinition> properties);
// Records that a reference whose block is an anonymous representation shows
// the dynamic definition dynamicBlockId.
CB_ACAD_API Acad::ErrorStatus setDynamicRepresentation(AcDbObjectId blockRefId, AcDbObjectId dynamicBlockId);
}  // namespace sim::acad
