// Drawings through files: what a save keeps, what a reopen finds, data we do
// not model passing through unchanged, and files that are refused whole.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "cbtest/test_drawing.h"
#include "drawing_support.h"
#include "dxf/classes.h"
#include "dxf/objects.h"
#include "sim/dbimpl.h"

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// Gives each test a fresh database and makes it the working one, because calls such as acdbRegApp
// take no database argument. The handles a save writes are how a test finds an object again in a
// reopened drawing, since object ids belong to one database.
struct Drawing : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  void SetUp() override { acdbHostApplicationServices()->setWorkingDatabase(db.get()); }
  void TearDown() override {
    // The working database is cleared while db is still alive, as the member is destroyed only
    // after TearDown; the host services never hold a pointer to a freed database.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // A test that leaves an object open fails here, in its own run, instead of disturbing the next
    // one.
    EXPECT_EQ(openObjectCount(), 0u);
  }

  AcDbObjectId addLayer(const ACHAR* name, Adesk::Int16 color, bool locked) {
    return cbtest::addLayer(db.get(), name, {.color = color, .locked = locked});
  }
  AcDbObjectId addLine(AcDbObjectId space, AcGePoint3d a, AcGePoint3d b, const ACHAR* layer, resbuf* xdata = nullptr) {
    return cbtest::addLine(db.get(), a, b, layer, xdata, space);
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A refused text
  // therefore gives a null pointer together with the reader's message, and the caller has to check
  // the pointer before using it.
  static std::unique_ptr<AcDbDatabase> reopen(const std::string& text) {
    dxf::ReadResult r = dxf::readDrawingText(text);
    EXPECT_TRUE(r.database) << sim::win32::toUtf8(r.error);
    return std::move(r.database);
  }
};

TEST_F(Drawing, ReopensWithTheSameHandlesLayersEntitiesAndExtendedData) {
  AcDbObjectId walls = addLayer(L"Walls \u00e9", 1, true);
  // Both names are registered before any extended data uses them; the reader refuses a drawing
  // whose extended data names an unregistered application.
  ASSERT_EQ(acdbRegApp(L"CELLBRIDGE"), RTNORM);
  ASSERT_EQ(acdbRegApp(L"OTHERAPP"), RTNORM);
  // Numbers such as 0.1, 1/3 and 1e-9 have no exact binary form, so they try whether values
  // survive being turned into text and read back.
  const double p[3] = {1, 2, 3}, q[3] = {-4.5, 0.1, 1e-9};
  // The length is counted, not found from a terminator: the third byte is zero, and code treating
  // the buffer as a string would keep two bytes out of three.
  ads_binary bytes{3, const_cast<char*>("\x01\xFE\x00")};
  // One list carries two applications: the second 1001 starts OTHERAPP's part. The 1002 braces
  // have to pair up inside CELLBRIDGE's part, and the final 0 ends the argument list.
  AcDbObjectId a = addLine(db->modelSpaceId(), {0, 0, 0}, {10, 1.0 / 3.0, 0}, L"Walls \u00e9",
                           acutBuildList(1001, L"CELLBRIDGE", 1000, L"Sizes.xlsx!B2 \u00e9", 1002, L"{", 1070, 42,
                                         1071, 1234567, 1040, 2.5, 1041, 0.1, 1042, 1.5, 1002, L"}", 1003, L"0",
                                         1004, &bytes, 1005, L"1F", 1010, p, 1011, q, 1001, L"OTHERAPP", 1000,
                                         L"x", 0));
  AcDbObjectId b = addLine(db->modelSpaceId(), {1, 1, 1}, {2, 2, 2}, L"0");
  AcDbObjectId paper = addLine(db->paperSpaceId(), {5, 5, 0}, {6, 6, 0}, L"Walls \u00e9");
  ASSERT_EQ(db->setClayer(walls), Acad::eOk);

  // The text is kept for the end of the test, where a save of the reopened drawing and a second
  // save of this one must both equal it.
  const std::string text = dxf::writeDrawingText(*db);
  std::unique_ptr<AcDbDatabase> again = reopen(text);
  ASSERT_TRUE(again);
  EXPECT_EQ(facts(*again, {L"CELLBRIDGE", L"OTHERAPP"}), facts(*db, {L"CELLBRIDGE", L"OTHERAPP"}));
  // Called without an application name, xData() returns the items of all applications in one
  // chain. The caller owns that chain, hence the two acutRelRb calls below.
  resbuf* before = peekAs<AcDbObject>(*db, a)->xData();
  // The id a is of no use in the other database, so the line is looked up by its handle, which the
  // file carries.
  resbuf* after = peekAs<AcDbObject>(*again, idOf(*again, hex(a)))->xData();
  EXPECT_EQ(dxf::xdataForm(after), dxf::xdataForm(before)) << "every kind of item, binary and handles included";
  acutRelRb(before);
  acutRelRb(after);

  auto* layer = peekAs<AcDbLayerTableRecord>(*again, idOf(*again, hex(walls)));
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->name(), L"Walls \u00e9");
  EXPECT_EQ(layer->colorIndex(), 1);
  EXPECT_TRUE(layer->isLocked());
  auto* paperLine = peekAs<AcDbLine>(*again, idOf(*again, hex(paper)));
  ASSERT_TRUE(paperLine);
  // The owner shows that the line came back in paper space; a reader that put every entity into
  // model space would still pass a check of layers and handles.
  EXPECT_EQ(paperLine->ownerId(), again->paperSpaceId());
  EXPECT_EQ(paperLine->layerId(), layer->objectId());
  EXPECT_EQ(peekAs<AcDbLine>(*again, idOf(*again, hex(b)))->ownerId(), again->modelSpaceId());
  EXPECT_EQ(again->clayer(), layer->objectId());
  EXPECT_EQ(again->modelSpaceId().handle(), db->modelSpaceId().handle());
  EXPECT_EQ(again->namedObjectsDictionaryId().handle(), db->namedObjectsDictionaryId().handle());

  // Objects made for the file on the first save are kept: the next save writes the same text.
  EXPECT_EQ(again->handseed(), db->handseed());
  EXPECT_EQ(dxf::writeDrawingText(*again), text);
  EXPECT_EQ(dxf::writeDrawingText(*db), text);
  // Neither reading the drawing nor writing it out as text counts as a change by the user.
  EXPECT_FALSE(AcDbSystemInternals::impl(*again).modifiedSinceSave);
}

