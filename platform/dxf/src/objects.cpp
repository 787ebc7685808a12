/*
 * Makes database objects from their tags and writes them out again. On reading, newObjectFor picks
 * the object, prepare gives it its extended data and, for the raw classes, the tags as read, and
 * fileIn runs its dxfInFields over the tags before the extended data. On writing, fileOut puts out
 * the type line, the body and any records that must follow the object. Faults in reading are
 * thrown as FormatError with the line they belong to.
 */
#include "dxf/objects.h"

#include "acutads.h"
#include "dbblkref.h"
#include "dxf/rawobjects.h"
#include "dxf/typedtags.h"
#include "filedata.h"
#include "sim/dbimpl.h"

namespace dxf {

FilingIn::FilingIn(AcDbObject* obj) : mStub(AcDbSystemInternals::stub(obj)) {
  if (mStub) mStub->writer = true;
}

FilingIn::~FilingIn() {
  if (!mStub) return;
  mStub->writer = false;
  // Being filled from the file must not count as a change, so the marks are cleared when filing
  // ends, also when it ends by an exception.
  mStub->modified = false;
  mStub->appended = false;
}

std::string dxfTypeOf(const AcDbObject* obj) {
  if (const RawData* raw = rawDataOf(obj)) return raw->type;
  // The nearest class upwards with a DXF name decides, so a class without one is written under its
  // base's name; with none at all the result is empty.
  for (const AcRxClass* c = obj->isA(); c; c = c->myParent())
    if (c->dxfName()) return encodeText(c->dxfName());
  return {};
}

std::unique_ptr<AcDbObject> newObjectFor(const ObjectTags& tags, AcRxClass* cls, bool entity) {
  if (!cls) {
    // Written among a block's entities, a kept BLOCK or ENDBLK would frame the block anew.
    if (entity && (tags.type == "BLOCK" || tags.type == "ENDBLK"))
      throw FormatError(tags.line(), std::string(tags.type) + " is not an entity");
    if (entity) return std::make_unique<DxfRawEntity>();
    return std::make_unique<DxfRawObject>();
  }
  std::unique_ptr<AcRxObject> made(cls->create());
  auto* obj = AcDbObject::cast(made.get());
  const std::string type(tags.type);
  if (!obj) throw FormatError(tags.line(), type + " cannot be read");
  if ((AcDbEntity::cast(obj) != nullptr) != entity)
    throw FormatError(tags.line(), type + (entity ? " is not an entity" : " is an entity, not an object"));
  // Ownership passes on only after the checks, so a throw above still frees the object.
  made.release();
  return std::unique_ptr<AcDbObject>(obj);
}

// Without extended data the result is last, so first to the result is in either case the object's
// own part.
const Tag* xdataStart(const Tag* first, const Tag* last) {
  for (const Tag* t = first; t != last; ++t)
    if (t->code == 1001) return t;
  return last;
}

const Tag* handleTagOf(const ObjectTags& tags) {
  // A DIMSTYLE entry carries its handle in code 105, where other objects use 5.
  const int code = tags.type == "DIMSTYLE" ? 105 : 5;
  for (const Tag* t = tags.first; t != tags.last && t->code != 1001; ++t)
    if (t->code == code) return t;
  return nullptr;
}

std::string xdataForm(const resbuf* chain) {
  TagWriter out;
  WriteFiler filer(nullptr, out);
  filer.writeChain(chain);
  return out.take();
}

void prepare(AcDbObject* obj, const ObjectTags& tags, const std::shared_ptr<const FileText>& file,
             ChainView& xdata) {
  const Tag* xd = xdataStart(tags.first, tags.last);
  if (xd != tags.last) {
    // The view's items borrow from xdata's buffers and hold only until its next use.
    Acad::ErrorStatus es = obj->setXData(xdata.view(*tags.file, xd, tags.last));
    if (es != Acad::eOk)
      throw FormatError(tags.file->lineOf(*xd), "invalid extended data (" + encodeText(acadErrorStatusText(es)) + ")");
  }
  const bool isRawObject = DxfRawObject::cast(obj) != nullptr, isRawEntity = DxfRawEntity::cast(obj) != nullptr;
  if (!isRawObject && !isRawEntity) return;
  RawData raw;
  raw.type = tags.type;
  raw.tags = TagSpan{file, tags.first, xd};
  raw.xdata = TagSpan{file, xd, tags.last};
  // Taken from what the object stored, not from the file's text, so writeBody later compares like
  // with like: a real read as 1.50 has the form 1.5 both times, and 1.50 goes back out.
  if (xd != tags.last) raw.xdataForm = xdataForm(AcDbSystemInternals::xdata(obj));
  if (isRawObject) static_cast<DxfRawObject*>(obj)->setRaw(std::move(raw));
  else static_cast<DxfRawEntity*>(obj)->setRaw(std::move(raw));
}

void fileIn(ReadFiler& filer, AcDbObject* obj, const ObjectTags& tags) {
  filer.start(tags.head, tags.first, xdataStart(tags.first, tags.last));
  Acad::ErrorStatus es;
  {
    // The scope ends the filing before the results are looked at.
    FilingIn open(obj);
    es = obj->dxfInFields(&filer);
  }
  if (es == Acad::eOk && filer.filerStatus() == Acad::eOk) return;
  const std::string type(tags.type);
  // The filer's own error comes first, as it can carry a message and the line where it was found;
  // a bare status from dxfInFields has only the current line.
  if (filer.filerStatus() != Acad::eOk) {
    std::wstring why = filer.errorMessage().empty() ? acadErrorStatusText(filer.filerStatus()) : filer.errorMessage();
    throw FormatError(filer.errorLine(), type + ": " + encodeText(why));
  }
  throw FormatError(filer.lineNumber(), type + ": " + encodeText(acadErrorStatusText(es)));
}

namespace {
void writeBody(WriteFiler& filer, const AcDbObject* obj, const RawData* raw) {
  filer.setSubject(obj);
  obj->dxfOutFields(&filer);
  const resbuf* chain = AcDbSystemInternals::xdata(obj);
  // Extended data changed since reading has another form and is written from the chain instead.
  if (raw && !raw->xdata.empty() && xdataForm(chain) == raw->xdataForm) {
    for (const Tag& t : raw->xdata) filer.writeRaw(*raw->xdata.file, t);
  } else {
    filer.writeChain(chain);
  }
}

}  // namespace

// Leaves out the type line and the records that follow, which only fileOut writes.
void fileOutBody(WriteFiler& filer, const AcDbObject* obj) { writeBody(filer, obj, rawDataOf(obj)); }

void fileOut(WriteFiler& filer, const AcDbObject* obj) {
  const RawData* raw = rawDataOf(obj);
  filer.writeText(0, raw ? std::string_view(raw->type) : filer.typeOf(obj));
  writeBody(filer, obj, raw);
  const std::vector<RawSub>* sequence = nullptr;
  if (raw) {
    sequence = &raw->sequence;
  } else if (auto* ref = AcDbBlockReference::cast(obj);
             ref && AcDbSystemInternals::attributesFollow(ref) && obj->database()) {
    const FileData& data = fileData(*obj->database());
    // Looked up by the object's stub; a reference without kept records simply has nothing written
    // after it.
    if (auto it = data.attributes.find(AcDbSystemInternals::stub(obj)); it != data.attributes.end())
      sequence = &it->second;
  }
  if (!sequence) return;
  for (const RawSub& sub : *sequence) {
    filer.writeText(0, sub.type);
    for (const Tag& t : sub.tags) filer.writeRaw(*sub.tags.file, t);
  }
}

}  // namespace dxf
