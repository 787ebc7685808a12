// CFile, CStdioFile and CFileException over POSIX files. Names are Windows
// paths resolved through the drive mapping; errors are reported as the Win32
// codes Windows gives for them, and from those as MFC's causes.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "afx.h"
#include "shlwapi.h"
#include "sim/win32.h"

namespace {

// ---- errors -------------------------------------------------------------
// The framework's messages, by cause; %s is the file's name.
constexpr const wchar_t* kCauseMessages[] = {
    L"An unknown error occurred while accessing %s.",                   // none
    L"An unknown error occurred while accessing %s.",                   // genericException
    L"%s was not found.",                                               // fileNotFound
    L"%s contains an invalid path.",                                    // badPath
    L"%s could not be opened because there are too many open files.",  // tooManyOpenFiles
    L"Access to %s was denied.",                                        // accessDenied
    L"An incorrect file handle was associated with %s.",                // invalidFile
    L"%s could not be removed because it is the current directory.",   // removeCurrentDir
    L"%s could not be created because the directory is full.",         // directoryFull
    L"Seek failed on %s.",                                              // badSeek
    L"A hardware I/O error was reported while accessing %s.",           // hardIO
    L"A sharing violation occurred while accessing %s.",                // sharingViolation
    L"A locking violation occurred while accessing %s.",                // lockViolation
    L"Disk full while accessing %s.",                                   // diskFull
    L"An attempt was made to access %s past its end.",                  // endOfFile
};
// GetErrorMessage indexes the table directly with the cause, so a new cause needs its message at
// the same position.
static_assert(std::size(kCauseMessages) == CFileException::endOfFile + 1);

// The Win32 code Windows reports where POSIX reports this errno.
LONG osError(int error) {
  // Several errnos share one code, so the way back is lossy. Causes are therefore derived from the
  // Win32 code and not from errno: ENOENT gives ERROR_FILE_NOT_FOUND, which OsErrorToException
  // turns into fileNotFound.
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;  // a folder does not open as a file
    case EROFS: return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
  }
}

[[noreturn]] void throwErrno(int cause, int error, const CString& fileName) {
  AfxThrowFileException(cause, osError(error), fileName);
}

// ---- names --------------------------------------------------------------
struct Resolved {
  // The path that goes to ::open and ::stat; fullPath is the one shown to callers through
  // GetFilePath.
  std::string host;
  CString fullPath;  // as GetFullPathName gives it
};

// What Windows refuses in a name; ':' only after a drive letter.
bool validName(std::wstring_view path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const wchar_t c = path[i];
    if (c < 0x20 || std::wstring_view(L"<>\"|?*").find(c) != std::wstring_view::npos) return false;
    // Index 1 is the place after a drive letter: "C:\a" passes, while "C:\a:b" fails at index 4.
    if (c == L':' && i != 1) return false;
  }
  return true;
}

// The host file a name reaches, or the Win32 error for it.
std::optional<Resolved> resolve(const wchar_t* name, LONG& error) {
  std::wstring_view text(name ? name : L"");
  // The \\?\unix\ form names host paths, so its ':' and '?' are not the name's.
  if (text.empty() || (text.rfind(L"\\\\?\\unix\\", 0) != 0 && !validName(text))) {
    error = text.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME;
    return std::nullopt;
  }
  // The separator is required: "C:\a" and "C:/a" count as drive paths, "C:a" does not.
  const bool drivePath = text.size() >= 3 && text[1] == L':' && (text[2] == L'\\' || text[2] == L'/');
  // A relative name is resolved on the host side, with its backslashes turned into slashes first,
  // and the Windows form of the same name becomes the full path.
  if (!drivePath && PathIsRelativeW(name)) {
    std::wstring relative(text);
    for (auto& c : relative)
      if (c == L'\\') c = L'/';
    const std::string given = sim::win32::toUtf8(relative);
    return Resolved{sim::win32::resolveHostPath(given), sim::win32::toWindowsPath(given).c_str()};
  }
  auto host = sim::win32::toHostPath(text);
  if (!host) {
    error = ERROR_PATH_NOT_FOUND;
    return std::nullopt;
  }
  if (!drivePath) return Resolved{*host, sim::win32::toWindowsPath(*host).c_str()};  // a host path
  wchar_t full[MAX_PATH];
  // Folds "." and ".." in the name, so "C:\a\..\b.txt" is reported as "C:\b.txt". The buffer holds
  // MAX_PATH characters, and a failure here is reported as a name that is too long.
  if (!PathCanonicalizeW(full, name)) {
    error = ERROR_FILENAME_EXCED_RANGE;
    return std::nullopt;
  }
  return Resolved{std::move(*host), full};
}

