// The object model called as the module calls it: COleDispatchDriver
// handles and InvokeHelper with VTS_ type strings, results attached to
// handles at once, failures raised as MFC exceptions.
#include <afxdisp.h>

#include <utility>

#include "app_support.h"
#include "sim/win32.h"

namespace apptest {
namespace {

// Automation marks an omitted optional argument with an error variant that holds this code. An
// empty variant would count as a value that was passed.
const COleVariant kMissing(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);

// The failure of a call, caught as the module catches it.
struct Failure {
  // The defaults stand for a call that raised nothing, so a test that expects a failure can tell a
  // silent success from an error.
  bool raised = false;
  bool dispatch = false;  // a COleDispatchException, else a COleException
  SCODE scode = S_OK;
  CString description;
};

// Runs the call and turns either MFC exception into plain values. Other exceptions pass through to
// googletest.
template <class Call>
Failure failure(Call call) {
  Failure f;
  try {
    call();
  } catch (COleDispatchException* e) {
    // The fields are copied before Delete frees the exception. MFC exceptions caught by pointer
    // must be deleted by whoever handles them.
    f = {true, true, e->m_scError, e->m_strDescription};
    e->Delete();
  } catch (COleException* e) {
    f = {true, false, e->m_sc, CString()};
    e->Delete();
  }
  return f;
}

// The running instance's Application, its reference handed to the handle.
void attachRunning(COleDispatchDriver& app) {
  // The exchange leaves found empty, so its destructor releases nothing, and AttachDispatch takes
  // the reference over without adding one. Without the exchange the same reference would be
  // released twice.
  Ref found = activeApplication();
  ASSERT_TRUE(found);
  app.AttachDispatch(std::exchange(found.p, nullptr));
}

// An object property read into a handle.
void attach(COleDispatchDriver& to, COleDispatchDriver& from, DISPID member) {
  // The call returns a reference that the caller owns, and AttachDispatch takes it over, so
  // nothing is released here. The target handle gives up whatever it held before.
  LPDISPATCH object = nullptr;
  from.InvokeHelper(member, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, VTS_NONE);
  to.AttachDispatch(object);
}

CString textOf(COleDispatchDriver& from, DISPID member) {
  CString text;
  // For VT_BSTR the result place must be a CString, not a BSTR. InvokeHelper copies the text into
  // it and frees the string it received.
  from.InvokeHelper(member, DISPATCH_PROPERTYGET, VT_BSTR, &text, VTS_NONE);
  return text;
}

LONG longOf(COleDispatchDriver& from, DISPID member) {
  LONG value = 0;
  from.InvokeHelper(member, DISPATCH_PROPERTYGET, VT_I4, &value, VTS_NONE);
  return value;
}

BOOL boolOf(COleDispatchDriver& from, DISPID member) {
  BOOL value = FALSE;
  // For VT_BOOL InvokeHelper writes a four-byte BOOL, so the automation value -1 for True arrives
  // as TRUE.
  from.InvokeHelper(member, DISPATCH_PROPERTYGET, VT_BOOL, &value, VTS_NONE);
  return value;
}

// Collections count from 1, so index 1 is the first member and index 0 is not valid.
void item(COleDispatchDriver& to, COleDispatchDriver& collection, long index) {
  LPDISPATCH object = nullptr;
  COleVariant i(index);
  collection.InvokeHelper(id::Item, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, VTS_VARIANT, &i);
  to.AttachDispatch(object);
}

CString addressOf(COleDispatchDriver& range) {
  CString address;
  // The type string has to match the values after it one by one, because a variadic call is not
  // checked by the compiler. Variants are passed by pointer and the 1 by value. It stands third,
  // where it asks for A1 style.
  range.InvokeHelper(id::Address, DISPATCH_PROPERTYGET, VT_BSTR, &address,
                     VTS_VARIANT VTS_VARIANT VTS_I4 VTS_VARIANT VTS_VARIANT, &kMissing, &kMissing, 1, &kMissing,
                     &kMissing);
  return address;
}

// Range.Text, a VARIANT holding the string.
CString shownText(COleDispatchDriver& range) {
  // With VT_VARIANT the result and what it owns pass to the caller. The text is therefore copied
  // into the CString first and the variant cleared afterwards; in the other order the copy would
  // read freed memory.
  VARIANT text;
  VariantInit(&text);
  range.InvokeHelper(id::Text, DISPATCH_PROPERTYGET, VT_VARIANT, &text, VTS_NONE);
  EXPECT_EQ(text.vt, VT_BSTR);
  CString result(text.vt == VT_BSTR ? text.bstrVal : L"");
  VariantClear(&text);
  return result;
}

using DriverTest = AppTest;

TEST_F(DriverTest, CreatesAnInstanceAndShowsItAsTheModuleDoes) {
  COleDispatchDriver app;
  COleException error;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application", &error));
  EXPECT_FALSE(boolOf(app, id::Visible));
  // InvokeHelper marks the argument of a property write as the new value by itself, so a write
  // needs only the value and no result place.
  app.InvokeHelper(id::Visible, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, TRUE);
  EXPECT_TRUE(boolOf(app, id::Visible));
  EXPECT_EQ(textOf(app, id::Version), CString(L"16.0"));
  EXPECT_NE(longOf(app, id::Hwnd), 0);
  EXPECT_TRUE(sim::excel::running().visible());

  for (DISPID setting : {id::DisplayAlerts, id::EditDirectlyInCell, id::Interactive})
    app.InvokeHelper(setting, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, FALSE);
  // Interactive is left out of the reads because it can only be written; reading it would raise an
  // exception.
  EXPECT_FALSE(boolOf(app, id::DisplayAlerts));
  EXPECT_FALSE(boolOf(app, id::EditDirectlyInCell));

  app.InvokeHelper(id::Quit, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  // Quit ends the instance even though app still holds a reference. The handle stays non-null, so
  // the next call does reach the object and fails there.
  EXPECT_TRUE(sim::excel::instances().empty());
  Failure after = failure([&] { boolOf(app, id::Visible); });
  EXPECT_TRUE(after.raised);
  // Only an error that the object itself describes arrives as a COleDispatchException. A
  // disconnected object returns a bare code, which arrives as a COleException without a
  // description.
  EXPECT_FALSE(after.dispatch);
  EXPECT_EQ(after.scode, kDisconnected);
}

TEST_F(DriverTest, AttachesToTheRunningInstanceAndItsActiveSheet) {
  sim::excel::Instance user = sim::excel::start(true);
  user.open(fixture("openpyxl_workbook.xlsx"));

  // GetActiveObject returns an IUnknown with its own reference, and QueryInterface adds a second
  // one for IDispatch. The first is released here and the second goes to the handle.
  IUnknown* running = nullptr;
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(L"Excel.Application", &clsid), S_OK);
  ASSERT_EQ(GetActiveObject(clsid, nullptr, &running), S_OK);
  LPDISPATCH dispatch = nullptr;
  ASSERT_EQ(running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  running->Release();
  COleDispatchDriver app;
  app.AttachDispatch(dispatch);
  // The instance was started hidden, so this branch is taken and the user's handle sees the
  // change.
  if (!boolOf(app, id::Visible)) app.InvokeHelper(id::Visible, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, TRUE);
  EXPECT_TRUE(user.visible());

  COleDispatchDriver books, book, sheet;
  attach(books, app, id::Workbooks);
  ASSERT_EQ(longOf(books, id::Count), 1);
  attach(book, app, id::ActiveWorkbook);
  attach(sheet, book, id::ActiveSheet);
  EXPECT_EQ(textOf(sheet, id::Name), CString(L"Values"));
  EXPECT_EQ(textOf(book, id::FullName), CString(sim::win32::toWindowsPath(fixture("openpyxl_workbook.xlsx")).c_str()));
}

TEST_F(DriverTest, OpensChoosesASheetAndReadsARangeCellByCell) {
  COleDispatchDriver app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  COleDispatchDriver books, book;
  attach(books, app, id::Workbooks);
  const std::wstring path = sim::win32::toWindowsPath(fixture("openpyxl_workbook.xlsx"));
  LPDISPATCH opened = nullptr;
  const COleVariant updateLinks(1L), readOnly(1L);
  // The types name one string and twelve variants, thirteen values in all, and the values below
  // must agree in number and order. One too few would make InvokeHelper read past the arguments
  // that were passed.
  books.InvokeHelper(id::Open, DISPATCH_METHOD, VT_DISPATCH, &opened,
                     VTS_BSTR VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
                         VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT,
                     path.c_str(), &updateLinks, &readOnly, &kMissing, &kMissing, &kMissing, &kMissing, &kMissing,
                     &kMissing, &kMissing, &kMissing, &kMissing, &kMissing);
  book.AttachDispatch(opened);
  EXPECT_EQ(textOf(book, id::Name), CString(L"openpyxl_workbook.xlsx"));

  // The sheet named "hidden" in another case: shown, then activated.
  COleDispatchDriver active, sheets, sheet;
  attach(active, app, id::ActiveWorkbook);
  attach(sheets, active, id::Worksheets);
  for (long i = 1; i <= longOf(sheets, id::Count); ++i) {
    COleDispatchDriver candidate;
    item(candidate, sheets, i);
    if (textOf(candidate, id::Name).CompareNoCase(L"hidden") == 0) {
      // The sheet is fetched a second time because candidate releases its object at the end of
      // this turn, while sheet has to outlive the loop.
      item(sheet, sheets, i);
      break;
    }
  }
  // If no name matched, the handle is still empty. Calls on an empty handle are skipped without an
  // error, so the steps below would seem to work.
  ASSERT_TRUE(sheet.m_lpDispatch);
  sheet.InvokeHelper(id::Visible, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, 1);
  sheet.InvokeHelper(id::Activate, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  COleDispatchDriver activeSheet;
  attach(activeSheet, active, id::ActiveSheet);
  EXPECT_EQ(textOf(activeSheet, id::Name), CString(L"Hidden"));

  // One cell through Range(address, missing), a block through Cells.Item(r, c).
  COleDispatchDriver values, one, cells;
  item(values, sheets, 1);
  LPDISPATCH range = nullptr;
  const COleVariant address(L"$E$3");
  values.InvokeHelper(id::Range, DISPATCH_PROPERTYGET, VT_DISPATCH, &range, VTS_VARIANT VTS_VARIANT, &address,
                      &kMissing);
  one.AttachDispatch(range);
  EXPECT_EQ(shownText(one), CString(L"1,234.50 kg"));

  attach(cells, values, id::Cells);
  // Cells count from 1 and this array from 0, so row 2, column 1 is compared with expected[1][0],
  // "-1.5". The spaces around "padded" must survive.
  const wchar_t* expected[2][2] = {{L"42", L"text \u00e9\u4e2d"}, {L"-1.5", L"  padded  "}};
  for (long r = 1; r <= 2; ++r) {
    for (long c = 1; c <= 2; ++c) {
      // This variant is not cleared, unlike the one in shownText: the handle takes its only
      // reference, and clearing it as well would release the object twice.
      VARIANT cell;
      VariantInit(&cell);
      const COleVariant row(r), column(c);
      cells.InvokeHelper(id::Item, DISPATCH_PROPERTYGET, VT_VARIANT, &cell, VTS_VARIANT VTS_VARIANT, &row, &column);
      ASSERT_EQ(cell.vt, VT_DISPATCH);
      COleDispatchDriver handle;
      handle.AttachDispatch(cell.pdispVal);  // the VARIANT's reference goes to the handle
      EXPECT_EQ(shownText(handle), CString(expected[r - 1][c - 1]));
    }
  }
  app.InvokeHelper(id::Quit, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

TEST_F(DriverTest, TheSelectionsAddressAndTheNameCoveringTheActiveCell) {
  sim::excel::Instance user = sim::excel::start();
  user.open(fixture("openpyxl_workbook.xlsx"));
  // The selection is made by a defined name, which covers $B$2:$C$5. The active cell is then its
  // first cell, $B$2.
  user.select(L"Sizes");
  COleDispatchDriver app;
  attachRunning(app);

  COleDispatchDriver selection;
  attach(selection, app, id::Selection);
  void* range = nullptr;
  ASSERT_EQ(selection.m_lpDispatch->QueryInterface(kRangeIid, &range), S_OK);
  static_cast<IUnknown*>(range)->Release();
  EXPECT_EQ(addressOf(selection), CString(L"$B$2:$C$5"));

  COleDispatchDriver cell;
  attach(cell, app, id::ActiveCell);
  EXPECT_EQ(addressOf(cell), CString(L"$B$2"));
  VARIANT name;
  VariantInit(&name);
  // The range returns a Name object inside a variant, not text. The same member is then asked of
  // that object to get the name as a string.
  selection.InvokeHelper(id::Name, DISPATCH_PROPERTYGET, VT_VARIANT, &name, VTS_NONE);
  ASSERT_EQ(name.vt, VT_DISPATCH);
  COleDispatchDriver nameHandle;
  nameHandle.AttachDispatch(name.pdispVal);
  EXPECT_EQ(textOf(nameHandle, id::Name), CString(L"Sizes"));
}

TEST_F(DriverTest, WritesTheExportBufferInOneCallAndFitsTheUsedColumns) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  COleDispatchDriver app;
  attachRunning(app);
  COleDispatchDriver book, sheet;
  attach(book, app, id::ActiveWorkbook);
  attach(sheet, book, id::ActiveSheet);

  COleSafeArray buffer;
  // These are element counts, not upper bounds: two rows by three columns, with both indexes
  // starting at 0.
  DWORD counts[2] = {2, 3};
  buffer.Create(VT_BSTR, 2, counts);
  const wchar_t* texts[2][3] = {{L"Name", L"Expression", L"Value"}, {L"width", L"d1*2", L"25.5"}};
  for (long r = 0; r < 2; ++r) {
    for (long c = 0; c < 3; ++c) {
      long index[2] = {r, c};
      // PutElement stores its own copy of the string, so this one must be freed on each turn.
      BSTR text = SysAllocString(texts[r][c]);
      buffer.PutElement(index, text);
      SysFreeString(text);
    }
  }
  // Dimensions are numbered from 1 here. The upper bounds come back as 1 and 2, the last valid
  // indexes, which is why one is added to each before they serve as sizes.
  long rows = 0, columns = 0;
  buffer.GetUBound(1, &rows);
  buffer.GetUBound(2, &columns);

  COleDispatchDriver origin, target;
  LPDISPATCH object = nullptr;
  const COleVariant cell(L"B2");
  sheet.InvokeHelper(id::Range, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, VTS_VARIANT VTS_VARIANT, &cell, &cell);
  origin.AttachDispatch(object);
  const COleVariant rowSize(rows + 1), columnSize(columns + 1);
  // The variable can be reused because origin already owns the first reference. Resizing from B2
  // to 2 rows by 3 columns gives B2:D3, the exact shape of the buffer.
  origin.InvokeHelper(id::Resize, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, VTS_VARIANT VTS_VARIANT, &rowSize,
                      &columnSize);
  target.AttachDispatch(object);
  // The cast is needed because a variadic call does not apply the conversion from COleSafeArray to
  // a variant pointer by itself.
  target.InvokeHelper(id::Value, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, static_cast<LPCVARIANT>(buffer));
  // The buffer is emptied before the sheet is read, so the texts found below must be the sheet's
  // own copies.
  buffer.Clear();
  EXPECT_EQ(user.show(L"B2:D3"),
            (std::vector<std::vector<std::wstring>>{{L"Name", L"Expression", L"Value"}, {L"width", L"d1*2", L"25.5"}}));

  COleDispatchDriver used, usedColumns;
  attach(used, sheet, id::UsedRange);
  attach(usedColumns, used, id::Columns);
  VARIANT fitted;
  VariantInit(&fitted);
  usedColumns.InvokeHelper(id::AutoFit, DISPATCH_METHOD, VT_VARIANT, &fitted, VTS_NONE);
  VariantClear(&fitted);
  // Column A is narrowed after the fit, and C2 must still show its whole text, so the width
  // belongs to each column and the fit of C is kept.
  user.width(L"A", 1);  // an untouched column is still its own width
  EXPECT_EQ(user.show(L"C2"), (std::vector<std::vector<std::wstring>>{{L"Expression"}}));
}

TEST_F(DriverTest, FailuresArriveAsTheExceptionsTheModuleCatches) {
  COleDispatchDriver app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  COleDispatchDriver books;
  attach(books, app, id::Workbooks);

  // No workbook is open yet, so even the first index lies outside the collection. The object
  // describes this error, so it arrives with its text.
  Failure outside = failure([&] {
    COleDispatchDriver book;
    item(book, books, 1);
  });
  EXPECT_TRUE(outside.dispatch);
  EXPECT_EQ(outside.description, CString(L"Subscript out of range"));

  Failure missing = failure([&] {
    LPDISPATCH opened = nullptr;
    books.InvokeHelper(id::Open, DISPATCH_METHOD, VT_DISPATCH, &opened, VTS_BSTR, L"Z:\\no\\such.xlsx");
  });
  EXPECT_TRUE(missing.dispatch);
  EXPECT_EQ(missing.scode, kExcelFailure);
  EXPECT_EQ(missing.description,
            CString(L"Sorry, we couldn't find Z:\\no\\such.xlsx. Is it possible it was moved, renamed or deleted?"));

  Failure unknown = failure([&] { longOf(app, 0x7777); });
  // An unknown member is refused with a bare code before any code of the object runs, so it
  // arrives as the plain kind of exception.
  EXPECT_FALSE(unknown.dispatch);
  EXPECT_EQ(unknown.scode, DISP_E_MEMBERNOTFOUND);

  // The result place may be null here because the call raises its exception before a result would
  // be stored.
  Failure count = failure([&] { app.InvokeHelper(id::Version, DISPATCH_PROPERTYGET, VT_BSTR, nullptr, VTS_I4, 1); });
  EXPECT_EQ(count.scode, DISP_E_BADPARAMCOUNT);

  // An empty handle skips the call: the result place keeps what it held.
  COleDispatchDriver empty;
  LONG untouched = 7;
  empty.InvokeHelper(id::Count, DISPATCH_PROPERTYGET, VT_I4, &untouched, VTS_NONE);
  EXPECT_EQ(untouched, 7);
}

}  // namespace
}  // namespace apptest
