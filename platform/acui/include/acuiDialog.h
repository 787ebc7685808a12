// The host's AcUi dialog class.
#pragma once

#include "acuiexport.h"
#include "aduiDialog.h"

class ACUI_PORT CAcUiDialog : public CAdUiDialog {
 public:
  explicit CAcUiDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);

  DECLARE_MESSAGE_MAP()
};
