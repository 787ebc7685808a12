// Drawings with parameters: the association networks of the spaces, their
// variables and constraint groups survive a save and a reopen unchanged, and
// another DXF library (ezdxf) opens and saves such a drawing.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "drawing_support.h"
#include "sim/resbuf.h"

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// Builds a drawing whose two spaces hold variables and a constraint group, sends it through a save
// and a reopen, and compares lists of facts taken before and after. buildParameters fills the
// fixture's database through variable and add, and associations turns a database into lines of
// text, handles included. One test goes through text in memory, another edits the reopened
// variables, and the last passes a file through a Python script. The database is made the working
// one before a test builds anything, and helpers close what they open, since TearDown expects no
// open objects.
struct AssocDrawing : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  void SetUp() override { acdbHostApplicationServices()->setWorkingDatabase(db.get()); }
  void TearDown() override {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(openObjectCount(), 0u);
  }

  static AcDbObjectId networkOf(AcDbObjectId space, bool create = true) {
    // The last argument also enters a newly made network in the database's top-level network,
    // which is how both space networks come to be listed there.
    return AcDbAssocNetwork::getInstanceFromObject(space, create, true);
  }

  // Adds an action to a space's network, which owns it.
  AcDbObjectId add(AcDbAssocAction* action, AcDbObjectId space) {
    AcDbObjectId id;
    EXPECT_EQ(db->addAcDbObject(id, action), Acad::eOk);
    action->close();
    AcDbAssocNetwork* net = nullptr;
    EXPECT_EQ(acdbOpenObject(net, networkOf(space), AcDb::kForWrite), Acad::eOk);
    if (net) {
      // The true makes the network the action's database owner; associations prints that owner, so
      // a lost link shows up in the comparison.
      EXPECT_EQ(net->addAction(id, true), Acad::eOk);
      net->close();
    }
    return id;
  }

  AcDbObjectId variable(AcDbObjectId space, const wchar_t* name, const wchar_t* expression,
                        const wchar_t* description = L"", const wchar_t* evaluator = L"") {
    // The variable joins the network before it gets a name or an expression, because both are
    // checked against the other variables there.
    AcDbObjectId id = add(new AcDbAssocVariable, space);
    AcDbAssocVariable* var = nullptr;
    EXPECT_EQ(acdbOpenObject(var, id, AcDb::kForWrite), Acad::eOk);
    if (!var) return id;
    AcString message;
    EXPECT_EQ(var->setName(name, true), Acad::eOk);
    // An empty expression is not set at all, so blank keeps the state it was created in.
    if (*expression) {
      // The two flags ask for a check for cycles and for dependencies on the variables named in
      // the expression, so d1 has to exist before d2.
      EXPECT_EQ(var->setExpression(expression, evaluator, true, true, message), Acad::eOk);
    }
    if (*description) {
      EXPECT_EQ(var->setDescription(description), Acad::eOk);
    }
    var->close();
    return id;
  }

  void setValue(AcDbObjectId id, const AcDbEvalVariant& value) {
    AcDbAssocVariable* var = nullptr;
    ASSERT_EQ(acdbOpenObject(var, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(var->setValue(value), Acad::eOk);
    var->close();
  }

  // Parameters in both spaces, a constraint group between them, values of every kind.
  void buildParameters() {
    variable(db->modelSpaceId(), L"d1", L"10", L"width \u00e9");
    add(new AcDbAssoc2dConstraintGroup, db->modelSpaceId());
    // With d1 at 10 this evaluates to 10*2 + max(10, 3) = 30.
    variable(db->modelSpaceId(), L"d2", L"d1*2 + max(d1, 3)", L"", L"AcExprEval");
    // The value set here no longer matches the expression 1, so a reader that recalculated it
    // instead of taking the stored value would be noticed. The same holds for count, big and
    // where.
    setValue(variable(db->modelSpaceId(), L"label", L"1"), AcDbEvalVariant(L"N\u00b0 7"));
    setValue(variable(db->modelSpaceId(), L"count", L"2"), AcDbEvalVariant(short(-3)));
    setValue(variable(db->modelSpaceId(), L"big", L"3"), AcDbEvalVariant(Adesk::Int32(123456789)));
    resbuf point{};
    point.restype = 10;
    point.resval.rpoint[0] = 1.5;
    point.resval.rpoint[2] = -2;
    AcDbEvalVariant where;
    where.copyFrom(&point);
    setValue(variable(db->modelSpaceId(), L"where", L"4"), where);
    variable(db->modelSpaceId(), L"blank", L"");
    variable(db->paperSpaceId(), L"scale", L"1/50");
  }
};

std::string text(const AcString& s) { return utf8(s); }

std::string valueText(const AcDbEvalVariant& v) {
  // The type code leads the text, so a short and a real of equal value still differ.
  const std::string type = std::to_string(v.restype) + ":";
  switch (acutRbValueKind(v.restype)) {
    case AcRbValueKind::kString: return type + sim::win32::toUtf8(v.resval.rstring ? v.resval.rstring : L"");
    case AcRbValueKind::kReal: return type + number(v.resval.rreal);
    case AcRbValueKind::kPoint: return type + point(v.resval.rpoint);
    case AcRbValueKind::kShort: return type + std::to_string(v.resval.rint);
    case AcRbValueKind::kLong: return type + std::to_string(v.resval.rlong);
    default: return type;
  }
}

// The association data of a drawing, one fact a line, with handles: where
// each network is kept, its actions in order with their owners, and each
// variable's fields.
std::vector<std::string> associations(AcDbDatabase& db) {
  std::vector<std::string> out;
  auto network = [&](const std::string& where, AcDbObjectId netId) {
    AcDbAssocNetwork* net = nullptr;
    EXPECT_EQ(acdbOpenObject(net, netId, AcDb::kForRead), Acad::eOk);
    if (!net) return;
    out.push_back("network " + where + " " + hex(netId) + " owner " + hex(net->ownerId()));
    for (const AcDbObjectId& id : net->getActions()) {
      AcDbAssocAction* action = nullptr;
      EXPECT_EQ(acdbOpenObject(action, id, AcDb::kForRead), Acad::eOk);
      if (!action) continue;
      std::string fact = "  " + hex(id) + " " + sim::win32::toUtf8(action->isA()->name()) + " owner " +
                         hex(action->ownerId());
      // Networks and constraint groups fail this cast and keep the short form of class and owner.
      if (auto* var = AcDbAssocVariable::cast(action))
        fact += " [" + text(var->name()) + "] [" + text(var->expression()) + "] [" + text(var->evaluatorId()) +
                "] [" + text(var->description()) + "] " + valueText(var->value());
      action->close();
      out.push_back(fact);
    }
    net->close();
  };
  for (AcDbObjectId space : {db.modelSpaceId(), db.paperSpaceId()}) {
    AcDbBlockTableRecord* rec = nullptr;
    EXPECT_EQ(acdbOpenObject(rec, space, AcDb::kForRead), Acad::eOk);
    if (!rec) continue;
    const std::string name = text(rec->name());
    AcDbObjectId xdict = rec->extensionDictionary();
    rec->close();
    out.push_back("space " + name + " " + hex(space) + " xdict " + hex(xdict));
    // Passing false keeps the lookup from creating anything: a network lost in the save fails to
    // open instead of being replaced by a new, empty one.
    network(name, AssocDrawing::networkOf(space, false));
  }
  network("top", AcDbAssocNetwork::getInstanceFromDatabase(&db, false));
  return out;
}

std::unique_ptr<AcDbDatabase> reopen(const std::string& drawing) {
  dxf::ReadResult r = dxf::readDrawingText(drawing);
  EXPECT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  return std::move(r.database);
}

TEST_F(AssocDrawing, ParametersReopenAsTheyWereSaved) {
  buildParameters();
  const std::vector<std::string> before = associations(*db);
  // Model space lists eight actions and paper space one; the other two are the space networks
  // themselves, listed by the top network. That makes 2 + 3 + 11 = 16 lines, and the check keeps
  // two empty lists from passing as equal.
  ASSERT_EQ(before.size(), 16u) << "two spaces, three networks, eleven actions";
  const std::string saved = dxf::writeDrawingText(*db);

  std::vector<dxf::RawTag> tags = tagsOf(saved);
  std::vector<std::string> declared;
  // Group 1 of a CLASSES entry is the class's record name. These classes are not built into the
  // DXF format, so the file has to declare them.
  for (const dxf::RawTag& t : sectionNamed(tags, "CLASSES"))
    if (t.code == 1) declared.push_back(t.value);
  for (const char* name : {"ACDBASSOCNETWORK", "ACDBASSOCVARIABLE", "ACDBASSOC2DCONSTRAINTGROUP"})
    EXPECT_NE(std::find(declared.begin(), declared.end(), name), declared.end()) << name;

  std::unique_ptr<AcDbDatabase> again = reopen(saved);
  ASSERT_TRUE(again);
  EXPECT_EQ(associations(*again), before);
  // Comparing whole texts also covers data that associations does not print, such as the inside of
  // the constraint group.
  EXPECT_EQ(dxf::writeDrawingText(*again), saved) << "nothing changes on the way through";
}

TEST_F(AssocDrawing, AReopenedNetworkKnowsItsNamesAndDependents) {
  buildParameters();
  std::unique_ptr<AcDbDatabase> again = reopen(dxf::writeDrawingText(*db));
  ASSERT_TRUE(again);
  AcDbObjectId net = networkOf(again->modelSpaceId(), false);
  AcDbObjectId d1, d2;
  {
    AcDbAssocNetwork* n = nullptr;
    ASSERT_EQ(acdbOpenObject(n, net, AcDb::kForRead), Acad::eOk);
    // Actions come in the order they were added: d1 is 0, the constraint group 1 and d2 2.
    d1 = n->getActions()[0];
    d2 = n->getActions()[2];
    n->close();
  }
  AcDbAssocVariable* var = nullptr;
  ASSERT_EQ(acdbOpenObject(var, d1, AcDb::kForWrite), Acad::eOk);
  AcString message;
  // The change must reach d2, whose expression came from the file: 20*2 + max(20, 3) = 60, checked
  // below.
  EXPECT_EQ(var->setExpression(L"20", L"", true, true, message), Acad::eOk) << text(message);
  // d2 already uses d1, so this would close a loop and is refused; d1 keeps 20, as the 60 read
  // from d2 shows.
  EXPECT_EQ(var->setExpression(L"d2", L"", true, true, message), Acad::eSelfReference);
  EXPECT_EQ(message.str(), L"Cyclic dependency: d1 -> d2 -> d1.");
  var->close();
  ASSERT_EQ(acdbOpenObject(var, d2, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(var->value(), AcDbEvalVariant(60.0));
  // The name d1 is taken in this network, so the rename is refused.
  EXPECT_EQ(var->setName(L"d1", true), Acad::eDuplicateRecordName);
  var->close();
}

// ---- with ezdxf --------------------------------------------------------------------------

// Runs a Python program on a drawing; its output, one line an entry.
std::vector<std::string> python(const std::string& program, const std::string& args) {
  return runPython(program + " " + args);
}

// Opens a drawing, audits it, says what it holds of ours, and saves it again.
const char* const kRoundTrip = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print(f"audit\terrors={len(auditor.errors)}")
for error in auditor.errors:
    print(f"audit-error\t{error.code}\t{error.message}")
kinds = {}
for obj in doc.objects:
    kinds[obj.dxftype()] = kinds.get(obj.dxftype(), 0) + 1
for name in ("ACDBASSOCNETWORK", "ACDBASSOCVARIABLE", "ACDBASSOC2DCONSTRAINTGROUP"):
    print(f"{name}\t{kinds.get(name, 0)}")
msp = doc.block_records.get("*Model_Space")
print("model-xdict\t" + ("yes" if msp.has_extension_dict else "no"))
doc.saveas(sys.argv[2])
)";

TEST_F(AssocDrawing, EzdxfOpensADrawingWithParametersAndSavesThemBack) {
  if (!haveEzdxf()) GTEST_SKIP() << kPython << " has no ezdxf";
  // mkdtemp writes the folder's real name over the Xs, so this has to be a writable array.
  char tmpl[] = "/tmp/dxf_assoc_XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl));
  const fs::path dir = tmpl;
  buildParameters();
  const std::vector<std::string> before = associations(*db);
  const std::string ours = (dir / "ours.dxf").string(), theirs = (dir / "theirs.dxf").string(),
                    program = (dir / "roundtrip.py").string();
  ASSERT_EQ(dxf::writeDrawing(*db, ours), L"");
  {
    FILE* f = std::fopen(program.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(kRoundTrip, f);
    std::fclose(f);
  }

  std::vector<std::string> found = python(program, "'" + ours + "' '" + theirs + "'");
  // The networks are those of the two spaces and the top one; the variables are seven in model
  // space and scale in paper space.
  EXPECT_EQ(found, (std::vector<std::string>{"audit\terrors=0", "ACDBASSOCNETWORK\t3", "ACDBASSOCVARIABLE\t8",
                                             "ACDBASSOC2DCONSTRAINTGROUP\t1", "model-xdict\tyes"}));

  // What ezdxf saved opens here with the parameters it kept for us.
  dxf::ReadResult r = dxf::readDrawing(theirs);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  // Handles are part of the facts, so ezdxf must have kept them along with the data of these
  // objects.
  EXPECT_EQ(associations(*r.database), before);
  r.database.reset();
  fs::remove_all(dir);
}

}  // namespace
