// A module source as it must not be written; each marked line is a hit.
// Prose may say sim::acad or __attribute__ and strings may hold them: no hit.
#include <sim/host.h>
#include <unistd.h>
#include <filesystem>

#include "StdAfx.h"

extern "C" __attribute__((visibility("default"))) void Planted() {
  sim::acad::setProgram(L"acad");
  void* lib = dlopen("x.so", 0);
  std::filesystem::path folder(L"C:\\Data");
  acutPrintf(L"sim::acad __attribute__ dlopen(");
  AcDbObject* obj = nullptr;
  obj->close();
  AcDbObjectId id = AcDbObjectId::kNull;
  Acad::ErrorStatus es = Acad::eOk;
}
