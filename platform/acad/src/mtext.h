#pragma once
// MText formatting codes: the plain text a person reads in a formatted string.
// Private to this library; exported (CB_ACAD_API) for its tests.
#include <string>

#include "acexport.h"

namespace sim::acad {

// Drops font, colour, height, width, oblique, tracking, alignment, paragraph,
// underline, overline and strike codes and the braces of groups; \P and \X
// become line breaks, \~ a space, stacks (\S1/2;) their parts around the
// stacking character ('#' shown as '/'); \\ \{ \} and %%d %%c %%p %%% %%nnn
// give their characters, \U+XXXX its code point. An unknown code stays as written.
CB_ACAD_API std::wstring stripMTextFormat(const std::wstring& text);

}  // namespace sim::acad
