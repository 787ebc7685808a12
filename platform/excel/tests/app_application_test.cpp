// The Application object through IDispatch::Invoke: how an instance comes
// to be and ends, its properties and settings, what is active and
// selected, and how calls that are no member are refused.
#include "app_support.h"

namespace apptest {
namespace {

using ApplicationTest = AppTest;

// Visible is read through Invoke and its variant type is checked too: a boolean property has to
// come back as VT_BOOL, not as an integer that happens to be zero.
TEST_F(ApplicationTest, AutomationMakesANewInvisibleInstanceThatIsNotTheRunningObject) {
  Ref app = createApplication();
  ASSERT_TRUE(app);
  Outcome visible = get(app.get(), id::Visible);
  EXPECT_EQ(visible.hr, S_OK);
  EXPECT_EQ(visible.value.v.vt, VT_BOOL);
  EXPECT_EQ(visible.value.v.boolVal, VARIANT_FALSE);
  // createApplication goes through CoCreateInstance and activeApplication through GetActiveObject;
  // the empty Ref here means that the second found nothing registered, although an instance
  // exists.
  EXPECT_FALSE(activeApplication());

  // The first Ref must still be held here: an invisible instance ends with its last reference, and
  // the count below would then be 1 instead of 2.
  Ref second = createApplication();
  EXPECT_NE(app.get(), second.get());
  EXPECT_EQ(sim::excel::instances().size(), 2u);
}

TEST_F(ApplicationTest, OnlyAUserStartedInstanceIsFoundRunning) {
  sim::excel::Instance shown = sim::excel::start();
  EXPECT_TRUE(shown.visible());
  Ref found = activeApplication();
  ASSERT_TRUE(found);
  EXPECT_EQ(get(found.get(), id::Visible).value.v.boolVal, VARIANT_TRUE);

  // A hidden start is the user's too, and found running while hidden.
  sim::excel::reset();
  // The Ref named found still holds an object of the instance that reset() ended. It is released
  // when the test body returns, before TearDown expects no live objects.
  sim::excel::Instance hidden = sim::excel::start(true);
  EXPECT_FALSE(hidden.visible());
  Ref foundHidden = activeApplication();
  ASSERT_TRUE(foundHidden);
  EXPECT_EQ(get(foundHidden.get(), id::Visible).value.v.boolVal, VARIANT_FALSE);
  // The write goes through the automation object and is read back through the Instance handle,
  // which shows that both stand for the same instance.
  EXPECT_EQ(put(foundHidden.get(), id::Visible, Var::boolean(true)).hr, S_OK);
  EXPECT_TRUE(hidden.visible());
}

// The inner blocks set the moment of release: the Ref's destructor gives up the only reference at
// the closing brace, so the instance count after it shows what that release did.
TEST_F(ApplicationTest, AnInvisibleInstanceEndsWithItsLastReferenceAndAShownOneStays) {
  {
    Ref app = createApplication();
    EXPECT_EQ(sim::excel::instances().size(), 1u);
  }
  EXPECT_TRUE(sim::excel::instances().empty());

  {
    Ref app = createApplication();
    ASSERT_EQ(put(app.get(), id::Visible, Var::boolean(true)).hr, S_OK);
  }
  ASSERT_EQ(sim::excel::instances().size(), 1u);
  // running() gives the instance left over even though it is not in the system's table of running
  // objects, which is all that activeApplication looks at.
  sim::excel::Instance left = sim::excel::running();
  EXPECT_TRUE(left.visible());
  EXPECT_FALSE(activeApplication());  // shown, but not registered as running
}

TEST_F(ApplicationTest, ReadsItsVersionWindowAndSettings) {
  Ref app = createApplication();
  EXPECT_EQ(text(app.get(), id::Version), L"16.0");
  Outcome hwnd = get(app.get(), id::Hwnd);
  EXPECT_EQ(hwnd.value.v.vt, VT_I4);
  EXPECT_NE(hwnd.value.v.lVal, 0);

  // Each setting goes from True to False and then to True by the integer 1. Since VARIANT_TRUE is
  // -1, the last comparison also shows that the 1 was converted to a boolean and not stored as it
  // came.
  for (DISPID setting : {id::DisplayAlerts, id::EditDirectlyInCell}) {
    EXPECT_EQ(get(app.get(), setting).value.v.boolVal, VARIANT_TRUE) << std::hex << setting;
    EXPECT_EQ(put(app.get(), setting, Var::boolean(false)).hr, S_OK);
    EXPECT_EQ(get(app.get(), setting).value.v.boolVal, VARIANT_FALSE);
    EXPECT_EQ(put(app.get(), setting, Var::i4(1)).hr, S_OK);  // any non-zero value is True
    EXPECT_EQ(get(app.get(), setting).value.v.boolVal, VARIANT_TRUE);
  }
  EXPECT_EQ(put(app.get(), id::Interactive, Var::boolean(false)).hr, S_OK);
  EXPECT_EQ(get(app.get(), id::Interactive).hr, DISP_E_MEMBERNOTFOUND);  // written only
}

// Interactive cannot be read through Invoke, so its effect is observed on the Instance handle.
TEST_F(ApplicationTest, InteractiveWrittenByAutomationDecidesWhetherTheUserIsHeard) {
  sim::excel::Instance user = sim::excel::start();
  EXPECT_TRUE(user.interactive());
  Ref app = activeApplication();
  ASSERT_TRUE(app);
  EXPECT_EQ(put(app.get(), id::Interactive, Var::boolean(false)).hr, S_OK);
  EXPECT_FALSE(user.interactive());
  EXPECT_EQ(put(app.get(), id::Interactive, Var::i4(1)).hr, S_OK);  // any non-zero value is True
  EXPECT_TRUE(user.interactive());
}

TEST_F(ApplicationTest, WithoutAWorkbookNothingIsActiveOrSelected) {
  Ref app = createApplication();
  // Having nothing active is a success, not an error: S_OK with a VT_DISPATCH whose pointer is
  // null. A caller has to test the pointer as well as the result code.
  for (DISPID member : {id::ActiveWorkbook, id::ActiveCell, id::Selection}) {
    Outcome out = get(app.get(), member);
    EXPECT_EQ(out.hr, S_OK) << std::hex << member;
    EXPECT_EQ(out.value.v.vt, VT_DISPATCH);
    EXPECT_EQ(out.value.v.pdispVal, nullptr);
  }
}

TEST_F(ApplicationTest, TheSelectionIsARangeOrAChartThatIsNoRange) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  user.select(L"B2:D9");
  Ref app = activeApplication();

