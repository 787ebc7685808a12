// The host's AcUi image buttons.
#pragma once

#include "aduiButton.h"

class CAcUiBitmapButton : public CAdUiBitmapButton {};

// The host's pick button: whatever its caption, it shows the host's own pick
// image (the arrow that picks in the drawing).
class CAcUiPickButton : public CAcUiBitmapButton {
 public:
  BOOL AutoLoad() override;
};
