// MText formatting codes stripped to the text a person reads.
#include <string>

#include "platform/acad/src/mtext.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = cbfuzz::text(data, size);
  const std::wstring plain = sim::acad::stripMTextFormat(text);
  // Only codes (\, braces, %%) change a text; anything else comes through.
  if (text.find_first_of(L"\\{}%") == std::wstring::npos)
    cbfuzz::check(plain == text, "a text without codes changed when its codes were stripped");
  return 0;
}
