#pragma once
// Drawing files: a database read from and written to DXF (ASCII, AutoCAD 2018).
#include <memory>
#include <string>

#include "dxf/export.h"

class AcDbDatabase;

namespace dxf {

struct ReadResult {
  std::unique_ptr<AcDbDatabase> database;  // null when the file was refused
  std::wstring error;                      // "line 812: ..." or why the file could not be read
};

// Reads a drawing. A malformed or truncated file is refused whole, with the
// line that made it fail. The database's file name is set to the path in Windows form.
CB_DXF_API ReadResult readDrawing(const std::string& hostPath);
CB_DXF_API ReadResult readDrawingText(const std::string& text);  // for tests

// Writes a drawing through a temporary file in the target's folder, renamed
// over the target, so a failure leaves the old file whole. Returns an empty
// string on success, otherwise why it failed.
CB_DXF_API std::wstring writeDrawing(AcDbDatabase& db, const std::string& hostPath);
CB_DXF_API std::string writeDrawingText(AcDbDatabase& db);  // for tests

}  // namespace dxf
