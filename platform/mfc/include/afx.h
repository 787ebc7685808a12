// MFC core: CObject, CString, the exception family.
#pragma once

#include <windows.h>
// The C runtime's wide conversions and comparisons come with MFC, as its afx.h brings them in.
#include <corecrt_wstdlib.h>
#include <corecrt_wstring.h>

#include <cassert>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>

#include "afxexport.h"

#define AFXAPI
#define AFX_CDECL

#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#else
#define ASSERT(f) assert(f)
#endif
#define VERIFY(f) ((void)(f))

// The root of MFC's class tree. Copying is refused, as in MFC, so collections
// and exceptions are passed by pointer or reference.
class CB_MFC_API CObject {
 public:
  virtual ~CObject();

 protected:
  CObject() = default;

 public:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

// An opaque place in a collection or a selection; NULL ends a walk.
struct __POSITION {};
typedef __POSITION* POSITION;

class CString;

namespace cbmfc_detail {
// Format's arguments: a CString goes as its text, as MFC code passes it;
// anything else must be a plain value the C variadic call can carry.
inline const wchar_t* formatArg(const CString& s);
template <class T>
const T& formatArg(const T& value) {
  static_assert(std::is_trivially_copyable_v<T>,
                "Format takes text as const wchar_t*, const char* or CString");
  return value;
}
}  // namespace cbmfc_detail

// A wide string with MFC's CString contract. Arguments out of range are
// clamped where MFC clamps them (Mid, Left, Right, Insert, Delete) and throw
// CInvalidArgException* where MFC throws (GetAt, SetAt, operator[]).
class CB_MFC_API CString {
 public:
  CString() noexcept = default;
  CString(const CString& other) = default;
  CString(CString&& other) noexcept = default;
  CString(const wchar_t* text);  // NULL gives an empty string
  CString(const wchar_t* text, int length);
  explicit CString(wchar_t ch, int repeat = 1);
  CString(const char* utf8);  // narrow text is UTF-8 here
  ~CString() = default;

  CString& operator=(const CString& other) = default;
  CString& operator=(CString&& other) noexcept = default;
  CString& operator=(const wchar_t* text);
  CString& operator=(wchar_t ch);
  CString& operator=(const char* utf8);

  operator const wchar_t*() const noexcept { return m_str.c_str(); }
  const wchar_t* GetString() const noexcept { return m_str.c_str(); }
  int GetLength() const noexcept { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const noexcept { return m_str.empty(); }
  void Empty() noexcept { m_str.clear(); }

  wchar_t GetAt(int index) const;  // index == GetLength() gives the terminating NUL
  void SetAt(int index, wchar_t ch);
  wchar_t operator[](int index) const { return GetAt(index); }

  CString& operator+=(const CString& text);
  CString& operator+=(const wchar_t* text);
  CString& operator+=(wchar_t ch);

  friend CB_MFC_API CString operator+(const CString& a, const CString& b);
  friend CB_MFC_API CString operator+(const CString& a, const wchar_t* b);
  friend CB_MFC_API CString operator+(const wchar_t* a, const CString& b);
  friend CB_MFC_API CString operator+(const CString& a, wchar_t b);
  friend CB_MFC_API CString operator+(wchar_t a, const CString& b);

  int Compare(const wchar_t* text) const;
  int CompareNoCase(const wchar_t* text) const;
  int Collate(const wchar_t* text) const;

#define CB_CSTRING_COMPARISON(OP)                                                        \
  friend bool operator OP(const CString& a, const CString& b) { return a.Compare(b) OP 0; } \
  friend bool operator OP(const CString& a, const wchar_t* b) { return a.Compare(b) OP 0; } \
  friend bool operator OP(const wchar_t* a, const CString& b) { return -b.Compare(a) OP 0; }
  CB_CSTRING_COMPARISON(==)
  CB_CSTRING_COMPARISON(!=)
  CB_CSTRING_COMPARISON(<)
  CB_CSTRING_COMPARISON(>)
  CB_CSTRING_COMPARISON(<=)
  CB_CSTRING_COMPARISON(>=)
#undef CB_CSTRING_COMPARISON

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  CString& Trim();
  CString& Trim(wchar_t target);
  CString& Trim(const wchar_t* targets);
  CString& TrimLeft();
  CString& TrimLeft(wchar_t target);
  CString& TrimLeft(const wchar_t* targets);
  CString& TrimRight();
  CString& TrimRight(wchar_t target);
  CString& TrimRight(const wchar_t* targets);

  int Find(wchar_t ch, int start = 0) const;
  int Find(const wchar_t* sub, int start = 0) const;
  int ReverseFind(wchar_t ch) const;
  int FindOneOf(const wchar_t* charSet) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const wchar_t* charSet) const;
  CString SpanExcluding(const wchar_t* charSet) const;
  // The next token after start, skipping leading delimiters; start moves past
  // it. When none is left: an empty string and start == -1.
  CString Tokenize(const wchar_t* delimiters, int& start) const;

  int Replace(wchar_t oldCh, wchar_t newCh);
  int Replace(const wchar_t* oldText, const wchar_t* newText);
  int Remove(wchar_t ch);
  int Insert(int index, wchar_t ch);
  int Insert(int index, const wchar_t* text);
  int Delete(int index, int count = 1);

