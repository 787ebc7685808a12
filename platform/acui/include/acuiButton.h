// The host's AcUi image buttons.
#pragma once

#include "acuiexport.h"
#include "aduiButton.h"

class ACUI_PORT CAcUiBitmapButton : public CAdUiBitmapButton {};

// The host's pick button: whatever its caption, it shows the host's own pick
// image (the arrow that picks in the drawing).
class ACUI_PORT CAcUiPickButton : public CAcUiBitmapButton {
 public:
  BOOL AutoLoad() override;
};
