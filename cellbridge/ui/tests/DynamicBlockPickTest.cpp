// Picking a dynamic block reference in the Links Manager: the property asked
// for in the Dynamic Block dialog, and the keys put into the parameter list.
#include "ui_fixture.h"

#include "AcDbEvalVariant.h"
#include "sim/dynblock.h"
#include "ui/DynaBlockParameterDialog.h"

namespace {

using namespace uitest;
using Units = AcDbDynBlockReferenceProperty::UnitsType;

// Makes a value of the given result code that holds 1. Code 160 is a 64-bit integer and is kept in
// another member of the union than the shorter ones.
AcDbEvalVariant ofCode(short code) {
  resbuf rb{nullptr, code, {}};
  if (code == 160)
    rb.resval.mnInt64 = 1;
  else
    rb.resval.rint = 1;
  AcDbEvalVariant value;
  EXPECT_EQ(value.copyFrom(&rb), Acad::eOk);
  return value;
}

// The type is read from the value itself, so a definition and its default value cannot disagree.
AcDbDynBlockPropertyDefinition property(const wchar_t* name, const AcDbEvalVariant& value) {
  AcDbDynBlockPropertyDefinition def;
  def.name = name;
  def.type = value.restype;
  def.defaultValue = value;
  return def;
}

// What the Dynamic Block dialog showed.
struct ChooserView {
  std::wstring handle, blockName;
  std::vector<std::wstring> names;
  std::wstring selected;
};

// Door is a dynamic block, a line from (0,0) to (2,0). Model space holds a
// Door at (0,0), one at (10,0), and a Frame at (100,0) that holds a Door at (10,0).
struct DynamicBlockPick : ManagerTest {
  AcDbObjectId door, frame, doorRef, otherDoorRef, frameRef, innerDoorRef;
  std::vector<ChooserView> choosers;

  void SetUp() override {
    ManagerTest::SetUp();
    door = cbtest::addBlock(db, L"Door");
    cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), nullptr, nullptr, door);
    // Every kind of value offered, once each name; a point and a second Width are not.
    ASSERT_EQ(sim::acad::defineDynamicBlock(
                  door, {property(L"Width", AcDbEvalVariant(2.0)), property(L"Visibility", AcDbEvalVariant(L"Open")),
                         property(L"Flip", ofCode(70)), property(L"Count", ofCode(90)), property(L"Steps", ofCode(280)),
                         property(L"Serial", ofCode(160)), property(L"Width", ofCode(70))}),
              Acad::eOk);
    frame = cbtest::addBlock(db, L"Frame");
    innerDoorRef = cbtest::addReference(frame, door, {.at = AcGePoint3d(10, 0, 0)});
    doorRef = cbtest::addReference(db->modelSpaceId(), door);
    otherDoorRef = cbtest::addReference(db->modelSpaceId(), door, {.at = AcGePoint3d(10, 0, 0)});
    // Seen from model space, the inner Door's line runs from 110 to 112: 100 for the Frame, 10 for
    // the Door inside it, then its own length of 2. A pick at 111,0 therefore lands on a nested
    // reference.
    frameRef = cbtest::addReference(db->modelSpaceId(), frame, {.at = AcGePoint3d(100, 0, 0)});
  }

  // Runs the Manager; the Dynamic Block dialogs it opened are noted in choosers.
  ManagerView pick(std::vector<std::wstring> typedLines, std::vector<std::wstring> lines) {
    // The typed lines answer the editor's prompts and the other lines work the dialogs. They must
    // be queued first, because runManager returns only when the Manager has closed.
    type(std::move(typedLines));
    ManagerView view;
    runManager(lines, &view, [&](HWND shown) {
      // The callback is handed the Manager's window as well, and the cast lets only the property
      // chooser through. FromHandlePermanent gives the dialog's own C++ object, which the cast
      // needs.
      auto* chooser = dynamic_cast<CDynaBlockParameterDialog*>(CWnd::FromHandlePermanent(shown));
      if (!chooser) return;
      ChooserView seen;
      CString field;
      chooser->GetDlgItemText(IDC_HANDLE, field);
      seen.handle = text(field);
      chooser->GetDlgItemText(IDC_BLOCK, field);
      seen.blockName = text(field);
      for (int i = 0; i < chooser->m_propertyList.GetCount(); ++i) {
        chooser->m_propertyList.GetLBText(i, field);
        seen.names.push_back(text(field));
      }
      const int selected = chooser->m_propertyList.GetCurSel();
      if (selected != CB_ERR) {
        chooser->m_propertyList.GetLBText(selected, field);
        seen.selected = text(field);
      }
      // A view is kept only if its handle or selection differs from the last one kept. A dialog
      // seen twice in the same state thus counts once, and a changed selection adds a second
      // entry.
      if (choosers.empty() || choosers.back().handle != seen.handle || choosers.back().selected != seen.selected)
        choosers.push_back(seen);
    });
    return view;
  }

  // The six keys expected of a Door, in the order of the sorted list. The fixture defines seven
  // properties, but Width occurs twice and gives one key.
  std::vector<std::wstring> keys(const std::wstring& handle) {
    std::vector<std::wstring> out;
    for (const wchar_t* name : {L"Count", L"Flip", L"Serial", L"Steps", L"Visibility", L"Width"})
      out.push_back(handle + L"." + name);
    return out;
  }
};

