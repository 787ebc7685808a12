// Character classes for CString. Case mapping is locale-independent and covers
// the Latin, Greek and Cyrillic letters of European user locales, so the
// results do not depend on the process locale.
#pragma once

namespace cbmfc {

wchar_t toUpper(wchar_t c);
wchar_t toLower(wchar_t c);
bool isSpace(wchar_t c);

}  // namespace cbmfc
