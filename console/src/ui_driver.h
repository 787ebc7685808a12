#pragma once
// The console's answers to modal UI: a message box prints "[caption] text"
// and its buttons and, unless OK is its only button, takes the next line
// (yes, no, ok, cancel ...); a file dialog takes the next line: a path or cancel.
// A modal dialog takes dialog lines (click, select, check, type, pickrow,
// show, cancel) until it ends.
#include <sim/ui.h>

#include <vector>

namespace cadconsole {

class ConsoleUiDriver : public sim::ui::UiDriver {
 public:
  int messageBox(const sim::ui::MessageBoxRequest& request) override;
  std::optional<std::wstring> fileDialog(const sim::ui::FileDialogRequest& request) override;
  bool dialogInput(HWND dialog) override;

 private:
  std::vector<HWND> mShown;  // dialogs already shown to the keyboard's user
};

}  // namespace cadconsole
