// What the user does at the spreadsheet application: the host's actions on
// one instance, refused with the program's messages.
#include <sim/excel.h>
#include <sim/win32.h>

#include <cwctype>
#include <filesystem>

#include "app_cells.h"
#include "app_messages.h"
#include "app_state.h"
#include "excel/xls.h"
#include "excel/xlsx.h"

namespace sim::excel {

using ::excel::Area;
using ::excel::Sheet;
using ::excel::app::App;
using ::excel::app::Book;
using ::excel::app::SheetRange;

namespace {

// Cells one action may touch: a block, not whole rows or columns.
constexpr long long kMostCells = 1LL << 20;

// The reference points into the book that app.active owns, so callers keep the pointer from lock()
// in a local for as long as they use it.
Book& activeBook(App& app) {
  if (!app.active) throw Error(L"No workbook is open.");
  return *app.active;
}

SheetRange resolved(Book& book, const std::wstring& text) {
  auto range = ::excel::app::resolveRange(*book.workbook, book.sheet(), text, false);
  // Text that resolves to nothing ends the action here, before the caller has changed anything.
  if (!range) throw Error(L"Reference isn't valid: " + text);
  return std::move(*range);
}

// Each cell of the range, for actions that change cells one by one.
template <class Change>
void forEachCell(Book& book, const std::wstring& text, Change change) {
  SheetRange range = resolved(book, text);
  // Each area is checked before the first cell changes, so a range with one oversized area is
  // refused whole rather than half written.
  for (const Area& area : range.areas) {
    // The limit applies to each area by itself. Whole columns need their own test: in Excel's grid
    // of 1,048,576 rows, one column holds exactly 1 << 20 cells, which the count alone would let
    // through.
    if (area.wholeRows() || area.wholeColumns() || ::excel::app::cellCount(area) > kMostCells)
      throw Error(L"Too many cells to change at once: " + text);
  }
  // The protection tested is that of the sheet the reference resolved to, which need not be the
  // active one.
  if (range.sheet->isProtected()) throw Error(::excel::app::messages::kProtectedSheet);
  for (const Area& area : range.areas)
    for (int row = area.firstRow; row <= area.lastRow; ++row)
      for (int column = area.firstColumn; column <= area.lastColumn; ++column) change(*range.sheet, row, column);
}

// A name the program accepts: a letter, '_' or '\' first, then letters,
// digits, '_' and '.', and nothing that reads as a cell reference.
bool isValidName(const std::wstring& name) {
  if (name.empty() || name.size() > 255) return false;
  if (!(std::iswalpha(name.front()) || name.front() == L'_' || name.front() == L'\\')) return false;
  for (wchar_t c : name)
    if (!(std::iswalnum(c) || c == L'_' || c == L'.' || c == L'\\')) return false;
  // R and C alone stand for a row and a column in R1C1 notation, so they are refused in either
  // case.
  if (name == L"R" || name == L"r" || name == L"C" || name == L"c") return false;
  // AB12 passes the character tests above, being letters and digits, and is refused here because
  // it parses as a cell.
  return !::excel::parseArea(name) && ::excel::quotedSheetName(name) == name;
}

}  // namespace

// The base class is initialized first, so the UTF-8 text for what() is made before message is
// moved from.
Error::Error(std::wstring message, std::wstring detail)
    : std::runtime_error(sim::win32::toUtf8(message)), mMessage(std::move(message)), mDetail(std::move(detail)) {}

// Gives the caller shared ownership, so the instance outlives the action. The ended flag is tested
// too, because automation objects can keep an App in memory after it has quit.
std::shared_ptr<App> Instance::lock() const {
  auto app = mApp.lock();
  if (!app || app->ended) throw Error(L"The spreadsheet program is not running.");
  return app;
}

bool Instance::running() const {
  auto app = mApp.lock();
  return app && !app->ended;
}

bool Instance::visible() const { return lock()->visible; }
bool Instance::interactive() const { return lock()->interactive; }

HWND Instance::window() const { return lock()->window; }

std::vector<std::wstring> Instance::workbookNames() const {
  std::vector<std::wstring> names;
  for (const auto& book : lock()->books) names.push_back(book->name);
  return names;
}

void Instance::open(const std::string& hostPath) {
  // The Windows form of the path is only for messages. Passing false does not guarantee a writable
  // book: openBook still marks a legacy file read-only.
  lock()->openBook(hostPath, sim::win32::toWindowsPath(hostPath), false);
}

void Instance::newWorkbook() { lock()->addBook(); }

void Instance::sheet(const std::wstring& name) {
  auto app = lock();
  Book& book = activeBook(*app);
  Sheet* sheet = book.workbook->findSheet(name);
  // An unknown name adds a sheet; a null result from addSheet means the name was refused.
  if (!sheet) sheet = book.workbook->addSheet(name);
  if (!sheet) throw Error(L"That sheet name isn't valid: " + name);
  if (sheet->state() != ::excel::SheetState::kVisible) throw Error(L"The sheet " + sheet->name() + L" is hidden.");
  book.activate(*sheet);
}

void Instance::select(const std::wstring& text) {
  auto app = lock();
  Book& book = activeBook(*app);
  // Tested before the text is resolved, so a defined name spelled this way cannot be selected
  // here. The cell areas stay stored beside the chart flag.
  if (::excel::sameName(text, L"chart")) {
    book.view(book.sheet()).chart = true;
    return;
  }
  SheetRange range = resolved(book, text);
  // Refused before activate, so the active sheet and its selection stay as they were.
  if (range.sheet->state() != ::excel::SheetState::kVisible)
    throw Error(L"The sheet " + range.sheet->name() + L" is hidden.");
  book.activate(*range.sheet);
  book.view(*range.sheet) = ::excel::app::SheetView{range.areas, false};
}

void Instance::set(const std::wstring& range, const std::wstring& text) {
  auto app = lock();
  // The text is read once, so every cell of the range receives the same value.
  const ::excel::CellValue value = ::excel::app::enteredValue(text);
  forEachCell(activeBook(*app), range,
              [&](Sheet& sheet, int row, int column) { ::excel::app::writeCell(sheet, row, column, value); });
}

void Instance::format(const std::wstring& range, const std::wstring& formatCode) {
  auto app = lock();
  const ::excel::NumberFormat format(formatCode);
  forEachCell(activeBook(*app), range,
              [&](Sheet& sheet, int row, int column) { sheet.setNumberFormat(row, column, format); });
}

void Instance::name(const std::wstring& name, const std::wstring& range) {
  auto app = lock();
  Book& book = activeBook(*app);
  if (!isValidName(name)) throw Error(L"The name that you entered is not valid: " + name);
  // Resolved before the old definition is erased, so a bad reference leaves an existing name
  // intact.
  SheetRange target = resolved(book, range);
  // The sheet is written into each area so that the stored reference does not depend on which
  // sheet is active later.
  for (Area& area : target.areas) area.sheet = target.sheet->name();
  const std::wstring refersTo = ::excel::formatAbsolute(target.areas);
  auto& names = book.workbook->names();
  // Redefining replaces the workbook-wide name only; a name scoped to a sheet stays, even with the
  // same spelling.
  std::erase_if(names,
                [&](const ::excel::DefinedName& n) { return n.scope.empty() && ::excel::sameName(n.name, name); });
  names.push_back(::excel::DefinedName{name, {}, refersTo, false});
}

void Instance::width(const std::wstring& columns, double characters) {
  auto app = lock();
  Book& book = activeBook(*app);
  // A single column is doubled to make a range: B becomes B:B, while B:D is kept.
  const std::wstring text = columns.find(L':') == std::wstring::npos ? columns + L":" + columns : columns;
  const std::optional<Area> area = ::excel::parseArea(text);
  if (!area || !area->wholeColumns() || area->wholeRows() || !area->sheet.empty())
    throw Error(L"Not columns: " + columns);
  // Written as a negated range test so that NaN, which fails both comparisons, is refused as well.
  if (!(characters >= 0 && characters <= ::excel::kMaxColumnWidth))
    throw Error(L"Column width must be between 0 and 255 characters.");
  Sheet& sheet = book.sheet();
  if (sheet.isProtected()) throw Error(::excel::app::messages::kProtectedSheet);
  sheet.setColumnWidth(area->firstColumn, area->lastColumn, characters);
}

void Instance::protect() {
  auto app = lock();
  // From here on set, format and width refuse this sheet, as do value writes and AutoFit through a
  // Range object.
  activeBook(*app).sheet().setProtected(true);
}

void Instance::save(const std::optional<std::string>& hostPath) {
  auto app = lock();
  Book& book = activeBook(*app);
  ::excel::Workbook& workbook = *book.workbook;
  if (!hostPath && workbook.path().empty())
    throw Error(book.name + L" has not been saved yet; give a path to save it to.");
  // A new file keeps its name; its folder, or a file it replaces, is found without regard to case.
  const std::string target = hostPath ? sim::win32::resolveHostPath(*hostPath) : workbook.path();
  // The legacy format is read, never written: not even a legacy workbook to its own file.
  if (::excel::isXlsName(target)) throw Error(::excel::app::messages::kFormatNotSaved);
  // Only saving in place is blocked; a read-only book may still be saved to a path the user gives.
  if (!hostPath && book.readOnly) throw Error(::excel::app::messages::readOnly(book.name));
  // The file is replaced by renaming, which a read-only file in a writable
  // folder would not stop; and permission bits stop nothing for root.
  if (::excel::isReadOnlyFile(target))
    throw Error(::excel::app::messages::readOnlyDocument(
        sim::win32::fromUtf8(std::filesystem::path(target).filename().string())));
  const std::wstring failure = ::excel::writeXlsx(workbook, target);
  if (!failure.empty()) throw Error(failure);
  // Reached only after a successful write, so a failed save leaves the path, name and read-only
  // flag unchanged. Clearing the flag lets later saves go in place to the new file.
  if (hostPath) {
    workbook.setPath(target);
    book.name = sim::win32::fromUtf8(std::filesystem::path(target).filename().string());
    book.readOnly = false;
  }
}

std::vector<std::vector<std::wstring>> Instance::show(const std::wstring& text) const {
  auto app = lock();
  Book& book = activeBook(*app);
  SheetRange range = resolved(book, text);
  const ::excel::DateSystem dates = book.workbook->dateSystem();
  std::vector<std::vector<std::wstring>> rows;
  for (const Area& whole : range.areas) {
    // Cutting each area to its used part lets whole columns be shown without the cell limit that
    // forEachCell needs. A used part of B2:C3 gives two rows of two texts; areas follow one
    // another in one list, so row lengths may differ.
    const std::optional<Area> area = ::excel::app::usedPart(*range.sheet, whole);
    if (!area) continue;
    for (int row = area->firstRow; row <= area->lastRow; ++row) {
      std::vector<std::wstring>& texts = rows.emplace_back();
      for (int column = area->firstColumn; column <= area->lastColumn; ++column)
        texts.push_back(::excel::app::displayedText(*range.sheet, row, column, dates));
    }
  }
  return rows;
}

void Instance::close() {
  auto app = lock();
  // Called only for its exception when no workbook is open; closeBook would otherwise dereference
  // a null pointer.
  activeBook(*app);
  // closeBook receives a reference to app->active itself, which keeps the book alive after it
  // leaves the list, until active moves to the last remaining book or null.
  app->closeBook(app->active);
}

// Quitting an instance that has already ended throws from lock().
void Instance::quit() { ::excel::app::endInstance(lock()); }

}  // namespace sim::excel
