#pragma once
// Objects in files: which class a DXF type makes, extended data split off
// before the class reads its fields, and one object read or written.
#include <memory>
#include <string>

#include "dbmain.h"
#include "dxf/export.h"
#include "dxf/filer.h"
#include "dxf/structure.h"

namespace dxf {

// The DXF type an object is written as: the DXF name of its class (or of the
// nearest parent that has one), the type read for a raw object; empty if none.
std::string dxfTypeOf(const AcDbObject* obj);

// A new object of a class (null: none has the type), else a raw entity (where
// entities stand) or a raw object. Throws FormatError when the class is of
// the wrong kind for the place.
std::unique_ptr<AcDbObject> newObjectFor(const ObjectTags& tags, AcRxClass* cls, bool entity);

// The object's first extended-data tag (1001), or last.
const Tag* xdataStart(const Tag* first, const Tag* last);
// The tag holding the object's handle (group 5, or 105 for dimension styles); nullptr when none.
const Tag* handleTagOf(const ObjectTags& tags);

// While the reader fills an object in, it is open for write as far as the
// object's own checks go; it closes again without announcements.
class FilingIn {
 public:
  explicit FilingIn(AcDbObject* obj);
  ~FilingIn();
  FilingIn(const FilingIn&) = delete;
  FilingIn& operator=(const FilingIn&) = delete;

 private:
  AcDbStub* mStub;
};

// Before the object joins the database: keeps a raw object's tags (sharing
// the file) and sets the extended data. Throws FormatError.
void prepare(AcDbObject* obj, const ObjectTags& tags, const std::shared_ptr<const FileText>& file,
             ChainView& xdata);
// Reads the object's fields through the filer (the object is in the filer's
// database). Throws FormatError.
void fileIn(ReadFiler& filer, AcDbObject* obj, const ObjectTags& tags);

// Writes the type line, the fields and the extended data (and the entities
// that belong to a raw one).
void fileOut(WriteFiler& filer, const AcDbObject* obj);
// The fields and the extended data only (the caller wrote the type line).
void fileOutBody(WriteFiler& filer, const AcDbObject* obj);

// Extended data in written form, to tell whether it changed.
CB_DXF_API std::string xdataForm(const resbuf* chain);

}  // namespace dxf
