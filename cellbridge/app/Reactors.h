#pragma once
#include "StdAfx.h"

// Notices tables and data links that change in the database it is added to.
class AsdkDataBaseReactor : public AcDbDatabaseReactor {
 public:
  AsdkDataBaseReactor() = default;
  ~AsdkDataBaseReactor() override;

  void objectModified(const AcDbDatabase* db, const AcDbObject* obj) override;

  // Not virtual: the destructor calls detach.
  void attach(AcDbDatabase* db);
  void detach();
  AcDbDatabase* attachedDatabase() const { return m_pDb; }
  bool isAttached() const { return m_pDb != nullptr; }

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

  // Not virtual: the constructor and destructor call them.
  void attach();
  void detach();
  AcEditor* editor() const;
  bool isAttached() const { return m_bAttached; }

 private:
  bool m_bAttached = false;
};
