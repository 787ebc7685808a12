#pragma once
// The console's answers to modal UI: a message box prints "[caption] text"
// and its buttons and, unless OK is its only button, takes the next line
// (yes, no, ok, cancel ...); a file dialog takes the next line: a path or cancel.
#include <sim/ui.h>

namespace cadconsole {

class ConsoleUiDriver : public sim::ui::UiDriver {
 public:
  int messageBox(const sim::ui::MessageBoxRequest& request) override;
  std::optional<std::wstring> fileDialog(const sim::ui::FileDialogRequest& request) override;
  // Dialog lines are not read yet: a dialog is cancelled as it opens.
  bool dialogInput(HWND) override { return false; }
};

}  // namespace cadconsole
