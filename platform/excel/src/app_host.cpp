// The instances of the spreadsheet application as the host sees them: which
// run, which one the user started and registered as the running object, and
// the class "Excel.Application" that automation clients create from.
#include <sim/com.h>
#include <sim/excel.h>
#include <sim/win32.h>

#include <algorithm>

#include "app_objects.h"

namespace excel::app {

namespace {

struct Instances {
  std::vector<std::weak_ptr<App>> all;     // oldest first
  std::vector<std::shared_ptr<App>> kept;  // under the user's control
  std::weak_ptr<App> registered;           // the running object's instance
  IUnknown* registeredObject = nullptr;    // compared, never used
  long objects = 0;
};

// Never destroyed: at exit the host's tables may still release objects of ours.
Instances& registry() {
  static auto* all = new Instances;
  return *all;
}

HRESULT createApplication(REFIID iid, void** object) {
  auto app = std::make_shared<App>(false, false);
  registry().all.push_back(app);
  IDispatch* application = newApplication(app);
  const HRESULT hr = application->QueryInterface(iid, object);
  application->Release();
  return hr;
}

void registerClass() { sim::com::registerClass(L"Excel.Application", CLSID_ExcelApplication, createApplication); }

// The class is there as soon as the program's library is loaded.
const bool gRegistered = (registerClass(), true);

// Withdraws the running object when it is still this instance's.
void revokeRunning(const std::shared_ptr<App>& app) {
  Instances& r = registry();
  if (r.registered.lock() != app) return;
  IUnknown* running = nullptr;
  if (SUCCEEDED(GetActiveObject(CLSID_ExcelApplication, nullptr, &running))) {
    const bool ours = running == r.registeredObject;
    running->Release();
    if (ours) sim::com::revokeActiveObject(CLSID_ExcelApplication);
  }
  r.registered.reset();
  r.registeredObject = nullptr;
}

bool alive(const std::shared_ptr<App>& app) { return app && !app->ended; }

}  // namespace

void updateUserControl(const std::shared_ptr<App>& app) {
  auto& kept = registry().kept;
  const bool controlled = !app->ended && (app->userStarted || app->visible);
  const bool held = std::find(kept.begin(), kept.end(), app) != kept.end();
  if (controlled && !held) kept.push_back(app);
  if (!controlled && held) std::erase(kept, app);
}

void endInstance(const std::shared_ptr<App>& app) {
  if (app->ended) return;
  app->ended = true;
  for (auto& book : app->books) book->closed = true;
  app->books.clear();
  app->active.reset();
  revokeRunning(app);
  updateUserControl(app);
}

void automationObjectCreated() { ++registry().objects; }
void automationObjectDestroyed() { --registry().objects; }

}  // namespace excel::app

namespace sim::excel {

using ::excel::app::App;
using ::excel::app::registry;

Instance start(bool hidden) {
  auto app = std::make_shared<App>(true, !hidden);
  auto& r = registry();
  r.all.push_back(app);
  ::excel::app::updateUserControl(app);
  IDispatch* application = ::excel::app::newApplication(app);
  sim::com::registerActiveObject(::excel::app::CLSID_ExcelApplication, application);
  r.registered = app;
  r.registeredObject = application;
  application->Release();
  return Instance(app);
}

Instance running() {
  auto& r = registry();
  if (auto app = r.registered.lock(); ::excel::app::alive(app)) return Instance(app);
  for (auto it = r.all.rbegin(); it != r.all.rend(); ++it)
    if (auto app = it->lock(); ::excel::app::alive(app)) return Instance(app);
  return {};
}

std::vector<Instance> instances() {
  auto& all = ::excel::app::registry().all;
  std::erase_if(all, [](const std::weak_ptr<App>& app) { return app.expired(); });
  std::vector<Instance> result;
  for (const auto& weak : all)
    if (auto app = weak.lock(); ::excel::app::alive(app)) result.emplace_back(app);
  return result;
}

long liveObjects() { return ::excel::app::registry().objects; }

void reset() {
  for (Instance& instance : instances()) instance.quit();
  ::excel::app::registerClass();
}

}  // namespace sim::excel
