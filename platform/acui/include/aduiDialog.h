// The host's dialog classes (the AdUi layer), on MFC's CDialog.
#pragma once

#include <afxwin.h>

#include "acuiexport.h"

// A modal dialog of the host that can step aside while the user works in the
// drawing: BeginEditorCommand hides it and gives the input back to its owner
// (the editor), CompleteEditorCommand brings it back.
class ADUI_PORT CAdUiBaseDialog : public CDialog {
 public:
  // With a resource module, the dialog's template (and the resources its
  // controls load) are taken from it; without, from the current resource module.
  explicit CAdUiBaseDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);

  INT_PTR DoModal() override;

  // Hides the dialog and enables its owner, so the editor takes input.
  void BeginEditorCommand();
  // Ends the editor's turn: with restoreDialogs the owner is disabled again
  // and the dialog shown and given the focus; without, it stays hidden.
  void CompleteEditorCommand(BOOL restoreDialogs = TRUE);
  // The editor's input was cancelled: the dialog comes back as with
  // CompleteEditorCommand(TRUE).
  void CancelEditorCommand();

 private:
  HINSTANCE m_hDialogResource;
  bool m_editorCommand = false;

  DECLARE_MESSAGE_MAP()
};

class ADUI_PORT CAdUiDialog : public CAdUiBaseDialog {
 public:
  explicit CAdUiDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);

  DECLARE_MESSAGE_MAP()
};
