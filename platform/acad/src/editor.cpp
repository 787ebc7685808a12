// The host's editor and its reactors.
#include <algorithm>
#include <vector>

#include "aced.h"
#include "hoststate.h"
#include "sim/host.h"

// Keeps one process-wide editor object with a list of attached reactors, and passes command events
// on to them. The detail::notify functions each hand notify a lambda, which it calls once for each
// reactor still attached. The same object is registered under ACRX_EDITOR; restoreEditor and
// removeEditor only change that entry and leave the reactor list alone. Reactors are held as plain
// pointers and not deleted here, so one must be removed before it is destroyed.
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxEventReactor, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEditorReactor, AcRxEventReactor)
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxEvent, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEditor, AcRxEvent)

namespace {
class Editor : public AcEditor {
 public:
  void addReactor(AcRxEventReactor* reactor) override {
    auto* r = AcEditorReactor::cast(reactor);
    // A reactor of another kind casts to null and is ignored. A second add of the same one changes
    // nothing, so it is told once and a single remove detaches it.
    if (r && std::find(mReactors.begin(), mReactors.end(), r) == mReactors.end()) mReactors.push_back(r);
  }
  void removeReactor(AcRxEventReactor* reactor) override {
    mReactors.erase(std::remove(mReactors.begin(), mReactors.end(), reactor), mReactors.end());
  }

  // Reactors may add or remove reactors (themselves too) while being told;
  // one removed before its turn is not told.
  template <class Fn>
  void notify(Fn fn) {
    // Callbacks may change mReactors, which would invalidate iterators into it. A reactor added
    // during the round is first told at the next event.
    const std::vector<AcEditorReactor*> copy = mReactors;
    for (AcEditorReactor* r : copy)
      if (std::find(mReactors.begin(), mReactors.end(), r) != mReactors.end()) fn(r);
  }

  std::vector<AcEditorReactor*> mReactors;
};

Editor& editor() {
  static Editor* e = new Editor;  // reactors of modules may detach during exit
  return *e;
}
}  // namespace

namespace sim::acad {

AcRxObject* detail::editorObject() { return &editor(); }

void detail::notifyUnknownCommand(const ACHAR* typed) {
  editor().notify([&](AcEditorReactor* r) { r->unknownCommand(typed); });
}
void detail::notifyCommandWillStart(const ACHAR* name) {
  editor().notify([&](AcEditorReactor* r) { r->commandWillStart(name); });
}
void detail::notifyCommandEnded(const ACHAR* name) {
  editor().notify([&](AcEditorReactor* r) { r->commandEnded(name); });
}
void detail::notifyCommandCancelled(const ACHAR* name) {
  editor().notify([&](AcEditorReactor* r) { r->commandCancelled(name); });
}
void detail::notifyCommandFailed(const ACHAR* name) {
  editor().notify([&](AcEditorReactor* r) { r->commandFailed(name); });
}

void detail::resetEditor() {
  editor().mReactors.clear();
  restoreEditor();
}

void removeEditor() {
  // Removes only our own entry; another object registered under the name stays.
  if (acrxSysRegistry()->at(ACRX_EDITOR) == &editor()) acrxSysRegistry()->remove(ACRX_EDITOR);
}
void restoreEditor() { acrxSysRegistry()->atPut(ACRX_EDITOR, &editor()); }
int editorReactorCount() { return static_cast<int>(editor().mReactors.size()); }

}  // namespace sim::acad
