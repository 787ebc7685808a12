#pragma once
#include <vector>

#include "acexport.h"
#include "dbmain.h"

class AcDbSymbolTableRecord;
class AcDbSymbolTableIterator;
class AcDbBlockTableRecordIterator;

// Symbol tables: records in insertion order, names unique without regard to case.
class ACDBCORE2D_PORT AcDbSymbolTable : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTable);

  Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& recordId, bool getErasedRecord = false) const;
  template <class R>
  Acad::ErrorStatus getAt(const ACHAR* name, R*& record, AcDb::OpenMode mode, bool openErased = false) const {
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(name, id, openErased);
    record = nullptr;
    return es == Acad::eOk ? acdbOpenObject(record, id, mode, openErased) : es;
  }
  bool has(const ACHAR* name) const;
  bool has(AcDbObjectId id) const;
  // Adds a new record (the table must be open for write); the record stays
  // open for write and the caller closes it. A block named by an anonymous
  // stem alone ("*U") gets the stem's next free number.
  Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
  Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbSymbolTableRecord* record);
  Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                bool skipDeleted = true) const;

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  // Whether a record of this class may stand in this table.
  virtual bool acceptsRecord(const AcDbSymbolTableRecord* record) const = 0;
  // The next name of an anonymous block of the stem ("*U" gives "*U1", "*U2" ...).
  AcString nextAnonymousName(const AcString& stem) const;

 private:
  friend class AcDbSystemInternals;
  std::vector<AcDbObjectId> mRecords;  // in order
};

class ACDBCORE2D_PORT AcDbSymbolTableIterator {
 public:
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const;
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
  template <class R>
  Acad::ErrorStatus getRecord(R*& record, AcDb::OpenMode mode, bool openErased = false) const {
    AcDbObjectId id;
    Acad::ErrorStatus es = getRecordId(id);
    record = nullptr;
    return es == Acad::eOk ? acdbOpenObject(record, id, mode, openErased) : es;
  }

 private:
  friend class AcDbSymbolTable;
  explicit AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids) : mIds(std::move(ids)) {}
  void skip(bool forward, bool skipDeleted);
  std::vector<AcDbObjectId> mIds;
  int mPos = 0;
};

class ACDBCORE2D_PORT AcDbSymbolTableRecord : public AcDbObject {
  friend class AcDbSymbolTable;
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);

  Acad::ErrorStatus getName(AcString& name) const;
  Acad::ErrorStatus getName(const ACHAR*& name) const;
  const AcString& name() const { return mName; }
  // Refuses an invalid symbol name or one another record of the table has.
  Acad::ErrorStatus setName(const ACHAR* name);
  Adesk::Int16 flags() const { return mFlags; }
  void setFlags(Adesk::Int16 flags) { mFlags = flags; }

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  // A symbol name: not empty, at most 255 characters, none of <>/\":;?*|,=`
  // (and no leading or trailing space).
  static bool isValidName(const ACHAR* name, bool allowAnonymousStar = false);

 protected:
  AcString mName;
  Adesk::Int16 mFlags = 0;
};

class AcDbBlockTableRecord;
class ACDBCORE2D_PORT AcDbBlockTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockTable);
 protected:
  bool acceptsRecord(const AcDbSymbolTableRecord* record) const override;
};

class ACDBCORE2D_PORT AcDbLayerTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTable);
 protected:
  bool acceptsRecord(const AcDbSymbolTableRecord* record) const override;
};

class ACDBCORE2D_PORT AcDbRegAppTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegAppTable);
 protected:
  bool acceptsRecord(const AcDbSymbolTableRecord* record) const override;
};

class ACDBCORE2D_PORT AcDbTextStyleTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTable);
 protected:
  bool acceptsRecord(const AcDbSymbolTableRecord* record) const override;
};

