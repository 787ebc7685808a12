#pragma once
// Entities and objects of types without a class here (CIRCLE, TEXT, LAYOUT,
// ACDBPLACEHOLDER, a vendor's object ...): their tags are kept as read and
// written back unchanged, so a drawing loses nothing by passing through.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbmain.h"
#include "dxf/export.h"
#include "dxf/typedtags.h"

namespace dxf {

// Tags kept as read: a run of a file's tags, with the file they stand in
// (shared by everything kept from it, so nothing is copied).
struct TagSpan {
  std::shared_ptr<const FileText> file;
  const Tag* first = nullptr;
  const Tag* last = nullptr;
  const Tag* begin() const { return first; }
  const Tag* end() const { return last; }
  bool empty() const { return first == last; }
  std::string_view value(const Tag& t) const { return file->value(t); }
};

// An entity that belongs to the one before it (VERTEX and SEQEND after a
// POLYLINE, ATTRIB after an INSERT): written right after it.
struct RawSub {
  std::string type;
  TagSpan tags;
};

struct RawData {
  std::string type;  // the DXF type name as read
  TagSpan tags;      // after the type line, up to the extended data
  // The extended data as read, and its items in written form: while the
  // object's extended data still writes the same, the original text goes back out.
  TagSpan xdata;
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
CB_DXF_API const RawData* rawDataOf(const AcDbObject* obj);

}  // namespace dxf
