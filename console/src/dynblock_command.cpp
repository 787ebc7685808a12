#include "dynblock_command.h"

namespace cadconsole {

void cmdDynBlock() {}

}  // namespace cadconsole
