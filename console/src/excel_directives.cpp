#include "excel_directives.h"

#include <sim/excel.h>
#include <sim/host.h>

#include <cwctype>
#include <string>
#include <vector>

#include "paths.h"
#include "prompts.h"

namespace cadconsole {

namespace {

const std::wstring kPrefix = L"@excel";

// Why a directive cannot be done, as the command line shows it.
struct Refusal {
  std::wstring message;
};

std::wstring lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// A directive line cut into blank-separated words, each remembering where it
// ends so that the rest of the line (a value, a format code, a path) can be
// taken with its own blanks.
class Words {
 public:
  explicit Words(const std::wstring& line) : mLine(line) {
    size_t i = 0;
    for (;;) {
      while (i < line.size() && std::iswspace(line[i])) ++i;
      if (i >= line.size()) break;
      size_t start = i;
      bool quoted = false;
      // Blanks inside a quoted sheet name ('My sheet'!A1) belong to the word;
      // a doubled quote inside it toggles twice and changes nothing.
      while (i < line.size() && (quoted || !std::iswspace(line[i]))) {
        if (line[i] == L'\'') quoted = !quoted;
        ++i;
      }
      mWords.push_back({line.substr(start, i - start), i});
    }
  }

  size_t size() const { return mWords.size(); }
  const std::wstring& operator[](size_t i) const { return mWords[i].text; }
  // The line after word i, without surrounding blanks.
  std::wstring after(size_t i) const { return trim(mLine.substr(mWords[i].end)); }

 private:
  struct Word {
    std::wstring text;
    size_t end;
  };
  std::wstring mLine;
  std::vector<Word> mWords;
};

// The arguments of a directive: the words after its name.
class Args {
 public:
  explicit Args(const Words& words) : mWords(words) {}
  size_t count() const { return mWords.size() - 2; }
  const std::wstring& operator[](size_t i) const { return mWords[i + 2]; }
  // Argument i and everything after it, as typed.
  std::wstring from(size_t i) const { return mWords.after(i + 1); }

 private:
  const Words& mWords;
};

sim::excel::Instance runningProgram() {
  sim::excel::Instance program = sim::excel::running();
  if (!program) throw Refusal{L"The spreadsheet program is not running (@excel start starts it)."};
  return program;
}

std::string hostPath(const std::wstring& typed) {
  auto path = resolveUserPath(typed);
  if (!path) throw Refusal{typed + L" is not a valid path: no such drive."};
  return path->host;
}

void doStart(const Args& args) {
  if (args.count() == 1 && lower(args[0]) != L"hidden")
    throw Refusal{L"@excel start takes nothing or \"hidden\", not \"" + args[0] + L"\"."};
  sim::excel::start(args.count() == 1);
}

void doOpen(const Args& args) { runningProgram().open(hostPath(args.from(0))); }
void doNew(const Args&) { runningProgram().newWorkbook(); }
void doSheet(const Args& args) { runningProgram().sheet(args.from(0)); }
void doSelect(const Args& args) { runningProgram().select(args[0]); }
void doSet(const Args& args) { runningProgram().set(args[0], args.count() > 1 ? args.from(1) : std::wstring()); }
void doFormat(const Args& args) { runningProgram().format(args[0], args.from(1)); }
void doName(const Args& args) { runningProgram().name(args[0], args[1]); }

void doWidth(const Args& args) {
  auto characters = numberIn(args[1]);
  if (!characters) throw Refusal{L"Not a column width: " + args[1] + L"."};
  runningProgram().width(args[0], *characters);
}

void doProtect(const Args&) { runningProgram().protect(); }

void doSave(const Args& args) {
  if (args.count() == 0)
    runningProgram().save();
  else
    runningProgram().save(hostPath(args.from(0)));
}

void doShow(const Args& args) {
  for (const auto& row : runningProgram().show(args[0])) {
    std::wstring line = L"\n";
    for (size_t i = 0; i < row.size(); ++i) line += (i ? L"\t" : L"") + row[i];
    show(line);
  }
}

void doClose(const Args&) { runningProgram().close(); }
void doQuit(const Args&) { runningProgram().quit(); }

// Arguments up to maxArgs words; kRest lets the last one run to the end of the line.
constexpr size_t kRest = static_cast<size_t>(-1);

struct Directive {
  const wchar_t* name;
  const wchar_t* arguments;  // what it takes, for the refusal of a wrong count
  size_t minArgs;
  size_t maxArgs;
  void (*run)(const Args&);
};

const Directive kDirectives[] = {
    {L"start", L"[hidden]", 0, 1, doStart},
    {L"open", L"PATH", 1, kRest, doOpen},
    {L"new", L"", 0, 0, doNew},
    {L"sheet", L"NAME", 1, kRest, doSheet},
    {L"select", L"RANGE|chart", 1, 1, doSelect},
    {L"set", L"CELL VALUE", 1, kRest, doSet},
    {L"format", L"CELL FORMAT", 2, kRest, doFormat},
    {L"name", L"NAME RANGE", 2, 2, doName},
    {L"width", L"COLUMN CHARS", 2, 2, doWidth},
    {L"protect", L"", 0, 0, doProtect},
    {L"save", L"[PATH]", 0, kRest, doSave},
    {L"show", L"RANGE", 1, 1, doShow},
    {L"close", L"", 0, 0, doClose},
    {L"quit", L"", 0, 0, doQuit},
};

std::wstring directiveNames() {
  std::wstring names;
  for (const auto& d : kDirectives) names += (names.empty() ? L"" : L", ") + std::wstring(d.name);
  return names;
}

void run(const std::wstring& line) {
  Words words(line);
  if (words.size() < 2) throw Refusal{L"@excel needs a directive: " + directiveNames() + L"."};
  const std::wstring verb = lower(words[1]);
  for (const auto& d : kDirectives) {
    if (verb != d.name) continue;
    Args args(words);
    if (args.count() < d.minArgs || args.count() > d.maxArgs) {
      std::wstring arguments = d.arguments;
      throw Refusal{L"@excel " + std::wstring(d.name) + L" takes " +
                    (arguments.empty() ? L"no arguments" : arguments) + L"."};
    }
    d.run(args);
    return;
  }
  throw Refusal{L"Unknown @excel directive \"" + words[1] + L"\"; the directives are " + directiveNames() + L"."};
}

}  // namespace

bool isExcelDirective(const std::wstring& line) {
  if (line.size() < kPrefix.size() || lower(line.substr(0, kPrefix.size())) != kPrefix) return false;
  return line.size() == kPrefix.size() || std::iswspace(line[kPrefix.size()]);
}

std::optional<std::wstring> runExcelDirective(const std::wstring& line) {
  std::wstring message;
  try {
    run(line);
    return std::nullopt;
  } catch (const Refusal& refusal) {
    message = refusal.message;
  } catch (const sim::excel::Error& error) {
    // The program's words, then what its reader found, so that a damaged
    // file can be told from one of another kind.
    message = error.message();
    if (!error.detail().empty()) message += L"\n" + error.detail();
  }
  show(L"\n" + message);
  return message;
}

}  // namespace cadconsole
