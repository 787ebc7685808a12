#pragma once
// The host's undo record: each command run on the command stack is one undo
// group of the databases it changed. The first time an object is opened for
// write (or added) inside a command its state is kept (its DXF fields, XData,
// erased flag); undoing a group restores each kept state by opening the object
// for write, so reactors hear the change as any other. Changes made outside a
// command (the hosting program's own directives) are not recorded, nor are
// commands that opened nothing for write (listings): U undoes the last
// command that changed the drawing.
// Module code never includes it.
#include <string>
#include <vector>

#include "acexport.h"

class AcDbDatabase;

namespace sim::acad {

// Called by the command stack around each command; nested calls are ignored.
CB_ACAD_API void beginUndoGroup(const std::wstring& commandName);
CB_ACAD_API void endUndoGroup();

struct UndoResult {
  std::vector<std::wstring> commands;  // the commands undone (or redone), last first
  bool everything = false;             // fewer groups were left than asked for
};
// Undoes the last count commands of the working database. The running command
// (U, UNDO) is left out of the record.
CB_ACAD_API UndoResult undoCommands(int count);
// Redoes the commands undone by the last undo, when no command changed the
// database since.
CB_ACAD_API UndoResult redoCommands();
// Groups that can be undone, and redone, in a database.
CB_ACAD_API int undoDepth(const AcDbDatabase* db);
CB_ACAD_API int redoDepth(const AcDbDatabase* db);
// A database going away takes its record with it.
CB_ACAD_API void forgetUndo(const AcDbDatabase* db);

}  // namespace sim::acad
