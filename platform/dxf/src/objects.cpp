#include "dxf/objects.h"

#include "acutads.h"
#include "dbblkref.h"
#include "dxf/rawobjects.h"
#include "dxf/typedtags.h"
#include "filedata.h"
#include "sim/dbimpl.h"

namespace dxf {

namespace {
std::wstring wide(const std::string& s) { return decodeText(s); }
std::string narrow(const std::wstring& s) { return encodeText(s); }
}  // namespace

FilingIn::FilingIn(AcDbObject* obj) : mStub(AcDbSystemInternals::stub(obj)) {
  if (mStub) mStub->writer = true;
}

FilingIn::~FilingIn() {
  if (!mStub) return;
  mStub->writer = false;
  mStub->modified = false;
  mStub->appended = false;
}

std::string dxfTypeOf(const AcDbObject* obj) {
  if (const RawData* raw = rawDataOf(obj)) return raw->type;
  for (const AcRxClass* c = obj->isA(); c; c = c->myParent())
    if (c->dxfName()) return narrow(c->dxfName());
  return {};
}

std::unique_ptr<AcDbObject> newObjectFor(const ObjectTags& tags, bool entity) {
  AcRxClass* cls = acrxFindAcRxClassByDxfName(wide(tags.type).c_str());
  if (!cls) {
    if (entity) return std::make_unique<DxfRawEntity>();
    return std::make_unique<DxfRawObject>();
  }
  std::unique_ptr<AcRxObject> made(cls->create());
  auto* obj = AcDbObject::cast(made.get());
  if (!obj) throw FormatError(tags.line, tags.type + " cannot be read");
  if ((AcDbEntity::cast(obj) != nullptr) != entity)
    throw FormatError(tags.line, tags.type + (entity ? " is not an entity" : " is an entity, not an object"));
  made.release();
  return std::unique_ptr<AcDbObject>(obj);
}

const RawTag* xdataStart(const RawTag* first, const RawTag* last) {
  for (const RawTag* t = first; t != last; ++t)
    if (t->code == 1001) return t;
  return last;
}

const RawTag* handleTagOf(const ObjectTags& tags) {
  const int code = tags.type == "DIMSTYLE" ? 105 : 5;
  for (const RawTag* t = tags.first; t != tags.last && t->code != 1001; ++t)
    if (t->code == code) return t;
  return nullptr;
}

std::string xdataForm(const resbuf* chain) {
  TagWriter out;
  WriteFiler filer(nullptr, out);
  filer.writeChain(chain);
  return out.take();
}

void prepare(AcDbObject* obj, const ObjectTags& tags) {
  const RawTag* xd = xdataStart(tags.first, tags.last);
  if (xd != tags.last) {
    resbuf* chain = itemsToChain(toItems(xd, tags.last), nullptr);
    Acad::ErrorStatus es = obj->setXData(chain);
    acutRelRb(chain);
    if (es != Acad::eOk)
      throw FormatError(xd->line, "invalid extended data (" + narrow(acadErrorStatusText(es)) + ")");
  }
  const bool isRawObject = DxfRawObject::cast(obj) != nullptr, isRawEntity = DxfRawEntity::cast(obj) != nullptr;
  if (!isRawObject && !isRawEntity) return;
  RawData raw;
  raw.type = tags.type;
  raw.tags.assign(tags.first, xd);
  raw.xdata.assign(xd, tags.last);
  resbuf* now = obj->xData();
  raw.xdataForm = xdataForm(now);
  acutRelRb(now);
  if (isRawObject) static_cast<DxfRawObject*>(obj)->setRaw(std::move(raw));
  else static_cast<DxfRawEntity*>(obj)->setRaw(std::move(raw));
}

void fileIn(AcDbObject* obj, AcDbDatabase* db, const ObjectTags& tags) {
  ReadFiler filer(db, toItems(tags.first, xdataStart(tags.first, tags.last)), tags.line);
  Acad::ErrorStatus es;
  {
    FilingIn open(obj);
    es = obj->dxfInFields(&filer);
  }
  if (es == Acad::eOk && filer.filerStatus() == Acad::eOk) return;
  if (filer.filerStatus() != Acad::eOk) {
    std::wstring why = filer.errorMessage().empty() ? acadErrorStatusText(filer.filerStatus()) : filer.errorMessage();
    throw FormatError(filer.errorLine(), tags.type + ": " + narrow(why));
  }
  throw FormatError(filer.lineNumber(), tags.type + ": " + narrow(acadErrorStatusText(es)));
}

void fileOutBody(WriteFiler& filer, const AcDbObject* obj) {
  filer.setSubject(obj);
  obj->dxfOutFields(&filer);
  resbuf* chain = obj->xData();
  const RawData* raw = rawDataOf(obj);
  if (raw && xdataForm(chain) == raw->xdataForm) {
    for (const RawTag& t : raw->xdata) filer.writeRaw(t);
  } else {
    filer.writeChain(chain);
  }
  acutRelRb(chain);
}

void fileOut(WriteFiler& filer, const AcDbObject* obj) {
  filer.writeText(0, dxfTypeOf(obj));
  fileOutBody(filer, obj);
  const std::vector<RawSub>* sequence = nullptr;
  if (const RawData* raw = rawDataOf(obj)) {
    sequence = &raw->sequence;
  } else if (auto* ref = AcDbBlockReference::cast(obj);
             ref && AcDbSystemInternals::attributesFollow(ref) && obj->database()) {
    const FileData& data = fileData(*obj->database());
    if (auto it = data.attributes.find(AcDbSystemInternals::stub(obj)); it != data.attributes.end())
      sequence = &it->second;
  }
  if (!sequence) return;
  for (const RawSub& sub : *sequence) {
    filer.writeText(0, sub.type);
    for (const RawTag& t : sub.tags) filer.writeRaw(t);
  }
}

}  // namespace dxf
