// A module that prints the notifications a module following tables gets:
// the editor's around every command, the document manager's, and the
// modifications in each drawing that became current while it was loaded (as
// the product keeps its database reactors: one per document, removed when the
// document is about to be destroyed, and all removed at unload).
#include <arxHeaders.h>

#include <map>
#include <memory>

HINSTANCE _hdllInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) _hdllInstance = instance;
  return TRUE;
}

namespace {

void say(const ACHAR* what, const ACHAR* name) { acutPrintf(L"\n[reactor] %s %s", what, name); }

class ModifiedPrinter : public AcDbDatabaseReactor {
 public:
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override {
    ACHAR handle[20] = {};
    obj->handle().getIntoAsciiBuffer(handle, 20);
    acutPrintf(L"\n[reactor] objectModified %s %s", obj->isA()->name(), handle);
  }
};

class CommandPrinter : public AcEditorReactor {
 public:
  void commandWillStart(const ACHAR* name) override { say(L"commandWillStart", name); }
  void commandEnded(const ACHAR* name) override { say(L"commandEnded", name); }
  void commandCancelled(const ACHAR* name) override { say(L"commandCancelled", name); }
  void commandFailed(const ACHAR* name) override { say(L"commandFailed", name); }
};

class DocumentPrinter : public AcApDocManagerReactor {
 public:
  void documentBecameCurrent(AcApDocument* doc) override {
    say(L"documentBecameCurrent", doc->docTitle());
    attach(doc);
  }
  void documentToBeDestroyed(AcApDocument* doc) override {
    say(L"documentToBeDestroyed", doc->docTitle());
    auto it = mReactors.find(doc);
    if (it == mReactors.end()) return;
    doc->database()->removeReactor(it->second.get());
    mReactors.erase(it);
  }
  void attach(AcApDocument* doc) {
    if (!doc || mReactors.count(doc)) return;
    auto reactor = std::make_unique<ModifiedPrinter>();
    doc->database()->addReactor(reactor.get());
    mReactors[doc] = std::move(reactor);
  }
  void detachAll() {
    for (auto& [doc, reactor] : mReactors) doc->database()->removeReactor(reactor.get());
    mReactors.clear();
  }

 private:
  std::map<AcApDocument*, std::unique_ptr<ModifiedPrinter>> mReactors;
};

CommandPrinter gCommands;
DocumentPrinter gDocuments;

class ReactorLogApp : public AcRxArxApp {
 public:
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override {
    AcRx::AppRetCode rc = AcRxArxApp::On_kInitAppMsg(pkt);
    if (AcEditor* editor = acedEditor) editor->addReactor(&gCommands);
    acDocManager->addReactor(&gDocuments);
    gDocuments.attach(curDoc());
    return rc;
  }
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
    gDocuments.detachAll();
    acDocManager->removeReactor(&gDocuments);
    if (AcEditor* editor = acedEditor) editor->removeReactor(&gCommands);
    return AcRxArxApp::On_kUnloadAppMsg(pkt);
  }
};

}  // namespace

IMPLEMENT_ARX_ENTRYPOINT(ReactorLogApp)
