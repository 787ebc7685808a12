#pragma once
// UCS: makes the world or a user coordinate system (an origin in world
// coordinates and a rotation about the world Z axis) current in the working
// drawing.

namespace cadconsole {

void cmdUcs();

}  // namespace cadconsole
