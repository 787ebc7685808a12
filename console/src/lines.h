#pragma once
// Where typed lines come from: a script file, standard input, or the
// keyboard through the line editor.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cadconsole {

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line without its line break (UTF-8), or nullopt at the end.
  // The prompt is shown only by the line editor; scripts ignore it.
  // At the keyboard Esc and Ctrl-C give the line "^C", as a script writes Esc.
  virtual std::optional<std::string> read(const std::string& prompt) = 0;
  // After read gave nullopt: the input itself ended (false for Ctrl-D, which
  // a person presses and may press again).
  virtual bool ended() const { return true; }
  // The line number of the line read last (1-based), for messages.
  int lineNumber() const { return mLine; }
  const std::string& name() const { return mName; }

 protected:
  int mLine = 0;
  std::string mName;
};

// What the line editor asks of the command line about the prompt shown (the
// text after its last line break): whether Space ends the answer as Enter
// does, and the completions of the word being typed.
struct PromptHelp {
  std::function<bool(const std::string& prompt)> spaceEnds;
  std::function<std::vector<std::string>(const std::string& prompt, const std::string& line,
                                         const std::string& word)>
      complete;
};

// Takes ownership of the stream when own is set.
std::unique_ptr<LineReader> streamReader(std::FILE* stream, std::string name, bool own);
// historyFile: where the typed lines are kept between sessions ("" for none).
std::unique_ptr<LineReader> editorReader(PromptHelp help, std::string historyFile);

// $XDG_STATE_HOME/cadconsole/history, else ~/.local/state/cadconsole/history;
// "" without either.
std::string defaultHistoryPath();

}  // namespace cadconsole
