// What libcbexcel exports. The library is built with hidden visibility, and
// the excel/ headers serve its own sources as well as its callers (the
// console, tests, benchmarks, fuzz targets), so only the declarations callers
// use are marked CB_EXCEL_API; sim/excel.h, the host's side of the
// application, is for callers alone.
#pragma once

#define CB_EXCEL_API __attribute__((visibility("default")))
