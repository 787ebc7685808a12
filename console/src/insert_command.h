#pragma once
// -INSERT: a reference to a block of the drawing, placed in the current space
// by insertion point, X and Y scale and rotation asked at the command line.

namespace cadconsole {

void cmdInsert();

}  // namespace cadconsole
