#pragma once
// The host commands' side of the command line: their text, their one-line
// answers, and the refusal of an answer they cannot take.
#include <optional>
#include <string>

namespace cadconsole {

void show(const std::wstring& text);
std::wstring trim(const std::wstring& s);

// One line asked at the command line: the answer, "" for Enter, nullopt when cancelled.
std::optional<std::wstring> ask(const std::wstring& prompt);

// The answer cannot be taken (the message says why); the caller asks again.
// A script ends there.
void refuse(const std::wstring& message);

}  // namespace cadconsole
