#pragma once
#include <memory>
#include <string>
#include <vector>

#include "AcString.h"
#include "acdb.h"
#include "acadstrc.h"
#include "acexport.h"
#include "adsdef.h"
#include "acutads.h"
#include "dbfiler.h"
#include "dbid.h"
#include "gept3d.h"
#include "rxobject.h"

class AcDbDatabase;
class AcDbDatabaseReactor;
class AcDbExtents;
class AcGeMatrix3d;

// Base of everything stored in a database. An object is reached only by
// opening it: several readers or one writer at a time, closed on every path.
class ACDBCORE2D_PORT AcDbObject : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbObject);
  AcDbObject();
  ~AcDbObject() override;
  AcDbObject(const AcDbObject&) = delete;
  AcDbObject& operator=(const AcDbObject&) = delete;

  AcDbObjectId objectId() const;
  AcDbObjectId ownerId() const;
  virtual Acad::ErrorStatus setOwnerId(AcDbObjectId owner);
  AcDbDatabase* database() const;
  void getAcDbHandle(AcDbHandle& handle) const;
  AcDbHandle handle() const;

  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  bool isNotifyEnabled() const;
  bool isErased() const;
  bool isNewObject() const;

  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus downgradeOpen();
  // Ends one open. An object never added to a database is deleted instead.
  Acad::ErrorStatus close();
  Acad::ErrorStatus erase(bool erasing = true);

  Acad::ErrorStatus assertReadEnabled() const;
  // Marks the object modified; the modification is announced when it is closed.
  Acad::ErrorStatus assertWriteEnabled();

  // Extended data: the chain of one application (or of all with nullptr),
  // each group starting with its 1001 name. The caller frees it (acutRelRb).
  virtual resbuf* xData(const ACHAR* regappName = nullptr) const;
  // Replaces the data of each application named in the chain; an application
  // with only its 1001 item is removed. Names must be registered (acdbRegApp).
  virtual Acad::ErrorStatus setXData(const resbuf* xdata);

  AcDbObjectId extensionDictionary() const;
  const std::vector<AcDbObjectId>& persistentReactors() const;
  void addPersistentReactor(AcDbObjectId id);

  // DXF fields; the filer is positioned after the object's type line.
  virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
  virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;

 private:
  friend class AcDbSystemInternals;
  AcDbStub* mStub = nullptr;
  AcDbObjectId mOwner;
  AcDbObjectId mXDictionary;
  std::vector<AcDbObjectId> mReactors;
  resbuf* mXData = nullptr;
  bool mNewObject = true;
};

class ACDBCORE2D_PORT AcDbEntity : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbEntity);
  AcDbEntity();

  AcDbObjectId layerId() const;
  AcString layer() const;
  Acad::ErrorStatus setLayer(const ACHAR* layerName);
  Acad::ErrorStatus setLayer(AcDbObjectId layerId);
  AcString linetype() const { return mLinetype; }
  Acad::ErrorStatus setLinetype(const ACHAR* name);
  Adesk::Int16 colorIndex() const { return mColorIndex; }
  Acad::ErrorStatus setColorIndex(Adesk::Int16 index);
  AcDbObjectId blockId() const { return ownerId(); }

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  // One line per property for LIST, after the common part the host prints.
  virtual void list() const;
  // The entity's extents in world coordinates; eInvalidExtents when it has none.
  virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;
  // Moves, rotates or scales the entity; the entity must be open for write.
  // eNotApplicable for entities that cannot be transformed, eCannotScaleNonUniformly
  // for a non-uniform scale the entity cannot take.
  virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);

 private:
  friend class AcDbSystemInternals;
  // Set without checks or announcements (files, block records); a name with a
  // null id is resolved when the entity joins a database.
  void setLayerDirect(AcDbObjectId layerId, const AcString& layerName = AcString());

  AcDbObjectId mLayer;
  AcString mLayerName;  // kept until the entity joins a database
  AcString mLinetype = L"BYLAYER";
  Adesk::Int16 mColorIndex = 256;  // ByLayer
};

// Opens an object in the given mode. Refusals: eNullObjectId, eNoDatabase (its
// database is gone), eWasErased (unless openErased), eNotThatKindOfClass,
// eWasOpenedForWrite (a writer holds it), eWasOpenedForRead (write asked
// while readers hold it), eAtMaxReaders, eOnLockedLayer (write on a locked layer).
ACDBCORE2D_PORT Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                                     bool openErased = false);
ACDBCORE2D_PORT Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode,
                                                     bool openErased = false);
ACDBCORE2D_PORT Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                                 bool openErased, const AcRxClass* cls);

template <class T>
Acad::ErrorStatus acdbOpenObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
  AcDbObject* raw = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(raw, id, mode, openErased, T::desc());
  obj = es == Acad::eOk ? static_cast<T*>(raw) : nullptr;
  return es;
}

// Entity names of the list services: an entity name carries its object id.
ACDBCORE2D_PORT Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id);
ACDBCORE2D_PORT Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
// Queues entities for regeneration when the command ends (unlike a full ads_regen).
ACDBCORE2D_PORT Acad::ErrorStatus acdbQueueForRegen(const ads_name* names, Adesk::Int32 count);

// Registers an application name for extended data. RTNORM when added or
// already there, RTERROR for an invalid name or no working database.
ACDBCORE2D_PORT int acdbRegApp(const ACHAR* appName);

#include "dbdatabase.h"
