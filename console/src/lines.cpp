/*
 * Supplies input lines from two kinds of source behind one interface: a C stream read byte by
 * byte, or the terminal through readline. Both count the lines they return, and both report the
 * end with nullopt, which an empty line does not.
 */
#include "lines.h"

#include <editline/readline.h>

#include <cstdlib>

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

class EditorReader : public LineReader {
 public:
  EditorReader() { mName = "<terminal>"; }
  std::optional<std::string> read(const std::string& prompt) override {
    char* raw = readline(prompt.c_str());
    if (!raw) return std::nullopt;
    std::string line(raw);
    // readline allocates the line with malloc, so it is copied and then released with free.
    std::free(raw);
    ++mLine;
    if (!line.empty()) add_history(line.c_str());
    return line;
  }
};

}  // namespace

std::unique_ptr<LineReader> streamReader(std::FILE* stream, std::string name, bool own) {
  return std::make_unique<StreamReader>(stream, std::move(name), own);
}

std::unique_ptr<LineReader> editorReader() { return std::make_unique<EditorReader>(); }

}  // namespace cadconsole
