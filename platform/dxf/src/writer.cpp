// Writing a drawing. Objects are looked at without being opened, so a save
// works whatever the command that saves holds open, and changes no open counts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "acutads.h"
#include "dbdict.h"
#include "dbsymtb.h"
#include "dxf/classes.h"
#include "dxf/drawing.h"
#include "dxf/objects.h"
#include "dxf/rawobjects.h"
#include "dxf/typedtags.h"
#include "filedata.h"
#include "sim/dbimpl.h"
#include "sim/resbuf.h"
#include "sim/win32.h"

namespace dxf {

namespace {

class Writer {
 public:
  Writer(AcDbDatabase& db, TagWriter& out)
      : mDb(db), d(AcDbSystemInternals::impl(db)), mData(fileData(db)), mOut(out), mFiler(&db, out) {}
  void run();
  // Why the text cannot be saved; empty when it can.
  const std::wstring& error() const { return mFiler.errorMessage(); }

 private:
  void section(const char* name) {
    mOut.write(0, "SECTION");
    mOut.write(2, name);
  }
  void endSection() { mOut.write(0, "ENDSEC"); }
  AcDbObject* live(AcDbObjectId id) const { return id.isErased() ? nullptr : d.peek(id); }

  void header();
  void classes();
  void tables();
  void typedTable(const char* name, AcDbObjectId tableId);
  void rawTable(const RawTable& table);
  void blocks();
  void blockEntities(const AcDbBlockTableRecord* block);
  void entities();
  void objects();

  AcDbDatabase& mDb;
  AcDbDatabaseImpl& d;
  FileData& mData;
  TagWriter& mOut;
  WriteFiler mFiler;
};

void Writer::header() {
  section("HEADER");
  mOut.write(9, "$ACADVER");
  mOut.write(1, "AC1032");

  // A variable read without a value is still the file's: it keeps its place, and no default is added.
  const auto has = [&](std::wstring_view name) { return d.headerIndex.find(name) != d.headerIndex.end(); };
  // Text is UTF-8 from AC1021 on; the code page stays for readers that look for it.
  if (!has(L"$DWGCODEPAGE")) {
    mOut.write(9, "$DWGCODEPAGE");
    mOut.write(3, "ANSI_1252");
  }
  bool seedWritten = false;
  auto writeSeed = [&] {
    mOut.write(9, "$HANDSEED");
    mOut.writeHandle(5, d.handseed);
    seedWritten = true;
  };
  if (!has(L"$HANDSEED")) writeSeed();
  // The current layer is the database's; the variable only carries it.
  auto writeClayer = [&] {
    auto* layer = AcDbLayerTableRecord::cast(live(d.clayer));
    mOut.write(9, "$CLAYER");
    mOut.writeText(8, layer ? layer->name().str() : L"0");
  };
  if (!has(L"$CLAYER")) writeClayer();
  // So is the current text style; the text size is the variable's own, written when a drawing never had it.
  auto writeTextStyle = [&] {
    auto* style = AcDbTextStyleTableRecord::cast(live(d.textStyle));
    mOut.write(9, "$TEXTSTYLE");
    mOut.writeText(7, style ? style->name().str() : L"Standard");
  };
  if (!has(L"$TEXTSTYLE")) writeTextStyle();
  if (!has(L"$TEXTSIZE")) {
    mOut.write(9, "$TEXTSIZE");
    mFiler.writeDouble(40, mDb.textsize());
  }
  for (const AcDbHeaderVar& var : d.header) {  // names are kept in upper case
    if (var.name == L"$ACADVER") continue;
    if (var.name == L"$HANDSEED") {
      if (!seedWritten) writeSeed();
      continue;
    }
    if (var.name == L"$CLAYER") {
      writeClayer();
      continue;
    }
    if (var.name == L"$TEXTSTYLE") {
      writeTextStyle();
      continue;
    }
    mOut.writeText(9, var.name);
    mFiler.setSubject(&var.name);
    // Each point is written with as many coordinates as it was read with.
    auto dims = mData.headerPointDims.find(var.name);
    size_t point = 0;
    for (const resbuf* rb = var.items; rb; rb = rb->rbnext) {
      const bool isPoint = acutRbValueKind(rb->restype) == AcRbValueKind::kPoint;
      const unsigned char n =
          isPoint && dims != mData.headerPointDims.end() && point < dims->second.size() ? dims->second[point] : 3;
      if (isPoint) ++point;
      if (n == 1) mFiler.writeDouble(rb->restype, rb->resval.rpoint[0]);
      else if (n == 2) mFiler.writePoint2d(rb->restype, AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], 0));
      else mFiler.writeItem(*rb);
    }
  }
  endSection();
}

