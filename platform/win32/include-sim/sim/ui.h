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

// What GetOpenFileNameW and GetSaveFileNameW show (commdlg.h). The filter is
// its pairs joined by '|': "CSV (*.csv)|*.csv|All Files (*.*)|*.*".
struct FileDialogRequest {
  bool open;  // open or save-as
  std::wstring title, defaultExt, fileName, filter, initialDir;
  DWORD flags;  // OFN_*
};

class CB_WIN32_API UiDriver {
 public:
  virtual ~UiDriver();
  // The button chosen, as IDOK, IDCANCEL, IDYES ...
  virtual int messageBox(const MessageBoxRequest& request) = 0;
  // The chosen path, or nullopt when cancelled.
  virtual std::optional<std::wstring> fileDialog(const FileDialogRequest& request) = 0;
  // A modal loop found its queue empty: the user's next action on the active
  // modal dialog. The driver acts through performDialogLine below (which posts
  // the input a person's action makes) and returns true, or returns false when
  // no more input will come: the loop then cancels the dialog as Esc does.
  virtual bool dialogInput(HWND dialog) = 0;
};

// ---- acting on a dialog as a person does ----------------------------------
// Asked of a list box for what a person sees of an entry's check box
// (wParam: the entry): BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE, or
// LB_ERR when its entries have none. User32's list box draws no check boxes
// and answers LB_ERR; an owner that draws them (MFC's CCheckListBox) answers
// for them. Not a Windows message.
constexpr UINT kItemCheckQuery = 0x03F8;

// One dialog line: `click ID|Caption`, `select ID text|#index`, `check ID on|off`,
// `check ID:ENTRY on|off` (the check box of a check list's entry),
// `type ID text`, `pickrow ID index|key`, `cancel` (Esc). IDs are control ids;
// a caption matches a button's text without its '&'. The action is posted as
// the input it makes (a click as the mouse's button going down and up, typing
// as characters), so the dialog's message loop and its PreTranslateMessage see
// it. Returns the refusal, naming the dialog and the control, for an unknown,
// disabled, hidden or read-only control or a malformed line; nothing is posted then.
CB_WIN32_API std::optional<std::wstring> performDialogLine(HWND dialog, const std::wstring& line);
// What a person reads of the dialog: its title, then each visible control in
// tab order with its id, caption and state (checked, selected entry, text,
// disabled), a list view as a table under its column titles. Lines end in '\n'.
CB_WIN32_API std::wstring describeDialog(HWND dialog);

// Not owned. With none installed a message box fails (0) and a file dialog is cancelled.
CB_WIN32_API void setDriver(UiDriver* driver);
CB_WIN32_API UiDriver* driver();

// Answers from queues and logs every request. A box whose only button is OK
// is answered IDOK without taking from the queue; an empty queue answers
// IDCANCEL, and cancels a file dialog. Dialog lines are taken in order by
// whichever dialog waits for input; a refused line is kept in dialogErrors()
// and ends the input: that dialog is cancelled, and no dialog takes another
// line (those left stay pending).
class CB_WIN32_API ScriptedDriver : public UiDriver {
 public:
  void pushAnswer(int id) { mAnswers.push_back(id); }
  void pushFile(std::optional<std::wstring> path) { mFiles.push_back(std::move(path)); }
  void pushDialogLine(std::wstring line) { mDialogLines.push_back(std::move(line)); }

  const std::vector<MessageBoxRequest>& boxes() const { return mBoxes; }
  const std::vector<FileDialogRequest>& fileRequests() const { return mFileRequests; }
  std::size_t pendingAnswers() const { return mAnswers.size(); }
  std::size_t pendingFiles() const { return mFiles.size(); }
  std::size_t pendingDialogLines() const { return mDialogLines.size(); }
  // describeDialog of each dialog as it first waited for input, in order.
  const std::vector<std::wstring>& dialogs() const { return mDialogs; }
  const std::vector<std::wstring>& dialogErrors() const { return mDialogErrors; }

  int messageBox(const MessageBoxRequest& request) override;
  std::optional<std::wstring> fileDialog(const FileDialogRequest& request) override;
  bool dialogInput(HWND dialog) override;

 private:
  std::deque<int> mAnswers;
  std::deque<std::optional<std::wstring>> mFiles;
  std::vector<MessageBoxRequest> mBoxes;
  std::vector<FileDialogRequest> mFileRequests;
  std::deque<std::wstring> mDialogLines;
  std::vector<std::wstring> mDialogs, mDialogErrors;
  std::vector<HWND> mSeen;
  bool mRefused = false;
};

}  // namespace sim::ui
