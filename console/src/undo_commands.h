#pragma once
// U, UNDO and REDO: the host's undo of the last commands of the working
// drawing (the platform records each command's changes) and its redo.

namespace cadconsole {

void cmdU();
void cmdUndo();
void cmdRedo();

}  // namespace cadconsole