void Writer::classes() {
  section("CLASSES");
  std::unordered_set<std::string_view> declared;
  for (const TagSpan& entry : mData.classes) {
    mOut.write(0, "CLASS");
    for (const Tag& t : entry) {
      mFiler.writeRaw(*entry.file, t);
      if (t.code == 1) declared.insert(entry.value(t));
    }
  }
  // Objects counted by class (those kept as read by the type they were read
  // as), then by the DXF name they are written as.
  std::unordered_map<const AcRxClass*, int> byClass;
  std::unordered_map<std::string_view, int> byRawType;
  if (!classEntries().empty()) {
    for (AcDbStub* stub : d.stubs) {
      if (!stub->object || stub->erased) continue;
      if (const RawData* raw = rawDataOf(stub->object)) ++byRawType[raw->type];
      else ++byClass[stub->object->isA()];
    }
  }
  std::unordered_map<std::string, int> counts;
  for (const auto& [type, n] : byRawType) counts[std::string(type)] += n;
  for (const auto& [cls, n] : byClass) {
    for (const AcRxClass* c = cls; c; c = c->myParent()) {
      if (!c->dxfName()) continue;
      counts[encodeText(c->dxfName())] += n;
      break;
    }
  }
  for (const ClassEntry& c : classEntries()) {
    const std::string name = encodeText(c.dxfName);
    auto it = counts.find(name);
    if (it == counts.end() || declared.count(name)) continue;
    mOut.write(0, "CLASS");
    mOut.write(1, name);
    mOut.writeText(2, c.className);
    mOut.writeText(3, c.appName);
    mOut.writeInteger(90, c.proxyFlags);
    mOut.writeInteger(91, it->second);
    mOut.write(280, "0");
    mOut.write(281, c.isEntity ? "1" : "0");
  }
  endSection();
}

void Writer::typedTable(const char* name, AcDbObjectId tableId) {
  auto* table = AcDbSymbolTable::cast(live(tableId));
  if (!table) return;
  mOut.write(0, "TABLE");
  mOut.write(2, name);
  fileOutBody(mFiler, table);
  for (const AcDbObjectId& id : AcDbSystemInternals::recordIds(table))
    if (AcDbObject* rec = live(id)) fileOut(mFiler, rec);
  mOut.write(0, "ENDTAB");
}

void Writer::rawTable(const RawTable& t) {
  AcDbObject* table = live(t.table);
  if (!table) return;
  mOut.write(0, "TABLE");
  fileOutBody(mFiler, table);
  for (const AcDbObjectId& id : t.records)
    if (AcDbObject* rec = live(id)) fileOut(mFiler, rec);
  mOut.write(0, "ENDTAB");
}

void Writer::tables() {
  section("TABLES");
  std::unordered_set<std::string> standard(std::begin(kTableOrder), std::end(kTableOrder));
  for (const char* name : kTableOrder) {
    const std::string n = name;
    if (n == "LAYER") typedTable(name, d.layerTable);
    else if (n == "STYLE") typedTable(name, d.textStyleTable);
    else if (n == "APPID") typedTable(name, d.regAppTable);
    else if (n == "BLOCK_RECORD") typedTable(name, d.blockTable);
    else
      for (const RawTable& t : mData.rawTables)
        if (t.name == n) rawTable(t);
  }
  for (const RawTable& t : mData.rawTables)
    if (!standard.count(t.name)) rawTable(t);
  endSection();
}

void Writer::blockEntities(const AcDbBlockTableRecord* block) {
  for (const AcDbObjectId& id : AcDbSystemInternals::entityIds(block))
    if (AcDbObject* ent = live(id)) fileOut(mFiler, ent);
}

// BLOCK and ENDBLK frame each block's entities. Model space and the current
// paper space are framed empty: their entities are the ENTITIES section.
void Writer::blocks() {
  section("BLOCKS");
  auto* table = AcDbBlockTable::cast(live(d.blockTable));
  for (const AcDbObjectId& id : table ? AcDbSystemInternals::recordIds(table) : std::vector<AcDbObjectId>()) {
    auto* block = AcDbBlockTableRecord::cast(live(id));
    if (!block) continue;
    const bool space = id == d.modelSpace || id == d.paperSpace;
    const bool paper = id == d.paperSpace || (block->isLayout() && id != d.modelSpace);
    const Adesk::UInt64 blockHandle = id.handle().value();
    const auto& records = AcDbSystemInternals::blockRecords(block);
    auto common = [&](AcDbHandle handle, const char* subclass) {
      mOut.writeHandle(5, handle.value());
      mOut.writeHandle(330, blockHandle);
      mOut.write(100, "AcDbEntity");
      if (paper) mOut.write(67, "1");
      mOut.write(8, "0");
      mOut.write(100, subclass);
    };
    mFiler.setSubject(block);
    mOut.write(0, "BLOCK");
    common(records.beginHandle, "AcDbBlockBegin");
    mOut.writeText(2, block->name().str());
    mOut.writeInteger(70, records.flags);
    mFiler.writePoint3d(10, block->origin());
    mOut.writeText(3, block->name().str());
    mOut.writeText(1, records.pathName.str());
    if (!records.description.isEmpty()) mOut.writeText(4, records.description.str());
    if (!space) blockEntities(block);
    mOut.write(0, "ENDBLK");
    common(records.endHandle, "AcDbBlockEnd");
  }
  endSection();
}

