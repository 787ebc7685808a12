// What libcbcom exports. The library is built with hidden visibility, so only
// the declarations marked with one of these reach its callers: the SDK's
// names for ole32 and oleaut32 functions, and CB_COM_API, for which they
// stand, on the rest (interface identifiers, _com_error, the stand-in's own
// interfaces in sim/).
#pragma once

#define CB_COM_API __attribute__((visibility("default")))

#define WINOLEAPI CB_COM_API HRESULT WINAPI
#define WINOLEAUTAPI CB_COM_API HRESULT WINAPI
#define WINOLEAUTAPI_(type) CB_COM_API type WINAPI
