/*
 * Implements CString over a std::wstring member, m_str, which holds the text and its length. Null
 * text pointers are mostly read as empty strings, and positions are either clamped or rejected
 * with an exception, depending on the method. Searches return -1 when nothing is found. Methods
 * that hand text to C functions stop at the first NUL, while those working on m_str directly see
 * the whole length. Direct writing goes through GetBuffer and must end with ReleaseBuffer, which
 * settles the length again.
 */
#include <algorithm>
#include <cwchar>

#include "afx.h"
#include "chars.h"
#include "sim/crtformat.h"
#include "sim/win32.h"

namespace {

const wchar_t* orEmpty(const wchar_t* s) { return s ? s : L""; }

// Reduces a C comparison result, which may be any integer, to -1, 0 or 1.
int sign(int v) { return (v > 0) - (v < 0); }

// wcschr also matches the terminator, so NUL is excluded explicitly; otherwise an embedded NUL
// would count as a member of every set.
bool inSet(wchar_t c, const wchar_t* set) { return std::wcschr(set, c) != nullptr && c != 0; }

}  // namespace

CString::CString(const wchar_t* text) : m_str(orEmpty(text)) {}

// Copies exactly length units, embedded NULs included. A null pointer is accepted only with length
// 0.
CString::CString(const wchar_t* text, int length) {
  if (length < 0) AfxThrowInvalidArgException();
  if (length > 0 && !text) AfxThrowInvalidArgException();
  if (length > 0) m_str.assign(text, static_cast<std::size_t>(length));
}

// A zero or negative repeat gives an empty string.
CString::CString(wchar_t ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<std::size_t>(repeat), ch);
}

CString::CString(const char* utf8) {
  if (utf8) m_str = sim::win32::fromUtf8(utf8);
}

CString& CString::operator=(const wchar_t* text) {
  m_str = orEmpty(text);  // assign copies before releasing, so text may point into m_str
  return *this;
}

CString& CString::operator=(wchar_t ch) {
  m_str.assign(1, ch);
  return *this;
}

CString& CString::operator=(const char* utf8) {
  m_str = utf8 ? sim::win32::fromUtf8(utf8) : std::wstring();
  return *this;
}

wchar_t CString::GetAt(int index) const {
  // An index equal to the length is allowed and reads the terminating NUL; SetAt refuses it, since
  // the terminator must not be overwritten.
  if (index < 0 || index > GetLength()) AfxThrowInvalidArgException();
  return m_str.c_str()[index];
}

