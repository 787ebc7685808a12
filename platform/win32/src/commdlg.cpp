// The common file dialogs: the UI driver answers with a path, and the name is
// then checked and completed as Windows' dialog does before it closes.
#include "commdlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "shlwapi.h"
#include "sim/ui.h"
#include "sim/win32.h"

namespace {

thread_local DWORD gExtendedError = 0;

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring text(LPCWSTR s) { return s ? std::wstring(s) : std::wstring(); }

// "CSV (*.csv)\0*.csv\0\0" as drivers show it: "CSV (*.csv)|*.csv".
std::wstring readableFilter(LPCWSTR filter) {
  std::wstring out;
  for (LPCWSTR p = filter; p && *p; p += std::wcslen(p) + 1) {
    if (!out.empty()) out += L'|';
    out += p;
  }
  return out;
}

// The extension a name without one gets: "csv" of "csv", ".csv", "*.csv" or
// "*.csv;*.txt"; nothing of a pattern that names no extension ("*.*").
std::wstring defaultExtension(LPCWSTR given) {
  std::wstring ext = text(given);
  ext = ext.substr(0, ext.find(L';'));
  if (ext.rfind(L"*.", 0) == 0)
    ext.erase(0, 2);
  else if (!ext.empty() && ext[0] == L'.')
    ext.erase(0, 1);
  if (ext.find_first_of(L"*?") != std::wstring::npos) ext.clear();
  return ext;
}

std::size_t nameStart(const std::wstring& path) {
  const std::size_t sep = path.find_last_of(L"\\/");
  return sep == std::wstring::npos ? (path.size() >= 2 && path[1] == L':' ? 2 : 0) : sep + 1;
}

std::optional<mode_t> hostMode(const std::wstring& path) {
  const auto host = sim::win32::toHostPath(path);
  struct stat info {};
  if (!host || ::stat(host->c_str(), &info) != 0) return std::nullopt;
  return info.st_mode;
}

void refuse(const OPENFILENAMEW& ofn, const std::wstring& title, const std::wstring& message) {
  MessageBoxW(ofn.hwndOwner, message.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}

BOOL runFileDialog(LPOPENFILENAMEW ofn, bool open) {
  gExtendedError = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW)) {
    gExtendedError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    gExtendedError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  const std::wstring title = ofn->lpstrTitle ? ofn->lpstrTitle : open ? L"Open" : L"Save As";
  const sim::ui::FileDialogRequest request{open,
                                           title,
                                           text(ofn->lpstrDefExt),
                                           std::wstring(ofn->lpstrFile, wcsnlen(ofn->lpstrFile, ofn->nMaxFile)),
                                           readableFilter(ofn->lpstrFilter),
                                           text(ofn->lpstrInitialDir),
                                           ofn->Flags};
  sim::ui::UiDriver* driver = sim::ui::driver();
  if (!driver) return FALSE;
  // As in Windows' dialog, a name it refuses (a box says why), a No to
  // replacing a file and a folder (which it opens) leave it open for
  // another name; only Cancel ends it without one.
  std::wstring folder = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? std::wstring(ofn->lpstrInitialDir)
                                                                       : sim::win32::toWindowsPath(".");
  std::wstring path;
  std::size_t name = 0;
  for (;;) {
    const auto answer = driver->fileDialog(request);
    if (!answer || answer->empty()) return FALSE;

    // A bare name is in the folder the dialog shows.
    std::wstring typed = *answer;
    if (PathIsRelativeW(typed.c_str())) typed = folder + (isSeparator(folder.back()) ? L"" : L"\\") + typed;
    wchar_t canonical[MAX_PATH];
    if (!PathCanonicalizeW(canonical, typed.c_str())) {
      gExtendedError = FNERR_INVALIDFILENAME;
      return FALSE;
    }
    path = canonical;
    if (const auto mode = hostMode(path); mode && S_ISDIR(*mode)) {
      folder = path;
      continue;
    }
    name = nameStart(path);
    const std::wstring ext = defaultExtension(ofn->lpstrDefExt);
    if (!ext.empty() && path.find(L'.', name) == std::wstring::npos) path += L'.' + ext;

    const auto mode = hostMode(path);
    if (ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) {
      const auto parent = hostMode(path.substr(0, name));
      if (!parent || !S_ISDIR(*parent)) {
        refuse(*ofn, title, path + L"\nPath does not exist.\nCheck the path and try again.");
        continue;
      }
    }
    if (open && (ofn->Flags & OFN_FILEMUSTEXIST) && !mode) {
      refuse(*ofn, title, path + L"\nFile not found.\nCheck the file name and try again.");
      continue;
    }
    if (!open && (ofn->Flags & OFN_OVERWRITEPROMPT) && mode) {
      const std::wstring question = path.substr(name) + L" already exists.\nDo you want to replace it?";
      if (MessageBoxW(ofn->hwndOwner, question.c_str(), L"Confirm Save As", MB_YESNO | MB_ICONWARNING) != IDYES)
        continue;
    }
    break;
  }

  if (path.size() + 1 > ofn->nMaxFile) {
    gExtendedError = FNERR_BUFFERTOOSMALL;
    ofn->lpstrFile[0] = static_cast<wchar_t>(path.size() + 1);
    return FALSE;
  }
  std::wmemcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  ofn->nFileOffset = static_cast<WORD>(name);
  // After the extension's '.'; at the end for a name without one; 0 for a name ending in '.'.
  const std::size_t dot = path.find_last_of(L'.');
  ofn->nFileExtension =
      static_cast<WORD>(dot == std::wstring::npos || dot < name ? path.size() : dot + 1 == path.size() ? 0 : dot + 1);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    const std::size_t n = std::min<std::size_t>(path.size() - name, ofn->nMaxFileTitle - 1);
    std::wmemcpy(ofn->lpstrFileTitle, path.c_str() + name, n);
    ofn->lpstrFileTitle[n] = L'\0';
  }
  return TRUE;
}

}  // namespace

DWORD WINAPI CommDlgExtendedError() { return gExtendedError; }

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return runFileDialog(ofn, true); }
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return runFileDialog(ofn, false); }
