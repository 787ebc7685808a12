// The host's MFC document of each open drawing.
#include "rxmfcapi.h"

#include <map>
#include <memory>

#include "acdocman.h"

namespace {

// One document object per drawing, for as long as the library is loaded; it
// shows the drawing as it is at each call.
std::map<const AcApDocument*, std::unique_ptr<CDocument>>& documents() {
  static std::map<const AcApDocument*, std::unique_ptr<CDocument>> all;
  return all;
}

}  // namespace

CDocument* acedGetAcadDoc() {
  AcApDocManager* manager = acDocManager;
  AcApDocument* drawing = manager ? manager->curDocument() : nullptr;
  if (!drawing) return nullptr;
  std::unique_ptr<CDocument>& doc = documents()[drawing];
  if (!doc) doc = std::make_unique<CDocument>();
  // A drawing never saved has its name alone ("Drawing1.dwg"), a saved one its full path.
  const CString fileName = drawing->fileName();
  doc->SetPathName(fileName.FindOneOf(L"\\/") >= 0 ? static_cast<LPCTSTR>(fileName) : L"");
  doc->SetTitle(drawing->docTitle());
  return doc.get();
}
