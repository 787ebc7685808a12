#pragma once
// Host character type: the host is a wide build.
typedef wchar_t ACHAR;
#define ACRX_T(x) L##x
