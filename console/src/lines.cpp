#include "lines.h"

#include <editline/readline.h>
#include <poll.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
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
    // Tells an empty line from the end of the stream: "a\n\nb" gives "a", "", "b" and then
    // nullopt, the last line needing no line break.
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
// Ctrl-C's handler writes a byte here, so that a wait for a key that had not
// begun when the signal came still ends.
int gWake[2] = {-1, -1};

void onInterrupt(int) {
  gInterrupted = 1;
  if (gWake[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(gWake[1], &byte, 1);
  }
}

void drainWake() {
  char bytes[64];
  if (gWake[0] >= 0)
    while (::read(gWake[0], bytes, sizeof bytes) > 0) {
    }
}

bool readByte(unsigned char& c) {
  for (;;) {
    if (gInterrupted) {
      gStop = Stop::kCancel;
      return false;
    }
    pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {gWake[0], POLLIN, 0}};
    if (::poll(ready, gWake[0] >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      gStop = Stop::kEnded;
      return false;
    }
    if (!(ready[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;  // woken: the flag is set
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) return true;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    gStop = Stop::kEnded;
    return false;
  }
}

// The editor writes its prompt before it puts the terminal into its own mode,
// and a key typed in between is taken by the terminal's line discipline:
// Ctrl-D there is an end of file that reaches the editor as nothing. Keys
// come through unchanged from before the prompt; the editor sets the terminal
// back when the line is read, as always.
void keysFromBeforeThePrompt() {
  termios mode;
  if (::tcgetattr(STDIN_FILENO, &mode) != 0 || !(mode.c_lflag & ICANON)) return;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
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
    if (gWake[0] < 0 && ::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) gWake[0] = gWake[1] = -1;
    sigaction(SIGINT, &action, &mOldInterrupt);
    stifle_history(kHistoryLines);
    if (!mHistory.empty()) read_history(mHistory.c_str());
  }
  ~EditorReader() override {
    sigaction(SIGINT, &mOldInterrupt, nullptr);
    for (int& end : gWake) {
      if (end >= 0) ::close(end);
      end = -1;
    }
    gHelp = nullptr;
  }

  std::optional<std::string> read(const std::string& prompt) override {
    gInterrupted = 0;
    drainWake();
    gStop = Stop::kNone;
    gPrompt = prompt;
    gSpaceEnds = mHelp.spaceEnds && mHelp.spaceEnds(prompt);
    keysFromBeforeThePrompt();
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
