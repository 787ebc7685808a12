// printf-style formatting with the wide CRT rules of the Windows host: %s and
// %c take wide text, %S/%hs and %C/%hc narrow text, %ls/%ws and %lc/%wc wide;
// l is 32 bits, ll/I64 64 bits, I pointer-sized. glibc's wide printf reads %s
// as narrow, so each conversion is translated rather than passed on.
#pragma once

#include <cstdarg>
#include <string>

std::wstring formatWideCrt(const wchar_t* format, va_list args);
