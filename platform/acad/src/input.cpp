// Command-line prompts: each writes its prompt, asks the input source, echoes
// the answer and checks it, asking again after a refusal.
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "aced.h"
#include "hoststate.h"
#include "prompt.h"
#include "sim/host.h"

namespace sim::acad {

std::optional<std::wstring> LinesInput::nextLine(const std::wstring&) {
  if (mNext >= mLines.size()) return std::nullopt;
  return mLines[mNext++];
}

namespace {
struct InputState {
  InputSource* source = nullptr;
  int flags = 0;  // from acedInitGet, for the next prompt only
  std::wstring keywords;
  std::wstring lastKeyword;
  PromptInfo asking;
};
InputState& input() {
  static InputState state;
  return state;
}

}  // namespace

detail::InitGet detail::takeInitGet() {
  InputState& s = input();
  InitGet taken{s.flags, s.keywords};
  s.flags = 0;
  s.keywords.clear();
  return taken;
}

std::optional<std::wstring> detail::ask(const ACHAR* prompt) {
  const std::wstring text = prompt ? prompt : L"";
  commandLineWrite(text);
  std::optional<std::wstring> line;
  if (input().source) line = input().source->nextLine(text);
  if (!line) {
    markCommandCancelled();
    return std::nullopt;
  }
  commandLineEcho(*line);
  return line;
}

std::optional<std::wstring> detail::ask(const ACHAR* prompt, PromptKind kind, const std::wstring& keywords) {
  input().asking = PromptInfo{kind, keywords};
  std::optional<std::wstring> line = ask(prompt);
  input().asking = PromptInfo();
  return line;
}

PromptInfo currentPrompt() { return input().asking; }

void detail::refuse(const wchar_t* message) {
  commandLineWrite(std::wstring(L"\n") + message);
  if (input().source) input().source->answerRefused(message);
}

std::wstring detail::trimmed(const std::wstring& s) {
  const auto first = s.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return std::wstring();
  return s.substr(first, s.find_last_not_of(L" \t\r\n") - first + 1);
}

namespace {
using namespace detail;

std::wstring upper(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

// The keyword an answer names, in its global form: "Local1 Local2 _ Global1 Global2".
// An answer names a keyword in full, by its capital letters ("eXit" by "X"),
// or by a longer start of the word when the capitals lead it ("Ren" for "Rename").
std::optional<std::wstring> matchKeyword(const std::wstring& keywords, const std::wstring& answer) {
  std::vector<std::wstring> locals, globals;
  bool inGlobals = false;
  size_t pos = 0;
  while (pos < keywords.size()) {
    const size_t start = keywords.find_first_not_of(L" \t", pos);
    if (start == std::wstring::npos) break;
    const size_t end = std::min(keywords.find_first_of(L" \t", start), keywords.size());
    const std::wstring word = keywords.substr(start, end - start);
    if (word == L"_")
      inGlobals = true;
    else
      (inGlobals ? globals : locals).push_back(word);
    pos = end;
  }
  const std::wstring typed = upper(answer);
  if (typed.empty()) return std::nullopt;
  for (size_t i = 0; i < locals.size(); ++i) {
    const std::wstring& word = locals[i];
    std::wstring capitals;
    for (wchar_t c : word)
      if (std::iswupper(static_cast<wint_t>(c))) capitals += c;
    const std::wstring full = upper(word);
    const bool leading = !capitals.empty() && full.compare(0, capitals.size(), capitals) == 0;
    const bool named = typed == full || typed == capitals ||
                       (leading && typed.size() > capitals.size() && full.compare(0, typed.size(), typed) == 0);
    if (named) return i < globals.size() ? globals[i] : word;
  }
  return std::nullopt;
}

int copyOut(const std::wstring& text, ACHAR* result, size_t bufferLength, int status) {
  if (!result || bufferLength < text.size() + 1) return RTERROR;
  std::wmemcpy(result, text.c_str(), text.size() + 1);
  return status;
}

// A typed answer into the caller's buffer. One that does not fit is refused
// on its own line and cancels the command: cutting it short would store
// something the user did not type, and asking again would take the next
// script line as a new try.
int answerOut(const std::wstring& text, ACHAR* result, size_t bufferLength, int status) {
  if (!result) return RTERROR;
  if (bufferLength < text.size() + 1) {
    const size_t room = bufferLength ? bufferLength - 1 : 0;
    refuse((L"The answer is too long: this prompt takes at most " + std::to_wstring(room) +
            (room == 1 ? L" character." : L" characters."))
               .c_str());
    markCommandCancelled();
    return RTERROR;
  }
  return copyOut(text, result, bufferLength, status);
}

// Sign and digits only, the whole answer.
std::optional<long long> parseInteger(const std::wstring& text) {
  size_t i = (text[0] == L'+' || text[0] == L'-') ? 1 : 0;
  if (i >= text.size() || text.size() > 12) return std::nullopt;
  for (size_t k = i; k < text.size(); ++k)
    if (!std::iswdigit(static_cast<wint_t>(text[k]))) return std::nullopt;
  return std::wcstoll(text.c_str(), nullptr, 10);
}

// A decimal number with an optional exponent, the whole answer.
std::optional<double> parseReal(const std::wstring& text) {
  if (text.find_first_not_of(L"0123456789+-.eE") != std::wstring::npos) return std::nullopt;
  wchar_t* end = nullptr;
  const double value = std::wcstod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// NOZERO and NONEG; a message when the value is refused.
const wchar_t* signRefusal(int flags, double value) {
  if ((flags & RSG_NOZERO) && value == 0) return L"Value must be nonzero.";
  if ((flags & RSG_NONEG) && value < 0) return L"Value must be positive.";
  return nullptr;
}

// Asks until the answer is a number of the kind, a keyword, empty (when allowed) or cancelled.
template <class T, class Parse, class Check>
int askNumber(const ACHAR* prompt, T* result, const wchar_t* notNumber, Parse parse, Check check) {
  const InitGet init = takeInitGet();
  for (;;) {
    const std::optional<std::wstring> line = ask(prompt, PromptKind::kNumber, init.keywords);
    if (!line) return RTCAN;
    const std::wstring answer = trimmed(*line);
    if (answer.empty()) {
      if (!(init.flags & RSG_NONULL)) return RTNONE;
      refuse(notNumber);
      continue;
    }
    if (auto value = parse(answer)) {
      const wchar_t* refusal = check(*value);
      if (!refusal) refusal = signRefusal(init.flags, static_cast<double>(*value));
      if (!refusal) {
        if (!result) return RTERROR;
        *result = static_cast<T>(*value);
        return RTNORM;
      }
      refuse(refusal);
      continue;
    }
    if (takeKeyword(init, answer)) return RTKWORD;
    refuse(notNumber);
  }
}

}  // namespace

bool detail::takeKeyword(const InitGet& init, const std::wstring& answer) {
  std::optional<std::wstring> keyword = matchKeyword(init.keywords, answer);
  if (keyword) input().lastKeyword = *keyword;
  return keyword.has_value();
}

std::optional<AcGePoint3d> detail::parsePoint(const std::wstring& text) {
  double xyz[3] = {0, 0, 0};
  size_t count = 0, start = 0;
  for (;;) {
    const size_t comma = text.find(L',', start);
    const std::wstring part = trimmed(text.substr(start, comma == std::wstring::npos ? comma : comma - start));
    const std::optional<double> value = part.empty() ? std::nullopt : parseReal(part);
    if (!value || count == 3) return std::nullopt;
    xyz[count++] = *value;
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  if (count < 2) return std::nullopt;
  return AcGePoint3d(xyz[0], xyz[1], xyz[2]);
}

void setInputSource(InputSource* source) { input().source = source; }

InputSource* detail::swapInputSource(InputSource* source) {
  InputSource* previous = input().source;
  input().source = source;
  return previous;
}

std::optional<std::wstring> askLine(const std::wstring& prompt) {
  takeInitGet();  // used up by this prompt, as by any other
  return ask(prompt.c_str());
}

void detail::resetInput() { input() = InputState(); }

}  // namespace sim::acad

using namespace sim::acad;
using namespace sim::acad::detail;

int acedInitGet(int flags, const ACHAR* keywords) {
  auto& s = input();
  s.flags = flags;
  s.keywords = keywords ? keywords : L"";
  return RTNORM;
}

int acedGetString(int allowSpaces, const ACHAR* prompt, ACHAR* result, size_t bufferLength) {
  const InitGet init = takeInitGet();
  for (;;) {
    const std::optional<std::wstring> line =
        ask(prompt, allowSpaces ? PromptKind::kText : PromptKind::kWord, init.keywords);
    if (!line) return RTCAN;
    std::wstring answer = *line;
    if (!allowSpaces) {
      // A space ends the answer, as Enter does.
      answer = trimmed(answer);
      answer = answer.substr(0, answer.find_first_of(L" \t"));
    }
    if (answer.empty() && (init.flags & RSG_NONULL)) continue;
    return answerOut(answer, result, bufferLength, answer.empty() ? RTNONE : RTNORM);
  }
}

int acedGetInt(const ACHAR* prompt, int* result) {
  return askNumber(prompt, result, L"Requires an integer value.", parseInteger, [](long long v) -> const wchar_t* {
    return v < -32768 || v > 32767 ? L"Requires an integer between -32768 and 32767." : nullptr;
  });
}

int acedGetReal(const ACHAR* prompt, ads_real* result) {
  return askNumber(prompt, result, L"Requires numeric value.", parseReal,
                   [](double) -> const wchar_t* { return nullptr; });
}

int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufferLength) {
  const InitGet init = takeInitGet();
  for (;;) {
    const std::optional<std::wstring> line = ask(prompt, PromptKind::kKeyword, init.keywords);
    if (!line) return RTCAN;
    const std::wstring answer = trimmed(*line);
    if (answer.empty()) {
      if (init.flags & RSG_NONULL) {
        refuse(L"Invalid option keyword.");
        continue;
      }
      return copyOut(L"", result, bufferLength, RTNONE);
    }
    std::optional<std::wstring> keyword = init.keywords.empty() ? answer : matchKeyword(init.keywords, answer);
    if (keyword) {
      input().lastKeyword = *keyword;
      return answerOut(*keyword, result, bufferLength, RTNORM);
    }
    if (answer == L"?") {
      // Help at a prompt whose options do not take "?" itself: the options, and the prompt again.
      std::wstring options;
      std::wistringstream words(init.keywords);
      for (std::wstring word; words >> word && word != L"_";) options += (options.empty() ? L"" : L", ") + word;
      commandLineWrite(L"\nOptions: " + options + L".");
      continue;
    }
    refuse(L"Invalid option keyword.");
  }
}

int acedGetInput(ACHAR* result, size_t bufferLength) {
  if (input().lastKeyword.empty()) return RTERROR;
  return copyOut(input().lastKeyword, result, bufferLength, RTNORM);
}
