// The framework's resource header: what a module's resource script is written
// with. Only #defines, so the resource compiler's preprocessor takes it too.
#pragma once

#include <winresrc.h>

#ifndef IDC_STATIC
#define IDC_STATIC (-1)  // every static control
#endif
