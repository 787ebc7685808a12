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

inline BOOL PathIsRelative(LPCWSTR path) { return PathIsRelativeW(path); }
inline BOOL PathCanonicalize(LPWSTR out, LPCWSTR path) { return PathCanonicalizeW(out, path); }
inline BOOL PathFileExists(LPCWSTR path) { return PathFileExistsW(path); }
inline BOOL PathRemoveFileSpec(LPWSTR path) { return PathRemoveFileSpecW(path); }
