// Shell path functions (shlwapi). Paths are Windows paths; '/' is taken as a
// separator wherever '\' is, as everywhere in this stand-in.
#pragma once

#include <windows.h>

// FALSE for a rooted path: one that starts with a separator ("\x", "\\server")
// or names a drive ("C:\x", and "C:x" too, which Windows does not count as
// relative); TRUE for anything else, an empty path and NULL included.
LWSTDAPI_(BOOL) PathIsRelativeW(LPCWSTR path);

// Writes into out (MAX_PATH characters) the path with "." and ".." components
// resolved and separators written as '\'. A ".." never climbs above the root
// ("C:\", "\", "\\server\share\"); a relative path keeps its leading "..". An
// empty result is "\" and a bare "C:" becomes "C:\", as on Windows. FALSE for
// NULL arguments or a result that does not fit in MAX_PATH.
LWSTDAPI_(BOOL) PathCanonicalizeW(LPWSTR out, LPCWSTR path);

// Whether a file or folder exists at the path, found through the drive
// mapping. Relative, drive-relative and UNC paths have nothing to map to and
// are not found.
LWSTDAPI_(BOOL) PathFileExistsW(LPCWSTR path);

// Removes the last component and the separator before it, keeping a root's
// own separator ("C:\x" -> "C:\", "\x" -> "\"). TRUE when something was removed.
LWSTDAPI_(BOOL) PathRemoveFileSpecW(LPWSTR path);

// Writes into out (MAX_PATH characters) the path that leads from `from` to
// `to`, as the shell forms it: each is a file unless its attributes hold
// FILE_ATTRIBUTE_DIRECTORY, and a file's own name never joins the common part.
// Components are compared without regard to case; the result climbs with ".."
// out of the rest of from's folder, or starts with "." when it need not climb
// (".\x.xlsx" for a file beside the from-file), then names the rest of `to`
// as written, separators as '\'. FALSE, and out empty, when the paths share no
// root (other drives, a drive and a UNC share, two relative paths without a
// common first folder), for NULL arguments, and for paths or a result that do
// not fit in MAX_PATH.
LWSTDAPI_(BOOL) PathRelativePathToW(LPWSTR out, LPCWSTR from, DWORD fromAttributes, LPCWSTR to,
                                    DWORD toAttributes);

inline BOOL PathIsRelative(LPCWSTR path) { return PathIsRelativeW(path); }
inline BOOL PathCanonicalize(LPWSTR out, LPCWSTR path) { return PathCanonicalizeW(out, path); }
inline BOOL PathFileExists(LPCWSTR path) { return PathFileExistsW(path); }
inline BOOL PathRemoveFileSpec(LPWSTR path) { return PathRemoveFileSpecW(path); }
inline BOOL PathRelativePathTo(LPWSTR out, LPCWSTR from, DWORD fromAttributes, LPCWSTR to, DWORD toAttributes) {
  return PathRelativePathToW(out, from, fromAttributes, to, toAttributes);
}
