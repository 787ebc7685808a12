#pragma once
// -PARAMETERS: the constraint parameters of the current space at the command
// line (New, Edit, Rename, Delete, and ? to list them in network order).

namespace cadconsole {

void cmdParameters();

}  // namespace cadconsole