TEST_F(DynamicBlockPick, AChosenPropertyGivesEveryOfferedKeyAndSelectsTheChosenOne) {
  parameter(L"d1");
  const std::wstring handle = cbtest::hex(doorRef);
  const ManagerView view = pick({L"1,0"}, {L"click 108", L"select 109 Steps", L"click 1"});
  // One dialog, two states: Count selected on opening, then Steps after the choice.
  ASSERT_EQ(choosers.size(), 2u);
  EXPECT_EQ(choosers[0].handle, handle);
  EXPECT_EQ(choosers[0].blockName, L"Door");
  // Each name once, exactly as the block has it, in the sorted list; the first selected.
  EXPECT_EQ(choosers[0].names,
            (std::vector<std::wstring>{L"Count", L"Flip", L"Serial", L"Steps", L"Visibility", L"Width"}));
  EXPECT_EQ(choosers[0].selected, L"Count");

  std::vector<std::wstring> expected = keys(handle);
  expected.insert(expected.begin(), L"d1");
  EXPECT_EQ(view.parameters.size(), expected.size());
  // Looks for each key wherever it stands. Together with the equal sizes, this shows that d1 was
  // kept and nothing else was added.
  for (const std::wstring& key : expected)
    EXPECT_NE(std::find(view.parameters.begin(), view.parameters.end(), key), view.parameters.end()) << utf8(key);
  EXPECT_EQ(view.selected, handle + L".Steps");
  EXPECT_EQ(view.blockName, L"Door");
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(view.rows.empty()) << "nothing is linked before Add";
}

