#pragma once
#include <memory>
#include <string>
#include <vector>

#include "acadstrc.h"
#include "acdb.h"
#include "acexport.h"
#include "adsdef.h"
#include "dbid.h"
#include "rxobject.h"

class AcDbObject;
class AcDbBlockTable;
class AcDbLayerTable;
class AcDbRegAppTable;
class AcDbTextStyleTable;
class AcDbDictionary;
class AcDbDatabaseReactor;
class AcDbDatabaseImpl;

// One drawing: its objects by handle, its symbol tables, its header variables.
class ACDBCORE2D_PORT AcDbDatabase : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDatabase);
  // buildDefaultDrawing makes the standard tables, model and paper space,
  // layer "0", application "ACAD", text style "Standard" (current) and the
  // named objects dictionary.
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase() override;
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode);

  AcDbObjectId blockTableId() const;
  AcDbObjectId layerTableId() const;
  AcDbObjectId regAppTableId() const;
  AcDbObjectId textStyleTableId() const;
  AcDbObjectId namedObjectsDictionaryId() const;
  AcDbObjectId modelSpaceId() const;
  AcDbObjectId paperSpaceId() const;
  // The block table record new entities go to: model space, a layout, or the block being edited.
  AcDbObjectId currentSpaceId() const;
  Acad::ErrorStatus setCurrentSpaceId(AcDbObjectId blockTableRecordId);
  AcDbObjectId clayer() const;
  Acad::ErrorStatus setClayer(AcDbObjectId layerId);
  // The current table style (CTABLESTYLE), an entry of ACAD_TABLESTYLE; null when the drawing has none.
  AcDbObjectId tablestyle() const;
  Acad::ErrorStatus setTablestyle(AcDbObjectId tableStyleId);
  // The current text style (TEXTSTYLE), a record of the text style table; a
  // shape file cannot be current.
  AcDbObjectId textstyle() const;
  Acad::ErrorStatus setTextstyle(AcDbObjectId textStyleId);
  // The default height of new text (TEXTSIZE); refused unless positive.
  double textsize() const;
  Acad::ErrorStatus setTextsize(double height);

  // The id for a handle; with createIfNotFound an id is reserved for an
  // object that is read later (forward references in files).
  Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle,
                                    Adesk::UInt32 xRefId = 0);
  // Takes ownership of a new object, gives it the next handle; the object
  // stays open for write and the caller closes it.
  Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* obj);
  AcDbHandle handseed() const;
  // Refused when lower than a handle in use.
  Acad::ErrorStatus setHandseed(const AcDbHandle& seed);

  Acad::ErrorStatus addReactor(AcDbDatabaseReactor* reactor) const;
  Acad::ErrorStatus removeReactor(AcDbDatabaseReactor* reactor) const;

  Acad::ErrorStatus getFilename(const ACHAR*& fileName) const;

 private:
  friend class AcDbSystemInternals;
  std::unique_ptr<AcDbDatabaseImpl> mImpl;
};

class ACDBCORE2D_PORT AcDbDatabaseReactor : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDatabaseReactor);
  virtual void objectAppended(const AcDbDatabase*, const AcDbObject*) {}
  virtual void objectModified(const AcDbDatabase*, const AcDbObject*) {}
  virtual void objectErased(const AcDbDatabase*, const AcDbObject*, bool /*erased*/) {}
  virtual void goodbye(const AcDbDatabase*) {}
};
