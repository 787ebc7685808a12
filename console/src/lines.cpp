#include "lines.h"

#include <editline/readline.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace cadconsole {

namespace {

class StreamReader : public LineReader {
 public:
  StreamReader(std::FILE* stream, std::string name, bool own) : mStream(stream), mOwn(own) {
    mName = std::move(name);
  }
  ~StreamReader() override {
    if (mOwn) std::fclose(mStream);
  }
  std::optional<std::string> read(const std::string&) override {
    std::string line;
    int c;
    bool any = false;
    while ((c = std::fgetc(mStream)) != EOF) {
      any = true;
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
    if (!any) return std::nullopt;
    ++mLine;
    // Scripts written on Windows end their lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

 private:
  std::FILE* mStream;
  bool mOwn;
};

// The keys the editor reads. Esc alone and Ctrl-C end the line as "^C"; a lone
// Esc is told from the start of an escape sequence (an arrow key) by the
// sequence's next byte arriving within a short time.
constexpr int kEscapeTimeoutMs = 60;
constexpr int kHistoryLines = 1000;

enum class Stop { kNone, kCancel, kEnded };
volatile sig_atomic_t gInterrupted = 0;
Stop gStop = Stop::kNone;
bool gSpaceEnds = false;
PromptHelp* gHelp = nullptr;
std::string gPrompt;
std::vector<std::string> gMatches;

void onInterrupt(int) { gInterrupted = 1; }

bool readByte(unsigned char& c) {
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) {
      if (gInterrupted) {
        gStop = Stop::kCancel;
        return false;
      }
      continue;
    }
    gStop = Stop::kEnded;
    return false;
  }
}

// One character for the editor: a code point (the editor takes typed text as
// wide characters), or -1 to end the line.
int readKey(FILE*) {
  unsigned char c;
  if (!readByte(c)) return -1;
  if (c == 27) {
    pollfd next{STDIN_FILENO, POLLIN, 0};
    if (::poll(&next, 1, kEscapeTimeoutMs) <= 0) {
      gStop = Stop::kCancel;
      return -1;
    }
    return c;
  }
  if (c == ' ' && gSpaceEnds) return '\n';
  if (c < 0xC0) return c;
  const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  int code = c & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    unsigned char b;
    if (!readByte(b)) return -1;
    code = (code << 6) | (b & 0x3F);
  }
  return code;
}

char* nextMatch(const char*, int state) {
  static size_t index = 0;
  if (state == 0) index = 0;
  if (index >= gMatches.size()) return nullptr;
  return strdup(gMatches[index++].c_str());
}

char** completeWord(const char* text, int, int) {
  rl_attempted_completion_over = 1;  // never the editor's own file names
  gMatches.clear();
  if (gHelp && gHelp->complete) gMatches = gHelp->complete(gPrompt, std::string(rl_line_buffer, rl_point), text);
  if (gMatches.empty()) return nullptr;
  return rl_completion_matches(text, nextMatch);
}

class EditorReader : public LineReader {
 public:
  EditorReader(PromptHelp help, std::string historyFile) : mHelp(std::move(help)), mHistory(std::move(historyFile)) {
    mName = "<terminal>";
    gHelp = &mHelp;
    rl_catch_signals = 0;
    rl_getc_function = readKey;
    rl_attempted_completion_function = completeWord;
    rl_completion_append_character = '\0';
    static char breaks[] = " \t\n";
    rl_completer_word_break_characters = breaks;
    rl_basic_word_break_characters = breaks;
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: Ctrl-C must end the wait for a key
    sigaction(SIGINT, &action, &mOldInterrupt);
    stifle_history(kHistoryLines);
    if (!mHistory.empty()) read_history(mHistory.c_str());
  }
  ~EditorReader() override {
    sigaction(SIGINT, &mOldInterrupt, nullptr);
    gHelp = nullptr;
  }

  std::optional<std::string> read(const std::string& prompt) override {
    gInterrupted = 0;
    gStop = Stop::kNone;
    gPrompt = prompt;
    gSpaceEnds = mHelp.spaceEnds && mHelp.spaceEnds(prompt);
    char* raw = readline(prompt.c_str());
    if (gStop == Stop::kCancel) {
      std::free(raw);
      std::fputs("\n", stdout);
      std::fflush(stdout);
      ++mLine;
      return std::string("^C");
    }
    mEnded = gStop == Stop::kEnded;
    if (!raw) return std::nullopt;
    std::string line(raw);
    std::free(raw);
    ++mLine;
    if (!line.empty()) remember(line);
    return line;
  }
  bool ended() const override { return mEnded; }

 private:
  void remember(const std::string& line) {
    add_history(line.c_str());
    if (mHistory.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(mHistory).parent_path(), ec);
    write_history(mHistory.c_str());
  }

  PromptHelp mHelp;
  std::string mHistory;
  struct sigaction mOldInterrupt = {};
  bool mEnded = false;
};

}  // namespace

std::unique_ptr<LineReader> streamReader(std::FILE* stream, std::string name, bool own) {
  return std::make_unique<StreamReader>(stream, std::move(name), own);
}

std::unique_ptr<LineReader> editorReader(PromptHelp help, std::string historyFile) {
  return std::make_unique<EditorReader>(std::move(help), std::move(historyFile));
}

std::string defaultHistoryPath() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
    return std::string(state) + "/cadconsole/history";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/state/cadconsole/history";
  return std::string();
}

}  // namespace cadconsole
