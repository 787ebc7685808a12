// The Workbooks collection (counting, opening and adding workbooks), a
// Workbook, and its Worksheets collection.
#include <sim/win32.h>

#include "app_messages.h"
#include "app_objects.h"

namespace excel::app {

namespace {

// An item of a collection by its 1-based index.
size_t itemIndex(const std::vector<VARIANT>& args, size_t count) {
  // With three items, 1 to 3 become 0 to 2, while 0 and 4 fail. Testing for less than 1 first
  // keeps negative numbers away from the unsigned cast.
  const LONG index = sim::com::argLong(args, 0);
  if (index < 1 || static_cast<size_t>(index) > count) failWith(DISP_E_BADINDEX, L"Subscript out of range");
  return static_cast<size_t>(index - 1);
}

class Workbooks final : public Object<> {
 public:
  using Object::Object;

 private:
  // Each test matches a member together with its kind of call and argument count, and a call that
  // matches none falls through to DISP_E_MEMBERNOTFOUND. The comma expressions store the result
  // first, then yield S_OK.
  HRESULT call(const Call& c) override {
    using namespace dispid;
    App& app = *mApp;
    if (c.get(kCount)) return sim::com::returnLong(c.result, static_cast<LONG>(app.books.size())), S_OK;
    if (c.get(kItem, 1)) {
      return returnNew(c.result, newWorkbook(mApp, app.books[itemIndex(c.args, app.books.size())])), S_OK;
    }
    // Filename, UpdateLinks, ReadOnly and the twelve further options of the program.
    if (c.method(kOpen, 1, 14)) return returnNew(c.result, newWorkbook(mApp, open(c.args))), S_OK;
    // The optional argument is accepted in the call only to be refused with the program's message;
    // a plain Add makes the new book active.
    if (c.method(kAdd, 0, 1)) {
      if (!sim::com::isMissing(c.args, 0)) fail(L"Add method of Workbooks class failed");
      return returnNew(c.result, newWorkbook(mApp, app.addBook())), S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  // Position 2 is ReadOnly, false when left out; the other options are not looked at. A filename
  // with no host path gets the same message as a missing file.
  std::shared_ptr<Book> open(const std::vector<VARIANT>& args) {
    const std::wstring filename = sim::com::argString(args, 0);
    const bool readOnly = !sim::com::isMissing(args, 2) && sim::com::argBool(args, 2);
    const std::optional<std::string> hostPath = sim::win32::toHostPath(filename);
    if (!hostPath) fail(messages::notFound(filename));
    return mApp->openBook(*hostPath, sim::win32::toWindowsPath(*hostPath), readOnly);
  }
};

// Answers are read from the shared Book at each call, so a save under another path shows in Name
// and FullName of objects handed out earlier.
class Workbook final : public BookObject<> {
 public:
  using BookObject::BookObject;

 private:
  HRESULT call(const Call& c) override {
    using namespace dispid;
    if (c.get(kFullName)) return sim::com::returnString(c.result, mBook->fullName()), S_OK;
    if (c.get(kName)) return sim::com::returnString(c.result, mBook->name), S_OK;
    // The object is bound to the sheet active now and does not follow later activations.
    if (c.get(kActiveSheet)) return returnNew(c.result, newWorksheet(mApp, mBook, mBook->sheet())), S_OK;
    if (c.get(kWorksheets)) return returnNew(c.result, newWorksheets(mApp, mBook)), S_OK;
    return DISP_E_MEMBERNOTFOUND;
  }
};

// Hidden sheets are counted and indexed like visible ones.
class Worksheets final : public BookObject<> {
 public:
  using BookObject::BookObject;

 private:
  HRESULT call(const Call& c) override {
    using namespace dispid;
    ::excel::Workbook& workbook = *mBook->workbook;
    if (c.get(kCount)) return sim::com::returnLong(c.result, static_cast<LONG>(workbook.sheetCount())), S_OK;
    if (c.get(kItem, 1)) {
      // The Worksheet keeps a plain reference to this sheet, so mBook is passed along to keep the
      // owning workbook alive.
      Sheet& sheet = workbook.sheet(itemIndex(c.args, workbook.sheetCount()));
      return returnNew(c.result, newWorksheet(mApp, mBook, sheet)), S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

}  // namespace

IDispatch* newWorkbooks(std::shared_ptr<App> app) { return new Workbooks(std::move(app)); }
IDispatch* newWorkbook(std::shared_ptr<App> app, std::shared_ptr<Book> book) {
  return new Workbook(std::move(app), std::move(book));
}
IDispatch* newWorksheets(std::shared_ptr<App> app, std::shared_ptr<Book> book) {
  return new Worksheets(std::move(app), std::move(book));
}

}  // namespace excel::app