  Ref selection = object(app.get(), id::Selection);
  void* range = nullptr;
  ASSERT_EQ(selection.get()->QueryInterface(kRangeIid, &range), S_OK);
  // QueryInterface added a reference that no Ref owns. Without this Release the object would
  // outlive the test and TearDown's count of live objects would fail.
  static_cast<IUnknown*>(range)->Release();
  // Omitted optional arguments are passed as VT_ERROR with DISP_E_PARAMNOTFOUND, so the first two
  // take their defaults and the address comes out absolute.
  EXPECT_EQ(text(selection.get(), id::Address, {Var::missing(), Var::missing(), Var::i4(1)}), L"$B$2:$D$9");
  Ref cell = object(app.get(), id::ActiveCell);
  EXPECT_EQ(text(cell.get(), id::Address), L"$B$2");

  user.select(L"chart");
  Ref chart = object(app.get(), id::Selection);
  // The pointer starts as a value that is not null, so the null check below proves that the
  // refused QueryInterface cleared it.
  range = reinterpret_cast<void*>(1);
  EXPECT_EQ(chart.get()->QueryInterface(kRangeIid, &range), E_NOINTERFACE);
  EXPECT_EQ(range, nullptr);
  void* dispatch = nullptr;
  ASSERT_EQ(chart.get()->QueryInterface(IID_IDispatch, &dispatch), S_OK);
  static_cast<IDispatch*>(dispatch)->Release();
  EXPECT_EQ(get(chart.get(), id::Address).hr, DISP_E_MEMBERNOTFOUND);

