/*
 * Interfaces for reaching the open drawings and following their changes. The manager hands out the
 * current document or an iterator, and a document leads to its database. Reactors added to the
 * manager override the notifications they need.
 */
#pragma once
#include "AdAChar.h"
#include "acadstrc.h"
#include "acexport.h"
#include "rxobject.h"

class AcDbDatabase;
class AcApDocumentIterator;

// An open drawing of the host.
class ACCORE_PORT AcApDocument : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcApDocument);
  virtual AcDbDatabase* database() const = 0;
  // Full path in Windows form, or the drawing's name when it was never saved ("Drawing1.dwg").
  virtual const ACHAR* fileName() const = 0;
  virtual const ACHAR* docTitle() const = 0;
  virtual bool isReadOnly() const = 0;
};

class ACCORE_PORT AcApDocManagerReactor : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcApDocManagerReactor);
  // The bodies are empty rather than pure, so a reactor overrides just the events it handles.
  virtual void documentCreated(AcApDocument*) {}
  virtual void documentToBeDestroyed(AcApDocument*) {}
  virtual void documentBecameCurrent(AcApDocument*) {}
  virtual void documentToBeActivated(AcApDocument*) {}
  virtual void documentActivated(AcApDocument*) {}
};

class ACCORE_PORT AcApDocManager : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcApDocManager);
  virtual AcApDocument* curDocument() const = 0;
  virtual AcApDocument* mdiActiveDocument() const = 0;
  virtual int documentCount() const = 0;
  virtual void addReactor(AcApDocManagerReactor* reactor) = 0;
  virtual void removeReactor(AcApDocManagerReactor* reactor) = 0;
  // The caller deletes the iterator.
  virtual AcApDocumentIterator* newAcApDocumentIterator() = 0;
  virtual Acad::ErrorStatus setCurDocument(AcApDocument* doc) = 0;
};

class ACCORE_PORT AcApDocumentIterator {
 public:
  // Virtual because the caller deletes the iterator through this base type, which has no
  // AcRxObject base to supply it.
  virtual ~AcApDocumentIterator() = default;
  virtual bool done() const = 0;
  virtual void step() = 0;
  virtual AcApDocument* document() = 0;
};

ACCORE_PORT AcApDocManager* acDocManagerPtr();
#define acDocManager (acDocManagerPtr())
// Expands to a fresh call at each use, so the result follows a change of current document; the
// manager pointer must not be null.
#define curDoc() (acDocManager->curDocument())
