// What libcbmfc exports. The library is built with hidden visibility, so only
// the classes and functions marked CB_MFC_API reach its callers.
#pragma once

#define CB_MFC_API __attribute__((visibility("default")))
