// CString's printf engine (Windows wide conventions), see CString::Format.
#pragma once

#include <cstdarg>
#include <string>

namespace cbmfc {

// Throws CInvalidArgException* for a NULL or malformed format and for %n.
void appendFormatted(std::wstring& out, const wchar_t* format, va_list args);

}  // namespace cbmfc
