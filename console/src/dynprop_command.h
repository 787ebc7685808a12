#pragma once
// -DYNPROP: lists the properties of a dynamic block reference, or sets one.
namespace cadconsole {

void cmdDynProp();

}  // namespace cadconsole
