#pragma once
// SWITCH: makes another open drawing current, named by its title (as DWGNAME
// shows it) or its full path; "?" lists the open drawings.

namespace cadconsole {

void cmdSwitch();

}  // namespace cadconsole
