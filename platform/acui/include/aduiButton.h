// The host's owner-drawn image buttons (the AdUi layer), on MFC's CButton.
#pragma once

#include <afxwin.h>

#include "acuiexport.h"

class ADUI_PORT CAdUiOwnerDrawButton : public CButton {};

// A button that shows a bitmap of the current resource module.
class ADUI_PORT CAdUiBitmapButton : public CAdUiOwnerDrawButton {
 public:
  ~CAdUiBitmapButton() override;

  // Loads the bitmap resource named by the button's caption and shows it.
  // FALSE when the current resource module has none by that name.
  virtual BOOL AutoLoad();

 protected:
  // Shows the bitmap; the button owns it from then on.
  void setImage(HBITMAP bitmap);

 private:
  HBITMAP m_bitmap = nullptr;
};
