/*
 * Runs a command that lists, adds and changes the data links of a drawing by prompting until the
 * user leaves the option prompt, cancels a later one or an operation fails. Links live in one
 * dictionary under the drawing's named objects, and every lookup reads it afresh, so a link just
 * added is found by the next option. Objects are opened only for the step that needs them and
 * closed before the next prompt. Failures are passed to the host as a failed command, while a
 * wrong name is refused and asked for again.
 */
#include "datalink_command.h"

#include <arxHeaders.h>
#include <dbtable.h>
#include <sim/dbaccess.h>
#include <sim/host.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host_commands.h"
#include "prompts.h"

namespace cadconsole {

namespace {

constexpr const ACHAR* kDictionary = L"ACAD_DATALINK";
// The adapter of the host's spreadsheet links.
constexpr const ACHAR* kExcelAdapter = L"AcExcel";

struct Link {
  std::wstring name;
  AcDbObjectId id;
};

void failed(const std::wstring& what, Acad::ErrorStatus es) {
  sim::acad::failCommand(L"\n" + what + L": " + acadErrorStatusText(es));
}

// The drawing's data link dictionary; null when it has none.
AcDbObjectId linkDictionary(AcDbDatabase* db) {
  AcDbDictionary* root = nullptr;
  if (db->getNamedObjectsDictionary(root, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObjectId id;
  root->getAt(kDictionary, id);
  root->close();
  return id;
}

// The data links by name, in the dictionary's order.
std::vector<Link> links(AcDbDatabase* db) {
  std::vector<Link> found;
  AcDbDictionary* dict = nullptr;
  // A drawing without the dictionary gives a null id, which fails to open, so it counts as having
  // no links.
  if (acdbOpenObject(dict, linkDictionary(db), AcDb::kForRead) != Acad::eOk) return found;
  // Erased entries and objects of other classes are passed over, so callers can open each id as a
  // data link.
  for (const auto& [name, id] : AcDbSystemInternals::entries(dict))
    if (!id.isErased() && id.objectClass() && id.objectClass()->isDerivedFrom(AcDbDataLink::desc()))
      found.push_back({name.str(), id});
  dict->close();
  return found;
}

std::optional<Link> byName(AcDbDatabase* db, const std::wstring& name) {
  // Names match without regard to case: with Prices stored, PRICES finds it, and a new link of
  // that name is refused.
  for (const Link& link : links(db))
    if (AcString(link.name.c_str()).compareNoCase(name.c_str()) == 0) return link;
  return std::nullopt;
}

std::optional<std::wstring> connectionOf(const AcDbObjectId& id) {
  AcDbDataLink* link = nullptr;
  if (acdbOpenObject(link, id, AcDb::kForRead) != Acad::eOk) return std::nullopt;
  // Copied before the close, since the text must outlive the open object.
  std::wstring text = link->connectionString().str();
  link->close();
  return text;
}

// Adds the link to the dictionary, made when the drawing has none yet.
Acad::ErrorStatus store(AcDbDatabase* db, const std::wstring& name, AcDbDataLink* link) {
  // On success the database owns the link, which is still open and which the caller must close; on
  // an error the link stays the caller's to delete.
  AcDbDictionary* root = nullptr;
  Acad::ErrorStatus es = db->getNamedObjectsDictionary(root, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  AcDbObjectId dictId;
  if (root->getAt(kDictionary, dictId) != Acad::eOk) {
    // The root is open for read only and is upgraded just when an entry has to be added, so an
    // existing dictionary leaves it untouched.
    es = root->upgradeOpen();
    if (es == Acad::eOk) {
      auto* dict = new AcDbDictionary;
      // Once added, the new dictionary belongs to the database and is only closed; if adding
      // fails, nothing else owns it and it is deleted.
      es = root->setAt(kDictionary, dict, dictId);
      if (es == Acad::eOk)
        dict->close();
      else
        delete dict;
    }
  }
  root->close();
  if (es != Acad::eOk) return es;
  AcDbDictionary* dict = nullptr;
  // A dictionary just made was closed above, so new and existing ones are opened the same way
  // here.
  es = acdbOpenObject(dict, dictId, AcDb::kForWrite);
  if (es != Acad::eOk) return es;
  AcDbObjectId linkId;
  es = dict->setAt(name.c_str(), link, linkId);
  dict->close();
  return es;
}

// Each option returns false when one of its prompts was cancelled: Esc ends the command.

bool newLink(AcDbDatabase* db) {
  std::wstring name;
  for (;;) {
    auto answer = ask(L"\nEnter name of new data link: ");
    if (!answer) return false;
    name = trim(*answer);
    // An empty answer drops this option only: true leads back to the option prompt, with nothing
    // stored.
    if (name.empty()) return true;
    if (!byName(db, name)) break;
    refuse(L"\nA data link named " + name + L" already exists.");
  }
  auto answer = ask(L"\nEnter connection string: ");
  if (!answer) return false;
  std::wstring connection = trim(*answer);
  if (connection.empty()) return true;

  auto* link = new AcDbDataLink;
  link->setName(name.c_str());
  link->setDataAdapterId(kExcelAdapter);
  link->setConnectionString(connection.c_str());
  Acad::ErrorStatus es = store(db, name, link);
  if (es == Acad::eOk) {
    link->close();
    return true;
  }
  // It never entered the database, so it is deleted rather than closed.
  delete link;
  failed(L"Cannot make data link " + name, es);
  return false;
}

bool modifyLink(AcDbDatabase* db) {
  std::optional<Link> link;
  while (!link) {
    auto answer = ask(L"\nEnter name of data link to modify: ");
    if (!answer) return false;
    std::wstring name = trim(*answer);
    if (name.empty()) return true;
    link = byName(db, name);
    if (!link) refuse(L"\nNo data link is named " + name + L".");
  }
  auto current = connectionOf(link->id);
  if (!current) {
    sim::acad::failCommand(L"\nCannot open data link " + link->name + L".");
    return false;
  }
  auto answer = ask(L"\nEnter new connection string <" + *current + L">: ");
  if (!answer) return false;
  std::wstring connection = trim(*answer);
  // Enter alone keeps the connection string shown in the brackets.
  if (connection.empty()) return true;
  // Opened for write and changed, so that database reactors hear of the data link's change.
  AcDbDataLink* open = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(open, link->id, AcDb::kForWrite);
  if (es == Acad::eOk) {
    es = open->setConnectionString(connection.c_str());
    open->close();
  }
  if (es == Acad::eOk) return true;
  failed(L"Cannot change data link " + link->name, es);
  return false;
}

void listLinks(AcDbDatabase* db) {
  std::vector<Link> all = links(db);
  if (all.empty()) {
    show(L"\nNo data links.");
    return;
  }
  // Pads names to the longest plus two spaces: with A and Prices the width is 6, so A is followed
  // by 7 spaces and Prices by 2.
  size_t width = 0;
  for (const Link& link : all) width = std::max(width, link.name.size());
  for (const Link& link : all)
    show(L"\n" + link.name + std::wstring(width - link.name.size() + 2, L' ') + connectionOf(link.id).value_or(L""));
}

}  // namespace

void cmdDataLink() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return;
  for (;;) {
    ACHAR option[32] = {};
    // The keywords hold for the next prompt only, so they are set on every pass. With flags 0 an
    // empty answer is accepted; it does not return RTNORM and so ends the command, as Esc does.
    acedInitGet(0, L"New Modify ?");
    if (acedGetKword(L"\nEnter an option [New/Modify/?]: ", option, 32) != RTNORM) return;
    const std::wstring chosen = option;
    bool goOn = true;
    if (chosen == L"New")
      goOn = newLink(db);
    else if (chosen == L"Modify")
      goOn = modifyLink(db);
    else
      listLinks(db);
    // False also follows a failed store or change, so a reported failure ends the command too.
    if (!goOn) return;
  }
}

}  // namespace cadconsole
