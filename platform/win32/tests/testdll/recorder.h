// What the test libraries' DllMain calls saw, kept outside the libraries so it
// survives their unloading.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

std::vector<std::string>& win32TestEvents();
extern "C" void win32TestRecord(const char* event, HINSTANCE instance);
HINSTANCE win32TestLastInstance();
