#pragma once
// -LAYER: makes, sets current, locks and unlocks layers of the working
// drawing, one option after another until an empty answer.

namespace cadconsole {

void cmdLayer();

}  // namespace cadconsole
