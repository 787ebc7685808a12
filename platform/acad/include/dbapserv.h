#pragma once
#include "AdAChar.h"
#include "acexport.h"

class AcDbDatabase;

// What the hosting program tells its databases and modules.
class ACDBCORE2D_PORT AcDbHostApplicationServices {
 public:
  AcDbDatabase* workingDatabase() const { return mWorking; }
  void setWorkingDatabase(AcDbDatabase* db) { mWorking = db; }
  // The product's program name: "acad" for the full product, "acadlt" for the light one.
  const ACHAR* program();
  int releaseMajorVersion() const { return 25; }
  int releaseMinorVersion() const { return 0; }

 private:
  AcDbDatabase* mWorking = nullptr;
};

ACDBCORE2D_PORT AcDbHostApplicationServices* acdbHostApplicationServices();