TEST_F(DynamicBlockPick, ANestedOrAWindowSelectedPairGivesOuterBarInnerKeys) {
  // The Frame gets a property of its own so that both levels are dynamic. Only then does the check
  // for the Door's name and its Visibility key show that the inner reference is the one used.
  ASSERT_EQ(sim::acad::defineDynamicBlock(frame, {property(L"Depth", AcDbEvalVariant(1.0))}), Acad::eOk);
  struct Case {
    const char* what;
    std::vector<std::wstring> typed;
    std::wstring handle;
  } cases[] = {
      {"a door inside a frame", {L"111,0"}, cbtest::hex(frameRef) + L"|" + cbtest::hex(innerDoorRef)},
      {"two doors in a window", {L"W", L"-1,-1", L"13,1"}, cbtest::hex(otherDoorRef) + L"|" + cbtest::hex(doorRef)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with a new driver and no noted dialogs, so choosers[0] belongs to the case
    // at hand.
    ui = Driver();
    choosers.clear();
    const ManagerView view = pick(c.typed, {L"click 108", L"select 109 Width", L"click 1"});
    ASSERT_FALSE(choosers.empty());
    EXPECT_EQ(choosers[0].handle, c.handle);
    EXPECT_EQ(choosers[0].blockName, L"Door") << "the properties are the inner reference's";
    EXPECT_EQ(view.selected, c.handle + L".Width");
    EXPECT_NE(std::find(view.parameters.begin(), view.parameters.end(), c.handle + L".Visibility"),
              view.parameters.end());
  }
}

TEST_F(DynamicBlockPick, TheSameBlockPickedTwiceAddsNoDuplicatesAndSelectsTheChoiceAgain) {
  const std::wstring handle = cbtest::hex(doorRef);
  // Both picks happen in one run of the Manager, so the second finds the first one's keys in the
  // list. Comparing the whole list shows that none was doubled or lost.
  const ManagerView view = pick(
      {L"1,0", L"1,0"}, {L"click 108", L"select 109 Steps", L"click 1", L"click 108", L"select 109 Flip", L"click 1"});
  EXPECT_EQ(view.parameters, keys(handle));
  EXPECT_EQ(view.selected, handle + L".Flip");
}

TEST_F(DynamicBlockPick, ACancelledPickOrChoiceLeavesTheManagerAsItWas) {
  parameter(L"d1");
  struct Case {
    const char* what;
    std::vector<std::wstring> typed;
    std::vector<std::wstring> lines;
  } cases[] = {
      {"nothing picked", {L"50,50"}, {L"click 108"}},
      {"a plain line picked", {L"5,5"}, {L"click 108"}},
      {"the choice cancelled", {L"1,0"}, {L"click 108", L"click 2"}},
      {"the selection cancelled", {}, {L"click 108"}},
  };
  // This line passes through 5,5, so that case picks a real entity that is no block reference,
  // whereas 50,50 hits nothing at all.
  cbtest::addLine(db, AcGePoint3d(0, 5, 0), AcGePoint3d(10, 5, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = Driver();
    const ManagerView view = pick(c.typed, c.lines);
    // In each case the list still holds d1 alone, no block name appears and no message box is
    // shown: giving up is silent.
    EXPECT_EQ(view.parameters, std::vector<std::wstring>{L"d1"});
    EXPECT_TRUE(view.blockName.empty());
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(DynamicBlockPick, ABlockOfferingNoPropertySaysSo) {
  const AcDbObjectId bare = cbtest::addBlock(db, L"Bare");
  cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), nullptr, nullptr, bare);
  // Group code 10 is a point, a kind of value the Manager does not offer. The block is dynamic all
  // the same, so the pick gets past that test and fails only for want of a property name.
  resbuf point{nullptr, 10, {}};
  AcDbEvalVariant origin;
  ASSERT_EQ(origin.copyFrom(&point), Acad::eOk);
  ASSERT_EQ(sim::acad::defineDynamicBlock(bare, {property(L"Origin", origin)}), Acad::eOk);
  cbtest::addReference(db->modelSpaceId(), bare, {.at = AcGePoint3d(0, 50, 0)});
  const ManagerView view = pick({L"1,50"}, {L"click 108"});
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"[Norvale Cellbridge] The dynamic block doesn't have any parameters."});
  EXPECT_EQ(ui.boxes()[0].type, MB_OK | MB_ICONINFORMATION);
  EXPECT_TRUE(view.parameters.empty());
}

TEST_F(DynamicBlockPick, TheChooserRefusesOkWithoutAnEntry) {
  // 1 is IDOK. The dialog is given no property names, so there is no entry that OK could accept.
  ui.pushDialogLine(L"click 1");
  // The dialog is opened directly here and not from the Manager, so the test itself has to switch
  // to the module's resources for its template.
  CAcModuleResourceOverride resources;
  CDynaBlockParameterDialog chooser(acedGetAcadFrame());
  chooser.m_handle = L"2B7";
  chooser.m_blockName = L"Door";
  // OK was clicked, yet the result is IDCANCEL: the refusal leaves the dialog open, and it ends
  // without a choice.
  EXPECT_EQ(chooser.DoModal(), IDCANCEL);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"[" + std::wstring(AfxGetAppName()) + L"] Invalid parameter."});
  EXPECT_EQ(ui.boxes()[0].type, MB_OK);
  EXPECT_TRUE(chooser.m_chosenProperty.IsEmpty());
}

}  // namespace
