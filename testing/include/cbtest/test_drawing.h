#pragma once
// Building small drawings in tests through the public database interface,
// opening and closing every object on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "arxHeaders.h"
#include "dbblkref.h"
#include "sim/host.h"

namespace cbtest {

// A fresh host with one new, unnamed drawing current; every object opened
// in the test is to be closed again by its end.
struct NewDrawingTest : ::testing::Test {
  AcApDocument* doc = nullptr;
  AcDbDatabase* db = nullptr;
  void SetUp() override {
    sim::acad::resetHost();
    doc = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"");
    db = doc->database();
  }
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty());
    sim::acad::resetHost();
  }
};

// An object's handle as hexadecimal text, as references and picks name it.
inline std::wstring hex(AcDbObjectId id) {
  ACHAR text[20] = {};
  id.handle().getIntoAsciiBuffer(text, 20);
  return text;
}

struct LayerOptions {
  Adesk::Int16 color = 7;
  bool locked = false;
  bool frozen = false;
};

inline AcDbObjectId addLayer(AcDbDatabase* db, const ACHAR* name, LayerOptions options = {}) {
  AcDbLayerTable* table = nullptr;
  EXPECT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  if (!table) return AcDbObjectId();
  auto* rec = new AcDbLayerTableRecord;
  EXPECT_EQ(rec->setName(name), Acad::eOk);
  rec->setColorIndex(options.color);
  rec->setIsLocked(options.locked);
  rec->setIsFrozen(options.frozen);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, rec), Acad::eOk);
  if (id.isNull()) delete rec;
  else rec->close();
  table->close();
  return id;
}

// Appends a new entity to a block table record (model space by default) and
// closes it; deletes it when the append is refused. The id, null then.
inline AcDbObjectId addEntity(AcDbDatabase* db, AcDbEntity* entity, AcDbObjectId space = AcDbObjectId()) {
  AcDbBlockTableRecord* block = nullptr;
  EXPECT_EQ(acdbOpenObject(block, space.isNull() ? db->modelSpaceId() : space, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  if (block) {
    EXPECT_EQ(block->appendAcDbEntity(id, entity), Acad::eOk);
    block->close();
  }
  if (id.isNull()) delete entity;
  else entity->close();
  return id;
}

// A line in a block table record (model space by default); takes the extended data.
inline AcDbObjectId addLine(AcDbDatabase* db, AcGePoint3d a, AcGePoint3d b, const ACHAR* layer = nullptr,
                            resbuf* xdata = nullptr, AcDbObjectId space = AcDbObjectId()) {
  AcDbBlockTableRecord* block = nullptr;
  EXPECT_EQ(acdbOpenObject(block, space.isNull() ? db->modelSpaceId() : space, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  if (block) {
    auto* line = new AcDbLine(a, b);
    if (layer) {
      EXPECT_EQ(line->setLayer(layer), Acad::eOk);
    }
    EXPECT_EQ(block->appendAcDbEntity(id, line), Acad::eOk);
    if (xdata) {
      EXPECT_EQ(line->setXData(xdata), Acad::eOk);
    }
    if (id.isNull()) delete line;
    else line->close();
    block->close();
  }
  acutRelRb(xdata);
  return id;
}

// A block definition; given receives the name the table gave it ("*U" becomes "*U<n>").
inline AcDbObjectId addBlock(AcDbDatabase* db, const ACHAR* name, AcGePoint3d origin = AcGePoint3d(),
                             AcString* given = nullptr) {
  AcDbBlockTable* table = nullptr;
  EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
  if (!table) return AcDbObjectId();
  auto* rec = new AcDbBlockTableRecord;
  EXPECT_EQ(rec->setName(name), Acad::eOk);
  EXPECT_EQ(rec->setOrigin(origin), Acad::eOk);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, rec), Acad::eOk);
  if (id.isNull()) {
    delete rec;
  } else {
    if (given) *given = rec->name();
    rec->close();
  }
  table->close();
  return id;
}

struct ReferenceOptions {
  AcGePoint3d at = AcGePoint3d();
  AcGeScale3d scale = AcGeScale3d();
  double rotation = 0;
  const ACHAR* layer = nullptr;
  resbuf* xdata = nullptr;  // taken
};

// A reference of block in a block table record (a space or another definition).
inline AcDbObjectId addReference(AcDbObjectId space, AcDbObjectId block, ReferenceOptions options = {}) {
  AcDbBlockTableRecord* owner = nullptr;
  EXPECT_EQ(acdbOpenObject(owner, space, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  if (owner) {
    auto* ref = new AcDbBlockReference(options.at, block);
    EXPECT_EQ(ref->setScaleFactors(options.scale), Acad::eOk);
    EXPECT_EQ(ref->setRotation(options.rotation), Acad::eOk);
    if (options.layer) {
      EXPECT_EQ(ref->setLayer(options.layer), Acad::eOk);
    }
    EXPECT_EQ(owner->appendAcDbEntity(id, ref), Acad::eOk);
    if (options.xdata) {
      EXPECT_EQ(ref->setXData(options.xdata), Acad::eOk);
    }
    if (id.isNull()) delete ref;
    else ref->close();
    owner->close();
  }
  acutRelRb(options.xdata);
  return id;
}

}  // namespace cbtest
