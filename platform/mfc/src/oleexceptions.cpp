// MFC's automation exceptions and the status code of any MFC exception.
#include <afxdisp.h>

#include <algorithm>
#include <cwchar>

// Out of line, so the classes' type information lives once, in this
// library, and a catch in any module matches a throw in any other.
COleException::~COleException() = default;
COleDispatchException::~COleDispatchException() = default;

// A null pointer fails each cast and ends as E_UNEXPECTED.
SCODE COleException::Process(const CException* anyException) {
  if (auto* ole = dynamic_cast<const COleException*>(anyException)) return ole->m_sc;
  if (dynamic_cast<const CMemoryException*>(anyException)) return E_OUTOFMEMORY;
  if (dynamic_cast<const CNotSupportedException*>(anyException)) return E_NOTIMPL;
  return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  if (helpContext) *helpContext = 0;
  LPWSTR text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // the variable, hence the cast of &text and the LocalFree below.
  if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                     static_cast<DWORD>(m_sc), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                     reinterpret_cast<LPWSTR>(&text), 0, nullptr) == 0) {
    if (error && maxError > 0) *error = L'\0';
    return FALSE;
  }
  // The result is held until the system's text is freed. The help context was already zeroed
  // above, so none is passed.
  const BOOL copied = copyMessage(text, error, maxError, nullptr);
  LocalFree(text);
  return copied;
}

COleDispatchException::COleDispatchException(LPCTSTR description, UINT helpId, WORD wCode)
    : m_wCode(wCode),
      m_scError(S_OK),
      m_strDescription(description),
      m_dwHelpContext(helpId) {}

BOOL COleDispatchException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  const BOOL copied = copyMessage(m_strDescription, error, maxError, nullptr);
  // Set after the copy and whether or not it succeeded, so a caller can ask for the help context
  // alone, without a buffer.
  if (helpContext) *helpContext = m_dwHelpContext;
  return copied;
}

void AfxThrowOleException(SCODE sc) {
  auto* e = new COleException;
  e->m_sc = sc;
  throw e;
}

void AfxThrowOleDispatchException(WORD wCode, LPCTSTR description, UINT helpId) {
  throw new COleDispatchException(description, helpId, wCode);
}

void AfxCheckError(SCODE sc) {
  // Any success code passes, S_FALSE included.
  if (SUCCEEDED(sc)) return;
  // Does not return: lack of memory arrives as a CMemoryException, so a handler for COleException
  // alone misses it.
  if (sc == E_OUTOFMEMORY) AfxThrowMemoryException();
  AfxThrowOleException(sc);
}
