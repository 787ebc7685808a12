/*
 * Implements the host's basic commands on documents, modules, system variables and objects, and
 * registers them, with commands declared in other headers, under the group ACAD. Typed answers
 * come through ask or askFor, where nullopt means a cancel. What a drawing is called and whether
 * it has unsaved changes live in its database, as fileName and modifiedSinceSave: opening and
 * saving write them, closing and quitting read them, so a new way to load or write a drawing must
 * set both. selectObjects feeds LIST and ERASE, and builds on objectNamed, which turns a typed
 * text into an object id.
 */
#include "host_commands.h"

#include <afxwin.h>
#include <arxHeaders.h>
#include <dxf/drawing.h>
#include <dxf/rawobjects.h>
#include <sim/dbimpl.h>
#include <sim/host.h>
#include <sim/pick.h>
#include <sim/win32.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <vector>

#include "datalink_command.h"
#include "dynblock_command.h"
#include "dynprop_command.h"
#include "file_kind.h"
#include "insert_command.h"
#include "layer_command.h"
#include "menu_commands.h"
#include "parameters.h"
#include "paths.h"
#include "prompts.h"
#include "session.h"
#include "settings.h"
#include "switch_command.h"
#include "table_commands.h"
#include "ucs_command.h"
#include "undo_commands.h"
#include "xdata_commands.h"

namespace cadconsole {

namespace {

std::wstring lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

std::wstring handleText(const AcDbHandle& handle) {
  ACHAR text[20] = {};
  // Twenty characters hold the 16 hexadecimal digits of a 64-bit handle and the terminator.
  handle.getIntoAsciiBuffer(text, 20);
  return text;
}

std::wstring spaces(size_t n) { return std::wstring(n, L' '); }

// ---- documents ----------------------------------------------------------

std::vector<AcApDocument*> documents() {
  std::vector<AcApDocument*> docs;
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; it && !it->done(); it->step()) docs.push_back(it->document());
  // The iterator belongs to the caller, hence the delete, which does nothing on null. The
  // documents themselves stay the manager's.
  delete it;
  return docs;
}

// Windows paths ignore case, so Plan.dxf and PLAN.DXF are one file. An empty name matches nothing,
// not even another empty one: a drawing never saved has no file to share.
bool samePath(const std::wstring& a, const std::wstring& b) { return !a.empty() && lower(a) == lower(b); }

// Null without a frame, in which case the message box in mayClose simply has no owner window.
HWND frameWindow() {
  CMDIFrameWnd* frame = acedGetAcadFrame();
  return frame ? frame->GetSafeHwnd() : nullptr;
}

// The drawing's file name as saved last; empty for one never saved.
std::wstring savedName(AcApDocument* doc) { return AcDbSystemInternals::impl(doc->database()).fileName; }

// Asks where to save, as SAVEAS does. nullopt when cancelled.
std::optional<std::wstring> askSavePath(AcApDocument* doc) {
  std::wstring suggested = savedName(doc);
  // A drawing never saved is offered its title in the current folder with the extension replaced:
  // a title Drawing1.dwg gives Drawing1.dxf there.
  if (suggested.empty()) {
    std::wstring title = doc->docTitle();
    size_t dot = title.rfind(L'.');
    if (dot != std::wstring::npos) title.erase(dot);
    suggested = sim::win32::toWindowsPath(currentDir() + "/" + sim::win32::toUtf8(title) + ".dxf");
  }
  for (;;) {
    auto answer = ask(L"\nSave drawing as <" + suggested + L">: ");
    if (!answer) return std::nullopt;
    std::wstring typed = trim(*answer);
    // Only a typed name is given the default extension; the suggestion is used as it was shown.
    typed = typed.empty() ? suggested : withDefaultExtension(typed);
    auto path = resolveUserPath(typed);
    if (path) return path->windows;
    refuse(L"\n" + typed + L" is not a valid path: no such drive.");
  }
}

}  // namespace

