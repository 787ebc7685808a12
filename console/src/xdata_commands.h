#pragma once
// Extended data at the command line: XDATA attaches texts to an object under
// an application name, XDLIST lists them; LIST prints them the same way.
#include <adsdef.h>

namespace cadconsole {

// Prints an XData chain one item a line, each application's group after its
// "Registered Application Name" line.
void showXData(const resbuf* chain);

void cmdXData();
void cmdXDList();

}  // namespace cadconsole
