/*
 * Carries the console's questions, answers and refusals, reads numbers and points from typed text,
 * and tells the line editor how to treat an answer while it is being typed. For the editor,
 * promptHelp hands out two functions: spaceEnds decides whether a space finishes the answer, and
 * complete lists what the current word could become. Both ask the host what kind of prompt is open
 * and rely on that where they can; otherwise they judge by the prompt's wording. There the order
 * of the tests matters, since one prompt can fit several of them.
 */
#include "prompts.h"

#include <sim/host.h>

#include <AcDbAssocNetwork.h>
#include <AcDbAssocVariable.h>
#include <arxHeaders.h>
#include <sim/win32.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <vector>

#include "help_command.h"
#include "paths.h"
#include "session.h"

namespace cadconsole {

void show(const std::wstring& text) { sim::acad::commandLineWrite(text); }

// Removes spaces and tabs at both ends; line breaks stay. Text of nothing but blanks gives an
// empty string, which the test on b catches before the subtraction.
std::wstring trim(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t"), e = s.find_last_not_of(L" \t");
  return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}

std::optional<std::wstring> ask(const std::wstring& prompt) { return sim::acad::askLine(prompt); }

// Goes through the session when there is one; without it the message is simply shown.
void refuse(const std::wstring& message) {
  if (Session* s = session())
    s->refuseAnswer(message);
  else
    show(message);
}

std::optional<double> numberIn(const std::wstring& text) {
  if (text.empty()) return std::nullopt;
  wchar_t* end = nullptr;
  double value = std::wcstod(text.c_str(), &end);
  // The whole text must be a number: "12mm" stops before the end and is refused, as is "12 " with
  // its trailing space. The finite test turns away "inf", "nan" and overflow such as "1e999".
  if (*end != 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Takes two or three numbers separated by commas, with blanks around each allowed: "1, 2" gives
// (1, 2, 0). An empty part, as in "1,,2" or "1,2,", is no number and refuses the whole text.
std::optional<AcGePoint3d> pointIn(const std::wstring& text) {
  std::vector<double> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(L',', start);
    auto value = numberIn(trim(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start)));
    if (!value) return std::nullopt;
    parts.push_back(*value);
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  return AcGePoint3d(parts[0], parts[1], parts.size() == 3 ? parts[2] : 0.0);
}

namespace {

std::wstring lowered(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s;
}

// An empty start fits any text, so an empty word leaves all candidates in.
bool startsWithNoCase(const std::wstring& text, const std::wstring& start) {
  return text.size() >= start.size() && lowered(text.substr(0, start.size())) == lowered(start);
}

bool isCommandPrompt(const std::wstring& prompt) { return trim(prompt) == L"Command:"; }

// The keywords a prompt offers, as the host writes them: "... [New/Edit/?] <?>: ".
std::vector<std::wstring> keywordsOf(const std::wstring& prompt) {
  // The last "[" counts, so brackets earlier in the prompt are not taken for the keyword list.
  // "[New/Edit/?] <?>: " gives New, Edit and ?.
  const size_t open = prompt.rfind(L'[');
  const size_t close = open == std::wstring::npos ? std::wstring::npos : prompt.find(L']', open);
  if (close == std::wstring::npos) return {};
  std::vector<std::wstring> words;
  const std::wstring inside = prompt.substr(open + 1, close - open - 1);
  size_t start = 0;
  for (;;) {
    const size_t slash = inside.find(L'/', start);
    std::wstring word = trim(inside.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
    if (!word.empty()) words.push_back(word);
    if (slash == std::wstring::npos) break;
    start = slash + 1;
  }
  return words;
}

// A message box's row of buttons, "[Yes] [No] [Cancel] ": their words. A
// dialog's prompt ("[Parameter Links Manager] ") and a file dialog's
// ("[Open] Enter file name:") are none.
std::vector<std::wstring> buttonsOf(const std::wstring& prompt) {
  std::vector<std::wstring> words;
  const std::wstring row = trim(prompt);
  size_t pos = 0;
  while (pos < row.size()) {
    if (row[pos] != L'[') return {};
    const size_t close = row.find(L']', pos);
    if (close == std::wstring::npos) return {};
    words.push_back(row.substr(pos + 1, close - pos - 1));
    pos = row.find_first_not_of(L' ', close + 1);
    if (pos == std::wstring::npos) break;
  }
  // A single bracketed word is a title, not a choice, so at least two are needed to count as
  // buttons.
  return words.size() > 1 ? words : std::vector<std::wstring>();
}

// The prompts of dialogs, message boxes and file dialogs start with their title in brackets.
bool isWindowPrompt(const std::wstring& prompt) { return !trim(prompt).empty() && trim(prompt)[0] == L'['; }

bool namesParameter(const std::wstring& prompt) {
  const std::wstring p = lowered(prompt);
  return p.find(L"parameter") != std::wstring::npos && p.find(L"name") != std::wstring::npos;
}

bool namesFile(const std::wstring& prompt) {
  const std::wstring p = lowered(prompt);
  return p.find(L"file name") != std::wstring::npos || p.find(L"name of drawing") != std::wstring::npos ||
         p.find(L"customization file") != std::wstring::npos || p.find(L"save drawing as") != std::wstring::npos;
}

// The constraint parameters of the current space, without making a network.
std::vector<std::wstring> parameterNames() {
  std::vector<std::wstring> names;
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return names;
  // The first flag is false so that pressing the completion key never adds a network to the
  // drawing.
  const AcDbObjectId networkId = AcDbAssocNetwork::getInstanceFromObject(db->currentSpaceId(), false, true, L"");
  if (networkId.isNull()) return names;
  std::vector<AcDbObjectId> ids;
  AcDbAssocNetwork* network = nullptr;
  if (acdbOpenObject(network, networkId, AcDb::kForRead) != Acad::eOk) return names;
  for (const AcDbObjectId& id : network->getActions())
    if (!id.isErased() && id.objectClass() == AcDbAssocVariable::desc()) ids.push_back(id);
  network->close();
  for (const AcDbObjectId& id : ids) {
    AcDbAssocVariable* var = nullptr;
    if (acdbOpenObject(var, id, AcDb::kForRead) != Acad::eOk) continue;
    names.push_back(var->name().str());
    var->close();
  }
  return names;
}

// The entries of the folder the typed word names, written as typed: "D:\li"
// gives "D:\lines.dxf", a folder its separator after it.
std::vector<std::wstring> fileNames(const std::wstring& typed) {
  std::vector<std::wstring> found;
  // Splits after the last separator: "D:\li" gives the folder "D:\" and the start "li". Without a
  // separator the current folder is searched. The folder part goes back in front of each result as
  // typed, because complete compares whole candidates with the typed word.
  const size_t cut = typed.find_last_of(L"\\/");
  const std::wstring folderTyped = cut == std::wstring::npos ? std::wstring() : typed.substr(0, cut + 1);
  const std::wstring start = cut == std::wstring::npos ? typed : typed.substr(cut + 1);
  std::string folder = currentDir();
  if (!folderTyped.empty()) {
    auto path = resolveUserPath(folderTyped);
    if (!path) return found;
    folder = path->host;
  }
  // A folder gets the kind of slash the user has been typing, and a backslash when none was typed.
  const wchar_t separator = folderTyped.find(L'/') != std::wstring::npos || typed.rfind(L'/', 0) == 0 ? L'/' : L'\\';
  std::error_code ec;
  // The error code keeps a missing or unreadable folder from throwing; it just gives no names.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::wstring name = sim::win32::fromUtf8(it->path().filename().string());
    // Names starting with a dot are left out until something of the name has been typed.
    if (!startsWithNoCase(name, start) || (start.empty() && name[0] == L'.')) continue;
    found.push_back(folderTyped + name + (it->is_directory(ec) ? std::wstring(1, separator) : std::wstring()));
  }
  return found;
}

std::vector<std::string> complete(const std::string& promptUtf8, const std::string& lineUtf8, const std::string& wordUtf8) {
  const std::wstring prompt = sim::win32::fromUtf8(promptUtf8);
  const std::wstring word = sim::win32::fromUtf8(wordUtf8);
  // Equal lengths mean that the word is all there is on the line, so it is the first one.
  const bool firstWord = trim(sim::win32::fromUtf8(lineUtf8)).size() == trim(word).size();
  std::vector<std::wstring> candidates;
  const sim::acad::PromptInfo asking = sim::acad::currentPrompt();
  if (asking.kind != sim::acad::PromptKind::kLine && !asking.keywords.empty()) {
    // The keywords acedInitGet gave, local names only (the globals follow "_").
    const std::wstring& all = asking.keywords;
    // Walks the space-separated list up to a lone "_": "New Edit _ New Edit" gives New and Edit
    // once. For the last word find returns npos, which min turns into the end of the list.
    for (size_t pos = 0; pos < all.size();) {
      const size_t start = all.find_first_not_of(L" ", pos);
      if (start == std::wstring::npos) break;
      const size_t end = std::min(all.find(L' ', start), all.size());
      const std::wstring keyword = all.substr(start, end - start);
      if (keyword == L"_") break;
      candidates.push_back(keyword);
      pos = end;
    }
  } else if (isCommandPrompt(prompt) || trim(prompt) == L"Enter a command name <list>:") {
    // Only the command name itself can be completed here, not what follows it.
    if (!firstWord) return {};
    // Leading "_" and "." marks are kept and put before each name, since otherwise nothing would
    // match the typed word: "_li" is compared with "_LINE". A word made up of marks alone is all
    // prefix.
    const size_t prefix = word.find_first_not_of(L"_.");
    const std::wstring marks = word.substr(0, prefix == std::wstring::npos ? word.size() : prefix);
    for (const std::wstring& name : commandNames()) candidates.push_back(marks + name);
  } else if (namesFile(prompt)) {
    // Tested before the window prompts, because a file dialog's prompt also starts with a
    // bracketed title and would give no buttons.
    candidates = fileNames(word);
  } else if (isWindowPrompt(prompt)) {
    candidates = buttonsOf(prompt);
  } else if (auto keywords = keywordsOf(prompt); !keywords.empty()) {
    candidates = keywords;
  } else if (namesParameter(prompt)) {
    candidates = parameterNames();
  }
  std::vector<std::string> matches;
  // Keeps what starts with the typed word, whatever its case, and drops duplicates. Sorting then
  // goes by UTF-8 bytes, so the order of the prompt's keywords is not kept.
  for (const std::wstring& c : candidates)
    if (startsWithNoCase(c, word) && std::find(matches.begin(), matches.end(), sim::win32::toUtf8(c)) == matches.end())
      matches.push_back(sim::win32::toUtf8(c));
  std::sort(matches.begin(), matches.end());
  return matches;
}

bool spaceEnds(const std::string& promptUtf8) {
  const std::wstring prompt = sim::win32::fromUtf8(promptUtf8);
  // The editor's prompts say what they take: only a text prompt keeps its spaces.
  const sim::acad::PromptKind kind = sim::acad::currentPrompt().kind;
  // For an editor prompt the kind settles the matter and its wording is not looked at.
  if (kind != sim::acad::PromptKind::kLine) return kind != sim::acad::PromptKind::kText;
  // The host's own commands ask whole lines; their prompts' form says.
  if (isCommandPrompt(prompt)) return true;
  if (startsWithNoCase(trim(prompt), L"Select objects")) return true;
  // A row such as "[Yes] [No]" takes one word, so a space ends it. Other window prompts may take a
  // file name with spaces in it, and must be settled here before the keyword test sees their
  // brackets.
  if (isWindowPrompt(prompt)) return !buttonsOf(prompt).empty();
  // A keyword prompt that takes nothing but its keywords; one that also takes
  // a name ("Drawing to make current or [?]") keeps its spaces.
  return !keywordsOf(prompt).empty() && lowered(prompt).find(L" or [") == std::wstring::npos;
}

}  // namespace

PromptHelp promptHelp() { return PromptHelp{spaceEnds, complete}; }

}  // namespace cadconsole
