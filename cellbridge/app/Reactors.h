#pragma once
#include "StdAfx.h"

// Notices tables and data links that change in the database it is added to.
class AsdkDataBaseReactor : public AcDbDatabaseReactor {
 public:
  AsdkDataBaseReactor() = default;
  ~AsdkDataBaseReactor() override;

  void objectModified(const AcDbDatabase* db, const AcDbObject* obj) override;

  virtual void attach(AcDbDatabase* db);
  virtual void detach();
  virtual AcDbDatabase* attachedDatabase() const { return m_pDb; }
  virtual bool isAttached() const { return m_pDb != nullptr; }

 private:
  AcDbDatabase* m_pDb = nullptr;  // only when attached through attach()
};

// Follows the changed tables whenever a command starts or finishes, however it finishes.
class AsdkEditorReactor : public AcEditorReactor {
 public:
  AsdkEditorReactor();
  ~AsdkEditorReactor() override;
  AsdkEditorReactor(const AsdkEditorReactor&) = delete;
  AsdkEditorReactor& operator=(const AsdkEditorReactor&) = delete;

  void commandWillStart(const ACHAR* cmdStr) override;
  void commandEnded(const ACHAR* cmdStr) override;
  void commandCancelled(const ACHAR* cmdStr) override;
  void commandFailed(const ACHAR* cmdStr) override;

  virtual void attach();
  virtual void detach();
  virtual AcEditor* editor() const;
  virtual bool isAttached() const { return m_bAttached; }

 private:
  bool m_bAttached = false;
};