// A file that is not there is not found; one whose folder is not there has a bad path.
LONG openError(int error, const std::string& host) {
  if (error != ENOENT) return osError(error);
  const std::size_t slash = host.find_last_of('/');
  struct stat folder {};
  // For "/a/b.txt" the folder is "/a". For "/b.txt" the slash is at 0 and substr would give an
  // empty string, so the root is named outright.
  const std::string parent = slash == 0 ? "/" : host.substr(0, slash);
  return ::stat(parent.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                          : ERROR_PATH_NOT_FOUND;
}

int openFlags(UINT nOpenFlags) {
  // The descriptor is not inherited by programs this process executes.
  int flags = O_CLOEXEC;
  if (nOpenFlags & CFile::modeReadWrite)
    flags |= O_RDWR;
  else if (nOpenFlags & CFile::modeWrite)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  // Without modeCreate the file must already exist and keeps its contents. With it a missing file
  // is made and an existing one is emptied, unless modeNoTruncate is also given.
  if (nOpenFlags & CFile::modeCreate) flags |= O_CREAT | ((nOpenFlags & CFile::modeNoTruncate) ? 0 : O_TRUNC);
  return flags;
}

// A HANDLE here is the descriptor's number stored in a pointer. Descriptor 0 becomes a null
// HANDLE, so "no file" must be tested against hFileNull, never against null.
int fdOf(HANDLE h) { return static_cast<int>(reinterpret_cast<std::intptr_t>(h)); }
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd)); }

// ---- the ANSI code page -------------------------------------------------
// Windows-1252 through iconv. Its five unassigned bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 controls of the same value, as Windows maps them.
bool unassigned1252(std::uint32_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

class Converters {
 public:
  Converters()
      : mToAnsi(::iconv_open("WINDOWS-1252", "WCHAR_T")), mFromAnsi(::iconv_open("WCHAR_T", "WINDOWS-1252")) {}
  ~Converters() {
    if (mToAnsi != invalid()) ::iconv_close(mToAnsi);
    if (mFromAnsi != invalid()) ::iconv_close(mFromAnsi);
  }
  // Both descriptors are closed in the destructor, so a copy would close them a second time.
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;

  // One byte a character; '?' for one the code page cannot hold.
  std::string toAnsi(std::wstring_view text) {
    // One byte per character is the most the code page needs, so the buffer cannot run out during
    // the loop.
    std::string out(text.size(), '?');
    // iconv takes a non-const pointer for its input but does not write through it.
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(wchar_t);
    char* outp = out.data();
    std::size_t outLeft = out.size();
    ::iconv(mToAnsi, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      // On a character it cannot convert, iconv stops with `in` at that character and all earlier
      // output written. The loop puts in one byte itself, steps over the character and resumes, so
      // L"a\x4E2Db" becomes "a?b".
      if (::iconv(mToAnsi, &in, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1)) break;
      const auto c = static_cast<std::uint32_t>(*reinterpret_cast<const wchar_t*>(in));
      *outp++ = unassigned1252(c) ? static_cast<char>(c) : '?';
      // iconv keeps the pointers and the remaining counts in step. The manual step must do the
      // same, since the final resize works out the length from outLeft.
      --outLeft;
      in += sizeof(wchar_t);
      inLeft -= sizeof(wchar_t);
    }
    out.resize(out.size() - outLeft);
    return out;
  }

  std::wstring fromAnsi(std::string_view bytes) {
    // Each byte yields one wchar_t, so this size is enough. outLeft counts bytes, not characters,
    // hence the division in the last resize.
    std::wstring out(bytes.size(), L'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outp = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(wchar_t);
    ::iconv(mFromAnsi, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      if (::iconv(mFromAnsi, &in, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1)) break;
      const auto byte = static_cast<unsigned char>(*in);
      // An unassigned byte keeps its value, so 0x81 becomes U+0081 and toAnsi turns it back into
      // 0x81. Another byte that iconv refuses becomes U+FFFD.
      const wchar_t c = unassigned1252(byte) ? static_cast<wchar_t>(byte) : L'\xFFFD';
      *reinterpret_cast<wchar_t*>(outp) = c;
      outp += sizeof(wchar_t);
      outLeft -= sizeof(wchar_t);
      ++in;
      --inLeft;
    }
    out.resize(out.size() - outLeft / sizeof(wchar_t));
    return out;
  }

 private:
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
  iconv_t mToAnsi, mFromAnsi;
};

// A descriptor pair serves one conversion at a time: one set per thread.
Converters& converters() {
  thread_local Converters c;
  return c;
}

std::string toUtf16le(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  auto unit = [&](std::uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (const wchar_t ch : text) {
    const auto c = static_cast<std::uint32_t>(ch);
    // wchar_t holds a whole code point here, so one above U+FFFF is split into a surrogate pair.
    // For U+1F600 the offset is 0xF600: its high bits 0x3D give 0xD83D, its low ten bits 0x200
    // give 0xDE00, and the bytes are 3D D8 00 DE.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      // Values beyond Unicode are replaced, but a lone surrogate in the text is written as it
      // stands.
      unit(c > 0x10FFFF ? 0xFFFD : c);
    }
  }
  return out;
}

std::wstring fromUtf16le(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size() / 2);
  // Stops before an odd last byte, which is dropped because it is only half a unit.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const std::uint32_t u = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    // A high surrogate is joined to the next unit only if that unit is complete and a low
    // surrogate. 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      const std::uint32_t low = static_cast<unsigned char>(bytes[i + 2]) | static_cast<unsigned char>(bytes[i + 3]) << 8;
      if (low >= 0xDC00 && low < 0xE000) {
        out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // Together with the loop's own step this passes over all four bytes of the pair.
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner becomes U+FFFD, and the unit after it is decoded on its own.
    out += static_cast<wchar_t>(u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
  }
  return out;
}

}  // namespace

// ---- CFileException -------------------------------------------------------
CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

CFileException::~CFileException() = default;

BOOL CFileException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  // m_cause can hold a number outside the table, so it is brought into range before it is used as
  // an index.
  const int cause = m_cause >= 0 && m_cause <= endOfFile ? m_cause : genericException;
  CString text;
  text.Format(kCauseMessages[cause], m_strFileName.IsEmpty() ? L"an unnamed file" : m_strFileName.GetString());
  return copyMessage(text, error, maxError, helpContext);
}

