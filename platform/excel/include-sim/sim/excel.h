// Host-side control of the spreadsheet application: what the user does at the
// program (the console's @excel directives) and what tests observe. Not the
// program's automation interface: clients reach that only through IDispatch,
// from "Excel.Application". Main thread only, as the program's windows are.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <windows.h>

#include "excel/export.h"

namespace excel::app {
struct App;  // one instance's own state (not host API)
}

namespace sim::excel {

// What the program refuses, in the words it shows the user; for a file it
// cannot open, also what its reader found wrong ("xl/worksheets/sheet1.xml is
// not well-formed XML (line 3, ...)"), which the program's words leave out.
class CB_EXCEL_API Error : public std::runtime_error {
 public:
  explicit Error(std::wstring message, std::wstring detail = {});
  const std::wstring& message() const { return mMessage; }
  const std::wstring& detail() const { return mDetail; }

 private:
  std::wstring mMessage;
  std::wstring mDetail;
};

// One instance of the program. A handle: it does not keep the instance
// running, and once the instance has ended (quit, or released by its last
// automation client) every action throws Error.
//
// Ranges and cells are A1 references on the active sheet of the active
// workbook, or on another sheet of it when prefixed ("Sheet2!B2:D4",
// "'My sheet'!A1"); defined names are accepted where a range is.
class CB_EXCEL_API Instance {
 public:
  Instance() = default;
  explicit Instance(std::weak_ptr<::excel::app::App> app) : mApp(std::move(app)) {}

  // Still running (not quit, not ended).
  bool running() const;
  explicit operator bool() const { return running(); }
  friend bool operator==(const Instance& a, const Instance& b) {
    return !a.mApp.owner_before(b.mApp) && !b.mApp.owner_before(a.mApp);
  }

  // Its window is shown (Application.Visible).
  bool visible() const;
  // It takes the user's input (Application.Interactive, which automation
  // clients may only write).
  bool interactive() const;
  // Its main window (Application.Hwnd names it).
  HWND window() const;
  // The names of its open workbooks, in the order Workbooks.Item counts them.
  std::vector<std::wstring> workbookNames() const;

  // Opens the .xlsx at the host path and makes it the active workbook; a
  // workbook of that path already open is only activated. Refuses a second
  // workbook of the same file name from another folder, as the program does,
  // and a file it cannot read (with the reader's reason as the detail).
  void open(const std::string& hostPath);
  // A new workbook "BookN" with one sheet "Sheet1", made active.
  void newWorkbook();
  // Activates the sheet of the active workbook, adding it after the last
  // sheet when there is none of that name (any case). A hidden sheet is refused.
  void sheet(const std::wstring& name);
  // Selects the range on its sheet (and activates that sheet); "chart"
  // (any case) selects a chart instead, so the selection is no range.
  void select(const std::wstring& range);
  // Types text into each cell of the range: text that reads as a number is
  // the number, anything else is text (a leading "=" too: no formulas here),
  // empty text empties the cell. A protected sheet refuses.
  void set(const std::wstring& range, const std::wstring& text);
  // Gives each cell of the range the number format code ("0.00", "yyyy-mm-dd").
  void format(const std::wstring& range, const std::wstring& formatCode);
  // Defines (or redefines) a workbook-wide name for the range.
  void name(const std::wstring& name, const std::wstring& range);
  // Sets the width of the columns ("B" or "B:D") in characters.
  void width(const std::wstring& columns, double characters);
  // Protects the active sheet.
  void protect();
  // Saves the active workbook to its own path, or to hostPath (then its new
  // path and name). A new workbook has no path of its own to save to.
  void save(const std::optional<std::string>& hostPath = std::nullopt);
  // The displayed texts of the range's cells, one row per sheet row, as the
  // program shows them under their formats and column widths. Whole rows
  // and columns are cut to the sheet's used range.
  std::vector<std::vector<std::wstring>> show(const std::wstring& range) const;
  // Closes the active workbook without saving; the one opened before it
  // becomes active.
  void close();
  // Ends the instance: closes its workbooks without saving and withdraws it
  // from the running objects. Automation objects still held fail from then on.
  void quit();

 private:
  std::shared_ptr<::excel::app::App> lock() const;
  std::weak_ptr<::excel::app::App> mApp;
};

// Starts the program as the user does: a new instance, shown unless hidden,
// registered as the running object that GetActiveObject finds. It runs until
// quit.
CB_EXCEL_API Instance start(bool hidden = false);

// The instance the user sees: the registered running object if one runs,
// else the instance started last that still runs (one an automation client
// made visible and left running, say); none when nothing runs.
CB_EXCEL_API Instance running();

// Every instance still running, oldest first: user-started ones and those
// automation clients created and still hold or left visible.
CB_EXCEL_API std::vector<Instance> instances();

// Automation objects of the program (applications, collections, workbooks,
// sheets, ranges, names, charts) not yet released by their clients.
CB_EXCEL_API long liveObjects();

// Quits every instance, for a fresh start between tests.
CB_EXCEL_API void reset();

}  // namespace sim::excel