// Writes the drawing under a name, which becomes its file name. The reason when it failed.
std::optional<std::wstring> saveDrawing(AcApDocument* doc, const std::wstring& windowsName) {
  auto host = sim::win32::toHostPath(windowsName);
  // The reasons start with a line break so that callers can hand them to show or failCommand as
  // they are.
  if (!host) return L"\nUnable to save " + windowsName + L": no such drive.";
  // Writing goes through a new file renamed over the old one, which the
  // folder allows whatever the file's own permissions: ask them first.
  if (isReadOnly(*host)) return L"\nUnable to save " + windowsName + L": the file is read-only.";
  AcDbDatabase* db = doc->database();
  std::wstring error = dxf::writeDrawing(*db, *host);
  if (!error.empty()) return L"\nUnable to save " + windowsName + L": " + error;
  AcDbDatabaseImpl& d = AcDbSystemInternals::impl(db);
  // Changed only after a successful write, so a failed save leaves the drawing under its old name
  // and still counted as modified. The name goes to both places: savedName reads the database's,
  // while the document is told separately.
  d.fileName = windowsName;
  d.modifiedSinceSave = false;
  sim::acad::setDocumentFileName(doc, windowsName);
  return std::nullopt;
}

namespace {

// Whether the drawing may be closed: saved, or its changes saved or discarded.
bool mayClose(AcApDocument* doc) {
  if (!AcDbSystemInternals::impl(doc->database()).modifiedSinceSave) return true;
  std::wstring text = L"Save changes to " + std::wstring(doc->fileName()) + L"?";
  int choice = MessageBoxW(frameWindow(), text.c_str(), L"AutoCAD", MB_YESNOCANCEL | MB_ICONWARNING);
  if (choice == IDNO) return true;
  // Cancel, and also the 0 returned when the box cannot be shown, keeps the drawing open.
  if (choice != IDYES) return false;
  std::wstring name = savedName(doc);
  if (name.empty()) {
    auto asked = askSavePath(doc);
    if (!asked) return false;
    name = *asked;
  }
  // A failed save also keeps the drawing open, so its changes are still there to be saved
  // elsewhere.
  if (auto error = saveDrawing(doc, name)) {
    show(*error);
    return false;
  }
  return true;
}

AcApDocument* currentOrNone() {
  AcApDocument* doc = acDocManager->curDocument();
  // The command has failed with its message by the time null is returned, so callers just return.
  if (!doc) sim::acad::failCommand(L"\nNo drawing is open.");
  return doc;
}

void cmdNew() {
  auto db = std::make_unique<AcDbDatabase>(true);
  // Cleared after construction, so that nothing recorded while the default contents were built
  // makes CLOSE ask to save an untouched drawing.
  AcDbSystemInternals::impl(*db).modifiedSinceSave = false;
  sim::acad::createDocument(std::move(db), sim::acad::nextDrawingName());
}

void cmdOpen() {
  auto answer = ask(L"\nEnter name of drawing to open: ");
  if (!answer) return;
  std::wstring typed = trim(*answer);
  if (typed.empty()) return;
  auto path = resolveUserPath(typed);
  // The name is tried as typed first; the extended form replaces it only when that file exists. If
  // neither does, path keeps the typed form, which the message further down then quotes.
  if (path && !fileExists(path->host)) {
    auto withExtension = resolveUserPath(withDefaultExtension(typed));
    if (withExtension && fileExists(withExtension->host)) path = withExtension;
  }
  if (!path) {
    sim::acad::failCommand(L"\nCannot find " + typed + L": no such drive.");
    return;
  }
  // A drawing open already becomes current again.
  for (AcApDocument* doc : documents()) {
    // Compared before the check that the file exists, so an open drawing can be returned to even
    // if its file has since been deleted. Reading it again would put a second copy beside the one
    // being edited.
    if (samePath(savedName(doc), path->windows)) {
      acDocManager->setCurDocument(doc);
      return;
    }
  }
  if (!fileExists(path->host)) {
    sim::acad::failCommand(L"\nCannot find the drawing file " + path->windows + L".");
    return;
  }
  // nullopt here is no proof of DXF; the reader still has the last word.
  if (auto notDxf = notDxfReason(path->host)) {
    sim::acad::failCommand(L"\nCannot open " + path->windows + L": " + *notDxf + L".");
    return;
  }
  dxf::ReadResult read = dxf::readDrawing(path->host);
  if (!read.database) {
    sim::acad::failCommand(L"\n" + path->windows + L": " + read.error +
                           L"\nInvalid or incomplete DXF input -- drawing discarded.");
    return;
  }
  AcDbDatabaseImpl& d = AcDbSystemInternals::impl(*read.database);
  // A name the reader has already set is kept; only an empty one is filled from the path.
  if (d.fileName.empty()) d.fileName = path->windows;
  d.modifiedSinceSave = false;
  // Copied out first, because d refers into the database that the next call takes over.
  std::wstring name = d.fileName;
  sim::acad::createDocument(std::move(read.database), name);
}

void cmdSave() {
  AcApDocument* doc = currentOrNone();
  if (!doc) return;
  std::wstring name = savedName(doc);
  if (name.empty()) {
    auto asked = askSavePath(doc);
    if (!asked) return;
    name = *asked;
  }
  if (auto error = saveDrawing(doc, name)) sim::acad::failCommand(*error);
}

void cmdSaveAs() {
  AcApDocument* doc = currentOrNone();
  if (!doc) return;
  auto asked = askSavePath(doc);
  if (!asked) return;
  if (auto error = saveDrawing(doc, *asked)) sim::acad::failCommand(*error);
}

void cmdClose() {
  AcApDocument* doc = currentOrNone();
  if (!doc || !mayClose(doc)) return;
  sim::acad::destroyDocument(doc);
}

void cmdQuit() {
  // A script's changes are discarded; at the keyboard each changed drawing is asked for.
  Session* s = session();
  if (s && !s->scriptMode()) {
    // One refusal stops the quit with every drawing still open. Those already answered with Yes
    // stay saved.
    for (AcApDocument* doc : documents())
      if (!mayClose(doc)) return;
  }
  // This only asks the session to end; the documents are not destroyed here.
  if (s) s->requestQuit();
}

// ---- modules ------------------------------------------------------------

std::wstring modulePath(const std::wstring& typed) {
  // A bare name is looked for in the current folder, then in the program's. When neither has it,
  // or a path names an unknown drive, the text goes on as typed and the linker decides.
  if (isBareName(typed)) {
    for (const std::string& dir : {currentDir(), settings().programDir}) {
      std::string host = dir + "/" + sim::win32::toUtf8(typed);
      // An empty folder is skipped, since "/" plus the name would point at the root.
      if (!dir.empty() && fileExists(host)) return sim::win32::toWindowsPath(host);
    }
    return typed;
  }
  auto path = resolveUserPath(typed);
  return path ? path->windows : typed;
}

void cmdArxLoad() {
  auto answer = ask(L"\nEnter ARX/DBX file name: ");
  if (!answer || trim(*answer).empty()) return;
  // The loader has said why: the command fails with that.
  if (!loadModule(trim(*answer))) sim::acad::failCommand(L"");
}

void cmdArxUnload() {
  auto answer = ask(L"\nEnter ARX/DBX file name to unload: ");
  if (!answer) return;
  std::wstring typed = trim(*answer);
  if (typed.empty()) return;
  // A bare name goes to the linker as typed, so the files in the current folder play no part in
  // which module is meant.
  std::wstring name = isBareName(typed) ? typed : modulePath(typed);
  acrxDynamicLinker->unloadModule(name.c_str(), true);
}

// ---- system variables ---------------------------------------------------

std::wstring shownValue(const sim::acad::SysVarInfo& var) {
  std::wstring text = sim::acad::sysVarText(var.name).value_or(L"");
  // Strings are quoted so that an empty one still shows, as "".
  return var.type == RTSTR ? L"\"" + text + L"\"" : text;
}

void cmdSetVar() {
  const sim::acad::SysVarInfo* var = nullptr;
  // A name supplied by the session skips the first question. If findSysVar does not know it, var
  // stays null and the loop asks as usual.
  if (Session* s = session(); s && !s->directSysVar().empty()) var = sim::acad::findSysVar(s->directSysVar());
  while (!var) {
    auto answer = ask(L"\nEnter variable name or [?]: ");
    if (!answer) return;
    std::wstring name = trim(*answer);
    if (name.empty()) return;
    if (name == L"?") {
      // Names are padded to 16 columns and longer ones get a single blank, so a name of 9 letters
      // is followed by 7 blanks.
      for (const auto& v : sim::acad::sysVars())
        show(L"\n" + v.name + spaces(v.name.size() < 16 ? 16 - v.name.size() : 1) + shownValue(v) +
             (v.readOnly ? L"  (read only)" : L""));
      return;
    }
    var = sim::acad::findSysVar(name);
    if (!var) refuse(L"\nUnknown variable name.  Type SETVAR ? for a list of variables.");
  }
  if (var->readOnly) {
    show(L"\n" + var->name + L" = " + shownValue(*var) + L" (read only)");
    return;
  }
  for (;;) {
    auto answer = ask(L"\nEnter new value for " + var->name + L" <" + shownValue(*var) + L">: ");
    // Enter keeps the value. Unlike the name above, the answer is not trimmed, so blanks typed in
    // a string value reach setSysVarFromText.
    if (!answer || answer->empty()) return;
    auto error = sim::acad::setSysVarFromText(var->name, *answer);
    if (!error) return;
    std::wstring message = *error;
    // Leading line breaks are stripped and one is put back, so the text follows exactly one break
    // however it arrived. A message of breaks alone is erased whole, as find_first_not_of then
    // gives npos.
    message.erase(0, message.find_first_not_of(L'\n'));
    refuse(L"\n" + message);
  }
}

// ---- objects ------------------------------------------------------------

bool isEntity(const AcDbObjectId& id) {
  AcRxClass* cls = id.objectClass();
  // An id without a class counts as no entity.
  return cls && cls->isDerivedFrom(AcDbEntity::desc());
}

bool onLockedLayer(const AcDbObjectId& id) {
  AcDbEntity* ent = nullptr;
  // An entity or layer that cannot be opened counts as not locked, which leaves the outcome to
  // ERASE's own open for write. The entity is closed before its layer is opened, and each
  // successful open has its close, as an object left open would block later writers.
  if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) return false;
  AcDbObjectId layerId = ent->layerId();
  ent->close();
  AcDbLayerTableRecord* layer = nullptr;
  if (acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk) return false;
  bool locked = layer->isLocked();
  layer->close();
  return locked;
}

