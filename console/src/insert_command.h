#pragma once
// -INSERT: a reference to a block of the drawing, placed in the current space
// by insertion point, X and Y scale and rotation asked at the command line.
#include <dbid.h>

#include <string>

class AcDbDatabase;

namespace cadconsole {

void cmdInsert();

// The block of that name in the drawing, or null. Model and paper space are no blocks to insert.
AcDbObjectId blockNamed(AcDbDatabase* db, const std::wstring& name);

}  // namespace cadconsole
