#pragma once
// The spreadsheet application's automation objects: Application, Workbooks,
// Workbook, Worksheets, Worksheet, Range, Name and Chart, called by dispatch
// id. Each answers exactly its members of the program's object model; a
// member that fails raises the program's dispatch exception.
#include <oleauto.h>
#include <sim/dispatch.h>
#include <sim/excel.h>

#include <memory>
#include <string>
#include <vector>

#include "app_cells.h"
#include "app_state.h"

// The program's Range interface, which only range objects offer.
// {00020846-0000-0000-C000-000000000046}
struct ExcelRange : public IDispatch {};
extern const IID IID_ExcelRange;
template <>
inline const IID& sim::com::iidOf<ExcelRange>() {
  return IID_ExcelRange;
}

namespace excel::app {

// {00024500-0000-0000-C000-000000000046}, the class of "Excel.Application".
extern const CLSID CLSID_ExcelApplication;

// What a call to a disconnected object gets (its instance has quit, or its
// workbook was closed): "The object invoked has disconnected from its clients."
inline constexpr HRESULT kDisconnected = RPC_E_DISCONNECTED;
// The status of the program's own failures (its run-time error 1004).
inline constexpr HRESULT kExcelFailure = static_cast<HRESULT>(0x800A03ECL);

namespace dispid {
inline constexpr DISPID kValue = 0x6;
inline constexpr DISPID kName = 0x6E;
inline constexpr DISPID kCount = 0x76;
inline constexpr DISPID kText = 0x8A;
inline constexpr DISPID kSelection = 0x93;
inline constexpr DISPID kItem = 0xAA;
inline constexpr DISPID kAdd = 0xB5;
inline constexpr DISPID kRange = 0xC5;
inline constexpr DISPID kAddress = 0xEC;
inline constexpr DISPID kAutoFit = 0xED;
inline constexpr DISPID kCells = 0xEE;
inline constexpr DISPID kColumns = 0xF1;
inline constexpr DISPID kResize = 0x100;
inline constexpr DISPID kFullName = 0x121;
inline constexpr DISPID kQuit = 0x12E;
inline constexpr DISPID kActivate = 0x130;
inline constexpr DISPID kActiveCell = 0x131;
inline constexpr DISPID kActiveSheet = 0x133;
inline constexpr DISPID kActiveWorkbook = 0x134;
inline constexpr DISPID kDisplayAlerts = 0x157;
inline constexpr DISPID kInteractive = 0x169;
inline constexpr DISPID kVersion = 0x188;
inline constexpr DISPID kUsedRange = 0x19C;
inline constexpr DISPID kEditDirectlyInCell = 0x3A1;
inline constexpr DISPID kWorksheets = 0x1EE;
inline constexpr DISPID kVisible = 0x22E;
inline constexpr DISPID kWorkbooks = 0x23C;
inline constexpr DISPID kOpen = 0x2AA;
inline constexpr DISPID kHwnd = 0x79E;
}  // namespace dispid

// One call as a member sees it. The matchers tell whether the call is that
// member of that kind, and refuse a wrong number of arguments
// (DISP_E_BADPARAMCOUNT); optional arguments may also come as missing.
struct Call {
  DISPID id;
  WORD flags;
  std::vector<VARIANT>& args;
  VARIANT* result;

  bool get(DISPID member, size_t required = 0, size_t optional = 0) const;
  // The value to write is the last argument, after any index arguments.
  bool put(DISPID member, size_t required = 0, size_t optional = 0) const;
  bool method(DISPID member, size_t required = 0, size_t optional = 0) const;
  const VARIANT& value() const { return args.back(); }
};

// The base of every object of the program: it belongs to one instance, counts
// among the live objects, and fails every call once disconnected. The
// program's refusals (sim::excel::Error) become its dispatch exception.
template <class Primary = IDispatch>
class Object : public sim::com::Dispatch<Primary> {
 public:
  explicit Object(std::shared_ptr<App> app) : mApp(std::move(app)) { automationObjectCreated(); }

 protected:
  ~Object() override { automationObjectDestroyed(); }

  HRESULT invoke(DISPID id, WORD flags, std::vector<VARIANT>& args, VARIANT* result) final;

  // Connected while the instance runs; objects of a workbook also need it open.
  virtual bool connected() const { return true; }
  // S_OK, or DISP_E_MEMBERNOTFOUND for a call that is no member of this object.
  virtual HRESULT call(const Call& call) = 0;

  std::shared_ptr<App> mApp;
};

// An object of one workbook, disconnected once the workbook is closed.
template <class Primary = IDispatch>
class BookObject : public Object<Primary> {
 public:
  BookObject(std::shared_ptr<App> app, std::shared_ptr<Book> book)
      : Object<Primary>(std::move(app)), mBook(std::move(book)) {}

 protected:
  bool connected() const override { return !mBook->closed; }

  std::shared_ptr<Book> mBook;
};

// Raises the program's dispatch exception with the description.
[[noreturn]] void fail(const std::wstring& description);
[[noreturn]] void failWith(HRESULT scode, const std::wstring& description);
// Hands a new object (holding its creator's one reference) to the caller; a
// null object gives Nothing (VT_DISPATCH, NULL).
void returnNew(VARIANT* result, IDispatch* object);

// New objects, each holding one reference for the caller.
IDispatch* newApplication(std::shared_ptr<App> app);
IDispatch* newWorkbooks(std::shared_ptr<App> app);
IDispatch* newWorkbook(std::shared_ptr<App> app, std::shared_ptr<Book> book);
IDispatch* newWorksheets(std::shared_ptr<App> app, std::shared_ptr<Book> book);
IDispatch* newWorksheet(std::shared_ptr<App> app, std::shared_ptr<Book> book, Sheet& sheet);
// A range of cells, or (columns) the columns of those cells, as Range.Columns gives.
IDispatch* newRange(std::shared_ptr<App> app, std::shared_ptr<Book> book, SheetRange range, bool columns = false);
IDispatch* newName(std::shared_ptr<App> app, std::shared_ptr<Book> book, std::wstring name);
IDispatch* newChart(std::shared_ptr<App> app);

template <class Primary>
HRESULT Object<Primary>::invoke(DISPID id, WORD flags, std::vector<VARIANT>& args, VARIANT* result) {
  if (mApp->ended || !connected()) return kDisconnected;
  try {
    return call(Call{id, flags, args, result});
  } catch (const sim::excel::Error& error) {
    fail(error.message());
  }
}

}  // namespace excel::app