// Objects one a line, picked as objectNamed takes them, until an empty line.
// A refusal message from exclude keeps an object out of the selection.
std::optional<std::vector<AcDbObjectId>> selectObjects(
    bool entitiesOnly, const std::function<std::optional<std::wstring>(const AcDbObjectId&)>& exclude = {}) {
  // nullopt stands for no drawing or a cancel, and the command should stop. An empty vector is a
  // selection ended without a pick.
  AcDbDatabase* db = drawingOrFail();
  if (!db) return std::nullopt;
  std::vector<AcDbObjectId> picked;
  // Several at once (ALL, Previous, a window): counted as the host counts them.
  auto addMany = [&](const std::vector<AcDbObjectId>& ids) {
    // Taken before the loop fills the list, because the total is shown only when an earlier pick
    // had put something in it.
    const bool hadSome = !picked.empty();
    size_t duplicates = 0, excludedCount = 0;
    std::wstring excludedText;
    for (const AcDbObjectId& id : ids) {
      if (std::find(picked.begin(), picked.end(), id) != picked.end()) {
        ++duplicates;
      } else if (auto excluded = exclude ? exclude(id) : std::nullopt) {
        ++excludedCount;
        excludedText = *excluded;
      } else {
        picked.push_back(id);
      }
    }
    // Found counts all ids given, the total only those kept. With 4 picked before and 6 ids, 2 of
    // them duplicates and 1 excluded, 3 are added and the line reads "6 found (2 duplicate), 7
    // total".
    show(L"\n" + std::to_wstring(ids.size()) + L" found" +
         (duplicates ? L" (" + std::to_wstring(duplicates) + L" duplicate)" : std::wstring()) +
         (hadSome ? L", " + std::to_wstring(picked.size()) + L" total" : std::wstring()));
    // A single exclusion shows the text exclude returned. Several share a wording about locked
    // layers, so an exclude with another reason needs its own plural here.
    if (excludedCount == 1) show(excludedText);
    else if (excludedCount > 1) show(L"\n" + std::to_wstring(excludedCount) + L" were on a locked layer.");
  };
  for (;;) {
    auto answer = ask(L"\nSelect objects: ");
    if (!answer) return std::nullopt;
    std::wstring typed = trim(*answer);
    if (typed.empty()) {
      // Ending with nothing picked leaves the previous selection as it was, and so does a cancel,
      // which returns earlier.
      if (!picked.empty()) sim::acad::setPreviousSelection(db, picked);
      return picked;
    }
    if (typed == L"?") {
      show(std::wstring(L"\n") + sim::acad::selectionHelp());
      continue;
    }
    // Asked before objectNamed, so a text accepted here as a set is not tried as a single object
    // or handle.
    if (auto many = sim::acad::entitiesSelectedBy(db, typed)) {
      addMany(*many);
      continue;
    }
    std::wstring word = typed;
    for (wchar_t& c : word) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    // A window needs two more answers, so it is handled here. A cancel at either corner drops the
    // whole selection, including what was picked before.
    if (word == L"W" || word == L"WINDOW" || word == L"_W") {
      auto first = askFor<AcGePoint3d>(L"\nSpecify first corner: ", std::nullopt, pointIn, L"\nInvalid point.");
      if (!first) return std::nullopt;
      auto second = askFor<AcGePoint3d>(L"\nSpecify opposite corner: ", std::nullopt, pointIn, L"\nInvalid point.");
      if (!second) return std::nullopt;
      addMany(sim::acad::entitiesInWindow(db, *first, *second));
      continue;
    }
    AcDbObjectId id = objectNamed(db, typed);
    // objectNamed also finds objects that cannot be drawn, such as a dictionary by its handle;
    // entitiesOnly turns those away.
    if (id.isNull() || (entitiesOnly && !isEntity(id))) {
      refuse(L"\n*Invalid selection*");
      continue;
    }
    bool duplicate = false;
    for (const auto& p : picked) duplicate = duplicate || p == id;
    std::optional<std::wstring> excluded;
    // A duplicate has passed this test already, so exclude is not asked again.
    if (!duplicate && exclude) excluded = exclude(id);
    // The total as it will be after the push below, since the count is shown before the object is
    // added or its exclusion explained.
    size_t count = picked.size() + (duplicate || excluded ? 0 : 1);
    show(std::wstring(L"\n1 found") + (duplicate ? L" (1 duplicate)" : L"") +
         (picked.empty() ? std::wstring() : L", " + std::to_wstring(count) + L" total"));
    if (excluded)
      show(*excluded);
    else if (!duplicate)
      picked.push_back(id);
  }
}

