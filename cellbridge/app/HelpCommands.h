#pragma once
#include "StdAfx.h"

// What the help, web site and support commands open, each with the shell.

// The folder of the module's own file, ending with a backslash.
CString ModuleFolder();
// The compiled help file beside the module.
CString HelpFilePath();
// The host's platform code and release, as "ACAD 25.0".
CString PlatformVersionText();
// The Windows the host runs on, as a support mail names it; empty when
// Windows does not tell its version.
CString OperatingSystemText();
// A mailto: link to the support mailbox whose body asks for the details
// support needs, the versions already filled in.
CString SupportMailLink();

// Each hands its target to the shell, as the user would open it.
void OpenHelpFile();
void OpenWebsite();
void OpenSupportMail();
