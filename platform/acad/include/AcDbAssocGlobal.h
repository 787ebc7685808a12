#pragma once
#include "acadstrc.h"

// Starts the association framework; every use of it calls this first and
// gives up when it fails.
class AcDbAssocManager {
 public:
  static Acad::ErrorStatus initialize();
  static bool isInitialized();
};