void listObject(const AcDbObjectId& id) {
  AcDbObject* obj = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(obj, id, AcDb::kForRead);
  if (es != Acad::eOk) {
    show(L"\nCannot list " + handleText(id.handle()) + L": " + acadErrorStatusText(es));
    return;
  }
  // Each object after an empty line, as the host lists them.
  show(L"\n");
  // Objects the database does not model are listed by the type their file gave them.
  AcRxClass* cls = obj->isA();
  const dxf::RawData* raw = dxf::rawDataOf(obj);
  // The type from the file comes first, then the class's DXF name, then the class name for a class
  // that has none.
  std::wstring type = raw ? sim::win32::fromUtf8(raw->type) : cls->dxfName() ? cls->dxfName() : cls->name();
  AcDbEntity* ent = AcDbEntity::cast(obj);
  if (ent) {
    AcDbDatabase* db = obj->database();
    std::wstring space = ent->ownerId() == db->modelSpaceId()   ? L"Model space"
                         : ent->ownerId() == db->paperSpaceId() ? L"Paper space"
                                                                : L"Block";
    // The type starts at column 18 and is padded to 10, so LINE is followed by 6 blanks and Layer
    // lands at column 28, in line with Space below. A type of 10 or more characters gets 2 blanks
    // and pushes Layer to the right.
    show(L"\n" + spaces(18) + type + spaces(type.size() < 10 ? 10 - type.size() : 2) + L"Layer: \"" +
         ent->layer().str() + L"\"");
    show(L"\n" + spaces(28) + L"Space: " + space);
  } else {
    show(L"\n" + spaces(18) + type);
  }
  show(L"\n" + spaces(19) + L"Handle = " + handleText(obj->handle()));
  if (ent) ent->list();
  // nullptr asks for the data of all applications. The chain returned belongs to the caller, hence
  // acutRelRb once it has been shown.
  resbuf* xdata = obj->xData(nullptr);
  showXData(xdata);
  if (xdata) acutRelRb(xdata);
  obj->close();
}

