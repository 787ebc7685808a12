#pragma once
// -TABLE and TABLEDIT: make a table in the current space and change the text
// of one of its cells, named by a point inside it or by "handle:cell".

namespace cadconsole {

void cmdTable();
void cmdTableEdit();

}  // namespace cadconsole