void CString::SetAt(int index, wchar_t ch) {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  m_str[static_cast<std::size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
  m_str += text.m_str;
  return *this;
}

CString& CString::operator+=(const wchar_t* text) {
  m_str += orEmpty(text);
  return *this;
}

CString& CString::operator+=(wchar_t ch) {
  m_str += ch;
  return *this;
}

// Each overload copies the left operand and appends the right one with +=, so null pointers count
// as empty here too.
CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, const wchar_t* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const wchar_t* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, wchar_t b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(wchar_t a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

// Comparison ends at the first NUL in either string, even if m_str is longer.
int CString::Compare(const wchar_t* text) const { return sign(std::wcscmp(GetString(), orEmpty(text))); }

// Compares the lower-case forms, so '_' sorts before letters as with _wcsicmp.
int CString::CompareNoCase(const wchar_t* text) const {
  const wchar_t* a = GetString();
  const wchar_t* b = orEmpty(text);
  for (;; ++a, ++b) {
    const wchar_t la = cbmfc::toLower(*a), lb = cbmfc::toLower(*b);
    if (la != lb) return la < lb ? -1 : 1;
    // Both characters are equal here, so one zero means both strings ended. A shorter string has
    // already lost above, because its NUL is less than any other character.
    if (!la) return 0;
  }
}

// Order follows the C library's current collation locale, unlike CompareNoCase.
int CString::Collate(const wchar_t* text) const { return sign(std::wcscoll(GetString(), orEmpty(text))); }

CString& CString::MakeUpper() {
  for (auto& c : m_str) c = cbmfc::toUpper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (auto& c : m_str) c = cbmfc::toLower(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

namespace {
// Finds the cut first and erases once, so a long run of dropped characters costs a single change.
template <class Pred>
void trimRight(std::wstring& s, Pred drop) {
  auto end = s.size();
  while (end > 0 && drop(s[end - 1])) --end;
  s.erase(end);
}
template <class Pred>
void trimLeft(std::wstring& s, Pred drop) {
  std::size_t begin = 0;
  while (begin < s.size() && drop(s[begin])) ++begin;
  s.erase(0, begin);
}
auto spaceOnly() {
  return [](wchar_t c) { return cbmfc::isSpace(c); };
}
auto oneChar(wchar_t target) {
  return [target](wchar_t c) { return c == target; };
}
// The predicate keeps the pointer, not a copy, so the set must outlive the trim that uses it.
auto anyOf(const wchar_t* targets) {
  return [set = orEmpty(targets)](wchar_t c) { return inSet(c, set); };
}
}  // namespace

// The right end goes first, leaving fewer characters to shift when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const wchar_t* targets) { return TrimRight(targets).TrimLeft(targets); }
CString& CString::TrimLeft() {
  trimLeft(m_str, spaceOnly());
  return *this;
}
CString& CString::TrimLeft(wchar_t target) {
  trimLeft(m_str, oneChar(target));
  return *this;
}
CString& CString::TrimLeft(const wchar_t* targets) {
  trimLeft(m_str, anyOf(targets));
  return *this;
}
CString& CString::TrimRight() {
  trimRight(m_str, spaceOnly());
  return *this;
}
CString& CString::TrimRight(wchar_t target) {
  trimRight(m_str, oneChar(target));
  return *this;
}
CString& CString::TrimRight(const wchar_t* targets) {
  trimRight(m_str, anyOf(targets));
  return *this;
}

int CString::Find(wchar_t ch, int start) const {
  // A start equal to the length is refused here, but the substring overload accepts it, where an
  // empty sub is found at that position.
  if (start < 0 || start >= GetLength()) return -1;
  const auto pos = m_str.find(ch, static_cast<std::size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const wchar_t* sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  const auto pos = m_str.find(sub, static_cast<std::size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const {
  const auto pos = m_str.rfind(ch);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const wchar_t* charSet) const {
  const auto pos = m_str.find_first_of(orEmpty(charSet));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

// A first beyond the end gives a negative count, which the other overload clamps: Mid(7) on five
// characters becomes first 5, count 0, and so an empty string.
CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const {
  const int length = GetLength();
  first = std::clamp(first, 0, length);
  // Clamped after first, so the range stays inside the text. A negative first moves to 0 without
  // shortening count: Mid(-2, 3) returns the first three characters.
  count = std::clamp(count, 0, length - first);
  return CString(m_str.data() + first, count);
}

CString CString::Left(int count) const { return CString(m_str.data(), std::clamp(count, 0, GetLength())); }

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_str.data() + (GetLength() - count), count);
}

// The span is measured on the NUL-terminated text, then taken with Left. An empty set gives an
// empty result.
CString CString::SpanIncluding(const wchar_t* charSet) const {
  return Left(static_cast<int>(std::wcsspn(GetString(), orEmpty(charSet))));
}

CString CString::SpanExcluding(const wchar_t* charSet) const {
  return Left(static_cast<int>(std::wcscspn(GetString(), orEmpty(charSet))));
}

// Call repeatedly with start at 0 until it becomes -1; calling again with -1 throws. On "a,b" with
// "," the calls return "a" with start 2, "b" with start 4, then an empty string with start -1.
// Leading delimiters are skipped, so runs of them produce no empty tokens.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
  if (start < 0) AfxThrowInvalidArgException();
  const wchar_t* set = orEmpty(delimiters);
  const int length = GetLength();
  int from = start;
  while (from < length && inSet(m_str[from], set)) ++from;
  if (from >= length) {
    start = -1;
    return CString();
  }
  int to = from;
  while (to < length && !inSet(m_str[to], set)) ++to;
  // Steps over the delimiter just found. After the last token this is one past the length, which
  // the next call treats as the end.
  start = to + 1;
  return CString(m_str.data() + from, to - from);
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
  int count = 0;
  for (auto& c : m_str)
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  return count;
}

int CString::Replace(const wchar_t* oldText, const wchar_t* newText) {
  const std::wstring from = orEmpty(oldText);
  // An empty search text would match at every position without advancing, so it replaces nothing.
  if (from.empty()) return 0;
  const std::wstring to = orEmpty(newText);  // copies: either may point into m_str
  std::wstring out;
  int count = 0;
  std::size_t pos = 0;
  for (;;) {
    const auto hit = m_str.find(from, pos);
    if (hit == std::wstring::npos) break;
    out.append(m_str, pos, hit - pos);
    out += to;
    // Search resumes after the match in the original text, so inserted text is not scanned again.
    // Replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
    pos = hit + from.size();
    ++count;
  }
  // Without a hit, m_str is left untouched.
  if (count) {
    out.append(m_str, pos, std::wstring::npos);
    m_str.swap(out);
  }
  return count;
}

int CString::Remove(wchar_t ch) {
  const auto before = m_str.size();
  m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, wchar_t ch) {
  // Out-of-range positions insert at the nearest end.
  index = std::clamp(index, 0, GetLength());
  m_str.insert(static_cast<std::size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const wchar_t* text) {
  index = std::clamp(index, 0, GetLength());
  // Copied first because text may point into m_str, which the insertion shifts or reallocates.
  const std::wstring copy = orEmpty(text);
  m_str.insert(static_cast<std::size_t>(index), copy);
  return GetLength();
}

int CString::Delete(int index, int count) {
  // A negative index becomes 0 and count is not reduced, so Delete(-2, 3) removes the first three
  // characters.
  index = std::max(index, 0);
  if (index < GetLength() && count > 0)
    m_str.erase(static_cast<std::size_t>(index),
                static_cast<std::size_t>(std::min(count, GetLength() - index)));
  return GetLength();
}

wchar_t* CString::GetBuffer() { return m_str.data(); }

wchar_t* CString::GetBuffer(int minLength) {
  // Grows the string itself, padding with NULs, so GetLength reports the larger size until
  // ReleaseBuffer. It does not shrink a longer string.
  if (minLength > GetLength()) m_str.resize(static_cast<std::size_t>(minLength));
  return m_str.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
  m_str.resize(static_cast<std::size_t>(std::max(length, 0)));
  return m_str.data();
}

// A negative newLength means measure up to the first NUL. The result is capped at the current
// length, so this can shorten the string but not extend it.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0)
    newLength = static_cast<int>(std::wcslen(m_str.c_str()));
  m_str.resize(static_cast<std::size_t>(std::min(newLength, GetLength())));
}

void CString::formatVariadic(bool append, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    if (append)
      AppendFormatV(format, args);
    else
      FormatV(format, args);
  } catch (...) {
    // va_end must run on the throwing path as well, since a failed format raises an exception.
    va_end(args);
    throw;
  }
  va_end(args);
}

// Formats into a fresh string first: an argument may be this string's own text.
void CString::FormatV(const wchar_t* format, va_list args) {
  std::wstring out;
  // On failure m_str keeps its old value, because it is replaced only after formatting succeeds.
  if (!sim::win32::appendFormatWide(out, format, args)) AfxThrowInvalidArgException();
  m_str.swap(out);
}

void CString::AppendFormatV(const wchar_t* format, va_list args) {
  std::wstring out;
  if (!sim::win32::appendFormatWide(out, format, args)) AfxThrowInvalidArgException();
  // Appending waits until formatting is done, so arguments that point into m_str stay valid while
  // they are read.
  m_str += out;
}
