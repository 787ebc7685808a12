/*
 * Carries text between the host commands and the command line, and parses typed answers. Both
 * parsers report bad text as nullopt, which lets a prompt loop refuse the answer and ask again.
 */
#include "prompts.h"

#include <sim/host.h>

#include <cmath>
#include <cwchar>
#include <vector>

#include "session.h"

namespace cadconsole {

void show(const std::wstring& text) { sim::acad::commandLineWrite(text); }

std::wstring trim(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t"), e = s.find_last_not_of(L" \t");
  return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}

std::optional<std::wstring> ask(const std::wstring& prompt) { return sim::acad::askLine(prompt); }

void refuse(const std::wstring& message) {
  // The session also remembers the refusal, which is how a script comes to stop; without a session
  // the text is only shown.
  if (Session* s = session())
    s->refuseAnswer(message);
  else
    show(message);
}

std::optional<double> numberIn(const std::wstring& text) {
  if (text.empty()) return std::nullopt;
  wchar_t* end = nullptr;
  double value = std::wcstod(text.c_str(), &end);
  // "12abc" leaves end at "a" and fails; "inf" and values too large for a double parse fully but
  // are not finite.
  if (*end != 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<AcGePoint3d> pointIn(const std::wstring& text) {
  std::vector<double> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(L',', start);
    // Each part is trimmed, so "1, 2" reads, while the empty middle of "1,,2" fails in numberIn.
    auto value = numberIn(trim(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start)));
    if (!value) return std::nullopt;
    parts.push_back(*value);
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  return AcGePoint3d(parts[0], parts[1], parts.size() == 3 ? parts[2] : 0.0);
}

}  // namespace cadconsole
