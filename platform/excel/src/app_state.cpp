#include "app_state.h"

#include <sim/excel.h>
#include <sim/win32.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "app_messages.h"
#include "excel/xls.h"
#include "excel/xlsx.h"

namespace excel::app {

namespace {

std::wstring fileNameOf(const std::string& hostPath) {
  return sim::win32::fromUtf8(std::filesystem::path(hostPath).filename().string());
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return sameName(sim::win32::toWindowsPath(a), sim::win32::toWindowsPath(b));
}

// The mode bits themselves decide, as they do for a user on Windows: root
// would read the file whatever they say.
bool ownerMayRead(const std::string& hostPath) {
  std::error_code ec;
  const auto perms = std::filesystem::status(hostPath, ec).permissions();
  return !ec && (perms & std::filesystem::perms::owner_read) != std::filesystem::perms::none;
}

// The sheet a workbook opens on: the first one not hidden.
size_t firstVisibleSheet(const Workbook& workbook) {
  for (size_t i = 0; i < workbook.sheetCount(); ++i)
    if (workbook.sheet(i).state() == SheetState::kVisible) return i;
  return 0;
}

}  // namespace

std::wstring Book::fullName() const {
  return workbook->path().empty() ? name : sim::win32::toWindowsPath(workbook->path());
}

void Book::activate(const Sheet& target) {
  for (size_t i = 0; i < workbook->sheetCount(); ++i)
    if (&workbook->sheet(i) == &target) activeSheet = i;
}

App::App(bool userStarted, bool visible)
    : userStarted(userStarted), visible(visible), window(sim::win32::createWindow()) {}

App::~App() {
  for (auto& book : books) book->closed = true;
  if (window) DestroyWindow(window);
}

std::shared_ptr<Book> App::addBook() {
  auto book = std::make_shared<Book>();
  book->workbook = std::make_unique<Workbook>();
  book->workbook->addSheet(L"Sheet1");
  book->name = L"Book" + std::to_wstring(++booksAdded);
  books.push_back(book);
  active = book;
  return book;
}

std::shared_ptr<Book> App::openBook(const std::string& givenPath, const std::wstring& shownPath, bool readOnly) {
  // The file Windows would open: names are found without regard to case.
  const std::string hostPath = sim::win32::resolveHostPath(givenPath);
  const std::wstring fileName = fileNameOf(hostPath);
  for (const auto& open : books) {
    if (!open->workbook->path().empty() && sameFile(open->workbook->path(), hostPath)) {
      active = open;
      return open;
    }
  }
  for (const auto& open : books)
    if (sameName(open->name, fileName)) throw sim::excel::Error(messages::sameNameOpen(fileName));

  std::error_code ec;
  if (!std::filesystem::is_regular_file(hostPath, ec)) throw sim::excel::Error(messages::notFound(shownPath));
  if (!ownerMayRead(hostPath)) throw sim::excel::Error(messages::cannotAccess(shownPath));
  // The file's own first bytes tell its format, whatever its name says. The
  // legacy format opens read-only: this program never writes it.
  const bool legacy = isCompoundFile(hostPath);
  ReadResult read = legacy ? readXls(hostPath) : readXlsx(hostPath);
  if (!read.workbook) throw sim::excel::Error(messages::notAWorkbook(fileName), read.reason);

  auto book = std::make_shared<Book>();
  book->workbook = std::move(read.workbook);
  book->name = fileName;
  book->readOnly = readOnly || legacy;
  book->activeSheet = firstVisibleSheet(*book->workbook);
  books.push_back(book);
  active = book;
  return book;
}

void App::closeBook(const std::shared_ptr<Book>& book) {
  std::erase(books, book);
  book->closed = true;
  if (active == book) active = books.empty() ? nullptr : books.back();
}

}  // namespace excel::app