int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    default: return genericException;
  }
}

int CFileException::ErrnoToException(int nErrno) { return OsErrorToException(osError(nErrno)); }

// The exception is thrown as a pointer to a heap object, as MFC does, so handlers catch
// CFileException* and release it with Delete().
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

// ---- CFile ----------------------------------------------------------------
const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The delegated constructor has finished by the time Open runs, so a throw from here still runs
// ~CFile. A failed Open leaves m_hFile at hFileNull, and the destructor then has nothing to close.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() {
  CFileException error;
  if (!CFile::Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
  // Abort is used because it ignores a failing close, whereas Close would throw from a destructor.
  // A handle whose m_bCloseOnDelete is FALSE stays open.
  if (m_hFile != hFileNull && m_bCloseOnDelete) CFile::Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // A file already open is given up first, so it is closed even when the new name then fails to
  // open.
  if (m_hFile != hFileNull) Abort();
  auto fail = [&](LONG error) {
    if (pError) {
      pError->m_cause = CFileException::OsErrorToException(error);
      pError->m_lOsError = error;
      // The exception carries the name as the caller gave it, not the resolved path.
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  };
  LONG error = ERROR_SUCCESS;
  const auto resolved = resolve(lpszFileName, error);
  if (!resolved) return fail(error);
  const int fd = ::open(resolved->host.c_str(), openFlags(nOpenFlags), 0666);
  if (fd < 0) return fail(openError(errno, resolved->host));
  struct stat info {};
  // POSIX opens a folder for reading without complaint, so it has to be refused here. Opening one
  // for writing already fails with EISDIR, which osError maps to the same code.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return fail(ERROR_ACCESS_DENIED);
  }
  m_hFile = handleOf(fd);
  m_bCloseOnDelete = TRUE;
  m_strFileName = resolved->fullPath;
  return TRUE;
}

void CFile::Close() {
  int error = 0;
  if (m_hFile != hFileNull && ::close(fdOf(m_hFile)) != 0) error = errno;
  // The name is copied and the members are reset before the throw, so a failed Close still leaves
  // the object closed and ready for another Open.
  const CString name = m_strFileName;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  // Linux has already released the descriptor when close reports EINTR, so that is not treated as
  // a failure.
  if (error && error != EINTR) throwErrno(CFileException::ErrnoToException(error), error, name);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) ::close(fdOf(m_hFile));
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CString CFile::GetFilePath() const { return m_strFileName; }

CString CFile::GetFileName() const {
  // "C:\a\b.txt" gives "b.txt"; a path without a backslash is returned whole.
  const int sep = m_strFileName.ReverseFind(L'\\');
  return sep < 0 ? m_strFileName : m_strFileName.Mid(sep + 1);
}

