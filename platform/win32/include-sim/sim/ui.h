// The UI driver: who answers modal UI. The host installs one (the console
// reads script lines or the keyboard, tests queue answers); MessageBoxW, and
// so every message box of MFC above it, and the file dialogs all ask it.
// Not Windows API.
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace sim::ui {

struct MessageBoxRequest {
  HWND owner;
  std::wstring text, caption;
  UINT type;  // MB_* flags as given (buttons: type & MB_TYPEMASK)
};

struct FileDialogRequest {
  bool open;  // open or save-as
  std::wstring title, defaultExt, fileName, filter, initialDir;
  DWORD flags;
};

class CB_WIN32_API UiDriver {
 public:
  virtual ~UiDriver();
  // The button chosen, as IDOK, IDCANCEL, IDYES ...
  virtual int messageBox(const MessageBoxRequest& request) = 0;
  // The chosen path, or nullopt when cancelled.
  virtual std::optional<std::wstring> fileDialog(const FileDialogRequest& request) = 0;
  // Modal dialogs will be run through a further member here.
};

// Not owned. With none installed a message box fails (0) and a file dialog is cancelled.
CB_WIN32_API void setDriver(UiDriver* driver);
CB_WIN32_API UiDriver* driver();

// Answers from queues and logs every request. A box whose only button is OK
// is answered IDOK without taking from the queue; an empty queue answers
// IDCANCEL, and cancels a file dialog.
class CB_WIN32_API ScriptedDriver : public UiDriver {
 public:
  void pushAnswer(int id) { mAnswers.push_back(id); }
  void pushFile(std::optional<std::wstring> path) { mFiles.push_back(std::move(path)); }

  const std::vector<MessageBoxRequest>& boxes() const { return mBoxes; }
  const std::vector<FileDialogRequest>& fileRequests() const { return mFileRequests; }
  std::size_t pendingAnswers() const { return mAnswers.size(); }
  std::size_t pendingFiles() const { return mFiles.size(); }

  int messageBox(const MessageBoxRequest& request) override;
  std::optional<std::wstring> fileDialog(const FileDialogRequest& request) override;

 private:
  std::deque<int> mAnswers;
  std::deque<std::optional<std::wstring>> mFiles;
  std::vector<MessageBoxRequest> mBoxes;
  std::vector<FileDialogRequest> mFileRequests;
};

}  // namespace sim::ui
