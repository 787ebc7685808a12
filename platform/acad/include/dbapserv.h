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
  // The release, 25.0 for AutoCAD 2025 unless the host says otherwise.
  int releaseMajorVersion() const;
  int releaseMinorVersion() const;

 private:
  AcDbDatabase* mWorking = nullptr;
};

ACDBCORE2D_PORT AcDbHostApplicationServices* acdbHostApplicationServices();
