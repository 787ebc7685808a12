// The Application object: the instance's window and settings, its workbooks,
// what is active and selected, and Quit; and the Chart that a selection can
// be instead of a range.
#include <cstdint>

#include "app_objects.h"

namespace excel::app {

namespace {

class Application final : public Object<> {
 public:
  using Object::Object;

 private:
  HRESULT call(const Call& c) override {
    using namespace dispid;
    App& app = *mApp;
    if (c.get(kVisible)) return sim::com::returnBool(c.result, app.visible), S_OK;
    if (c.put(kVisible)) {
      app.visible = sim::com::argBool(c.args, 0);
      updateUserControl(mApp);
      return S_OK;
    }
    if (c.get(kVersion)) return sim::com::returnString(c.result, L"16.0"), S_OK;
    if (c.get(kHwnd)) {
      // A 32-bit window handle, as the program reports it.
      const auto handle = static_cast<LONG>(reinterpret_cast<std::intptr_t>(app.window));
      return sim::com::returnLong(c.result, handle), S_OK;
    }
    if (c.get(kWorkbooks)) return returnNew(c.result, newWorkbooks(mApp)), S_OK;
    if (c.get(kActiveWorkbook)) {
      return returnNew(c.result, app.active ? newWorkbook(mApp, app.active) : nullptr), S_OK;
    }
    if (c.get(kActiveCell)) return returnNew(c.result, activeCell()), S_OK;
    if (c.get(kSelection)) return returnNew(c.result, selection()), S_OK;
    if (c.get(kDisplayAlerts)) return sim::com::returnBool(c.result, app.displayAlerts), S_OK;
    if (c.put(kDisplayAlerts)) return app.displayAlerts = sim::com::argBool(c.args, 0), S_OK;
    if (c.get(kEditDirectlyInCell)) return sim::com::returnBool(c.result, app.editDirectlyInCell), S_OK;
    if (c.put(kEditDirectlyInCell)) return app.editDirectlyInCell = sim::com::argBool(c.args, 0), S_OK;
    if (c.put(kInteractive)) return app.interactive = sim::com::argBool(c.args, 0), S_OK;
    if (c.method(kQuit)) return endInstance(mApp), S_OK;
    return DISP_E_MEMBERNOTFOUND;
  }

  // The active cell of the active sheet; Nothing without a workbook.
  IDispatch* activeCell() {
    if (!mApp->active) return nullptr;
    Book& book = *mApp->active;
    Sheet& sheet = book.sheet();
    Area cell = book.view(sheet).selection.front();
    cell.lastRow = cell.firstRow;
    cell.lastColumn = cell.firstColumn;
    return newRange(mApp, mApp->active, SheetRange{&sheet, {cell}});
  }

  // The selected range of the active sheet, or its selected chart; Nothing without a workbook.
  IDispatch* selection() {
    if (!mApp->active) return nullptr;
    Book& book = *mApp->active;
    Sheet& sheet = book.sheet();
    const SheetView& view = book.view(sheet);
    if (view.chart) return newChart(mApp);
    return newRange(mApp, mApp->active, SheetRange{&sheet, view.selection});
  }
};

// An embedded chart: here nothing but a selection that is no range.
class Chart final : public Object<> {
 public:
  using Object::Object;

 private:
  HRESULT call(const Call&) override { return DISP_E_MEMBERNOTFOUND; }
};

}  // namespace

IDispatch* newApplication(std::shared_ptr<App> app) { return new Application(std::move(app)); }
IDispatch* newChart(std::shared_ptr<App> app) { return new Chart(std::move(app)); }

}  // namespace excel::app
