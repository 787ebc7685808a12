// The prompt core of input.cpp, shared with the editor's other prompts
// (entity picks, selections, points, drags), so that every prompt asks,
// echoes, refuses and matches keywords the same way. Not part of any interface.
#pragma once

#include <optional>
#include <string>

#include "AdAChar.h"
#include "gept3d.h"
#include "sim/host.h"

namespace sim::acad::detail {

// Writes the prompt, asks the input source and echoes the answer. nullopt
// when the input ended or Esc was pressed; the running command is then
// marked cancelled.
std::optional<std::wstring> ask(const ACHAR* prompt);
// The same, telling the input source what the prompt takes (currentPrompt).
std::optional<std::wstring> ask(const ACHAR* prompt, PromptKind kind, const std::wstring& keywords);

// The answer just given cannot be taken: the message is shown on a line of
// its own and the input source told (a script stops there).
void refuse(const wchar_t* message);

// What acedInitGet set, for the next prompt only: taking it clears it.
struct InitGet {
  int flags = 0;
  std::wstring keywords;
};
InitGet takeInitGet();

// Whether the answer names one of the keywords; the keyword is then kept
// for acedGetInput.
bool takeKeyword(const InitGet& init, const std::wstring& answer);

std::wstring trimmed(const std::wstring& s);

// "x,y" or "x,y,z" of decimal numbers, blanks allowed around each; z is 0
// when left out. nullopt for anything else.
std::optional<AcGePoint3d> parsePoint(const std::wstring& text);

}  // namespace sim::acad::detail