void Writer::entities() {
  section("ENTITIES");
  for (AcDbObjectId space : {d.modelSpace, d.paperSpace})
    if (auto* block = AcDbBlockTableRecord::cast(live(space))) blockEntities(block);
  endSection();
}

void Writer::objects() {
  section("OBJECTS");
  // Objects written already: the root and those in file order are looked up
  // again when every object is gone through; entities and symbol tables,
  // which never stand here, are passed over before any lookup.
  std::unordered_set<const AcDbStub*> done;
  for (const RawTable& t : mData.rawTables) {
    done.insert(AcDbSystemInternals::stub(t.table));
    for (const AcDbObjectId& r : t.records) done.insert(AcDbSystemInternals::stub(r));
  }
  auto write = [&](AcDbObjectId id, bool remember) {
    AcDbObject* obj = live(id);
    if (!obj) return;
    if (AcDbEntity::cast(obj) || AcDbSymbolTable::cast(obj) || AcDbSymbolTableRecord::cast(obj)) return;
    if (remember ? !done.insert(AcDbSystemInternals::stub(id)).second : done.count(AcDbSystemInternals::stub(id)) != 0)
      return;
    if (mFiler.typeOf(obj).empty()) return;  // nothing a file can hold
    fileOut(mFiler, obj);
  };
  write(d.namedObjects, true);  // the root: first, as readers expect
  for (const AcDbObjectId& id : mData.objectOrder) write(id, true);
  for (AcDbStub* stub : d.stubs)
    if (stub->object) write(AcDbSystemInternals::objectId(stub), false);
  endSection();
}

void Writer::run() {
  header();
  classes();
  tables();
  blocks();
  entities();
  objects();
  for (const auto& [name, tags] : mData.otherSections) {
    section(name.c_str());
    for (const Tag& t : tags) mFiler.writeRaw(*tags.file, t);
    endSection();
  }
  mOut.write(0, "EOF");
}

std::wstring failure(const std::string& path, int err) {
  return L"cannot write " + sim::win32::fromUtf8(path) + L": " + sim::win32::fromUtf8(std::strerror(err));
}

}  // namespace

std::string writeDrawingText(AcDbDatabase& db) {
  ensureStandardContent(db);
  TagWriter out;
  // Some 150 bytes an object in a typical drawing: the text grows once or not at all.
  out.reserve(AcDbSystemInternals::impl(db).stubs.size() * 192 + (size_t(1) << 16));
  Writer(db, out).run();
  return out.take();
}

std::wstring writeDrawing(AcDbDatabase& db, const std::string& hostPath) {
  ensureStandardContent(db);
  std::filesystem::path target(hostPath);
  std::filesystem::path folder = target.parent_path();
  std::string tempPath = (folder.empty() ? std::filesystem::path(".") : folder).string() + "/." +
                         target.filename().string() + ".XXXXXX";
  int fd = ::mkstemp(tempPath.data());
  if (fd < 0) return failure(hostPath, errno);
  auto abandon = [&](int err) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    return failure(hostPath, err);
  };
  // The new file gets the old one's permissions, or those a new file would have.
  struct stat old {};
  mode_t mode;
  if (::stat(hostPath.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return abandon(errno);
  // Written as it is made, a buffer at a time.
  TagWriter out(fd);
  Writer writer(db, out);
  writer.run();
  if (!writer.error().empty()) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    return L"cannot write " + sim::win32::fromUtf8(hostPath) + L": " + writer.error();
  }
  if (!out.flush()) return abandon(out.error());
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tempPath.c_str());
    return failure(hostPath, err);
  }
  if (::rename(tempPath.c_str(), hostPath.c_str()) != 0) {
    int err = errno;
    ::unlink(tempPath.c_str());
    return failure(hostPath, err);
  }
  return {};
}

}  // namespace dxf
