// cadconsole: a headless CAD host. It loads application modules, opens and
// saves drawings, and runs a script's lines or the keyboard's as typed input.
#include <CLI/CLI.hpp>
#include <afxwin.h>
#include <arxHeaders.h>
#include <dxf/drawing.h>
#include <sim/dbimpl.h>
#include <sim/host.h>
#include <sim/mfc.h>
#include <sim/registry.h>
#include <sim/ui.h>
#include <sim/win32.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "batch.h"
#include "file_kind.h"
#include "help_command.h"
#include "host_commands.h"
#include "lines.h"
#include "output.h"
#include "paths.h"
#include "prompts.h"
#include "session.h"
#include "settings.h"
#include "shell_open.h"
#include "ui_driver.h"

namespace fs = std::filesystem;
using namespace cadconsole;

namespace {

// The exit status for a wrong command line or a start that failed, kept apart from the 1 of a
// failed script line or save.
constexpr int kBadUsage = 2;

// Standard output is flushed first, so that when both streams go to the same place the message
// follows the text written before it.
void complain(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "cadconsole: %s\n", message.c_str());
}

std::string utf8(const std::wstring& s) { return sim::win32::toUtf8(s); }

// What the host program sets up around a run and takes down on every way out:
// the command line, the UI driver, the main window, the host's commands, and
// at the end the modules and the drawings.
class Host {
 public:
  Host(bool interactive, bool openWithDesktop) : output(interactive) {
    // The sinks come first, so that whatever the later steps write already has somewhere to go.
    // They hold this object's address, and the destructor must clear them.
    sim::acad::setCommandLineSink([this](const std::wstring& text) { output.write(text); });
    // The terminal shows what is typed; a transcript needs the answers written out.
    if (!interactive) sim::acad::setEchoSink([this](const std::wstring& text) { output.write(text); });
    sim::ui::setDriver(&driver);
    // The frame gets its window before it is made known as the main window, so nobody is handed a
    // frame without one.
    frame.Attach(sim::win32::createWindow());
    sim::mfc::setMainWindow(&frame);
    sim::acad::setAcadFrame(&frame);
    registerHostCommands();
    acedRegCmds->addCommand(L"ACAD", L"HELP", L"HELP", ACRX_CMD_MODAL, cmdHelp);
    installShellOpener(openWithDesktop);
  }
  ~Host() {
    // Modules go first, while the drawings, the host's commands, the frame and the UI driver are
    // all still there for their unload code. The sinks are cleared last, after the output is
    // finished, so text written while closing down still gets through.
    sim::acad::unloadAllModules();
    sim::acad::closeAllDocumentsAtExit();
    removeHostCommands();
    removeShellOpener();
    sim::acad::setAcadFrame(nullptr);
    sim::mfc::setMainWindow(nullptr);
    sim::ui::setDriver(nullptr);
    output.finish();
    sim::acad::setEchoSink(nullptr);
    sim::acad::setCommandLineSink(nullptr);
  }
  // The sinks capture this, and the simulator holds pointers to the driver and the frame, so a
  // copy would leave them pointing at the wrong object.
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Public because the session writes to it as well. It is declared before the driver and the
  // frame, and so outlives them both.
  CommandLineOutput output;

 private:
  ConsoleUiDriver driver;
  CMDIFrameWnd frame;
};

// Linux keeps a link to the running executable under /proc/self/exe; when it cannot be read, the
// current folder stands in.
std::string programDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? currentDir() : exe.parent_path().string();
}

// Checks and maps one drive at a time and stops at the first bad one; those before it stay mapped,
// which does no harm as the program then exits.
bool mapDrives(const std::vector<std::string>& drives) {
  for (const auto& d : drives) {
    size_t eq = d.find('=');
    bool letter = eq == 1 && std::isalpha(static_cast<unsigned char>(d[0]));
    std::error_code ec;
    // The equals sign must be the second character and something must follow it: "X=/data" maps X
    // to "/data", while "X=", "XY=/data" and "1=/data" are refused.
    if (!letter || eq + 1 >= d.size()) {
      complain("--drive " + d + ": expected X=DIR");
      return false;
    }
    if (!fs::is_directory(d.substr(eq + 1), ec)) {
      complain("--drive " + d + ": no such folder");
      return false;
    }
    sim::win32::mapDrive(static_cast<wchar_t>(d[0]), d.substr(eq + 1));
  }
  return true;
}

