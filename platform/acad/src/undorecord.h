#pragma once
// Platform-internal: what opening and adding objects tell the undo record.
class AcDbStub;
class AcDbDatabase;

namespace sim::acad::detail {
// The object behind stub was opened for write (created: just added to its database).
void recordForUndo(AcDbStub* stub, bool created);
// A database made while a command runs is not undone by that command's undo:
// it did not exist before.
void databaseMade(const AcDbDatabase* db);
}  // namespace sim::acad::detail
