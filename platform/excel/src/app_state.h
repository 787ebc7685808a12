#pragma once
// The spreadsheet application's own state, behind its automation objects and
// the host's user actions: instances, their open workbooks, each sheet's
// selection, the settings. Private to the library.
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "excel/workbook.h"

namespace excel::app {

// The selection of one sheet: its areas with the active cell at the top left
// of the first, or an embedded chart.
struct SheetView {
  std::vector<Area> selection{Area{}};
  bool chart = false;
};

// One open workbook. Automation objects share it, so a closed workbook stays
// in memory (marked closed) for as long as a client holds one of them.
struct Book {
  std::unique_ptr<Workbook> workbook;
  std::wstring name;  // "Book1" until saved, else the file name
  size_t activeSheet = 0;
  bool readOnly = false;
  bool closed = false;
  std::map<const Sheet*, SheetView> views;

  Sheet& sheet() { return workbook->sheet(activeSheet); }
  SheetView& view(const Sheet& sheet) { return views[&sheet]; }
  // Windows form of the path it was read from or saved to; the name for a new workbook.
  std::wstring fullName() const;
  // Makes the sheet active (it must be one of this workbook's).
  void activate(const Sheet& sheet);
};

// One instance of the program. Automation objects hold it; the host's list
// holds those the user controls (started by the user, or shown).
struct App {
  App(bool userStarted, bool visible);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  bool userStarted;
  bool visible;
  bool ended = false;  // quit: its objects are disconnected
  bool displayAlerts = true;
  bool editDirectlyInCell = true;
  bool interactive = true;
  HWND window = nullptr;
  int booksAdded = 0;  // for the next "BookN"

  std::vector<std::shared_ptr<Book>> books;  // in the order Workbooks counts them
  std::shared_ptr<Book> active;              // null when none is open

  // A new workbook "BookN" with one sheet "Sheet1", made active.
  std::shared_ptr<Book> addBook();
  // Reads the host path into a new active workbook, or activates the one
  // already open from it. Throws Error with the program's message.
  std::shared_ptr<Book> openBook(const std::string& hostPath, const std::wstring& shownPath, bool readOnly);
  // Closes without saving; the workbook counted last becomes active.
  void closeBook(const std::shared_ptr<Book>& book);
  void activate(const std::shared_ptr<Book>& book) { active = book; }
};

// The instance registry of the host side (app_host.cpp).
// Keeps or lets go of an instance as it comes under the user's control
// (shown or user-started) or leaves it.
void updateUserControl(const std::shared_ptr<App>& app);
// Ends the instance: closes its workbooks, withdraws the running registration.
void endInstance(const std::shared_ptr<App>& app);

// Automation objects alive, kept by their constructors and destructors.
void automationObjectCreated();
void automationObjectDestroyed();

}  // namespace excel::app