// The start drawing: the one named on the command line, or a new one. Null when it cannot be opened.
AcApDocument* openStartDrawing(const std::string& drawing) {
  // A new drawing starts out unmodified, as does one just read below; without clearing the flag,
  // the setup itself would count as a change to save.
  if (drawing.empty()) {
    auto db = std::make_unique<AcDbDatabase>(true);
    AcDbSystemInternals::impl(*db).modifiedSinceSave = false;
    return sim::acad::createDocument(std::move(db), sim::acad::nextDrawingName());
  }
  auto path = resolveUserPath(sim::win32::fromUtf8(drawing));
  if (!path || !fileExists(path->host)) {
    complain(drawing + ": no such drawing file");
    return nullptr;
  }
  // Asked before the reader runs, so that a file of another kind is refused with its own reason
  // instead of a parse error.
  if (auto notDxf = notDxfReason(path->host)) {
    complain(drawing + ": " + utf8(*notDxf));
    return nullptr;
  }
  dxf::ReadResult read = dxf::readDrawing(path->host);
  if (!read.database) {
    complain(drawing + ": " + utf8(read.error));
    return nullptr;
  }
  AcDbDatabaseImpl& d = AcDbSystemInternals::impl(*read.database);
  // A file name the reader has already set is kept; otherwise the drawing goes by its Windows
  // path.
  if (d.fileName.empty()) d.fileName = path->windows;
  d.modifiedSinceSave = false;
  // Copied out before the call, because d refers into the database whose ownership the call takes
  // over.
  std::wstring name = d.fileName;
  return sim::acad::createDocument(std::move(read.database), name);
}

// Compares addresses and never looks inside doc, so it may be called with a pointer whose document
// has since been closed. The iterator is the caller's to delete.
bool stillOpen(AcApDocument* doc) {
  bool open = false;
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; it && !it->done(); it->step()) open = open || it->document() == doc;
  delete it;
  return open;
}

// After the script, the drawing named on the command line is saved in place
// or under its name in the output folder. False, saying why, when it could not be.
bool saveAtEnd(AcApDocument* doc, const std::string& drawing, const std::string& outputDir) {
  // This must come before any use of doc: the script may have closed the drawing, and the pointer
  // would then lead nowhere.
  if (!stillOpen(doc)) {
    complain(drawing + ": not saved: the script closed it");
    return false;
  }
  // Where it was read from, whatever the script saved it as since.
  auto path = resolveUserPath(sim::win32::fromUtf8(drawing));
  if (!path) {
    complain(drawing + ": not saved: no such drive");
    return false;
  }
  std::wstring name = path->windows;
  // Only the file's own name is carried over: "plans/a.dxf" with the output folder "/out" becomes
  // "/out/a.dxf", which is then turned into a Windows path because saveDrawing takes one.
  if (!outputDir.empty()) {
    std::string file = fs::path(path->host).filename().string();
    name = sim::win32::toWindowsPath((fs::absolute(outputDir) / file).lexically_normal().string());
  }
  if (auto error = saveDrawing(doc, name)) {
    std::wstring message = *error;
    // Command-line messages open with a line break, which would split the text after the
    // "cadconsole:" prefix; a message of nothing but line breaks becomes empty.
    message.erase(0, message.find_first_not_of(L'\n'));
    complain(utf8(message));
    return false;
  }
  return true;
}

// The registry file named on the command line must be a file in a folder that
// exists; the default location has its folders made at the first write.
bool useRegistry(const std::string& registry, bool given) {
  std::error_code ec;
  // Made absolute here, so that a later change of the current folder does not move the registry.
  // The checks below apply only to a path the user gave.
  const fs::path path = fs::absolute(registry, ec);
  if (given && fs::is_directory(path, ec)) {
    complain("--registry " + registry + ": a folder, not a file");
    return false;
  }
  if (given && !fs::is_directory(path.parent_path(), ec)) {
    complain("--registry " + registry + ": no such folder");
    return false;
  }
  settings().registryPath = path.string();
  sim::registry::setFile(path.string(), !given);
  return true;
}

