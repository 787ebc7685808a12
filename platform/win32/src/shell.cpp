// shell32's ShellExecute: requests are recorded, and the ones taken are
// handed to the host's opener (sim/win32.h), which on a desktop passes them
// to xdg-open.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cwctype>
#include <mutex>

#include "corecrt_wstring.h"
#include "shellapi.h"
#include "sim/win32.h"
#include "windows.h"

namespace {

struct ShellState {
  std::mutex mutex;
  std::vector<sim::win32::ShellRequest> requests;
  sim::win32::ShellOpener opener;
};

ShellState& state() {
  static ShellState* s = new ShellState;
  return *s;
}

HINSTANCE answer(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

// "scheme:..." with a scheme of two or more characters: a URL (http:,
// mailto:); a single letter is a drive.
bool isUrl(const std::wstring& file) {
  const std::size_t colon = file.find(L':');
  if (colon == std::wstring::npos || colon < 2 || !std::iswalpha(file[0])) return false;
  for (std::size_t i = 1; i < colon; ++i)
    if (!std::iswalnum(file[i]) && file[i] != L'+' && file[i] != L'-' && file[i] != L'.') return false;
  return true;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                               INT showCommand) {
  sim::win32::ShellRequest request;
  request.owner = owner;
  request.verb = verb ? verb : L"";
  request.file = file ? file : L"";
  request.parameters = parameters ? parameters : L"";
  request.directory = directory ? directory : L"";
  request.showCommand = showCommand;
  sim::win32::ShellOpener opener;
  {
    ShellState& s = state();
    std::lock_guard lock(s.mutex);
    s.requests.push_back(request);
    opener = s.opener;
  }
  if (!file || !*file) return answer(SE_ERR_FNF);
  if (verb && _wcsicmp(verb, L"open") != 0) return answer(SE_ERR_NOASSOC);
  std::string target;
  if (isUrl(request.file)) {
    target = sim::win32::toUtf8(request.file);
  } else {
    const std::optional<std::string> host = sim::win32::toHostPath(request.file);
    if (!host) return answer(SE_ERR_PNF);
    if (::access(host->c_str(), F_OK) != 0) return answer(errno == ENOENT ? SE_ERR_FNF : SE_ERR_PNF);
    target = *host;
  }
  if (opener && !opener(request, target)) return answer(SE_ERR_NOASSOC);
  return answer(42);  // any value above 32 means the request was taken
}

namespace sim::win32 {

std::vector<ShellRequest> takeShellRequests() {
  ShellState& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<ShellRequest> out;
  out.swap(s.requests);
  return out;
}

void setShellOpener(ShellOpener opener) {
  ShellState& s = state();
  std::lock_guard lock(s.mutex);
  s.opener = std::move(opener);
}

// Started twice removed, so the viewer it leaves running is no child of ours
// and nothing waits for it; a pipe closed on exec tells whether exec worked.
bool openWithDesktop(const std::string& target) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
      const int error = errno;
      ssize_t ignored = ::write(fds[1], &error, sizeof error);
      (void)ignored;
      ::_exit(127);
    }
    if (grandchild > 0) ::_exit(0);
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(2, 1);  // the transcript on stdout stays the host's
    }
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    ::execvp("xdg-open", argv);
    const int error = errno;
    ssize_t ignored = ::write(fds[1], &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = ::read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  return n == 0;
}

}  // namespace sim::win32