// Lookups by name in a drawing read (hashed since the read): any case finds a
// record, a rename moves it to its new name, an erased record gives way to a
// new one of its name, and asking for erased records finds the first.
TEST_F(Drawing, NamesAreFoundInAnyCaseThroughRenamesAndErasures) {
  AcDbObjectId walls = addLayer(L"Walls", 1, false);
  AcDbObjectId doors = addLayer(L"Doors", 2, false);
  ASSERT_EQ(acdbRegApp(L"CELLBRIDGE"), RTNORM);
  std::unique_ptr<AcDbDatabase> again = reopen(dxf::writeDrawingText(*db));
  ASSERT_TRUE(again);
  // acdbRegApp further down acts on the working database, so the reopened drawing has to be the
  // current one for that part.
  acdbHostApplicationServices()->setWorkingDatabase(again.get());
  auto* layers = peekAs<AcDbLayerTable>(*again, again->layerTableId());
  ASSERT_TRUE(layers);
  // Gives the handle found, or "none" for any status but eOk, so a failed check prints something
  // readable.
  auto find = [&](const ACHAR* name, bool erasedToo = false) {
    AcDbObjectId id;
    return layers->getAt(name, id, erasedToo) == Acad::eOk ? hex(id) : std::string("none");
  };
  EXPECT_EQ(find(L"wALLS"), hex(walls));
  EXPECT_EQ(find(L"DOORS"), hex(doors));

  AcDbLayerTableRecord* rec = nullptr;
  ASSERT_EQ(acdbOpenObject(rec, idOf(*again, hex(walls)), AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(rec->setName(L"Facade"), Acad::eOk);
  rec->close();
  // After the rename the old name must miss in every spelling. An index that only added the new
  // name would still answer here with the renamed record.
  EXPECT_EQ(find(L"walls"), "none");
  EXPECT_EQ(find(L"FACADE"), hex(walls));

  ASSERT_EQ(acdbOpenObject(rec, idOf(*again, hex(doors)), AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(rec->erase(), Acad::eOk);
  rec->close();
  EXPECT_EQ(find(L"doors"), "none");
  // The erased "Doors" does not hold on to its name: a layer of the same name in other letters can
  // be added, and a plain lookup now gives the new one.
  AcDbObjectId newDoors = cbtest::addLayer(again.get(), L"DOORS", {});
  EXPECT_EQ(find(L"Doors"), hex(newDoors));
  // Two records now answer to this name, the erased one and its live successor. With erased
  // records included, the older erased one wins over the live one.
  EXPECT_EQ(find(L"Doors", true), hex(doors)) << "the first in the table's order";
  // Asked by id, the table denies the erased record too, so both forms of lookup agree about what
  // is present.
  EXPECT_FALSE(layers->has(idOf(*again, hex(doors))));
  EXPECT_TRUE(layers->has(newDoors));

  auto* apps = peekAs<AcDbRegAppTable>(*again, again->regAppTableId());
  // The count is taken before the repeated registration, because RTNORM alone would not show
  // whether a second record had been added.
  const size_t registered = AcDbSystemInternals::recordIds(apps).size();
  EXPECT_EQ(acdbRegApp(L"cellbridge"), RTNORM);
  EXPECT_EQ(AcDbSystemInternals::recordIds(apps).size(), registered) << "registered already, in another case";
  EXPECT_TRUE(AcDbSystemInternals::impl(*again).headerVar(L"$handSeed")) << "header variables in any case too";
  // The local drawing dies at the end of this body, before TearDown runs, so the working database
  // is moved back to db first.
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
}

TEST_F(Drawing, NewObjectsAfterAReopenTakeHandlesNoOneHas) {
  addLine(db->modelSpaceId(), {0, 0, 0}, {1, 0, 0}, L"0");
  std::unique_ptr<AcDbDatabase> again = reopen(dxf::writeDrawingText(*db));
  ASSERT_TRUE(again);
  // The reopened drawing is written once more, so the handles compared are those of a complete
  // file, including ones that belong to no entity.
  std::vector<dxf::RawTag> tags = tagsOf(dxf::writeDrawingText(*again));
  Adesk::UInt64 highest = 0;
  bool inHeader = true;  // where $HANDSEED is a code 5 too
  for (const dxf::RawTag& t : tags) {
    // HEADER comes first in the file, so the first ENDSEC closes it; from there on a code 5 is the
    // handle of an object and not the seed.
    if (t.code == 0 && t.value == "ENDSEC") inHeader = false;
    // Code 105 is read as well because a DIMSTYLE record carries its handle there, 5 having
    // another use in it. The values are hexadecimal text, so parseTag turns them into numbers
    // before they are compared.
    if (!inHeader && (t.code == 5 || t.code == 105)) highest = std::max(highest, dxf::parseTag(t).handle.value());
  }
  ASSERT_GT(highest, 0u);
  // The seed is the next handle to be given out, so being equal to the highest one would already
  // produce a duplicate.
  EXPECT_GT(again->handseed().value(), highest) << "BLOCK and ENDBLK handles count too";
}

// One line is open for writing and one for reading during the save. An object open for write
// cannot be opened for read as well, so a save that opened what it writes would fail on the first
// line or lose it.
TEST_F(Drawing, SavingLooksAtObjectsWithoutOpeningThem) {
  AcDbObjectId a = addLine(db->modelSpaceId(), {0, 0, 0}, {1, 0, 0}, L"0");
  AcDbObjectId b = addLine(db->modelSpaceId(), {0, 0, 0}, {2, 0, 0}, L"0");
  AcDbLine* writing = nullptr;
  AcDbLine* reading = nullptr;
  ASSERT_EQ(acdbOpenObject(writing, a, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(reading, b, AcDb::kForRead), Acad::eOk);
  // Changed and not yet closed: the saved text has to hold this value, which the last check reads
  // back as 7.
  writing->setEndPoint({7, 0, 0});
  // Taken before the save and compared entry by entry after it, so that a reader count left raised
  // or a writer flag cleared by the save shows up.
  std::vector<sim::acad::OpenObject> open = sim::acad::openObjects();
  const std::string text = dxf::writeDrawingText(*db);
  std::vector<sim::acad::OpenObject> still = sim::acad::openObjects();
  ASSERT_EQ(still.size(), open.size());
  for (size_t i = 0; i < open.size(); ++i) {
    EXPECT_EQ(still[i].handle, open[i].handle);
    EXPECT_EQ(still[i].readers, open[i].readers);
    EXPECT_EQ(still[i].writer, open[i].writer);
  }
  writing->close();
  reading->close();
  std::unique_ptr<AcDbDatabase> again = reopen(text);
  ASSERT_TRUE(again);
  EXPECT_EQ(peekAs<AcDbLine>(*again, idOf(*again, hex(a)))->endPoint(), AcGePoint3d(7, 0, 0));
}

// Erasing only marks the line; it stays in the source database. The check therefore looks at what
// the file brings back: one entity, with the handle of the line that was not erased.
TEST_F(Drawing, ErasedObjectsAreNotWritten) {
  AcDbObjectId a = addLine(db->modelSpaceId(), {0, 0, 0}, {1, 0, 0}, L"0");
  AcDbObjectId b = addLine(db->modelSpaceId(), {0, 0, 0}, {2, 0, 0}, L"0");
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenObject(ent, a, AcDb::kForWrite), Acad::eOk);
  ent->erase();
  ent->close();
  std::unique_ptr<AcDbDatabase> again = reopen(dxf::writeDrawingText(*db));
  ASSERT_TRUE(again);
  auto* ms = peekAs<AcDbBlockTableRecord>(*again, again->modelSpaceId());
  ASSERT_EQ(AcDbSystemInternals::entityIds(ms).size(), 1u);
  EXPECT_EQ(AcDbSystemInternals::entityIds(ms)[0].handle(), b.handle());
}

// ---- data we do not model -------------------------------------------------------

TEST(UnknownData, ComesBackUnchangedAsTags) {
  const std::string original = fixture("unknown.dxf");
  dxf::ReadResult r = dxf::readDrawingText(original);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  AcDbDatabase& db = *r.database;
  // Handles are hexadecimal. The file's seed is 40 and its highest handle 30, so the table made on
  // reading takes 40, its style 41, and 42 is next.
  EXPECT_EQ(db.handseed(), AcDbHandle(0x42))
      << "the file's seed, being above every handle, then the STYLE table and style the file lacks";
  const std::string written = dxf::writeDrawingText(db);
  std::vector<dxf::RawTag> before = tagsOf(original), after = tagsOf(written);

  // The circle (with its extended data as written, "2.50" and all), the text,
  // the arc inside a block, the vendor's object and its section.
  for (const char* handle : {"21", "22", "1A", "30"}) {
    // Kept tags are compared as text, not as numbers, so rewriting "2.50" as "2.5" would fail.
    std::vector<dxf::RawTag> kept = objectWithHandle(before, handle);
    // Without this check, a handle missing from both files would compare two empty lists and pass.
    ASSERT_FALSE(kept.empty()) << handle;
    EXPECT_EQ(objectWithHandle(after, handle), kept) << handle;
  }
  EXPECT_EQ(sectionNamed(after, "VENDORDATA"), sectionNamed(before, "VENDORDATA"));

  // The raw entities are entities of the database, where the file put them.
  auto* circle = peekAs<AcDbEntity>(db, idOf(db, "21"));
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->ownerId(), db.modelSpaceId());
  EXPECT_EQ(circle->layer(), L"Walls");
  EXPECT_EQ(circle->colorIndex(), 1);
  resbuf* xd = circle->xData(L"CELLBRIDGE");
  // The chain starts with the application name, and the real wanted is the third node. Each link
  // is checked before it is followed.
  ASSERT_TRUE(xd && xd->rbnext && xd->rbnext->rbnext);
  // Read as a number this is 2.5, while the saved tag keeps the file's spelling "2.50": the value
  // is parsed for callers without replacing the text.
  EXPECT_EQ(xd->rbnext->rbnext->resval.rreal, 2.5);
  acutRelRb(xd);
  AcDbObjectId door;
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db.getBlockTable(blocks, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(blocks->getAt(L"Door", door), Acad::eOk);
  blocks->close();
  std::vector<std::string> order;
  for (const AcDbObjectId& id : AcDbSystemInternals::entityIds(peekAs<AcDbBlockTableRecord>(db, door)))
    order.push_back(hex(id));
  EXPECT_EQ(order, (std::vector<std::string>{"19", "1A", "1B"})) << "the arc stays between the lines";
  AcDbObjectId vendor;
  // The dictionary entry has to lead to the vendor's object even though its class is unknown, or
  // the object would be kept but unreachable by name.
  EXPECT_EQ(peekAs<AcDbDictionary>(db, db.namedObjectsDictionaryId())->getAt(L"VENDOR_DATA", vendor), Acad::eOk);
  EXPECT_EQ(hex(vendor), "30");

  // Header variables in their order.
  std::vector<dxf::RawTag> header = sectionNamed(after, "HEADER");
  std::vector<std::string> names;
  for (const dxf::RawTag& t : header)
    if (t.code == 9) names.push_back(t.value);
  // The seed's value changes from 40 to 42 when the file is read, yet the variable keeps its place
  // among the others.
  EXPECT_EQ(names, (std::vector<std::string>{"$ACADVER", "$DWGCODEPAGE", "$CLAYER", "$TEXTSTYLE", "$TEXTSIZE",
                                             "$HANDSEED", "$INSBASE", "$LIMMAX"}));
  // sectionNamed leaves out the closing ENDSEC, so the last three tags are the name and the two
  // coordinates. A point widened to three dimensions would add a code 30 and shift them.
  std::vector<dxf::RawTag> limits(header.end() - 3, header.end());
  EXPECT_EQ(limits, (std::vector<dxf::RawTag>{{9, "$LIMMAX", 0}, {10, "420.0", 0}, {20, "297.0", 0}}))
      << "a two-dimensional point stays so";
}

TEST(UnknownData, ARawEntityFollowsAChangeOfLayer) {
  dxf::ReadResult r = dxf::readDrawingText(fixture("unknown.dxf"));
  ASSERT_TRUE(r.database);
  AcDbDatabase& db = *r.database;
  // These tests have no fixture, so the working database is set by hand, and cleared again before
  // r goes out of scope and frees the drawing.
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  AcDbEntity* circle = nullptr;
  ASSERT_EQ(acdbOpenObject(circle, idOf(db, "21"), AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(circle->setLayer(L"0"), Acad::eOk);
  circle->close();
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  std::vector<dxf::RawTag> circleTags = objectWithHandle(tagsOf(dxf::writeDrawingText(db)), "21");
  std::vector<dxf::RawTag> layers;
  // Every code 8 is collected, not just the first one: the new layer must replace the old tag, and
  // a second tag added beside it would fail the comparison.
  for (const dxf::RawTag& t : circleTags)
    if (t.code == 8) layers.push_back(t);
  EXPECT_EQ(layers, (std::vector<dxf::RawTag>{{8, "0", 0}}));
}

// VERTEX and SEQEND are records of their own in the file but belong to the POLYLINE before them.
// Model space must list only A0 and A4, with A1 to A3 held inside the polyline.
TEST(UnknownData, APolylineKeepsItsVerticesAsOneEntity) {
  const std::string text =
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nPOLYLINE\n  5\nA0\n100\nAcDbEntity\n  8\n0\n100\nAcDb2dPolyline\n 66\n     1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
      "  0\nVERTEX\n  5\nA1\n330\nA0\n100\nAcDbEntity\n  8\n0\n100\nAcDbVertex\n 10\n1.0\n 20\n2.0\n 30\n0.0\n"
      "  0\nVERTEX\n  5\nA2\n330\nA0\n100\nAcDbEntity\n  8\n0\n100\nAcDbVertex\n 10\n3.0\n 20\n4.0\n 30\n0.0\n"
      "  0\nSEQEND\n  5\nA3\n330\nA0\n100\nAcDbEntity\n  8\n0\n"
      "  0\nLINE\n  5\nA4\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n"
      "  0\nENDSEC\n  0\nEOF\n";
  dxf::ReadResult r = dxf::readDrawingText(text);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  AcDbDatabase& db = *r.database;
  std::vector<std::string> handles;
  for (const AcDbObjectId& id : AcDbSystemInternals::entityIds(peekAs<AcDbBlockTableRecord>(db, db.modelSpaceId())))
    handles.push_back(hex(id));
  EXPECT_EQ(handles, (std::vector<std::string>{"A0", "A4"}));
  // This text has no HEADER and so no seed; the seed comes from the handles alone and has to lie
  // above the last of them.
  EXPECT_GT(db.handseed().value(), 0xA4u);
  std::vector<dxf::RawTag> before = sectionNamed(tagsOf(text), "ENTITIES");
  std::vector<dxf::RawTag> after = sectionNamed(tagsOf(dxf::writeDrawingText(db)), "ENTITIES");
  // Guards the iterators below. The 34 tags are 2 that open the section, 9 of the POLYLINE, 9 for
  // each of the two vertices and 5 of the SEQEND. The LINE after them is modelled and not kept as
  // tags, so the comparison stops before it.
  ASSERT_GT(after.size(), 34u);
  EXPECT_EQ(std::vector<dxf::RawTag>(after.begin(), after.begin() + 34),
            std::vector<dxf::RawTag>(before.begin(), before.begin() + 34))
      << "the polyline, its vertices and its end, as read";
}

TEST(UnknownData, ReadsTheSameFromCrLfLines) {
  std::string lf = fixture("unknown.dxf"), crlf;
  // Only the line ends differ between the two texts. A carriage return left on a value would come
  // out again in the kept tags and make the two saves differ.
  for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  std::unique_ptr<AcDbDatabase> a = dxf::readDrawingText(lf).database, b = dxf::readDrawingText(crlf).database;
  ASSERT_TRUE(a && b);
  EXPECT_EQ(dxf::writeDrawingText(*b), dxf::writeDrawingText(*a));
}

TEST(Seed, IsAboveTheFilesSeedAndEveryHandle) {
  // Highest handle in the file: 30; the STYLE table and its Standard style,
  // which the file lacks, take the next two handles from the seed.
  struct Case {
    const char* seed;
    Adesk::UInt64 expected;
  } cases[] = {{"40", 0x42}, {"9", 0x33}, {"ZZ", 0x33}};
  for (const Case& c : cases) {
    std::string text = fixture("unknown.dxf");
    // The 17 characters are the whole search text, line ends included. Should the fixture change
    // so that it is not found, replace throws instead of editing the wrong place.
    text.replace(text.find("$HANDSEED\n  5\n40\n"), 17, std::string("$HANDSEED\n  5\n") + c.seed + "\n");
    dxf::ReadResult r = dxf::readDrawingText(text);
    if (std::string(c.seed) == "ZZ") {
      EXPECT_EQ(sim::win32::toUtf8(r.error), "line 12: handle expected for group code 5, found \"ZZ\"");
      continue;
    }
    ASSERT_TRUE(r.database) << c.seed;
    EXPECT_EQ(r.database->handseed().value(), c.expected) << c.seed;
  }
}

// The least a file can hold: no header, tables or handles, and points with no z. What is left out
// has to be supplied on reading.
TEST(Minimal, AFileOfOnlyEntitiesWithoutHandlesReads) {
  const std::string text =
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nSketch\n10\n1\n20\n2\n11\n3\n21\n4\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n"
      "0\nENDSEC\n0\nEOF\n";
  dxf::ReadResult r = dxf::readDrawingText(text);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  AcDbDatabase& db = *r.database;
  auto* ms = peekAs<AcDbBlockTableRecord>(db, db.modelSpaceId());
  ASSERT_EQ(AcDbSystemInternals::entityIds(ms).size(), 2u);
  auto* line = peekAs<AcDbLine>(db, AcDbSystemInternals::entityIds(ms)[0]);
  ASSERT_TRUE(line);
  // The file gives the line no handle, so the reader must assign one; without it the next save
  // could not name the object.
  EXPECT_FALSE(line->handle().isNull());
  // Codes 11 and 21 are given but 31 is not, and the missing z reads as 0.
  EXPECT_EQ(line->endPoint(), AcGePoint3d(3, 4, 0));
  EXPECT_EQ(line->layer(), L"Sketch") << "a layer the file uses but does not list is made";
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(layers->has(L"0"));
  EXPECT_TRUE(layers->has(L"Sketch"));
  layers->close();
  // The drawing with its filled-in parts must itself be readable, and saving it must neither drop
  // nor double the two entities.
  std::unique_ptr<AcDbDatabase> again = dxf::readDrawingText(dxf::writeDrawingText(db)).database;
  ASSERT_TRUE(again);
  EXPECT_EQ(AcDbSystemInternals::entityIds(peekAs<AcDbBlockTableRecord>(*again, again->modelSpaceId())).size(), 2u);
}

// ---- refusals ---------------------------------------------------------------------

TEST(BadInput, IsRefusedWholeWithTheLine) {
  // Each case edits the fixture's lines (1-based): replaces line `at` with
  // `text`, or with nothing at all when `remove` lines go.
  struct Case {
    const char* what;
    int at;
    int remove;
    const char* text;
    const char* error;
  };
  // A long line is quoted cut short: the message stays one readable line.
  const std::string longLine(5000, 'x');
  // Of the 5000 characters, the message shows the first 60 and then three dots.
  const std::string longShown = "line 228: number expected for group code 21, found \"" + std::string(60, 'x') + "...\"";
  const Case cases[] = {
      {"odd line count", 442, 1, nullptr, "line 441: file ends inside a group"},
      {"a long bad line", 228, 0, longLine.c_str(), longShown.c_str()},
      {"non-numeric code", 229, 0, "abc", "line 229: group code expected, found \"abc\""},
      {"bad number", 228, 0, "2.1.0", "line 228: number expected for group code 21, found \"2.1.0\""},
      {"int16 out of range", 76, 0, "70000", "line 76: value 70000 of group code 70 out of range"},
      {"missing EOF", 441, 2, nullptr, "line 441: file ends without EOF"},
      {"section without ENDSEC", 377, 2, nullptr, "line 377: section ENTITIES ends without ENDSEC"},
      {"table without ENDTAB", 81, 2, nullptr, "line 81: table LAYER ends without ENDTAB"},
      {"header running into the tables", 27, 4, nullptr, "line 29: header variable (9) expected, found group code 0"},
      {"duplicate handle", 356, 0, "21", "line 356: duplicate handle 21"},
      {"handle of a BLOCK", 210, 0, "17", "line 210: duplicate handle 17"},
      {"unregistered application", 346, 0, "NOBODY",
       "line 345: extended data of the unregistered application \"NOBODY\""},
      {"bad extended data", 347, 0, "1002", "line 345: invalid extended data (eBadDxfSequence)"},
      {"object among entities", 324, 0, "DICTIONARY", "line 323: DICTIONARY is not an entity"},
  };
  const std::vector<std::string> base = lines(fixture("unknown.dxf"));
  // The cases address the fixture by line number, so any line added to it or taken away would aim
  // them at other groups. This stops the test before it gives misleading failures.
  ASSERT_EQ(base.size(), 442u);
  for (const Case& c : cases) {
    std::vector<std::string> edited = base;
    // Case lines count from 1 as in the messages, vector positions from 0.
    auto at = edited.begin() + (c.at - 1);
    // A case with text keeps the number of lines, so later lines keep their numbers. A removal
    // shifts them, which is why a missing end marker is reported at the line that has moved up
    // into its place, or just past the end.
    if (c.text) *at = c.text;
    else edited.erase(at, at + c.remove);
    std::string text;
    for (const std::string& l : edited) text += l + "\n";
    dxf::ReadResult r = dxf::readDrawingText(text);
    EXPECT_FALSE(r.database) << c.what;
    EXPECT_EQ(sim::win32::toUtf8(r.error), c.error) << c.what;
    // The reader may stop halfway through building objects, and must then leave none of them open.
    EXPECT_EQ(openObjectCount(), 0u) << c.what;
  }
}

// Lines are counted from the file's text when a message needs one: a fault
// found while the file is split and one found while its objects are made
// name the same line whatever the line ends.
TEST(BadInput, NamesTheSameLineWithCrLfLineEnds) {
  struct Case {
    const char* what;
    int at;
    const char* text;
    const char* error;
  } cases[] = {
      {"bad number", 228, "2.1.0", "line 228: number expected for group code 21, found \"2.1.0\""},
      {"duplicate handle", 356, "21", "line 356: duplicate handle 21"},
      {"unregistered application", 346, "NOBODY", "line 345: extended data of the unregistered application \"NOBODY\""},
      {"object among entities", 324, "DICTIONARY", "line 323: DICTIONARY is not an entity"},
  };
  const std::vector<std::string> base = lines(fixture("unknown.dxf"));
  // Each case runs with both line ends and expects the same message: CR and LF together count as
  // one line, and the CR is no part of the quoted value.
  for (const char* eol : {"\n", "\r\n"}) {
    for (const Case& c : cases) {
      std::vector<std::string> edited = base;
      // These cases only replace lines and never remove any, so the line numbers hold for the
      // whole text.
      edited[static_cast<size_t>(c.at - 1)] = c.text;
      std::string text;
      for (const std::string& l : edited) text += l + eol;
      dxf::ReadResult r = dxf::readDrawingText(text);
      EXPECT_EQ(sim::win32::toUtf8(r.error), c.error) << c.what << (eol[0] == '\r' ? " (CRLF)" : " (LF)");
    }
  }
}

// Infinities and NaNs read as numbers by the C library, but no coordinate,
// size or value of a drawing can be one.
TEST(BadInput, InfinitiesAndNaNsAreRefusedWithTheLine) {
  // The cases reach a modelled line, a header point, a kept entity, extended data and a kept
  // object, so numbers stored only as tags are checked too. 1e999 is written as a number but
  // overflows a double to infinity, and is refused in the same way.
  struct Case {
    const char* what;
    int at;
    const char* text;
    const char* error;
  } cases[] = {
      {"a line's coordinate", 228, "nan", "line 228: number expected for group code 21, found \"nan\""},
      {"a negative NaN", 228, "-nan", "line 228: number expected for group code 21, found \"-nan\""},
      {"a header point", 24, "inf", "line 24: number expected for group code 10, found \"inf\""},
      {"a kept entity's radius", 344, "-Infinity", "line 344: number expected for group code 40, found \"-Infinity\""},
      {"extended data", 350, "NaN", "line 350: number expected for group code 1040, found \"NaN\""},
      {"a kept object", 416, " 1e999", "line 416: number expected for group code 10, found \" 1e999\""},
  };
  const std::vector<std::string> base = lines(fixture("unknown.dxf"));
  for (const Case& c : cases) {
    std::vector<std::string> edited = base;
    edited[static_cast<size_t>(c.at - 1)] = c.text;
    std::string text;
    for (const std::string& l : edited) text += l + "\n";
    dxf::ReadResult r = dxf::readDrawingText(text);
    EXPECT_FALSE(r.database) << c.what;
    EXPECT_EQ(sim::win32::toUtf8(r.error), c.error) << c.what;
    EXPECT_EQ(openObjectCount(), 0u) << c.what;
  }
}

// ---- files --------------------------------------------------------------------------

struct Files : Drawing {
  // A new folder for each test, so that entries() sees only what the test itself put there or a
  // save left behind.
  fs::path dir;
  void SetUp() override {
    Drawing::SetUp();
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/dxf_files_XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override {
    fs::remove_all(dir);
    Drawing::TearDown();
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified; sorting makes it comparable with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Files, ReadGivesTheWindowsNameAndAMissingFileSaysSo) {
  addLine(db->modelSpaceId(), {0, 0, 0}, {1, 0, 0}, L"0");
  const std::string path = (dir / "plan.dxf").string();
  // writeDrawing returns its error message, and an empty string means the file was saved.
  ASSERT_EQ(dxf::writeDrawing(*db, path), L"");
  dxf::ReadResult r = dxf::readDrawing(path);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  // The file is opened by its Unix path, but the database remembers the name as a Windows program
  // would see it, on drive Z:.
  EXPECT_EQ(AcDbSystemInternals::impl(*r.database).fileName, sim::win32::toWindowsPath(path));
  EXPECT_EQ(AcDbSystemInternals::impl(*r.database).fileName.substr(0, 3), L"Z:\\");

  const std::string missing = (dir / "none.dxf").string();
  dxf::ReadResult none = dxf::readDrawing(missing);
  EXPECT_FALSE(none.database);
  EXPECT_EQ(none.error, L"cannot open " + sim::win32::fromUtf8(missing) + L": No such file or directory");
  // Linux lets a folder be opened for reading and only fails the read itself, yet the caller gets
  // the same kind of message as for a missing file.
  dxf::ReadResult folder = dxf::readDrawing(dir.string());
  EXPECT_EQ(folder.error, L"cannot open " + sim::win32::fromUtf8(dir.string()) + L": Is a directory");
}

TEST_F(Files, AFailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
  addLine(db->modelSpaceId(), {0, 0, 0}, {1, 0, 0}, L"0");
  const std::string target = (dir / "plan.dxf").string();
  {
    // The inner block closes the stream, so the old contents are on disk before the first save is
    // tried.
    std::ofstream old(target);
    old << "old contents";
  }
  fs::create_directory(dir / "folder.dxf");
  struct Case {
    std::string path, error;
  } cases[] = {
      {(dir / "missing" / "plan.dxf").string(), "No such file or directory"},
      {(dir / "plan.dxf" / "inner.dxf").string(), "Not a directory"},
      {(dir / "folder.dxf").string(), "Is a directory"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sim::win32::toUtf8(dxf::writeDrawing(*db, c.path)), "cannot write " + c.path + ": " + c.error);
  if (::geteuid() != 0) {  // the superuser writes anywhere
    fs::create_directory(dir / "locked");
    // Read and execute without write lets the folder be entered, but no file can be created in it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string locked = (dir / "locked" / "plan.dxf").string();
    EXPECT_EQ(sim::win32::toUtf8(dxf::writeDrawing(*db, locked)), "cannot write " + locked + ": Permission denied");
    // Removed here so that the listing below holds just the two expected names. This needs write
    // permission on the parent folder, not on the locked one.
    fs::remove(dir / "locked");
  }

  // A disk that fills up while the file is written.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with "File too large", which the save can then report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered; with the hard limit untouched, an ordinary user can raise it
  // again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only stored here and checked once the limit and the signal handler are back, so
  // that the test's own output is not subject to the limit.
  std::wstring full = dxf::writeDrawing(*db, target);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(sim::win32::toUtf8(full), "cannot write " + target + ": File too large");

  // Checked after all the failed saves together: none of them may have truncated or replaced the
  // file that was there.
  EXPECT_EQ(readFile(target), "old contents");
  EXPECT_EQ(entries(), (std::vector<std::string>{"folder.dxf", "plan.dxf"})) << "no temporary file is left";

  // With the limit lifted, the same call succeeds and replaces the old contents, so the earlier
  // failures came from their causes and not from the drawing.
  ASSERT_EQ(dxf::writeDrawing(*db, target), L"");
  EXPECT_EQ(readFile(target), dxf::writeDrawingText(*db));
  EXPECT_EQ(entries(), (std::vector<std::string>{"folder.dxf", "plan.dxf"}));
}

// A drawing holding a number no file can take back is not saved: the old file stays.
TEST_F(Files, ANaNIsNotSavedAndTheOldFileStays) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Only the x of the end point is NaN. In a LINE that is group code 11, the code the message has
  // to name along with the entity and its handle.
  AcDbObjectId line = addLine(db->modelSpaceId(), {0, 0, 0}, {nan, 1, 0}, L"0");
  const std::string target = (dir / "plan.dxf").string();
  // The unnamed stream is closed at the end of the statement, so the contents are written out
  // before the save begins.
  std::ofstream(target) << "old contents";
  EXPECT_EQ(sim::win32::toUtf8(dxf::writeDrawing(*db, target)),
            "cannot write " + target + ": LINE " + hex(line) + ": group code 11 holds nan, not a finite number");
  EXPECT_EQ(readFile(target), "old contents");
  EXPECT_EQ(entries(), (std::vector<std::string>{"plan.dxf"})) << "no temporary file is left";
}

TEST(Classes, OurOwnClassesAreDeclaredWhenTheDrawingHasThem) {
  AcDbDatabase db;
  std::vector<dxf::RawTag> classes = sectionNamed(tagsOf(dxf::writeDrawingText(db)), "CLASSES");
  std::vector<std::string> names;
  // The class name is the tag right after each CLASS marker. Writing the bound as i + 1 also holds
  // for an empty section, where size() - 1 would wrap round to a huge number.
  for (size_t i = 0; i + 1 < classes.size(); ++i)
    if (classes[i].code == 0 && classes[i].value == "CLASS") names.push_back(classes[i + 1].value);
  EXPECT_EQ(names, (std::vector<std::string>{"LAYOUT"})) << "the layouts a new drawing gets";
  // The entries belong to no database. Registering a name again must take over the existing entry,
  // since a second one would declare the class twice.
  dxf::registerClassEntry({L"LAYOUT", L"AcDbLayout", L"ObjectDBX Classes", 0, false});
  EXPECT_EQ(dxf::classEntries().front().dxfName, L"LAYOUT") << "registering again replaces";
}

}  // namespace
