// A Worksheet: its name and visibility, activating it, and the ranges it
// hands out (by reference, all its cells, the used range).
#include "app_objects.h"

namespace excel::app {

namespace {

// The program's values of Worksheet.Visible; anything else shows the sheet.
constexpr LONG kSheetHidden = 0;
constexpr LONG kSheetVeryHidden = 2;

class Worksheet final : public BookObject<> {
 public:
  Worksheet(std::shared_ptr<App> app, std::shared_ptr<Book> book, Sheet& sheet)
      : BookObject(std::move(app), std::move(book)), mSheet(sheet) {}

 private:
  HRESULT call(const Call& c) override {
    using namespace dispid;
    if (c.get(kName)) return sim::com::returnString(c.result, mSheet.name()), S_OK;
    if (c.put(kVisible)) return setVisible(sim::com::argLong(c.args, 0)), S_OK;
    if (c.method(kActivate)) return activate(), S_OK;
    if (c.get(kRange, 1, 1)) return returnNew(c.result, newRange(mApp, mBook, range(c.args))), S_OK;
    if (c.get(kCells)) {
      const Area all{{}, 1, 1, kMaxRow, kMaxColumn};
      return returnNew(c.result, newRange(mApp, mBook, SheetRange{&mSheet, {all}})), S_OK;
    }
    if (c.get(kUsedRange)) {
      const Area used = mSheet.usedRange().value_or(Area{});
      return returnNew(c.result, newRange(mApp, mBook, SheetRange{&mSheet, {used}})), S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  void setVisible(LONG visible) {
    const SheetState state = visible == kSheetHidden       ? SheetState::kHidden
                             : visible == kSheetVeryHidden ? SheetState::kVeryHidden
                                                           : SheetState::kVisible;
    if (state != SheetState::kVisible) {
      // One sheet at least stays visible; hiding the active one activates the next visible.
      const ::excel::Workbook& workbook = *mBook->workbook;
      const Sheet* next = nullptr;
      for (size_t i = 0; i < workbook.sheetCount() && !next; ++i) {
        const Sheet& other = workbook.sheet(i);
        if (&other != &mSheet && other.state() == SheetState::kVisible) next = &other;
      }
      if (!next) fail(L"Unable to set the Visible property of the Worksheet class");
      if (&mBook->sheet() == &mSheet) mBook->activate(*next);
    }
    mSheet.setState(state);
  }

  void activate() {
    if (mSheet.state() != SheetState::kVisible) fail(L"Activate method of Worksheet class failed");
    mBook->activate(mSheet);
    mApp->activate(mBook);
  }

  // Range(Cell1) by reference or name, or Range(Cell1, Cell2): the block
  // spanning both.
  SheetRange range(const std::vector<VARIANT>& args) {
    SheetRange range = reference(sim::com::argString(args, 0));
    if (!sim::com::isMissing(args, 1)) {
      SheetRange second = reference(sim::com::argString(args, 1));
      range.areas.insert(range.areas.end(), second.areas.begin(), second.areas.end());
      range.areas = {boundingArea(range.areas)};
    }
    return range;
  }

  SheetRange reference(const std::wstring& text) {
    std::optional<SheetRange> range = resolveRange(*mBook->workbook, mSheet, text, true);
    if (!range) fail(L"Method 'Range' of object '_Worksheet' failed");
    return std::move(*range);
  }

  Sheet& mSheet;
};

}  // namespace

IDispatch* newWorksheet(std::shared_ptr<App> app, std::shared_ptr<Book> book, Sheet& sheet) {
  return new Worksheet(std::move(app), std::move(book), sheet);
}

}  // namespace excel::app
