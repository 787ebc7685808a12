#pragma once
// Host-side control of the CAD platform: what the hosting program (the
// console) and tests use to drive and observe it. Module code never includes it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AdAChar.h"
#include "acadstrc.h"
#include "adsdef.h"
#include "dbid.h"

class AcApDocument;
class AcDbDatabase;
class AcEdCommand;
class CMDIFrameWnd;

namespace sim::acad {

// ---- command line -------------------------------------------------------
// Everything the command line shows (acutPrintf text, prompts) goes to the
// output sink; the answers typed at prompts go to the echo sink (a terminal
// shows them already, a script transcript prints them). Both are recorded.
void setCommandLineSink(std::function<void(const std::wstring&)> sink);
void setEchoSink(std::function<void(const std::wstring&)> sink);
const std::wstring& commandLineText();
void clearCommandLineText();
void commandLineWrite(const std::wstring& text);
void commandLineEcho(const std::wstring& answer);

// The source of typed input for prompts: the next line, or nullopt when the
// input ended or Esc was pressed (the prompt is then cancelled). The prompt
// was already written to the command line; the answer is echoed by the caller.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual std::optional<std::wstring> nextLine(const std::wstring& prompt) = 0;
  // The answer just given could not be taken (the message was shown); the
  // prompt is asked again next. A script stops here.
  virtual void answerRefused(const std::wstring& /*message*/) {}
};
void setInputSource(InputSource* source);
// A prompt of the hosting program's own commands, which take answers of any
// length (acedGetString is bound by its caller's buffer): written, asked and
// echoed as every prompt is. "" for Enter; nullopt when the input ended or
// Esc was pressed, and the running command is then cancelled.
std::optional<std::wstring> askLine(const std::wstring& prompt);
// A fixed list of lines, for tests.
class LinesInput : public InputSource {
 public:
  explicit LinesInput(std::vector<std::wstring> lines) : mLines(std::move(lines)) {}
  std::optional<std::wstring> nextLine(const std::wstring& prompt) override;
  size_t remaining() const { return mLines.size() - mNext; }

 private:
  std::vector<std::wstring> mLines;
  size_t mNext = 0;
};

// ---- commands -----------------------------------------------------------
enum class CommandOutcome { kEnded, kCancelled, kFailed, kUnknown };
// Runs a command as typed (local or global name, "_" and "." prefixes) and
// sends the editor notifications around it; the caller shows "Command: NAME".
// Unknown names give kUnknown (and the unknownCommand notification). A command
// is cancelled when a prompt of it was cancelled, failed when it called failCommand.
CommandOutcome runCommand(const std::wstring& typed);
// Called by a command to end it as failed; the message is shown on the command line.
void failCommand(const std::wstring& message);
bool commandActive();
// The expressions queued with ads_queueexpr, oldest first; taking them empties the queue.
std::vector<std::wstring> takeQueuedExpressions();

// ---- documents ----------------------------------------------------------
// Opens a document on a database (taking it) and makes it current.
AcApDocument* createDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName);
// Notifies, then destroys the document and its database; another document becomes current.
void destroyDocument(AcApDocument* doc);
void destroyAllDocuments();
// At the process's end: each document is told it is destroyed, as by
// destroyAllDocuments, but its database is left to the end of the process
// (keepUntilExit) instead of being freed object by object.
void closeAllDocumentsAtExit();
// Tells the database's reactors goodbye and keeps the database, reachable,
// until the process ends: ending then costs no walk over its objects, and a
// leak checker sees nothing lost.
void keepUntilExit(std::unique_ptr<AcDbDatabase> db);
void setDocumentFileName(AcApDocument* doc, const std::wstring& fileName);
// The next "DrawingN.dwg" name for a new drawing.
std::wstring nextDrawingName();

// ---- observation --------------------------------------------------------
struct OpenObject {
  AcDbHandle handle;
  std::wstring className;
  int readers;
  bool writer;
};
// Objects currently open, in every database.
std::vector<OpenObject> openObjects();
int regenCount();
// Selection sets made (acedSSGet, acedSSAdd) and not yet freed; freeSelectionSets drops them all.
int openSelectionSetCount();
void freeSelectionSets();
// The entities queued with acdbQueueForRegen since the last call, in order.
std::vector<AcDbObjectId> takeQueuedRegens();

// ---- configuration ------------------------------------------------------
void setProgramName(const std::wstring& program);  // "acad" (default) or "acadlt"
void removeEditor();                                 // the registry then has no "AcEditor"
void restoreEditor();
int editorReactorCount();
int databaseReactorCount(const AcDbDatabase* db);
int docManagerReactorCount();
void setAcadFrame(CMDIFrameWnd* frame);

// System variables. Each has a type (RTSHORT, RTREAL, RTSTR, RT3DPOINT,
// RTLONG), a range for numbers, and lives either with the session or in the
// working drawing's header.
struct SysVarInfo {
  std::wstring name;
  int type;
  bool readOnly;
  bool inDrawing;  // kept in the drawing's header as $NAME
  double minValue, maxValue;
};
std::vector<SysVarInfo> sysVars();
const SysVarInfo* findSysVar(const std::wstring& name);
// Sets a variable from its text form ("0", "2.5", "LAYER1"); an error message when refused.
std::optional<std::wstring> setSysVarFromText(const std::wstring& name, const std::wstring& text);
// The value as the host shows it.
std::optional<std::wstring> sysVarText(const std::wstring& name);
// Makes acedSetVar of a variable refuse, for tests of the error paths.
void setSysVarRefused(const std::wstring& name, bool refused);

// Unloads every loaded module, newest first, locked or not, as the host does
// when it exits; each gets kUnloadAppMsg (its answer cannot keep it).
void unloadAllModules();

// Makes AcDbAssocManager::initialize() fail with the given status (eOk: works again).
void setAssocManagerFailure(Acad::ErrorStatus status);

// Everything back to the state of a newly started host (tests); modules are unloaded first.
void resetHost();

}  // namespace sim::acad
