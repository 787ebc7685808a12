// The shell's open request (shellapi.h), for a wide (UNICODE) build.
#pragma once

#include <windows.h>

// What ShellExecute returns at or below 32: why nothing was opened. Above 32
// the request was taken.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// Opens file with the program the desktop has for it: a document in its
// viewer, a URL in the browser, a mailto: link in the mail program. Only the
// "open" verb (or NULL, its default) is offered: another verb gives
// SE_ERR_NOASSOC. A document given by a Windows path that does not exist gives
// SE_ERR_FNF; a path under no mapped drive SE_ERR_PNF. parameters and
// directory are kept with the request; showCommand is an SW_ value. Every
// request is recorded, taken or not (sim/win32.h); what happens to a taken one
// is the host's choice.
WINBASEAPI HINSTANCE WINAPI ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                          INT showCommand);
inline HINSTANCE ShellExecute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                              INT showCommand) {
  return ShellExecuteW(owner, verb, file, parameters, directory, showCommand);
}
