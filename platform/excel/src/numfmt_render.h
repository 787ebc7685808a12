#pragma once
// The renderers of the number-format engine, one per kind of section.
#include <optional>
#include <string>

#include "excel/numfmt.h"
#include "numfmt_code.h"

namespace excel::fmt {

// A number section (fixed, scientific or fraction) for a magnitude; the
// caller adds a minus sign where the section gets one.
std::wstring renderNumber(const Section& section, double magnitude);

// A date or time section in a date system; nothing for a value the program
// shows no date for (negative in the 1900 system, after 31 December 9999).
std::optional<std::wstring> renderDate(const Section& section, double value, DateSystem dates);

// General in at most `budget` characters, the sign included; nothing when
// not even a one-digit exponent form fits.
std::optional<std::wstring> renderGeneral(double value, int budget);

}  // namespace excel::fmt
