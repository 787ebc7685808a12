// BSTR: the text follows a 32-bit byte length and ends with a NUL that the
// length does not count.
#include <oleauto.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "sim/com.h"

namespace {

// Strings allocated and not yet freed: allocate raises it, SysFreeString lowers it, and NULL never
// counts.
std::atomic<long> gLiveStrings{0};

constexpr std::size_t kPrefix = sizeof(DWORD);

// Takes only a non-null pointer that allocate returned; callers check for NULL first.
char* blockOf(BSTR text) { return reinterpret_cast<char*>(text) - kPrefix; }

BSTR allocate(UINT length) {
  // Keeps prefix, text and terminator together within 32 bits, so the byte length cannot wrap and
  // leave too small a block.
  constexpr UINT kMaxLength = (0xFFFFFFFFu - kPrefix) / sizeof(OLECHAR) - 1;
  if (length > kMaxLength) return nullptr;
  const DWORD bytes = static_cast<DWORD>(length * sizeof(OLECHAR));
  char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  std::memcpy(block, &bytes, kPrefix);
  BSTR text = reinterpret_cast<BSTR>(block + kPrefix);
  text[length] = L'\0';
  ++gLiveStrings;
  return text;
}

}  // namespace

BSTR WINAPI SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

BSTR WINAPI SysAllocStringLen(const OLECHAR* text, UINT len) {
  BSTR copy = allocate(len);
  if (!copy) return nullptr;
  // Copies by count, so embedded NULs survive; allocate has already written the terminator.
  if (text)
    std::wmemcpy(copy, text, len);
  else
    std::wmemset(copy, L'\0', len);
  return copy;
}

INT WINAPI SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (!target) return FALSE;
  // The copy is made before the old string is freed, so text may point into *target, and a failed
  // allocation leaves *target as it was. NULL text is no failure: *target becomes NULL.
  BSTR copy = SysAllocString(text);
  if (text && !copy) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

void WINAPI SysFreeString(BSTR text) {
  if (!text) return;
  --gLiveStrings;
  std::free(blockOf(text));
}

UINT WINAPI SysStringByteLen(BSTR text) {
  if (!text) return 0;
  DWORD bytes;
  std::memcpy(&bytes, blockOf(text), kPrefix);
  return bytes;
}

UINT WINAPI SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

long sim::com::liveStrings() { return gLiveStrings.load(); }
