#pragma once
#include "acadstrc.h"

// Starts the association framework; every use of it calls this first.
// A host can make it fail (sim::acad::setAssocManagerFailure).
class AcDbAssocManager {
 public:
  static Acad::ErrorStatus initialize();
  static bool isInitialized();
};