class ACDBCORE2D_PORT AcDbBlockTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);
  ~AcDbBlockTableRecord() override;

  // Adds a new entity (the record must be open for write); the entity stays
  // open for write and the caller closes it.
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
  Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                bool skipDeleted = true) const;

  bool isLayout() const { return !mLayout.isNull(); }
  AcDbObjectId getLayoutId() const { return mLayout; }
  Acad::ErrorStatus setLayoutId(AcDbObjectId id);
  bool isAnonymous() const;
  AcGePoint3d origin() const { return mOrigin; }
  Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  friend class AcDbSystemInternals;
  // What a drawing file keeps of the block in its BLOCK and ENDBLK records.
  struct BlockRecords {
    AcDbHandle beginHandle, endHandle;
    Adesk::Int16 flags = 0;  // BLOCK group 70
    AcString pathName, description;
  };

  std::vector<AcDbObjectId> mEntities;  // in drawing order
  AcDbObjectId mLayout;
  AcGePoint3d mOrigin;
  BlockRecords mBlockRecords;
  Adesk::Int16 mInsertUnits = 0;
  bool mExplodable = true, mScalable = true;
};

class ACDBCORE2D_PORT AcDbBlockTableRecordIterator {
 public:
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const;
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
  Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode, bool openErased = false) const;

 private:
  friend class AcDbBlockTableRecord;
  explicit AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids) : mIds(std::move(ids)) {}
  void skip(bool forward, bool skipDeleted);
  std::vector<AcDbObjectId> mIds;
  int mPos = 0;
};

class ACDBCORE2D_PORT AcDbLayerTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);
  bool isLocked() const { return (mFlags & 4) != 0; }
  void setIsLocked(bool locked);
  bool isFrozen() const { return (mFlags & 1) != 0; }
  void setIsFrozen(bool frozen);
  bool isOff() const { return mColorIndex < 0; }
  void setIsOff(bool off);
  Adesk::Int16 colorIndex() const { return mColorIndex < 0 ? Adesk::Int16(-mColorIndex) : mColorIndex; }
  void setColorIndex(Adesk::Int16 index);
  AcString linetypeName() const { return mLinetype; }
  void setLinetypeName(const ACHAR* name);
  bool isPlottable() const { return mPlottable; }
  void setIsPlottable(bool plottable);

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  Adesk::Int16 mColorIndex = 7;  // negative when off
  AcString mLinetype = L"Continuous";
  bool mPlottable = true;
  Adesk::Int16 mLineWeight = -3;  // default
};

class ACDBCORE2D_PORT AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord);
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};

// A text style: font files, fixed height, width factor, obliquing angle.
// Flags as files keep them: flags() (group 70: 1 a shape file, 4 vertical)
// and flagBits() (group 71: 2 backward, 4 upside down). A loaded shape file
// stands in the table as an unnamed record with the shape-file flag.
class ACDBCORE2D_PORT AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord);

  // The height every text of the style has; 0 when each text gives its own.
  double textSize() const { return mTextSize; }
  // Refuses a negative height.
  Acad::ErrorStatus setTextSize(double height);
  // The width factor; refused unless positive.
  double xScale() const { return mXScale; }
  Acad::ErrorStatus setXScale(double factor);
  // In radians, within 85 degrees either way of upright.
  double obliquingAngle() const;
  Acad::ErrorStatus setObliquingAngle(double angle);
  // The height last used with the style; refused unless positive.
  double priorSize() const { return mPriorSize; }
  Acad::ErrorStatus setPriorSize(double height);
  Acad::ErrorStatus fileName(AcString& name) const;
  Acad::ErrorStatus setFileName(const ACHAR* name);
  Acad::ErrorStatus bigFontFileName(AcString& name) const;
  Acad::ErrorStatus setBigFontFileName(const ACHAR* name);
  bool isShapeFile() const { return (mFlags & 1) != 0; }
  void setIsShapeFile(bool shapeFile);
  bool isVertical() const { return (mFlags & 4) != 0; }
  void setIsVertical(bool vertical);
  Adesk::UInt8 flagBits() const { return mFlagBits; }
  void setFlagBits(Adesk::UInt8 bits);

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  double mTextSize = 0;
  double mXScale = 1;
  double mObliqueDegrees = 0;  // as files keep it, so that a file's value reads back unchanged
  double mPriorSize = 0.2;
  AcString mFileName = L"txt";
  AcString mBigFontFileName;
  Adesk::UInt8 mFlagBits = 0;
};
