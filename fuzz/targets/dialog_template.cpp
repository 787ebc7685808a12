// Dialog templates as a module's resources hold them: bytes the reader takes
// are made into a dialog with its controls and destroyed again; bytes it
// refuses come with a reason.
#include <windows.h>

#include <vector>

#include "fuzz_support.h"
#include "sim/win32.h"

namespace {

INT_PTR CALLBACK dialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past it is seen.
  std::vector<uint8_t> bytes(data, data + size);
  if (auto error = sim::win32::dialogTemplateError(bytes.data(), bytes.size())) {
    cbfuzz::check(!error->empty(), "a refusal without a reason");
    return 0;
  }
  if (HWND dialog = CreateDialogIndirectParamW(nullptr, bytes.data(), nullptr, dialogProc, 0)) {
    cbfuzz::check(IsWindow(dialog), "a dialog that is no window");
    DestroyWindow(dialog);
  }
  return 0;
}