  // Writable storage of at least minLength characters plus a terminator; the
  // current text is kept. ReleaseBuffer(-1) takes the length up to the first NUL.
  wchar_t* GetBuffer();
  wchar_t* GetBuffer(int minLength);
  wchar_t* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // printf formatting with the wide conventions of Windows: %s and %c take
  // wide text, %S/%hs and %C/%hc narrow (UTF-8) text, %ls/%lc wide again.
  // Integer length l is 32 bits as on Windows; ll, I64 take 64, z and I take
  // size_t. %p prints the pointer as upper-case hex of the pointer's width.
  // A CString argument is taken as its text, as with MFC's CString.
  template <class... Args>
  void Format(const wchar_t* format, const Args&... args) {
    formatVariadic(false, format, cbmfc_detail::formatArg(args)...);
  }
  template <class... Args>
  void AppendFormat(const wchar_t* format, const Args&... args) {
    formatVariadic(true, format, cbmfc_detail::formatArg(args)...);
  }
  void FormatV(const wchar_t* format, va_list args);
  void AppendFormatV(const wchar_t* format, va_list args);

 private:
  void formatVariadic(bool append, const wchar_t* format, ...);

  std::wstring m_str;
};

inline const wchar_t* cbmfc_detail::formatArg(const CString& s) { return s.GetString(); }

typedef CString CStringW;

// ---- exceptions ---------------------------------------------------------
// MFC throws exceptions by pointer: catch (CException* e) { ...; e->Delete(); }.
// One allocated with new deletes itself in Delete(); one built on the stack
// passes bAutoDelete = FALSE and Delete() leaves it alone.
class CB_MFC_API CException : public CObject {
 public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
  ~CException() override;

  void Delete();
  // Copies the description (truncated to maxError-1 characters); FALSE when
  // there is none.
  virtual BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const;
  // Shows the description in a message box and returns the box's result.
  virtual int ReportError(UINT type = 0 /* MB_OK */, UINT messageId = 0);

 protected:
  // For derived classes that have a fixed text.
  static BOOL copyMessage(const wchar_t* text, LPTSTR error, UINT maxError, PUINT helpContext);

  BOOL m_bAutoDelete;
};

class CB_MFC_API CSimpleException : public CException {
 public:
  using CException::CException;
};

class CB_MFC_API CMemoryException : public CSimpleException {
 public:
  using CSimpleException::CSimpleException;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;
};

class CB_MFC_API CNotSupportedException : public CSimpleException {
 public:
  using CSimpleException::CSimpleException;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;
};

class CB_MFC_API CInvalidArgException : public CSimpleException {
 public:
  using CSimpleException::CSimpleException;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;
};

[[noreturn]] CB_MFC_API void AFXAPI AfxThrowMemoryException();
[[noreturn]] CB_MFC_API void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] CB_MFC_API void AFXAPI AfxThrowInvalidArgException();

// ---- files ----------------------------------------------------------------
// A file error. The throwing forms throw it by pointer (new, Delete() after
// the catch); CFile::Open fills one the caller gives. m_lOsError is the Win32
// error code, -1 when none.
class CB_MFC_API CFileException : public CException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
    generic = genericException
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);
  ~CFileException() override;

  // The framework's text for the cause, naming m_strFileName ("an unnamed
  // file" when it is empty): "C:\x.csv was not found.". ReportError shows it.
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;

  static int OsErrorToException(LONG lOsError);
  static int ErrnoToException(int nErrno);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] CB_MFC_API void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);

// A file named by a Windows path (drive letters mapped to host folders, names
// found without regard to case; a relative name is in the current directory).
// A folder, or a name with a character Windows refuses, does not open. The
// sharing modes are accepted and not enforced.
class CB_MFC_API CFile : public CObject {
 public:
  enum OpenFlags {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,      // created, or truncated when it exists ...
    modeNoTruncate = 0x2000,  // ... unless this is given too
    typeText = 0x4000,        // CStdioFile: text mode (the default)
    typeBinary = 0x8000,
  };
  static const HANDLE hFileNull;

  CFile();
  // Throws CFileException* when the file cannot be opened.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  // Closes the file without reporting errors.
  ~CFile() override;

  // FALSE when the file cannot be opened, with pError (when given) filled.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // Throws CFileException* when closing fails; the file is closed either way.
  virtual void Close();
  // Closes without reporting errors.
  virtual void Abort();

  // The full path of the open file, and its name alone; empty once closed.
  virtual CString GetFilePath() const;
  virtual CString GetFileName() const;

  HANDLE m_hFile;

 protected:
  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};

// Text lines on a file. In text mode (typeText, the default) text is 8-bit in
// the ANSI code page, Windows-1252, as the runtime converts it: a character it
// cannot hold is written as '?'; "\n" is written as CR LF; on reading CR LF
// and a bare LF end a line and Ctrl+Z ends the file. In binary mode
// (typeBinary) text is UTF-16LE code units, untranslated.
class CB_MFC_API CStdioFile : public CFile {
 public:
  CStdioFile();
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);  // throws CFileException*
  ~CStdioFile() override;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // Written data is flushed here: a full disk may show only now (diskFull).
  void Close() override;
  void Abort() override;

  // The next line without its line end; FALSE at the end of the file. An
  // empty line is TRUE with an empty string, a last line without a line end
  // TRUE with its text. A NUL ends a line's text (the rest of the line is
  // lost); a line that starts with one is FALSE. Throws CFileException* when
  // reading fails.
  virtual BOOL ReadString(CString& rString);
  // Throws CFileException* (diskFull) when writing fails.
  virtual void WriteString(LPCTSTR lpsz);

  FILE* m_pStream;

 private:
  bool m_binary = false;
};
