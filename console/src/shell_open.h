#pragma once
// What the console does with a module's shell open requests (ShellExecute).

namespace cadconsole {

// Every request the shell takes is shown on the command line as
// "[shell] open TARGET". It is handed to the desktop (xdg-open) when
// withDesktop is set; otherwise nothing is opened.
void installShellOpener(bool withDesktop);
void removeShellOpener();

// Whether the console runs on a desktop it may open things on: interactive,
// with DISPLAY or WAYLAND_DISPLAY set.
bool onDesktop(bool interactive);

}  // namespace cadconsole
