/*
 * Creates a table in the current space from prompted sizes and a point, and replaces the text of
 * one cell in an existing table. An edit turns the typed answer, a point or a handle with a cell
 * name, into a table id with zero-based indices, shows the present text, then writes the new one.
 * Tables are opened only briefly and closed before the next prompt, so between steps a cell is
 * known by id and indices, not by an open pointer.
 */
#include "table_commands.h"

#include <arxHeaders.h>
#include <dbtable.h>
#include <sim/dbaccess.h>
#include <sim/host.h>
#include <sim/table.h>

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "host_commands.h"
#include "prompts.h"

namespace cadconsole {

namespace {

// A handle as the host shows it: hexadecimal, capitals.
std::wstring handleOf(const AcDbObjectId& id) {
  ACHAR text[20] = {};
  id.handle().getIntoAsciiBuffer(text, 20);
  return text;
}

// Holds an id rather than an open table, so it can outlive a prompt; each use must open the table
// again and may fail. Both indices count from 0.
struct Cell {
  AcDbObjectId table;
  int row = 0;
  int column = 0;
};

// The range is tested before the cast, so the conversion to int cannot overflow; "2.5" fails the
// floor test and is refused.
std::optional<int> countIn(const std::wstring& text) {
  auto value = numberIn(text);
  if (!value || *value < 1 || *value > 10000 || *value != std::floor(*value)) return std::nullopt;
  return static_cast<int>(*value);
}

// A cell name as the spreadsheet writes it, "$B$4" or "B4": column letters,
// then the row, both from 1. Zero-based row and column, or nullopt.
std::optional<std::pair<int, int>> cellNameIn(const std::wstring& text) {
  size_t i = 0;
  if (i < text.size() && text[i] == L'$') ++i;
  long column = 0;
  size_t letters = i;
  for (; i < text.size() && std::iswalpha(text[i]) && text[i] < 128; ++i) {
    // Base 26 without a zero digit: A is 1, Z is 26, and "AA" gives 1 * 26 + 1 = 27, returned as
    // column 26.
    column = column * 26 + (std::towupper(text[i]) - L'A' + 1);
    // Stopping inside the loop keeps a long run of letters from overflowing; the row below is
    // bounded the same way.
    if (column > 100000) return std::nullopt;
  }
  if (i == letters) return std::nullopt;
  if (i < text.size() && text[i] == L'$') ++i;
  long row = 0;
  size_t digits = i;
  for (; i < text.size() && std::iswdigit(text[i]); ++i) {
    row = row * 10 + (text[i] - L'0');
    if (row > 10000000) return std::nullopt;
  }
  // Trailing characters, a missing row and row 0 are all refused, so neither returned index is
  // ever negative.
  if (i == digits || i != text.size() || row < 1) return std::nullopt;
  return std::make_pair(static_cast<int>(row - 1), static_cast<int>(column - 1));
}

std::wstring cellName(int row, int column) {
  std::wstring letters;
  // Inverse of cellNameIn. Taking 1 off before each division allows for the missing zero digit:
  // column 27 starts at c = 28, gives B, then c = 1 gives A, so the name is "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<wchar_t>(L'A' + (c - 1) % 26));
  return L"$" + letters + L"$" + std::to_wstring(row + 1);
}

// "handle:cell": the cell of that table, when the table has it.
std::optional<Cell> cellByName(AcDbDatabase* db, const std::wstring& typed) {
  // The caller has already found a colon in the text; the first one separates handle from cell.
  size_t colon = typed.find(L':');
  AcDbObjectId id = objectNamed(db, trim(typed.substr(0, colon)));
  auto place = cellNameIn(trim(typed.substr(colon + 1)));
  if (id.isNull() || !place) return std::nullopt;
  AcDbTable* table = nullptr;
  if (acdbOpenObject(table, id, AcDb::kForRead) != Acad::eOk) return std::nullopt;
  // Only the upper bounds need testing, as cellNameIn yields no negative index.
  bool inside = place->first < table->numRows() && place->second < table->numColumns();
  table->close();
  if (!inside) return std::nullopt;
  return Cell{id, place->first, place->second};
}

// The cell under a point, seen from above; the table drawn last wins.
std::optional<Cell> cellAt(AcDbDatabase* db, const AcGePoint3d& point) {
  AcDbBlockTableRecord* space = nullptr;
  if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForRead) != Acad::eOk) return std::nullopt;
  std::vector<AcDbObjectId> ids = AcDbSystemInternals::entityIds(space);
  space->close();
  // Walks the ids from the back, so the first hit is the table latest in the order; one that
  // cannot be opened is passed over.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    if (it->isErased() || !it->objectClass() || !it->objectClass()->isDerivedFrom(AcDbTable::desc())) continue;
    AcDbTable* table = nullptr;
    if (acdbOpenObject(table, *it, AcDb::kForRead) != Acad::eOk) continue;
    int row = -1, column = -1;
    bool hit = table->hitTest(point, AcGeVector3d(0, 0, 1), row, column);
    table->close();
    if (hit) return Cell{*it, row, column};
  }
  return std::nullopt;
}