// Sets the variables in the order given and stops at the first that fails. The split is at the
// first equals sign, so a value may hold more of them, and "NAME=" passes an empty value on, while
// "=0" is refused.
bool setVariables(const std::vector<std::string>& sets) {
  for (const auto& s : sets) {
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) {
      complain("--set " + s + ": expected NAME=VALUE");
      return false;
    }
    auto error = sim::acad::setSysVarFromText(sim::win32::fromUtf8(s.substr(0, eq)), sim::win32::fromUtf8(s.substr(eq + 1)));
    if (error) {
      std::wstring message = *error;
      message.erase(0, message.find_first_not_of(L'\n'));
      complain("--set " + s + ": " + utf8(message));
      return false;
    }
  }
  return true;
}

}  // namespace

// Options are checked before anything is set up. Several drawings are then handed to a batch of
// processes; otherwise this process builds the host, opens one drawing, sets variables, loads
// modules, runs the session and saves.
int main(int argc, char** argv) {
  CLI::App app{
      "A headless CAD host: loads application modules, opens and saves drawings (DXF), and runs a script's "
      "lines, or the keyboard's, as typed input.",
      "cadconsole"};
  std::string script, outputDir;
  std::vector<std::string> drawings;
  bool keepGoing = false, saveInPlace = false;
  int jobs = 1;
  // The default is filled in before parsing, so the text alone does not show whether the user gave
  // a path; the option's count does.
  std::string registry = defaultRegistryPath();
  std::vector<std::string> modules, drives, sets;
  app.add_option("-s,--script", script, "run FILE's lines as typed input, then exit")->type_name("FILE");
  // Without allow_extra_args(false) a list option would go on taking values, and in "--load a.arx
  // plan.dxf" the drawing would be taken for a second module.
  app.add_option("-l,--load", modules, "load an application module at start (as ARXLOAD); repeatable")
      ->type_name("MODULE")
      ->allow_extra_args(false);
  app.add_option("--drive", drives, "map drive X: to DIR")->type_name("X=DIR")->allow_extra_args(false);
  auto* registryOption =
      app.add_option("--registry", registry,
                     "the per-user registry file (default $XDG_CONFIG_HOME/cadconsole/registry, else "
                     "~/.config/cadconsole/registry)")
          ->type_name("FILE");
  app.add_option("--set", sets, "set a system variable at start (FILEDIA=0, ...)")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  bool openWithDesktop = false;
  app.add_flag("--open-with-desktop", openWithDesktop,
               "hand what modules open with the shell (help, web pages, mail) to xdg-open, as an "
               "interactive run on a desktop does; otherwise it is only shown");
  app.add_flag("--keep-going", keepGoing,
               "a failing script line is reported and the script goes on; the exit status is still 1");
  app.add_flag("--save", saveInPlace, "after the script, save each drawing named on the command line in place");
  auto* outputOption = app.add_option("--output", outputDir, "after the script, save each drawing in DIR instead")
                           ->type_name("DIR");
  app.add_option("-j,--jobs", jobs, "run a batch's drawings in N processes at a time (default 1)")->type_name("N");
  app.add_option("DRAWING.dxf", drawings,
                 "a drawing opened at start; with several, the script runs on each in turn (a batch)")
      ->type_name("");
  app.set_version_flag("--version", "cadconsole " CB_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // The parser reports --help and --version as exceptions too, with exit code 0; app.exit prints
    // their text. For real errors its own codes are replaced by kBadUsage.
    if (e.get_exit_code() == 0) return app.exit(e);
    complain(e.what());
    std::fprintf(stderr, "Run cadconsole --help for the options.\n");
    return kBadUsage;
  }

  // Goes by the option's count and not by the folder's text, so that an empty --output is still
  // seen and then refused as no folder.
  const bool saving = saveInPlace || outputOption->count() > 0;
  if (saveInPlace && outputOption->count()) {
    complain("--save and --output: one or the other");
    return kBadUsage;
  }
  if ((drawings.size() > 1 || saving) && script.empty()) {
    complain(drawings.size() > 1 ? "several drawings need a script (-s) to run on each"
                                 : "--save and --output need a script (-s) to run first");
    return kBadUsage;
  }
  if (jobs < 1) {
    complain("--jobs " + std::to_string(jobs) + ": expected a number of processes, 1 or more");
    return kBadUsage;
  }
  if (saving && drawings.empty()) {
    complain("--save and --output need the drawings to save on the command line");
    return kBadUsage;
  }
  std::error_code dirError;
  if (outputOption->count() && !fs::is_directory(outputDir, dirError)) {
    complain("--output " + outputDir + ": no such folder");
    return kBadUsage;
  }
  if (drawings.size() > 1) {
    // Each drawing runs in a process of its own, given the same options.
    BatchRun batch;
    batch.drawings = drawings;
    batch.jobs = jobs;
    // The job count is left out, since it concerns only this process. The registry is passed on
    // only when it was given, because giving it turns on the stricter checks of useRegistry.
    auto& a = batch.childArgs;
    for (const auto& d : drives) a.insert(a.end(), {"--drive", d});
    if (registryOption->count()) a.insert(a.end(), {"--registry", fs::absolute(registry).string()});
    for (const auto& v : sets) a.insert(a.end(), {"--set", v});
    for (const auto& m : modules) a.insert(a.end(), {"--load", m});
    a.insert(a.end(), {"--script", script});
    if (keepGoing) a.push_back("--keep-going");
    if (openWithDesktop) a.push_back("--open-with-desktop");
    if (saveInPlace) a.push_back("--save");
    if (outputOption->count()) a.insert(a.end(), {"--output", fs::absolute(outputDir).string()});
    return runBatch(batch);
  }
  const std::string drawing = drawings.empty() ? std::string() : drawings.front();

  Settings& config = settings();
  if (!useRegistry(registry, registryOption->count() > 0)) return kBadUsage;
  config.programDir = programDir();
  // Piped or redirected input without a script is read as a plain stream, without the line editor.
  config.interactive = script.empty() && isatty(STDIN_FILENO);

  std::unique_ptr<LineReader> reader;
  if (!script.empty()) {
    std::FILE* file = std::fopen(script.c_str(), "rb");
    // On Linux fopen can open a folder for reading and only the reads fail, so folders are caught
    // here.
    if (!file || fs::is_directory(script)) {
      complain("cannot read the script " + script + ": " + (file ? "a folder" : std::strerror(errno)));
      if (file) std::fclose(file);
      return kBadUsage;
    }
    // The reader owns this file and closes it; standard input below is not its to close.
    reader = streamReader(file, fs::path(script).filename().string(), true);
  } else if (config.interactive) {
    reader = editorReader(promptHelp(), defaultHistoryPath());
  } else {
    reader = streamReader(stdin, "<stdin>", false);
  }

  // Drives must be mapped before any path is translated, which happens for the executable's path
  // next and then for the start drawing.
  if (!mapDrives(drives)) return kBadUsage;
  // Modules ask for their host's executable: present the console as acad.exe in its own folder.
  sim::win32::setHostExecutablePath(sim::win32::toWindowsPath(config.programDir + "/acad.exe"));

  // From here on every return runs the host's destructor. The session is declared later and so is
  // destroyed first, while the output it refers to still exists.
  Host host(config.interactive, openWithDesktop || onDesktop(config.interactive));
  AcApDocument* startDoc = openStartDrawing(drawing);
  // Variables are set only once a drawing is open, and before the modules load, so that modules
  // find them in place.
  if (!startDoc || !setVariables(sets)) return kBadUsage;
  Session session(std::move(reader), !config.interactive, host.output);
  session.setKeepGoing(keepGoing);
  for (const auto& m : modules) {
    if (!loadModule(sim::win32::fromUtf8(m))) {
      complain("cannot load the module " + m);
      return kBadUsage;
    }
  }
  // A status other than 0 skips the save, also when --keep-going let the script run to its end; a
  // failed save turns 0 into 1.
  int status = session.run();
  // A drawing whose script failed is left as it was.
  if (status == 0 && saving && !saveAtEnd(startDoc, drawing, outputDir)) status = 1;
  return status;
}
