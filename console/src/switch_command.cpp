#include "switch_command.h"

#include <acdocman.h>
#include <sim/host.h>

#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "paths.h"
#include "prompts.h"

namespace cadconsole {

namespace {

bool sameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

std::vector<AcApDocument*> openDrawings() {
  std::vector<AcApDocument*> docs;
  std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
  for (; it && !it->done(); it->step()) docs.push_back(it->document());
  return docs;
}

// One line per drawing in the order they were opened, the current one marked.
void listDrawings(const std::vector<AcApDocument*>& docs) {
  for (AcApDocument* doc : docs) {
    std::wstring title = doc->docTitle(), path = doc->fileName();
    show(std::wstring(L"\n") + (doc == curDoc() ? L"* " : L"  ") + title + (path != title ? L"  " + path : L""));
  }
}

// The drawings an answer names: those whose full path it is (typed as the host
// shows it or as any path that leads there), else those of that title. A bare
// name is a title, never a path in the current folder.
std::vector<AcApDocument*> named(const std::vector<AcApDocument*>& docs, const std::wstring& typed) {
  std::wstring resolved;
  if (auto path = isBareName(typed) ? std::nullopt : resolveUserPath(typed)) resolved = path->windows;
  std::vector<AcApDocument*> byPath, byTitle;
  for (AcApDocument* doc : docs) {
    if (sameNoCase(doc->fileName(), typed) || (!resolved.empty() && sameNoCase(doc->fileName(), resolved)))
      byPath.push_back(doc);
    else if (sameNoCase(doc->docTitle(), typed))
      byTitle.push_back(doc);
  }
  return byPath.empty() ? byTitle : byPath;
}

}  // namespace

void cmdSwitch() {
  if (!curDoc()) {
    sim::acad::failCommand(L"\nNo drawing is open.");
    return;
  }
  for (;;) {
    auto answer = ask(L"\nDrawing to make current or [?]: ");
    if (!answer) return;
    std::wstring typed = trim(*answer);
    if (typed.empty()) return;
    const std::vector<AcApDocument*> docs = openDrawings();
    if (typed == L"?") {
      listDrawings(docs);
      continue;
    }
    const std::vector<AcApDocument*> found = named(docs, typed);
    if (found.size() == 1) {
      Acad::ErrorStatus es = acDocManager->setCurDocument(found.front());
      if (es != Acad::eOk)
        sim::acad::failCommand(L"\nCannot make " + typed + L" current: " + acadErrorStatusText(es));
      return;
    }
    refuse(found.empty() ? L"\nNo open drawing is named " + typed + L"."
                         : L"\nMore than one open drawing is named " + typed + L"; give its full path.");
  }
}

}  // namespace cadconsole
