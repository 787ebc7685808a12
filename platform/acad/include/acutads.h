#pragma once
#include <concepts>
#include <type_traits>

#include "adsdef.h"

namespace sim::acad::detail {
// A string object given for %s, as MFC code passes a CString: taken as its text.
template <class T>
concept TextObject = requires(const T& value) {
  { value.GetString() } -> std::convertible_to<const wchar_t*>;
};
// What a C variadic call carries faithfully; any other class object would
// arrive as garbage, so it is refused at compile time.
template <class T>
concept PrintfArgument = TextObject<T> || std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                         std::is_pointer_v<std::decay_t<T>> || std::is_null_pointer_v<T>;

template <PrintfArgument T>
auto printfArgument(const T& value) {
  if constexpr (TextObject<T>)
    return static_cast<const wchar_t*>(value.GetString());
  else if constexpr (std::is_enum_v<T>)
    return static_cast<std::underlying_type_t<T>>(value);
  else if constexpr (std::is_null_pointer_v<T>)
    return static_cast<const void*>(nullptr);
  else
    return static_cast<std::decay_t<const T>>(value);  // arrays as pointers
}

// Formats and prints; RTERROR, with nothing printed, for a NULL or malformed
// format and for %n.
int printfVariadic(const ACHAR* format, ...);
}  // namespace sim::acad::detail

// Prints on the command line and returns the number of characters printed.
// The format follows the wide CRT rules (%s is a wide string); an object with
// GetString() (a CString) is taken as its text.
template <class... Args>
  requires(sim::acad::detail::PrintfArgument<Args> && ...)
int acutPrintf(const ACHAR* format, const Args&... args) {
  return sim::acad::detail::printfVariadic(format, sim::acad::detail::printfArgument(args)...);
}

// Result buffers. The value's storage class follows the type code: DXF group
// codes 0-9, 100-109, 300-309, 410-419, 430-439, 470-479, 999, 1000-1009 are
// strings; 10-59, 110-149, 210-239, 460-469, 1010-1059 reals or points;
// 60-79, 170-179, 270-289, 370-389, 400-409, 1060-1070 shorts; 90-99, 420-429,
// 440-459, 1071 longs; 160-169 64-bit; 290-299 shorts (booleans);
// 310-319, 1004 binary; 320-369, 390-399, 480-481, 1005 handles as strings;
// 1002 a brace string. RT codes keep their own classes (RTDXF0, group 0, a string).
resbuf* acutNewRb(int type);
int acutRelRb(resbuf* rb);
// Builds a list from (type, value) pairs ended by 0; RTLB/RTLE/RTDOTE take no value.
resbuf* acutBuildList(int type, ...);
// A deep copy of a list.
resbuf* acutCopyRb(const resbuf* rb);
// Storage class of a type code, for code that walks lists generically.
enum class AcRbValueKind { kNone, kString, kReal, kPoint, kShort, kLong, kInt64, kBinary, kName };
AcRbValueKind acutRbValueKind(int type);
