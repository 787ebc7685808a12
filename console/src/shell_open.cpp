/*
 * Answers modules' requests to open something through the shell: each is written to the command
 * line, then handed to the desktop when the opener was installed for one.
 */
#include "shell_open.h"

#include <sim/host.h>
#include <sim/win32.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cadconsole {

void installShellOpener(bool withDesktop) {
  sim::win32::setShellOpener([withDesktop](const sim::win32::ShellRequest& request, const std::string& target) {
    // The target as the module named it: a transcript shows Windows paths.
    sim::acad::commandLineWrite(L"\n[shell] open " + request.file);
    // Returning true without opening anything tells the caller that the request was taken.
    if (!withDesktop) return true;
    if (sim::win32::openWithDesktop(target)) return true;
    // Flushing stdout first keeps the transcript ahead of the error when both streams share a
    // terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "cadconsole: xdg-open could not be started to open %s\n", target.c_str());
    return false;
  });
}

void removeShellOpener() { sim::win32::setShellOpener(nullptr); }

bool onDesktop(bool interactive) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  return interactive && ((x11 && *x11) || (wayland && *wayland));
}

}  // namespace cadconsole
