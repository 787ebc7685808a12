// The wide printf of the Windows C runtime, which the platform's formatting
// functions (CString::Format, acutPrintf) stand on. glibc's wide printf reads
// %s as a narrow string, so conversions are translated here one by one.
#pragma once

#include <cstdarg>
#include <string>

#include "winexport.h"

namespace sim::win32 {

// Appends format with args converted by the wide CRT's rules:
// - %s and %c take wide text, %S/%hs and %C/%hc narrow (UTF-8) text,
//   %ls/%ws and %lc/%wc wide again; a NULL string shows as "(null)";
// - integer length l is 32 bits as on Windows, ll and I64 64 bits, I32 32,
//   I, z and t pointer-sized, j intmax_t, hh and h char and short;
// - L takes a long double, as the caller's compiler passes it here;
// - width and the 0 flag pad text and characters too; %p shows the pointer as
//   upper-case hex digits of the pointer's width.
// Returns false for a NULL format, a malformed conversion (a '%' at the end,
// an unknown conversion character, a width or precision beyond INT_MAX) and
// for %n, which the runtime refuses; out is then left as it was.
CB_WIN32_API bool appendFormatWide(std::wstring& out, const wchar_t* format, va_list args);

}  // namespace sim::win32
