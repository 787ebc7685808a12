// What libcbdxf exports. The library is built with hidden visibility, and
// these headers serve its own sources as well as its callers (the console,
// tests, benchmarks, fuzz targets), so only the declarations callers use are
// marked CB_DXF_API.
#pragma once

#define CB_DXF_API __attribute__((visibility("default")))
