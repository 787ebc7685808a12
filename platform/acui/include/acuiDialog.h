// The host's AcUi dialog class.
#pragma once

#include "aduiDialog.h"

class CAcUiDialog : public CAdUiDialog {
 public:
  explicit CAcUiDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);

  DECLARE_MESSAGE_MAP()
};
