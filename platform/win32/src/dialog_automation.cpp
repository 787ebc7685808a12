// Acting on a dialog as a person does, for the UI drivers.
#include "sim/ui.h"

namespace sim::ui {

std::optional<std::wstring> performDialogLine(HWND, const std::wstring& line) {
  return L"dialogs cannot be acted on yet: " + line;
}

std::wstring describeDialog(HWND) { return L""; }

}  // namespace sim::ui