  // Only ranges offer the Range interface: not the application, not a workbook.
  Ref book = object(app.get(), id::ActiveWorkbook);
  for (IDispatch* other : {app.get(), book.get()}) {
    EXPECT_EQ(other->QueryInterface(kRangeIid, &range), E_NOINTERFACE);
  }
}

// The three Refs stay held across Quit, so the errors afterwards come from Quit itself and not
// from objects that were already released.
TEST_F(ApplicationTest, QuitClosesItsWorkbooksAndDisconnectsEveryObject) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  Ref app = activeApplication();
  Ref books = object(app.get(), id::Workbooks);
  Ref book = object(app.get(), id::ActiveWorkbook);

  EXPECT_EQ(invoke(app.get(), id::Quit, kMethod).hr, S_OK);
  EXPECT_FALSE(user.running());
  EXPECT_FALSE(activeApplication());
  EXPECT_THROW(user.newWorkbook(), sim::excel::Error);
  // One member id serves for all three objects, because the disconnected error is expected
  // whatever the member.
  for (IDispatch* object : {app.get(), books.get(), book.get()}) EXPECT_EQ(get(object, id::Count).hr, kDisconnected);
  EXPECT_EQ(get(app.get(), id::Visible).hr, kDisconnected);
  EXPECT_EQ(invoke(app.get(), id::Quit, kMethod).hr, kDisconnected);
}

TEST_F(ApplicationTest, RefusesCallsThatAreNoMemberOrHaveTheWrongArguments) {
  Ref app = createApplication();
  struct Case {
    DISPID member;
    WORD kind;
    std::vector<Var> args;
    HRESULT hr;
  };
  // For kPut the last argument is the value and those before it are ordinary arguments: the row
  // with 1 and true passes one argument too many, not two values. Two rows try to write Visible,
  // and the check after the loop covers both.
  const Case cases[] = {
      {0x7777, kGet, {}, DISP_E_MEMBERNOTFOUND},
      {id::Version, kPut, {Var::text(L"17.0")}, DISP_E_MEMBERNOTFOUND},  // read only
      {id::Version, kMethod, {}, DISP_E_MEMBERNOTFOUND},                 // a property, not a method
      {id::Quit, kGet, {}, DISP_E_MEMBERNOTFOUND},                       // a method
      {id::Version, kGet, {Var::i4(1)}, DISP_E_BADPARAMCOUNT},
      {id::Visible, kPut, {Var::i4(1), Var::boolean(true)}, DISP_E_BADPARAMCOUNT},
      {id::Quit, kMethod, {Var::i4(0)}, DISP_E_BADPARAMCOUNT},
      {id::Visible, kPut, {Var::text(L"maybe")}, DISP_E_TYPEMISMATCH},
  };
  for (const Case& c : cases) {
    std::vector<Var> args = c.args;
    EXPECT_EQ(invoke(app.get(), c.member, c.kind, std::move(args)).hr, c.hr) << std::hex << c.member << " " << c.kind;
  }
  EXPECT_EQ(get(app.get(), id::Visible).value.v.boolVal, VARIANT_FALSE);  // the refused write changed nothing
}

TEST_F(ApplicationTest, EveryObjectHandedOutIsCountedUntilReleased) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  const long registered = sim::excel::liveObjects();  // the running object's Application
  EXPECT_EQ(registered, 1);
  {
    Ref app = activeApplication();
    Ref books = object(app.get(), id::Workbooks);
    Ref book = object(books.get(), id::Item, {Var::i4(1)});
    Ref sheet = object(book.get(), id::ActiveSheet);
    Ref range = object(sheet.get(), id::Range, {Var::text(L"A1:B2")});
    Ref cell = object(range.get(), id::Item, {Var::i4(1), Var::i4(1)});
    // Six Refs are held but only five objects are new: app refers to the Application already
    // counted in registered, while books, book, sheet, range and cell add one each, 1 + 5 = 6.
    EXPECT_EQ(sim::excel::liveObjects(), registered + 5);
  }
  // The count falls back to 1, not 0, because the user's instance is still registered; only the
  // reset() in TearDown ends it.
  EXPECT_EQ(sim::excel::liveObjects(), registered);
}

}  // namespace
}  // namespace apptest
