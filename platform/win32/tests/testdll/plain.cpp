#include "recorder.h"

// No DllMain. Uses the recorder so that the recorder is a dependency.
extern "C" void testdll_plain_touch() { win32TestRecord("touch", nullptr); }
