#pragma once
// -DYNBLOCK: makes a block definition of the working drawing a dynamic block
// by giving it property definitions, one after another until an empty name.

namespace cadconsole {

void cmdDynBlock();

}  // namespace cadconsole