// ---- CStdioFile -----------------------------------------------------------
CStdioFile::CStdioFile() : m_pStream(nullptr) {}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CStdioFile() {
  CFileException error;
  if (!CStdioFile::Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile() {
  // CStdioFile::Abort also sets m_hFile to hFileNull, which keeps ~CFile from closing the same
  // descriptor again afterwards.
  if (m_pStream && m_bCloseOnDelete) CStdioFile::Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_pStream) Abort();
  if (!CFile::Open(lpszFileName, nOpenFlags, pError)) return FALSE;
  // The descriptor is opened, created and truncated as asked; the stream only buffers it.
  const char* mode = (nOpenFlags & modeReadWrite) ? "r+" : (nOpenFlags & modeWrite) ? "w" : "r";
  // From here the stream owns the descriptor: fclose closes both, and m_hFile must not be closed
  // separately.
  m_pStream = ::fdopen(fdOf(m_hFile), mode);
  if (!m_pStream) {
    // errno is saved first because the close inside Abort can change it. The stream does not exist
    // yet, so CFile::Abort is the one that can close the descriptor.
    const int error = errno;
    CFile::Abort();
    if (pError) {
      pError->m_lOsError = osError(error);
      pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_binary = (nOpenFlags & typeBinary) != 0;
  return TRUE;
}

void CStdioFile::Close() {
  if (!m_pStream) return;
  // fclose writes out what is buffered, closes the descriptor and ends the stream even when it
  // fails. The pointer is therefore cleared before any throw.
  const int error = std::fclose(m_pStream) != 0 ? errno : 0;
  const CString name = m_strFileName;
  m_pStream = nullptr;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  // Only buffered data can fail to go out here, and MFC calls that a full disk.
  if (error) throwErrno(CFileException::diskFull, error, name);
}

void CStdioFile::Abort() {
  // Buffered data is still written out by fclose; what differs from Close is that a failure goes
  // unreported.
  if (m_pStream) std::fclose(m_pStream);
  m_pStream = nullptr;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  if (!m_pStream) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE);
  std::string line;
  int c = EOF;
  ::flockfile(m_pStream);
  if (m_binary) {
    // UTF-16LE units up to and including L'\n'.
    while ((c = ::getc_unlocked(m_pStream)) != EOF) {
      line += static_cast<char>(c);
      // The size test keeps the match on unit boundaries. In the bytes 41 0A 00 01 the pair 0A 00
      // straddles two units and is met at size 3, so it does not end the line.
      if (line.size() % 2 == 0 && line[line.size() - 2] == '\n' && line.back() == '\0') break;
    }
  } else {
    while ((c = ::getc_unlocked(m_pStream)) != EOF) {
      if (c == 0x1A) {  // Ctrl+Z: the end of a text file, now and on every later read
        ::ungetc(c, m_pStream);
        c = EOF;
        break;
      }
      line += static_cast<char>(c);
      if (c == '\n') break;
    }
  }
  // End of file and Ctrl+Z leave EOF in c as well; ferror singles out a real read error. In that
  // case the bytes gathered so far are dropped and the call throws.
  const bool failed = c == EOF && ::ferror(m_pStream);
  const int error = errno;
  if (failed) ::clearerr(m_pStream);
  ::funlockfile(m_pStream);
  if (failed) throwErrno(CFileException::genericException, error, m_strFileName);
  // Nothing was read, so this is the end. An empty line still holds its newline bytes, and so
  // returns TRUE with an empty string.
  if (line.empty()) return FALSE;

  std::wstring text;
  if (m_binary) {
    text = fromUtf16le(line);
  } else {
    // Removes the '\r' alone: "ab\r\n" has size 4 and loses index 2. Binary mode skips this step,
    // so there the same line is returned as "ab\r".
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.erase(line.size() - 2, 1);
    text = converters().fromAnsi(line);
  }
  // MFC reads the line as a C string: a NUL ends its text, the rest of the
  // line is lost, and a line that starts with one reads as FALSE, as the end
  // of the file does.
  if (const std::size_t nul = text.find(L'\0'); nul != std::wstring::npos) {
    text.resize(nul);
    if (text.empty()) return FALSE;
  }
  // A last line without a newline is returned whole.
  if (!text.empty() && text.back() == L'\n') text.pop_back();
  rString = CString(text.data(), static_cast<int>(text.size()));
  return TRUE;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (!lpsz) AfxThrowInvalidArgException();
  if (!m_pStream) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE);
  std::string bytes;
  if (m_binary) {
    bytes = toUtf16le(lpsz);
  } else {
    std::wstring text;
    for (const wchar_t* p = lpsz; *p; ++p) {
      // "a\nb" is written as "a\r\nb". An '\r' already before the newline is kept and a second one
      // added, as Windows text mode does; ReadString takes one away again.
      if (*p == L'\n') text += L'\r';
      text += *p;
    }
    bytes = converters().toAnsi(text);
  }
  // No newline is added to the caller's text. The bytes may stay in the stream's buffer, so a full
  // disk can show up here or not until Close.
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_pStream) != bytes.size()) {
    const int error = errno;
    ::clearerr(m_pStream);
    throwErrno(CFileException::diskFull, error, m_strFileName);
  }
}
