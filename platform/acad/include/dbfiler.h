#pragma once
#include <string>

#include "acadstrc.h"
#include "acexport.h"
#include "adsdef.h"
#include "dbid.h"
#include "gept3d.h"

class AcDbDatabase;

// Field-level DXF reader/writer handed to AcDbObject::dxfInFields and
// dxfOutFields. Object references (codes 320-369, 390-399, 480-481) travel as
// entity names (acdbGetObjectId gives the id); everything else as the code's
// storage class. Strings read are owned by the filer and valid until the next
// readItem.
class ACDBCORE2D_PORT AcDbDxfFiler {
 public:
  virtual ~AcDbDxfFiler() = default;

  virtual AcDbDatabase* database() const = 0;
  virtual Acad::ErrorStatus filerStatus() const = 0;
  // Records the first error; later calls keep it.
  virtual void setError(Acad::ErrorStatus status, const std::wstring& message) = 0;

  // Reading. readItem returns eEndOfFile past the last tag.
  virtual Acad::ErrorStatus readItem(resbuf* item) = 0;
  virtual Acad::ErrorStatus pushBackItem() = 0;
  virtual bool atEOF() = 0;
  // True (and the marker consumed) when the next tag is "100 subClassName".
  virtual bool atSubclassData(const ACHAR* subClassName) = 0;
  // Source line of the tag read last, for messages.
  virtual int lineNumber() const = 0;

  // Writing.
  virtual Acad::ErrorStatus writeItem(const resbuf& item) = 0;
  virtual Acad::ErrorStatus writeString(int code, const ACHAR* value) = 0;
  virtual Acad::ErrorStatus writeInt16(int code, Adesk::Int16 value) = 0;
  virtual Acad::ErrorStatus writeInt32(int code, Adesk::Int32 value) = 0;
  virtual Acad::ErrorStatus writeInt64(int code, Adesk::Int64 value) = 0;
  virtual Acad::ErrorStatus writeBool(int code, bool value) = 0;
  virtual Acad::ErrorStatus writeDouble(int code, double value) = 0;
  // Writes code, code+10, code+20.
  virtual Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& value) = 0;
  virtual Acad::ErrorStatus writeVector3d(int code, const AcGeVector3d& value) = 0;
  // A null id is written as handle 0.
  virtual Acad::ErrorStatus writeObjectId(int code, const AcDbObjectId& id) = 0;
  virtual Acad::ErrorStatus writeHandle(int code, const AcDbHandle& handle) = 0;
};
