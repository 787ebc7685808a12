// The command line: acutPrintf text and prompts go to the output sink, typed
// answers to the echo sink; both are recorded in order.
#include <cstdarg>

#include "acutads.h"
#include "hoststate.h"
#include "sim/crtformat.h"
#include "sim/host.h"

namespace sim::acad {
namespace {
struct CommandLine {
  std::function<void(const std::wstring&)> sink, echo;
  std::wstring text;
};
CommandLine& commandLine() {
  static CommandLine* line = new CommandLine;  // lives through module unloads at exit
  return *line;
}
}  // namespace

void setCommandLineSink(std::function<void(const std::wstring&)> sink) { commandLine().sink = std::move(sink); }
void setEchoSink(std::function<void(const std::wstring&)> sink) { commandLine().echo = std::move(sink); }
const std::wstring& commandLineText() { return commandLine().text; }
void clearCommandLineText() { commandLine().text.clear(); }

void commandLineWrite(const std::wstring& text) {
  if (text.empty()) return;
  commandLine().text += text;
  if (commandLine().sink) commandLine().sink(text);
}

void commandLineEcho(const std::wstring& answer) {
  commandLine().text += answer;
  if (commandLine().echo) commandLine().echo(answer);
}

void detail::resetCommandLine() {
  CommandLine& line = commandLine();
  line.sink = nullptr;
  line.echo = nullptr;
  line.text.clear();
}

}  // namespace sim::acad

int acutPrintf(const ACHAR* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text;
  const bool ok = sim::win32::appendFormatWide(text, format, args);
  va_end(args);
  if (!ok) return RTERROR;
  sim::acad::commandLineWrite(text);
  return static_cast<int>(text.size());
}
