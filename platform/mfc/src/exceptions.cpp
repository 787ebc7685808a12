/*
 * Holds the shared behaviour of MFC's exceptions: their disposal, their message texts and the
 * functions that throw them. The throwing functions allocate with new, so a handler gets a pointer
 * and ends its life through Delete. ReportError shows what GetErrorMessage supplies, which the
 * derived classes fill in through copyMessage.
 */
#include <algorithm>
#include <cwchar>

#include "afxwin.h"

CObject::~CObject() = default;

// Out of line, so the exception classes' type information lives once, in this
// library, and a catch in any module matches a throw in any other.
CException::~CException() = default;

void CException::Delete() {
  // Only a positive flag frees the object, so an exception not made with new must carry zero or
  // less.
  if (m_bAutoDelete > 0) delete this;
}

BOOL CException::copyMessage(const wchar_t* text, LPTSTR error, UINT maxError, PUINT helpContext) {
  if (helpContext) *helpContext = 0;
  if (!error || maxError == 0) return FALSE;
  // One place is kept for the terminator: with maxError 4, "Out of memory." is cut to "Out".
  const std::size_t n = std::min<std::size_t>(std::wcslen(text), maxError - 1);
  std::wmemcpy(error, text, n);
  error[n] = L'\0';
  return TRUE;
}

BOOL CException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  if (helpContext) *helpContext = 0;
  if (error && maxError > 0) *error = L'\0';
  return FALSE;
}

int CException::ReportError(UINT type, UINT /*messageId*/) {
  wchar_t message[512];
  // The base class reports FALSE, so an exception without its own text ends up with this one.
  if (!GetErrorMessage(message, sizeof message / sizeof message[0]))
    std::wcscpy(message, L"No error message is available.");
  return AfxMessageBox(message, type);
}

BOOL CMemoryException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  return copyMessage(L"Out of memory.", error, maxError, helpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  return copyMessage(L"Attempted an unsupported operation.", error, maxError, helpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  return copyMessage(L"Encountered an improper argument.", error, maxError, helpContext);
}

void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
