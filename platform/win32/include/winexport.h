// What libcbwin32 exports. The library is built with hidden visibility, so
// only the declarations marked with one of these reach its callers. The real
// names are the SDK's (kernel32, user32, gdi32, advapi32, shlwapi, the C runtime),
// each standing for CB_WIN32_API here; the stand-in's own interfaces (sim/)
// use CB_WIN32_API itself.
#pragma once

#define CB_WIN32_API __attribute__((visibility("default")))

#define WINBASEAPI CB_WIN32_API
#define WINUSERAPI CB_WIN32_API
#define WINGDIAPI CB_WIN32_API
#define WINCOMMCTRLAPI CB_WIN32_API
#define WINCOMMDLGAPI CB_WIN32_API
#define WINADVAPI CB_WIN32_API
#define LWSTDAPI_(type) CB_WIN32_API type WINAPI
#define _ACRTIMP CB_WIN32_API