// nullopt means the table could not be opened; an empty cell gives an empty string instead.
std::optional<std::wstring> cellText(const Cell& cell) {
  AcDbTable* table = nullptr;
  if (acdbOpenObject(table, cell.table, AcDb::kForRead) != Acad::eOk) return std::nullopt;
  std::wstring text = table->textString(cell.row, cell.column).constPtr();
  table->close();
  return text;
}

}  // namespace

// All three answers are collected before anything is created, so a cancel at any prompt leaves the
// drawing unchanged.
void cmdTable() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return;
  const std::wstring notCount = L"\nRequires a whole number from 1 to 10000.";
  auto columns = askFor<int>(L"\nEnter number of columns <5>: ", 5, countIn, notCount);
  if (!columns) return;
  auto rows = askFor<int>(L"\nEnter number of rows <1>: ", 1, countIn, notCount);
  if (!rows) return;
  // With no fallback, Enter goes to pointIn like any other answer.
  auto at = askFor<AcGePoint3d>(L"\nSpecify insertion point: ", std::nullopt, pointIn, L"\nInvalid point.");
  if (!at) return;

  AcDbObjectId style = db->tablestyle();
  if (style.isNull()) style = sim::acad::standardTableStyle(*db);
  auto* table = new AcDbTable;
  table->setTableStyle(style);
  table->setNumColumns(*columns);
  table->setNumRows(*rows);
  table->setPosition(*at);

  AcDbBlockTableRecord* space = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite);
  if (es == Acad::eOk) {
    es = space->appendAcDbEntity(table);
    space->close();
  }
  if (es == Acad::eOk) {
    // Once appended, the table belongs to the database and must be closed, not deleted. The id is
    // read first because the pointer must not be used after the close.
    const AcDbObjectId id = table->objectId();
    table->close();
    show(L"\nTable created: handle " + handleOf(id) + L".");
  } else {
    // Reached when the space could not be opened or the append failed; the table is still owned
    // here, so it is deleted.
    delete table;
    sim::acad::failCommand(std::wstring(L"\nCannot make the table: ") + acadErrorStatusText(es));
  }
}

void cmdTableEdit() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return;
  std::optional<Cell> cell;
  while (!cell) {
    auto answer = ask(L"\nSpecify a point in a table cell or handle:cell: ");
    if (!answer) return;
    std::wstring typed = trim(*answer);
    // A colon selects the handle form, since a point is written with commas. A refused answer
    // leaves cell empty and the loop asks again.
    if (typed.find(L':') != std::wstring::npos) {
      cell = cellByName(db, typed);
      if (!cell) refuse(L"\nNo such table cell: " + typed + L".");
    } else if (auto point = pointIn(typed)) {
      cell = cellAt(db, *point);
      if (!cell) refuse(L"\nNo table cell there.");
    } else {
      refuse(L"\nRequires a point or handle:cell.");
    }
  }
  auto current = cellText(*cell);
  if (!current) {
    sim::acad::failCommand(L"\nCannot open the table.");
    return;
  }
  // An empty answer keeps the text; anything else, MText codes and all, is stored as typed.
  auto answer = ask(L"\nEnter text for cell " + cellName(cell->row, cell->column) + L" <" + *current + L">: ");
  if (!answer || answer->empty()) return;
  AcDbTable* table = nullptr;
  // Opened afresh for writing, because cellText closed the table before the prompt.
  Acad::ErrorStatus es = acdbOpenObject(table, cell->table, AcDb::kForWrite);
  if (es == Acad::eOk) {
    es = table->setTextString(cell->row, cell->column, answer->c_str());
    table->close();
  }
  if (es != Acad::eOk) sim::acad::failCommand(std::wstring(L"\nCannot change the cell: ") + acadErrorStatusText(es));
}

}  // namespace cadconsole
