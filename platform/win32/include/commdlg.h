// The common file dialogs (comdlg32). The dialog itself is the UI driver's:
// it is asked for one path (sim/ui.h); what Windows' dialog does with the
// name typed is done here. Hook procedures and templates are not called.
#pragma once

#include <windows.h>

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNW {
  DWORD lStructSize;  // sizeof(OPENFILENAMEW)
  HWND hwndOwner;     // owns the dialog and its message boxes
  HINSTANCE hInstance;
  // Pairs of description and pattern, each ending in NUL, the list in a
  // second NUL: L"CSV (*.csv)\0*.csv\0\0".
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  // In: the initial file name (may be empty); out: the chosen path.
  LPWSTR lpstrFile;
  DWORD nMaxFile;        // characters of lpstrFile, NUL included
  LPWSTR lpstrFileTitle;  // out, may be NULL: the chosen name without its folder
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;  // NULL: "Open" or "Save As"
  DWORD Flags;         // OFN_*
  WORD nFileOffset;     // out: where the name starts in lpstrFile
  WORD nFileExtension;  // out: where the extension starts (after its '.')
  // Appended, after a '.', to a name chosen without an extension. A leading
  // "." or "*." is skipped and a list ("*.xls;*.xlsx") gives its first.
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
} OPENFILENAMEW, *LPOPENFILENAMEW;
typedef OPENFILENAMEW OPENFILENAME;
typedef LPOPENFILENAMEW LPOPENFILENAME;

#define OFN_READONLY 0x00000001u
// Save: a chosen file that exists is replaced only when the user says Yes.
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
// The process's current directory is never changed here, set or not.
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_ENABLEHOOK 0x00000020u
// The chosen file's folder must exist.
#define OFN_PATHMUSTEXIST 0x00000800u
// Open: the chosen file must exist (its folder too).
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_EXPLORER 0x00080000u
#define OFN_ENABLESIZING 0x00800000u

// Why the last dialog of this thread returned FALSE; 0 when it was cancelled.
#define CDERR_STRUCTSIZE 0x0001u
#define FNERR_INVALIDFILENAME 0x3002u  // longer than MAX_PATH
#define FNERR_BUFFERTOOSMALL 0x3003u  // lpstrFile[0] holds the characters needed
WINCOMMDLGAPI DWORD WINAPI CommDlgExtendedError();

// TRUE with the chosen path in lpstrFile; FALSE when the user cancelled or
// named a folder, the name was refused (after the system's message, owned by
// hwndOwner) or it does not fit. A name without a folder is in lpstrInitialDir, or in the current
// directory; the path comes back canonical (PathCanonicalizeW).
WINCOMMDLGAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn);
WINCOMMDLGAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn);
inline BOOL GetOpenFileName(LPOPENFILENAMEW ofn) { return GetOpenFileNameW(ofn); }
inline BOOL GetSaveFileName(LPOPENFILENAMEW ofn) { return GetSaveFileNameW(ofn); }
