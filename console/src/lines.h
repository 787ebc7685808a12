#pragma once
// Where typed lines come from: a script file, standard input, or the
// keyboard through the line editor.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace cadconsole {

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line without its line break (UTF-8), or nullopt at the end.
  // The prompt is shown only by the line editor; scripts ignore it.
  virtual std::optional<std::string> read(const std::string& prompt) = 0;
  // The line number of the line read last (1-based), for messages.
  int lineNumber() const { return mLine; }
  const std::string& name() const { return mName; }

 protected:
  int mLine = 0;
  std::string mName;
};

// Takes ownership of the stream when own is set.
std::unique_ptr<LineReader> streamReader(std::FILE* stream, std::string name, bool own);
std::unique_ptr<LineReader> editorReader();

}  // namespace cadconsole
