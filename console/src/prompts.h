#pragma once
// The host commands' side of the command line: their text, their one-line
// answers, and the refusal of an answer they cannot take.
#include <gept3d.h>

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

// A decimal number, the whole text; nullopt otherwise.
std::optional<double> numberIn(const std::wstring& text);
// "x,y" or "x,y,z" in world coordinates.
std::optional<AcGePoint3d> pointIn(const std::wstring& text);

// Asks until the answer reads (refusing the others with refusal); nullopt
// when cancelled. An empty answer takes the fallback when there is one.
template <class T, class Parse>
std::optional<T> askFor(const std::wstring& prompt, std::optional<T> fallback, Parse parse,
                        const std::wstring& refusal) {
  for (;;) {
    auto answer = ask(prompt);
    if (!answer) return std::nullopt;
    std::wstring typed = trim(*answer);
    if (typed.empty() && fallback) return fallback;
    if (auto value = parse(typed)) return value;
    refuse(refusal);
  }
}

}  // namespace cadconsole

#include "lines.h"

namespace cadconsole {

// What the line editor needs about the prompts, from what the editor's input
// layer says the prompt takes (sim::acad::currentPrompt) and, for the host's
// own whole-line prompts, from their form: Space ends the answer at
// "Command:", at keyword prompts ("[New/Edit/...]"), at object selection and
// at every editor prompt but a text one; Tab completes command names at
// "Command:", a prompt's keywords, parameter names where a parameter is
// named, and file names where a file is.
PromptHelp promptHelp();

}  // namespace cadconsole
