// The system message table and LocalAlloc's memory, which FormatMessageW
// hands its texts out in.
#include <windows.h>
#include <winerror.h>

#include <cstdlib>
#include <cwchar>

namespace {

// Looks up fixed English texts for system error codes and gives them out through FormatMessageW.
// The code is first checked for flags and language, then systemText picks one of two constant
// tables, and the text is copied either into the caller's buffer or into a block from LocalAlloc.
// In the second case the caller owns the block and releases it with LocalFree. Failures return 0
// and leave the reason in the thread's last error.
struct Message {
  DWORD id;
  const wchar_t* text;
};

// Win32 error codes; an HRESULT of FACILITY_WIN32 has the same text.
constexpr Message kWin32Messages[] = {
    {ERROR_SUCCESS, L"The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, L"The system cannot find the path specified.\r\n"},
    {ERROR_INVALID_HANDLE, L"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, L"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_INVALID_PARAMETER, L"The parameter is incorrect.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, L"The data area passed to a system call is too small.\r\n"},
    {ERROR_MOD_NOT_FOUND, L"The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, L"The specified procedure could not be found.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, L"The filename or extension is too long.\r\n"},
    {ERROR_DLL_INIT_FAILED, L"A dynamic link library (DLL) initialization routine failed.\r\n"},
};

// Keyed by the full HRESULT. The casts are needed because an HRESULT is signed and these values
// are negative, while ids are compared as unsigned DWORDs.
constexpr Message kComMessages[] = {
    {static_cast<DWORD>(E_UNEXPECTED), L"Catastrophic failure\r\n"},
    {static_cast<DWORD>(E_NOTIMPL), L"Not implemented\r\n"},
    {static_cast<DWORD>(E_NOINTERFACE), L"No such interface supported\r\n"},
    {static_cast<DWORD>(E_POINTER), L"Invalid pointer\r\n"},
    {static_cast<DWORD>(E_FAIL), L"Unspecified error\r\n"},
    {static_cast<DWORD>(CLASS_E_NOAGGREGATION), L"Class does not support aggregation (or class object is remote)\r\n"},
    {static_cast<DWORD>(REGDB_E_CLASSNOTREG), L"Class not registered\r\n"},
    {static_cast<DWORD>(MK_E_UNAVAILABLE), L"Operation unavailable\r\n"},
    {static_cast<DWORD>(RPC_E_DISCONNECTED), L"The object invoked has disconnected from its clients.\r\n"},
    {static_cast<DWORD>(CO_E_CLASSSTRING), L"Invalid class string\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNINTERFACE), L"Unknown interface.\r\n"},
    {static_cast<DWORD>(DISP_E_MEMBERNOTFOUND), L"Member not found.\r\n"},
    {static_cast<DWORD>(DISP_E_PARAMNOTFOUND), L"Parameter not found.\r\n"},
    {static_cast<DWORD>(DISP_E_TYPEMISMATCH), L"Type mismatch.\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNNAME), L"Unknown name.\r\n"},
    {static_cast<DWORD>(DISP_E_NONAMEDARGS), L"No named arguments.\r\n"},
    {static_cast<DWORD>(DISP_E_BADVARTYPE), L"Bad variable type.\r\n"},
    {static_cast<DWORD>(DISP_E_EXCEPTION), L"Exception occurred.\r\n"},
    {static_cast<DWORD>(DISP_E_OVERFLOW), L"Out of present range.\r\n"},
    {static_cast<DWORD>(DISP_E_BADINDEX), L"Invalid index.\r\n"},
    {static_cast<DWORD>(DISP_E_ARRAYISLOCKED), L"Memory is locked.\r\n"},
    {static_cast<DWORD>(DISP_E_BADPARAMCOUNT), L"Invalid number of parameters.\r\n"},
    {static_cast<DWORD>(DISP_E_PARAMNOTOPTIONAL), L"Parameter not optional.\r\n"},
};

// Taking the array by reference lets one function serve tables of different lengths. It scans in
// order and returns null when the id is absent.
template <std::size_t N>
const wchar_t* find(const Message (&table)[N], DWORD id) {
  for (const auto& message : table)
    if (message.id == id) return message.text;
  return nullptr;
}

// Plain codes up to 0xFFFF and HRESULTs that wrap them share a table: 0x80070002 is masked to 2
// and gives the text of ERROR_FILE_NOT_FOUND. This is why E_INVALIDARG, 0x80070057, needs no row
// among the COM messages. Other values, such as E_FAIL, are looked up whole.
const wchar_t* systemText(DWORD id) {
  if (id <= 0xFFFF) return find(kWin32Messages, id);
  if ((id & 0xFFFF0000u) == 0x80070000u) return find(kWin32Messages, id & 0xFFFFu);
  return find(kComMessages, id);
}

bool knownLanguage(DWORD languageId) {
  // The low ten bits of a language id are the primary language and the rest the regional variant,
  // so 0x0409 and 0x0809 both reduce to 9, English.
  const DWORD primary = languageId & 0x3FFu;
  return languageId == 0 || languageId == LANG_USER_DEFAULT || languageId == LANG_SYSTEM_DEFAULT ||
         primary == LANG_ENGLISH;
}

}  // namespace

// The handle is the address itself, so the block can be used without locking it. LMEM_ZEROINIT is
// the one flag that changes the result.
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
  // Never zero bytes, so each allocation is a distinct handle.
  void* memory = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!memory) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return memory;
}

// Takes blocks from LocalAlloc, which come from malloc or calloc. Null is accepted, and the null
// result is how Windows reports success.
HLOCAL WINAPI LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}

// Returns the number of characters without the terminator. The texts are copied as they stand;
// source and arguments are not used.
DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD languageId,
                            LPWSTR buffer, DWORD size, va_list* /*arguments*/) {
  // The system table is the one source served, so a request that also names a string or a module
  // is refused rather than half answered.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
      !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!knownLanguage(languageId)) {
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return 0;
  }
  const wchar_t* text = systemText(messageId);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const std::size_t length = std::wcslen(text);
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // When allocating, size is a minimum in characters, not a limit: a text of 20 characters with
    // size 64 gets room for 64, with size 0 room for 21.
    const std::size_t characters = length + 1 > size ? length + 1 : size;
    auto* out = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, characters * sizeof(wchar_t)));
    // LocalAlloc has already set the last error.
    if (!out) return 0;
    std::wmemcpy(out, text, length + 1);
    *reinterpret_cast<LPWSTR*>(buffer) = out;
  } else {
    // The terminator must fit as well, so a text of 20 characters needs size 21. With less,
    // nothing is written to the buffer.
    if (length + 1 > size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::wmemcpy(buffer, text, length + 1);
  }
  return static_cast<DWORD>(length);
}