void cmdList() {
  auto picked = selectObjects(false);
  if (!picked) return;
  for (const auto& id : *picked) listObject(id);
}

void cmdErase() {
  // Entities on locked layers are turned away while selecting, with a message, before anything is
  // erased.
  auto picked = selectObjects(true, [](const AcDbObjectId& id) -> std::optional<std::wstring> {
    if (onLockedLayer(id)) return std::wstring(L"\n1 was on a locked layer.");
    return std::nullopt;
  });
  if (!picked) return;
  for (const auto& id : *picked) {
    AcDbEntity* ent = nullptr;
    // es carries a failed open or a failed erase to the one message below. A failure does not stop
    // the loop, so the remaining objects are still erased.
    Acad::ErrorStatus es = acdbOpenAcDbEntity(ent, id, AcDb::kForWrite);
    if (es == Acad::eOk) {
      es = ent->erase();
      ent->close();
    }
    if (es != Acad::eOk) show(L"\nCannot erase " + handleText(id.handle()) + L": " + acadErrorStatusText(es));
  }
}

void cmdRegen() {
  show(L"\nRegenerating model.");
  ads_regen();
}

struct HostCommand {
  const ACHAR* name;
  AcRxFunctionPtr function;
  Adesk::Int32 flags;
};

// Commands that make, switch or close documents are ACRX_CMD_SESSION, which runs them in the
// application's context and not in that of a document they may replace or destroy. SETVAR is
// transparent, so it can be used while another command is waiting.
const HostCommand kCommands[] = {
    {L"NEW", cmdNew, ACRX_CMD_SESSION},          {L"OPEN", cmdOpen, ACRX_CMD_SESSION},
    {L"SAVE", cmdSave, ACRX_CMD_MODAL},          {L"SAVEAS", cmdSaveAs, ACRX_CMD_MODAL},
    {L"CLOSE", cmdClose, ACRX_CMD_SESSION},      {L"QUIT", cmdQuit, ACRX_CMD_SESSION},
    {L"ARXLOAD", cmdArxLoad, ACRX_CMD_SESSION},  {L"ARXUNLOAD", cmdArxUnload, ACRX_CMD_SESSION},
    {L"SETVAR", cmdSetVar, ACRX_CMD_TRANSPARENT}, {L"LIST", cmdList, ACRX_CMD_MODAL},
    {L"ERASE", cmdErase, ACRX_CMD_MODAL},        {L"REGEN", cmdRegen, ACRX_CMD_MODAL},
    {L"-PARAMETERS", cmdParameters, ACRX_CMD_MODAL},
    {L"-INSERT", cmdInsert, ACRX_CMD_MODAL},
    {L"XDATA", cmdXData, ACRX_CMD_MODAL},        {L"XDLIST", cmdXDList, ACRX_CMD_MODAL},
    {L"-LAYER", cmdLayer, ACRX_CMD_MODAL},
    {L"-TABLE", cmdTable, ACRX_CMD_MODAL},       {L"TABLEDIT", cmdTableEdit, ACRX_CMD_MODAL},
    {L"-DYNPROP", cmdDynProp, ACRX_CMD_MODAL},
    {L"-DYNBLOCK", cmdDynBlock, ACRX_CMD_MODAL},
    {L"UCS", cmdUcs, ACRX_CMD_MODAL},
    {L"SWITCH", cmdSwitch, ACRX_CMD_SESSION},
    {L"-DATALINK", cmdDataLink, ACRX_CMD_MODAL},
    {L"MENULOAD", cmdMenuLoad, ACRX_CMD_MODAL},  {L"MENUUNLOAD", cmdMenuUnload, ACRX_CMD_MODAL},
    {L"-MENUBAR", cmdMenuBar, ACRX_CMD_MODAL},
    {L"U", cmdU, ACRX_CMD_MODAL},                {L"UNDO", cmdUndo, ACRX_CMD_MODAL},
    {L"REDO", cmdRedo, ACRX_CMD_MODAL},
};

}  // namespace

