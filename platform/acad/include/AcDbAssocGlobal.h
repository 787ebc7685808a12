#pragma once
#include "acadstrc.h"
#include "acexport.h"

// Starts the association framework; every use of it calls this first and
// gives up when it fails.
class ACDBCORE2D_PORT AcDbAssocManager {
 public:
  static Acad::ErrorStatus initialize();
  static bool isInitialized();
};
