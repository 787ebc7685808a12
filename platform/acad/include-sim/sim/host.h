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
#include "acexport.h"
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
CB_ACAD_API void setCommandLineSink(std::function<void(const std::wstring&)> sink);
CB_ACAD_API void setEchoSink(std::function<void(const std::wstring&)> sink);
CB_ACAD_API const std::wstring& commandLineText();
CB_ACAD_API void clearCommandLineText();
CB_ACAD_API void commandLineWrite(const std::wstring& text);
CB_ACAD_API void commandLineEcho(const std::wstring& answer);

// The source of typed input for prompts: the next line, or nullopt when the
// input ended or Esc was pressed (the prompt is then cancelled). The prompt
// was already written to the command line; the answer is echoed by the caller.
class CB_ACAD_API InputSource {
 public:
  virtual ~InputSource() = default;
  virtual std::optional<std::wstring> nextLine(const std::wstring& prompt) = 0;
  // The answer just given could not be taken (the message was shown); the
  // prompt is asked again next. A script stops here.
  virtual void answerRefused(const std::wstring& /*message*/) {}
};
CB_ACAD_API void setInputSource(InputSource* source);
// A prompt of the hosting program's own commands, which take answers of any
// length (acedGetString is bound by its caller's buffer): written, asked and
// echoed as every prompt is. "" for Enter; nullopt when the input ended or
// Esc was pressed, and the running command is then cancelled.
CB_ACAD_API std::optional<std::wstring> askLine(const std::wstring& prompt);
// What the prompt being asked takes, for a line editor's keys (Space, Tab):
// set by the acedGet* functions, acedEntSel and acedSSGet while they ask;
// kLine for askLine and outside any prompt. keywords as acedInitGet gave them.
enum class PromptKind { kLine, kText, kWord, kKeyword, kNumber, kPoint, kEntity, kSelection };
struct PromptInfo {
  PromptKind kind = PromptKind::kLine;
  std::wstring keywords;
};
CB_ACAD_API PromptInfo currentPrompt();
// A fixed list of lines, for tests.
class CB_ACAD_API LinesInput : public InputSource {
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
CB_ACAD_API CommandOutcome runCommand(const std::wstring& typed);
// Called by a command to end it as failed; the message is shown on the command line.
CB_ACAD_API void failCommand(const std::wstring& message);
// The message of the last failCommand of the command runCommand ran last (empty when none).
CB_ACAD_API const std::wstring& failureMessage();
CB_ACAD_API bool commandActive();
// The expressions queued with ads_queueexpr, oldest first; taking them empties the queue.
CB_ACAD_API std::vector<std::wstring> takeQueuedExpressions();

// ---- documents ----------------------------------------------------------
// Opens a document on a database (taking it) and makes it current.
CB_ACAD_API AcApDocument* createDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName);
// Notifies, then destroys the document and its database; another document becomes current.
CB_ACAD_API void destroyDocument(AcApDocument* doc);
CB_ACAD_API void destroyAllDocuments();
// At the process's end: each document is told it is destroyed, as by
// destroyAllDocuments, but its database is left to the end of the process
// (keepUntilExit) instead of being freed object by object.
CB_ACAD_API void closeAllDocumentsAtExit();
// Tells the database's reactors goodbye and keeps the database, reachable,
// until the process ends: ending then costs no walk over its objects, and a
// leak checker sees nothing lost.
CB_ACAD_API void keepUntilExit(std::unique_ptr<AcDbDatabase> db);
CB_ACAD_API void setDocumentFileName(AcApDocument* doc, const std::wstring& fileName);
// The next "DrawingN.dwg" name for a new drawing.
CB_ACAD_API std::wstring nextDrawingName();

// ---- observation --------------------------------------------------------
struct OpenObject {
  AcDbHandle handle;
  std::wstring className;
  int readers;
  bool writer;
};
// Objects currently open, in every database.
CB_ACAD_API std::vector<OpenObject> openObjects();
CB_ACAD_API int regenCount();
// Selection sets made (acedSSGet, acedSSAdd) and not yet freed; freeSelectionSets drops them all.
CB_ACAD_API int openSelectionSetCount();
CB_ACAD_API void freeSelectionSets();
// The entities queued with acdbQueueForRegen since the last call, in order.
CB_ACAD_API std::vector<AcDbObjectId> takeQueuedRegens();

// ---- configuration ------------------------------------------------------
CB_ACAD_API void setProgramName(const std::wstring& program);  // "acad" (default) or "acadlt"
CB_ACAD_API void setReleaseVersion(int major, int minor);        // 25, 0 by default
CB_ACAD_API void removeEditor();                                 // the registry then has no "AcEditor"
CB_ACAD_API void restoreEditor();
CB_ACAD_API int editorReactorCount();
CB_ACAD_API int databaseReactorCount(const AcDbDatabase* db);
CB_ACAD_API int docManagerReactorCount();
CB_ACAD_API void setAcadFrame(CMDIFrameWnd* frame);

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
CB_ACAD_API std::vector<SysVarInfo> sysVars();
CB_ACAD_API const SysVarInfo* findSysVar(const std::wstring& name);
// Sets a variable from its text form ("0", "2.5", "LAYER1"); an error message when refused.
CB_ACAD_API std::optional<std::wstring> setSysVarFromText(const std::wstring& name, const std::wstring& text);
// The value as the host shows it.
CB_ACAD_API std::optional<std::wstring> sysVarText(const std::wstring& name);
// Makes acedSetVar of a variable refuse, for tests of the error paths.
CB_ACAD_API void setSysVarRefused(const std::wstring& name, bool refused);

// Unloads every loaded module, newest first, locked or not, as the host does
// when it exits; each gets kUnloadAppMsg (its answer cannot keep it).
CB_ACAD_API void unloadAllModules();

// Makes AcDbAssocManager::initialize() fail with the given status (eOk: works again).
CB_ACAD_API void setAssocManagerFailure(Acad::ErrorStatus status);

// Everything back to the state of a newly started host (tests); modules are unloaded first.
CB_ACAD_API void resetHost();

}  // namespace sim::acad
