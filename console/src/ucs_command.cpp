#include "ucs_command.h"

namespace cadconsole {

void cmdUcs() {}

}  // namespace cadconsole
