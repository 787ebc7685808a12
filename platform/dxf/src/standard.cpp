// The parts of a drawing every reader expects, made when a database lacks
// them: handles come from the seed, so once made (and saved) they stay put.
#include <string>

#include "dbdict.h"
#include "dbsymtb.h"
#include "dxf/rawobjects.h"
#include "dxf/typedtags.h"
#include "filedata.h"
#include "sim/dbimpl.h"

namespace dxf {

// ensureStandardContent goes through the names in this order and takes handles from the seed as it
// goes, so changing the order changes the handles of tables made there.
const char* const kTableOrder[9] = {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE",
                                    "BLOCK_RECORD"};

// Gives the data kept with the database, or makes an empty one on first use. The slot holds a
// shared pointer, so the reference stays good after the local one is gone, for as long as the slot
// is not replaced.
FileData& fileData(AcDbDatabase& db) {
  std::any& slot = AcDbSystemInternals::impl(db).fileData;
  // In its pointer form any_cast gives null for an empty slot or another type instead of throwing,
  // and a stored null pointer is treated the same way.
  if (auto* kept = std::any_cast<std::shared_ptr<FileData>>(&slot); kept && *kept) return **kept;
  auto made = std::make_shared<FileData>();
  slot = made;
  return *made;
}

// Hands the object over to the database under the current seed. The owner is set on the object,
// but the owner's own list is not touched; callers add the id there themselves.
AcDbObjectId addNew(AcDbDatabase& db, AcDbObject* obj, AcDbObjectId owner) {
  AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  obj->setOwnerId(owner);
  AcDbObjectId id;
  d.addWithHandle(id, obj, AcDbHandle(d.handseed));
  return id;
}

namespace {
template <class Table>
AcDbObjectId table(AcDbDatabase& db, AcDbObjectId& slot) {
  // The slot is the database's own field, passed by reference, so a new table is in use at once.
  // An id that leads to nothing or to another class counts as missing.
  if (!Table::cast(AcDbSystemInternals::impl(db).peek(slot))) slot = addNew(db, new Table, AcDbObjectId());
  return slot;
}

// Finds the record by name or makes it, so calling it again returns the same id. The table must
// exist already.
template <class Record>
AcDbObjectId record(AcDbDatabase& db, AcDbObjectId tableId, const ACHAR* name) {
  auto* t = AcDbSymbolTable::cast(AcDbSystemInternals::impl(db).peek(tableId));
  AcDbObjectId id;
  if (t->getAt(name, id) == Acad::eOk) return id;
  auto* rec = new Record;
  rec->setName(name);
  id = addNew(db, rec, tableId);
  AcDbSystemInternals::appendRecordId(t, id);
  return id;
}

// An erased object can still be reached through its id, so both conditions are needed.
bool usable(const AcDbDatabaseImpl& d, AcDbObjectId id) { return d.peek(id) && !id.isErased(); }

// Tags of a raw object under construction.
struct Tags {
  std::vector<RawTag> list;
  // Returns the list itself, so that calls can be chained; the order of the calls is the order in
  // which the tags are written. The other overloads turn their value into text and end up here.
  Tags& operator()(int code, std::string value) {
    list.push_back(RawTag{code, std::move(value), 0});
    return *this;
  }
  Tags& operator()(int code, double value) { return (*this)(code, formatDouble(value)); }
  Tags& operator()(int code, int value) { return (*this)(code, std::to_string(value)); }
  Tags& operator()(int code, AcDbHandle value) { return (*this)(code, formatHandle(value)); }
  Tags& point(int code, double x, double y) { return (*this)(code, x)(code + 10, y); }
  // The codes follow the DXF habit of steps of ten: point(10, x, y, z) gives 10, 20 and 30. The
  // form without z leaves the third tag out.
  Tags& point(int code, double x, double y, double z) { return (*this)(code, x)(code + 10, y)(code + 20, z); }
};

// Looks at the seed without taking it. The value holds only until the next object is added, so the
// object it is meant for has to be added next.
AcDbHandle nextHandle(AcDbDatabase& db) { return AcDbHandle(AcDbSystemInternals::impl(db).handseed); }

// Tags of an object made here, in a text of their own.
TagSpan spanOf(const Tags& tags) {
  // The values are joined into one text and found by offset and size: VPORT followed by 1F gives
  // offset 0 with size 5, then offset 5 with size 2. Offsets survive the text growing, as pointers
  // would not.
  auto file = std::make_shared<FileText>();
  for (const RawTag& r : tags.list) {
    Tag& t = file->tags.emplace_back();
    t.offset = static_cast<std::uint32_t>(file->text.size());
    t.code = static_cast<std::int16_t>(r.code);
    t.type = ValueType::kString;  // only written back, as it stands
    t.size = static_cast<std::uint32_t>(r.value.size());
    file->text += r.value;
  }
  // Taken only after the loop, because adding tags may move the vector. Moving the shared pointer
  // into the span afterwards leaves the tags where they are, and the span keeps them alive.
  const Tag* first = file->tags.data();
  const Tag* last = first + file->tags.size();
  return TagSpan{std::move(file), first, last};
}

// Tags that name the object's own handle must have been built from nextHandle just before, with
// nothing added in between; addNew then gives the object that same handle.
AcDbObjectId addRaw(AcDbDatabase& db, const char* type, AcDbObjectId owner, Tags tags) {
  auto* obj = new DxfRawObject;
  RawData raw;
  raw.type = type;
  raw.tags = spanOf(tags);
  obj->setRaw(std::move(raw));
  return addNew(db, obj, owner);
}

// A table with its standard entries; make(tableHandle) gives each entry's tags after its handle and owner.
void addRawTable(AcDbDatabase& db, FileData& data, const char* name, const std::vector<Tags>& entries,
                 const char* recordType, const Tags& tableExtra = Tags()) {
  RawTable t;
  t.name = name;
  // Noted before the table is added, as its own tag 5 and as the owner in the tags of its records.
  AcDbHandle tableHandle = nextHandle(db);
  Tags head;
  head(2, std::string(name))(5, tableHandle)(330, "0")(100, "AcDbSymbolTable")(70, static_cast<int>(entries.size()));
  for (const RawTag& extra : tableExtra.list) head.list.push_back(extra);
  t.table = addRaw(db, "TABLE", AcDbObjectId(), head);
  for (const Tags& entry : entries) {
    Tags rec;
    // DIMSTYLE records carry their handle under 105 instead of 5, as writeTags also expects. The
    // handle is asked for anew on each turn, right before the record that takes it is added.
    rec(std::string(name) == "DIMSTYLE" ? 105 : 5, nextHandle(db))(330, tableHandle);
    for (const RawTag& tag : entry.list) rec.list.push_back(tag);
    t.records.push_back(addRaw(db, recordType, t.table, rec));
  }
  data.rawTables.push_back(std::move(t));
}

// Adds the table with the entries a new drawing starts with. A name without a branch here adds
// nothing.
void addStandardTable(AcDbDatabase& db, FileData& data, const std::string& name) {
  auto record = [](const char* subclass) {
    Tags t;
    t(100, "AcDbSymbolTableRecord")(100, subclass);
    return t;
  };
  if (name == "VPORT") {
    Tags active = record("AcDbViewportTableRecord");
    active(2, "*Active")(70, 0).point(10, 0.0, 0.0).point(11, 1.0, 1.0).point(12, 0.0, 0.0).point(13, 0.0, 0.0);
    active.point(14, 0.5, 0.5).point(15, 0.5, 0.5).point(16, 0.0, 0.0, 1.0).point(17, 0.0, 0.0, 0.0);
    active(40, 10.0)(41, 1.0)(42, 50.0)(43, 0.0)(44, 0.0)(50, 0.0)(51, 0.0);
    active(71, 0)(72, 100)(73, 1)(74, 3)(75, 0)(76, 0)(77, 0)(78, 0)(281, 0)(65, 1);
    active.point(110, 0.0, 0.0, 0.0).point(111, 1.0, 0.0, 0.0).point(112, 0.0, 1.0, 0.0)(79, 0)(146, 0.0);
    addRawTable(db, data, "VPORT", {active}, "VPORT");
  } else if (name == "LTYPE") {
    std::vector<Tags> types;
    for (const char* n : {"ByBlock", "ByLayer", "Continuous"}) {
      Tags t = record("AcDbLinetypeTableRecord");
      t(2, std::string(n))(70, 0)(3, std::string(n == std::string("Continuous") ? "Solid line" : ""));
      t(72, 65)(73, 0)(40, 0.0);
      types.push_back(t);
    }
    addRawTable(db, data, "LTYPE", types, "LTYPE");
  } else if (name == "VIEW" || name == "UCS") {
    // These two tables are made without entries, so their count in group 70 is 0.
    addRawTable(db, data, name.c_str(), {}, name.c_str());
  } else if (name == "DIMSTYLE") {
    Tags standard = record("AcDbDimStyleTableRecord");
    standard(2, "Standard")(70, 0);
    // The extra tags are built before the table takes its handle. With a seed of 30 the table gets
    // 30 and its style 31, which is what the 340 tag must say.
    Tags extra;
    // The table lists its styles: the one entry gets the handle after the table's.
    extra(100, "AcDbDimStyleTable")(71, 1)(340, AcDbHandle(AcDbSystemInternals::impl(db).handseed + 1));
    addRawTable(db, data, "DIMSTYLE", {standard}, "DIMSTYLE", extra);
  }
}

// The dictionary appears twice, inside the reactor group and as the owner, and the last 330 ties
// the layout to its block. The model flag selects different plot flags and limits for the two
// layouts, for example 12 by 9 against 420 by 297.
Tags layoutTags(AcDbHandle handle, AcDbObjectId dict, AcDbObjectId block, const char* name, int tab, bool model) {
  Tags t;
  const std::string d = formatHandle(dict.handle());
  t(5, handle)(102, "{ACAD_REACTORS")(330, d)(102, "}")(330, d);
  t(100, "AcDbPlotSettings")(1, "")(2, "none_device")(4, "ISO_A4_(210.00_x_297.00_MM)")(6, "");
  t(40, 7.5)(41, 20.0)(42, 7.5)(43, 20.0)(44, 210.0)(45, 297.0)(46, 0.0)(47, 0.0)(48, 0.0)(49, 0.0);
  t(140, 0.0)(141, 0.0)(142, 1.0)(143, 1.0)(70, model ? 1712 : 688)(72, 1)(73, 0)(74, 5)(7, "");
  t(75, model ? 0 : 16)(147, 1.0)(76, 0)(77, 2)(78, 300)(148, 0.0)(149, 0.0);
  t(100, "AcDbLayout")(1, std::string(name))(70, 1)(71, tab);
  t.point(10, 0.0, 0.0).point(11, model ? 12.0 : 420.0, model ? 9.0 : 297.0).point(12, 0.0, 0.0, 0.0);
  t.point(14, 0.0, 0.0, 0.0).point(15, 0.0, 0.0, 0.0)(146, 0.0).point(13, 0.0, 0.0, 0.0);
  t.point(16, 1.0, 0.0, 0.0).point(17, 0.0, 1.0, 0.0)(76, 0)(330, block.handle());
  return t;
}

// Needs both spaces to exist, so ensureTables has to come first. Layout and block are linked both
// ways: the layout's tags name the block, and the block is given the layout's id.
void addLayouts(AcDbDatabase& db, AcDbDictionary* nod) {
  AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  auto* dict = new AcDbDictionary;
  dict->addPersistentReactor(nod->objectId());
  AcDbObjectId dictId = addNew(db, dict, nod->objectId());
  AcDbSystemInternals::appendEntry(nod, L"ACAD_LAYOUT", dictId);
  struct {
    const ACHAR* key;
    const char* name;
    AcDbObjectId block;
    int tab;
  } layouts[] = {{L"Model", "Model", d.modelSpace, 0}, {L"Layout1", "Layout1", d.paperSpace, 1}};
  for (const auto& l : layouts) {
    // nextHandle is evaluated before addRaw runs, so the handle written in the tags is the one the
    // layout then receives.
    AcDbObjectId id = addRaw(db, "LAYOUT", dictId, layoutTags(nextHandle(db), dictId, l.block, l.name, l.tab, l.tab == 0));
    d.peek(id)->addPersistentReactor(dictId);
    AcDbSystemInternals::appendEntry(dict, l.key, id);
    if (auto* block = AcDbBlockTableRecord::cast(d.peek(l.block))) AcDbSystemInternals::setLayoutIdDirect(block, id);
  }
}
}  // namespace

// Fills gaps and leaves what exists alone, so it may be run on a database just read or on one
// already complete. Tables come before their records, and the spaces and layer 0 before the
// current ones that fall back on them.
void ensureTables(AcDbDatabase& db) {
  AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  table<AcDbBlockTable>(db, d.blockTable);
  table<AcDbLayerTable>(db, d.layerTable);
  table<AcDbRegAppTable>(db, d.regAppTable);
  d.modelSpace = record<AcDbBlockTableRecord>(db, d.blockTable, ACDB_MODEL_SPACE);
  d.paperSpace = record<AcDbBlockTableRecord>(db, d.blockTable, ACDB_PAPER_SPACE);
  AcDbObjectId layer0 = record<AcDbLayerTableRecord>(db, d.layerTable, L"0");
  record<AcDbRegAppTableRecord>(db, d.regAppTable, L"ACAD");
  if (!AcDbBlockTableRecord::cast(d.peek(d.currentSpace)) || d.currentSpace.isErased()) d.currentSpace = d.modelSpace;
  if (!AcDbLayerTableRecord::cast(d.peek(d.clayer)) || d.clayer.isErased()) d.clayer = layer0;
  // After the others, so that a drawing that had them keeps their handles.
  table<AcDbTextStyleTable>(db, d.textStyleTable);
  AcDbObjectId standard = record<AcDbTextStyleTableRecord>(db, d.textStyleTable, L"Standard");
  // Setting the current style again serves as the test: if the database refuses the id it holds,
  // Standard takes its place.
  if (db.setTextstyle(d.textStyle) != Acad::eOk) d.textStyle = standard;
}

void ensureNamedObjects(AcDbDatabase& db) {
  AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  if (!AcDbDictionary::cast(d.peek(d.namedObjects))) d.namedObjects = addNew(db, new AcDbDictionary, AcDbObjectId());
}

// Tables and the root dictionary come first, because the later steps look things up in them. A
// second run finds everything in place and takes no more handles.
void ensureStandardContent(AcDbDatabase& db) {
  AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  ensureTables(db);
  ensureNamedObjects(db);
  FileData& data = fileData(db);
  for (const char* name : kTableOrder) {
    std::string n = name;
    if (n == "LAYER" || n == "STYLE" || n == "APPID" || n == "BLOCK_RECORD") continue;
    bool present = false;
    // A table that is listed but erased counts as missing and is made anew.
    for (const RawTable& t : data.rawTables) present = present || (t.name == n && usable(d, t.table));
    if (!present) addStandardTable(db, data, n);
  }
  auto* blocks = AcDbBlockTable::cast(d.peek(d.blockTable));
  for (const AcDbObjectId& id : AcDbSystemInternals::recordIds(blocks)) {
    auto* block = AcDbBlockTableRecord::cast(d.peek(id));
    if (!block) continue;
    auto& records = AcDbSystemInternals::blockRecords(block);
    // BLOCK and ENDBLK are not objects of the database, so no addNew moves the seed for them; it
    // is stepped here by hand. Handles read from a file are kept.
    if (records.beginHandle.isNull()) records.beginHandle = AcDbHandle(d.handseed++);
    if (records.endHandle.isNull()) records.endHandle = AcDbHandle(d.handseed++);
  }
  auto* nod = AcDbDictionary::cast(d.peek(d.namedObjects));
  if (!nod->has(L"ACAD_GROUP")) {
    auto* groups = new AcDbDictionary;
    groups->addPersistentReactor(d.namedObjects);
    AcDbSystemInternals::appendEntry(nod, L"ACAD_GROUP", addNew(db, groups, d.namedObjects));
  }
  if (!nod->has(L"ACAD_LAYOUT")) addLayouts(db, nod);
}

}  // namespace dxf
