// _com_error's message text.
#include <comdef.h>

#include <cwchar>

// LocalFree suits both origins of the text, FormatMessageW's buffer and LocalAlloc, and accepts
// null.
_com_error::~_com_error() noexcept { LocalFree(m_pszMsg); }

// The text is dropped rather than copied, so the next ErrorMessage call builds one for the new
// code. Self-assignment keeps it.
_com_error& _com_error::operator=(const _com_error& that) noexcept {
  if (this != &that) {
    LocalFree(m_pszMsg);
    m_pszMsg = nullptr;
    m_hresult = that.m_hresult;
  }
  return *this;
}

// Builds the text on first use and caches it. The object owns the pointer, which lasts until
// assignment or destruction.
const TCHAR* _com_error::ErrorMessage() const noexcept {
  if (m_pszMsg) return m_pszMsg;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, static_cast<DWORD>(m_hresult), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                 reinterpret_cast<LPWSTR>(&m_pszMsg), 0, nullptr);
  if (m_pszMsg) {
    // One trailing line break goes: "\n" or "\r\n".
    const std::size_t length = std::wcslen(m_pszMsg);
    if (length > 1 && m_pszMsg[length - 1] == L'\n') {
      m_pszMsg[length - 1] = L'\0';
      if (m_pszMsg[length - 2] == L'\r') m_pszMsg[length - 2] = L'\0';
    }
    return m_pszMsg;
  }
  // The longest fallback, "Unknown error 0x" with eight hex digits, takes 24 characters and a
  // terminator.
  constexpr std::size_t kCharacters = 32;
  m_pszMsg = static_cast<LPTSTR>(LocalAlloc(LMEM_FIXED, kCharacters * sizeof(TCHAR)));
  if (!m_pszMsg) return nullptr;
  if (const WORD code = WCode())
    std::swprintf(m_pszMsg, kCharacters, L"IDispatch error #%d", static_cast<int>(code));
  else
    std::swprintf(m_pszMsg, kCharacters, L"Unknown error 0x%0X", static_cast<unsigned>(m_hresult));
  return m_pszMsg;
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }
