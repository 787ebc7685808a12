// MFC core: CObject, CString, the exception family.
#pragma once

#include <windows.h>
// The C runtime's wide conversions and comparisons come with MFC, as its afx.h brings them in.
#include <corecrt_wstdlib.h>
#include <corecrt_wstring.h>

#include <cassert>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <type_traits>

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
class CObject {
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
class CString {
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

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const wchar_t* b);
  friend CString operator+(const wchar_t* a, const CString& b);
  friend CString operator+(const CString& a, wchar_t b);
  friend CString operator+(wchar_t a, const CString& b);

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
class CException : public CObject {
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

class CSimpleException : public CException {
 public:
  using CException::CException;
};

class CMemoryException : public CSimpleException {
 public:
  using CSimpleException::CSimpleException;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;
};

class CNotSupportedException : public CSimpleException {
 public:
  using CSimpleException::CSimpleException;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;
};

class CInvalidArgException : public CSimpleException {
 public:
  using CSimpleException::CSimpleException;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