AcDbObjectId objectNamed(AcDbDatabase* db, const std::wstring& typed) {
  // The last id on the pick's path is the object returned. The path must not be empty, since
  // back() on an empty vector is undefined.
  if (auto pick = sim::acad::pickEntity(db, typed, false)) return pick->path.back();
  // Any other object (a dictionary, a parameter's object, an entity of
  // another space or of a block definition) by its plain handle.
  AcDbHandle handle(trim(typed).c_str());
  AcDbObjectId id;
  // false looks the handle up without creating an id for it, so a mistyped handle leaves nothing
  // behind in the database.
  if (handle.isNull() || db->getAcDbObjectId(id, false, handle) != Acad::eOk) return AcDbObjectId::kNull;
  // An id can outlast its object, so erased ones are refused as well as those without a class.
  if (!id.isValid() || id.isErased() || !id.objectClass()) return AcDbObjectId::kNull;
  return id;
}

// Goes by the working database, where currentOrNone asks for the current document: commands on
// objects need the data, those on files the document. Null means the command has already failed.
AcDbDatabase* drawingOrFail() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) sim::acad::failCommand(L"\nNo drawing is open.");
  return db;
}

// Finds the module as ARXLOAD does and returns the linker's answer; failing a command on false is
// left to the caller.
bool loadModule(const std::wstring& typed) {
  std::wstring path = modulePath(typed);
  return acrxDynamicLinker->loadModule(path.c_str(), true);
}

void registerHostCommands() {
  // The global and local names are the same, so HELP shows no separate global name for these
  // commands.
  for (const auto& c : kCommands) acedRegCmds->addCommand(L"ACAD", c.name, c.name, c.flags, c.function);
}

// Removes the group as a whole, so a command added to ACAD from elsewhere goes with it.
void removeHostCommands() { acedRegCmds->removeGroup(L"ACAD"); }

}  // namespace cadconsole
