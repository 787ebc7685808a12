// The host's AdUi dialog and control classes.
#pragma once

#include "aduiButton.h"
#include "aduiDialog.h"
