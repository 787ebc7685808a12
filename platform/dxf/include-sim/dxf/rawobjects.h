#pragma once
// Entities and objects of types without a class here (CIRCLE, TEXT, LAYOUT,
// ACDBPLACEHOLDER, a vendor's object ...): their tags are kept as read and
// written back unchanged, so a drawing loses nothing by passing through.
#include <string>
#include <vector>

#include "dbmain.h"
#include "dxf/tagstream.h"

namespace dxf {

// An entity that belongs to the one before it (VERTEX and SEQEND after a
// POLYLINE, ATTRIB after an INSERT): written right after it.
struct RawSub {
  std::string type;
  std::vector<RawTag> tags;
};

struct RawData {
  std::string type;          // the DXF type name as read
  std::vector<RawTag> tags;  // after the type line, up to the extended data
  // The extended data as read, and its items in written form: while the
  // object's extended data still writes the same, the original text goes back out.
  std::vector<RawTag> xdata;
  std::string xdataForm;
  std::vector<RawSub> sequence;
};

class DxfRawObject : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(DxfRawObject);
  const RawData& raw() const { return mRaw; }
  void setRaw(RawData raw) { mRaw = std::move(raw); }
  // Reads the part common to all objects (owner, reactors, extension dictionary).
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  RawData mRaw;
};

class DxfRawEntity : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(DxfRawEntity);
  const RawData& raw() const { return mRaw; }
  void setRaw(RawData raw) { mRaw = std::move(raw); }
  void appendSub(RawSub sub) { mRaw.sequence.push_back(std::move(sub)); }
  // Reads the entity's common part, so its layer, colour and linetype are known.
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  // The tags as read; the layer name follows a change of layer.
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  RawData mRaw;
};

// The raw data of an object of either raw class, or nullptr.
const RawData* rawDataOf(const AcDbObject* obj);

}  // namespace dxf
