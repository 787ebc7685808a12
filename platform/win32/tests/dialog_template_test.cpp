// The dialog template reader, on templates the resource compiler wrote and on
// bytes that are not whole templates.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <vector>

#include "dialog_resources.h"
#include "dlgtemplate.h"
#include "sim/win32.h"

namespace {

using sim::win32::parseDialogTemplate;

// Checks the dialog template reader, both on templates that the resource compiler wrote and on
// bytes that are cut short or put together wrongly. Whole templates come from dialogTemplate() by
// their resource id, while exHeader builds the start of an extended template to which a test adds
// its own bytes. Both kinds go through parse, which passes the vector on as pointer and size. A
// successful read is compared field by field; a refused one must give the exact reason, and
// dialogTemplateError must give the same one.
std::optional<sim::win32::DialogTemplate> parse(const std::vector<unsigned char>& bytes, std::wstring* error) {
  return parseDialogTemplate(bytes.data(), bytes.size(), error);
}

TEST(DialogTemplate, ReadsTheExtendedTemplateTheCompilerWrote) {
  std::wstring error;
  const auto t = parse(dialogs_test::dialogTemplate(200), &error);
  ASSERT_TRUE(t) << sim::win32::toUtf8(error);
  EXPECT_TRUE(t->extended);
  EXPECT_EQ(t->style, DWORD(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(t->title, L"Sample Dialog");
  EXPECT_EQ(t->x, 10);
  EXPECT_EQ(t->cx, 220);
  EXPECT_EQ(t->cy, 158);
  EXPECT_EQ(t->pointSize, 8);
  EXPECT_EQ(t->weight, 400);
  EXPECT_EQ(t->charset, 1);
  EXPECT_EQ(t->typeface, L"Microsoft Sans Serif");
  // A dialog without a menu reads as a menu by number with the number 0.
  EXPECT_TRUE(t->menu.byId() && t->menu.id == 0);

  struct Expected {
    const wchar_t* className;
    // 0xFFFFFFFF is -1 as a DWORD, the id of controls that need none of their own, such as the
    // label and the group box.
    DWORD id;
    const wchar_t* title;
    DWORD style;
    short x, y, cx, cy;
  };
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // The classes of the CONTROL statements are written as texts, in capitals.
  const Expected expected[] = {
      {L"Static", 0xFFFFFFFF, L"&Name:", child | WS_GROUP | SS_LEFT, 7, 9, 30, 8},
      {L"Edit", 101, L"", child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 7, 100, 14},
      {L"Edit", 102, L"", child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, 40, 25, 100, 14},
      {L"ComboBox", 103, L"", child | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 40, 43, 100, 60},
      {L"ComboBox", 104, L"", child | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_SORT, 40, 61, 100, 60},
      {L"Button", 105, L"Use &Cell Name", child | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 80, 80, 10},
      {L"Button", 0xFFFFFFFF, L"Path", child | BS_GROUPBOX, 7, 92, 100, 30},
      {L"Button", 106, L"&Full", child | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 12, 102, 40, 10},
      {L"BUTTON", 107, L"&Relative", child | BS_AUTORADIOBUTTON, 55, 102, 40, 10},
      {L"SYSLISTVIEW32", 108, L"", child | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, 150, 7, 63, 100},
      {L"Button", 109, L"&Add", child | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, 150, 112, 50, 14},
      {L"Button", 1, L"OK", child | WS_TABSTOP | BS_DEFPUSHBUTTON, 41, 137, 50, 14},
      {L"Button", 2, L"Cancel", child | WS_TABSTOP | BS_PUSHBUTTON, 127, 137, 50, 14},
  };
  // Stops the test on a different count, because the loop uses one index for both lists.
  ASSERT_EQ(t->items.size(), std::size(expected));
  for (size_t i = 0; i < t->items.size(); ++i) {
    const auto& item = t->items[i];
    const auto& e = expected[i];
    // Adds the control's index to a failure message, as the checks below are the same for all the
    // controls.
    SCOPED_TRACE(i);
    EXPECT_EQ(item.className, e.className);
    EXPECT_EQ(item.id, e.id);
    EXPECT_EQ(item.title.name, e.title);
    EXPECT_EQ(item.style, e.style);
    EXPECT_EQ(item.x, e.x);
    EXPECT_EQ(item.y, e.y);
    EXPECT_EQ(item.cx, e.cx);
    EXPECT_EQ(item.cy, e.cy);
    // None of these controls has creation data, so anything here would mean that the reader took
    // bytes of the next control for it.
    EXPECT_TRUE(item.creationData.empty());
  }
}

TEST(DialogTemplate, ReadsTheOlderTemplateAndTheRestOfTheFields) {
  std::wstring error;
  const auto plain = parse(dialogs_test::dialogTemplate(201), &error);
  ASSERT_TRUE(plain) << sim::win32::toUtf8(error);
  EXPECT_FALSE(plain->extended);
  EXPECT_EQ(plain->style, DWORD(WS_POPUP | WS_CAPTION | WS_VISIBLE));
  EXPECT_EQ(plain->typeface, L"");  // no DS_SETFONT, no font fields
  ASSERT_EQ(plain->items.size(), 2u);
  EXPECT_EQ(plain->items[0].id, 2u);
  EXPECT_EQ(plain->items[0].title.name, L"Cancel");
  EXPECT_EQ(plain->items[1].className, L"Static");
  // A title can be a resource number instead of a text, as it is for this icon; then the id holds
  // it and not the name.
  EXPECT_TRUE(plain->items[1].title.byId());
  EXPECT_EQ(plain->items[1].title.id, 3);  // the icon's resource
  EXPECT_EQ(plain->items[1].id, 7u);

  const auto t = parse(dialogs_test::dialogTemplate(202), &error);
  ASSERT_TRUE(t) << sim::win32::toUtf8(error);
  EXPECT_EQ(t->helpId, 77u);
  EXPECT_EQ(t->menu.id, 5);
  EXPECT_EQ(t->windowClass.name, L"SAMPLEDIALOGCLASS");
  ASSERT_EQ(t->items.size(), 1u);
  EXPECT_EQ(t->items[0].helpId, 99u);
  EXPECT_EQ(t->items[0].exStyle, 0x200u);
  // The words 1, 2 and 3, low byte first. The count that precedes them in the template is not part
  // of the data.
  EXPECT_EQ(t->items[0].creationData, (std::vector<BYTE>{1, 0, 2, 0, 3, 0}));
}

// A DLGTEMPLATEEX header: version 1, 0xFFFF, help id, ex-style, style, count, x, y, cx, cy.
std::vector<unsigned char> exHeader(WORD version, WORD count, DWORD style = WS_POPUP) {
  std::vector<unsigned char> b;
  // Appends the fields one by one with no padding between or after them. The header is 2 + 2 + 4 +
  // 4 + 4 + 2 + 8 = 26 bytes, whereas a structure with DWORD members would be rounded up to 28.
  auto put = [&](const void* p, size_t n) {
    b.insert(b.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
  };
  const WORD signature = 0xFFFF;
  const DWORD zero = 0;
  const short size[4] = {0, 0, 50, 20};
  put(&version, 2);
  put(&signature, 2);
  // Written twice, once for the help id and once for the extended style.
  put(&zero, 4);
  put(&zero, 4);
  put(&style, 4);
  put(&count, 2);
  put(size, 8);
  return b;
}

TEST(DialogTemplate, RefusesBytesThatAreNoWholeTemplate) {
  const auto good = dialogs_test::dialogTemplate(200);
  // The first n bytes of the good template; n must not be more than its size. The cuts used below
  // follow from its layout: the 26-byte header, one word each for menu and class, and the title
  // "Sample Dialog" with its null from byte 30 to 58. So 20 falls in the header, 36 in the title,
  // and 60 just behind the font's point size.
  const auto at = [&](size_t n) {
    return std::vector<unsigned char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  };
  // Menu, class and title none: three 0x0000 words.
  auto noTitle = exHeader(1, 0);
  // No menu, no class, then a title of one letter whose terminating null never comes.
  noTitle.insert(noTitle.end(), {0, 0, 0, 0, 'T', 0});
  auto countBeyond = exHeader(1, 3);
  // Three empty words complete the header part, and nothing follows although the count promises
  // three controls.
  countBeyond.insert(countBeyond.end(), {0, 0, 0, 0, 0, 0});
  auto badClass = exHeader(1, 1);
  // 26 + 6 = 32 is a multiple of 4, so the control can follow at once with no padding.
  badClass.insert(badClass.end(), {0, 0, 0, 0, 0, 0});  // ending on a DWORD boundary
  // 4 + 4 + 4 + 8 + 4 = 24 bytes, all zero, bring the reader to the class field.
  badClass.insert(badClass.end(), 24, 0);               // help id, styles, rect, id
  // 0xFFFF announces an ordinal and 0x0090 is its value, low byte first. The predefined classes
  // are 0x0080 to 0x0085.
  badClass.insert(badClass.end(), {0xFF, 0xFF, 0x90, 0x00});

  const struct {
    const char* what;
    // Cutting 4 bytes off the good template takes the last control's creation data count and the
    // null of its title, so the reader runs out inside that title.
    std::vector<unsigned char> bytes;
    const wchar_t* reason;
  } cases[] = {
      {"empty", {}, L"the template ends in its header"},
      {"cut in the header", at(20), L"the template ends in its header"},
      {"cut in the title", at(36), L"the template ends in its title"},
      {"cut in the font", at(60), L"the template ends in its font"},
      {"cut in a control", at(good.size() - 4), L"control 13 of 13 ends in its title"},
      {"wrong version", exHeader(2, 0), L"the template is a DLGTEMPLATEEX of version 2, not 1"},
      {"title without its end", noTitle, L"the template ends in its title"},
      {"more controls than data", countBeyond, L"control 1 of 3 is missing: the data ends before it"},
      {"a class ordinal of none", badClass, L"control 1 of 1 names no predefined class (ordinal 0x0090)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring error;
    EXPECT_FALSE(parse(c.bytes, &error));
    EXPECT_EQ(error, c.reason);
    // The separate function that only reports errors has to agree with the reader, word for word.
    EXPECT_EQ(sim::win32::dialogTemplateError(c.bytes.data(), c.bytes.size()), std::optional<std::wstring>(c.reason));
  }
  EXPECT_EQ(sim::win32::dialogTemplateError(good.data(), good.size()), std::nullopt);
  // A null pointer is refused even with a size that is not zero, and the caller may pass no place
  // for the error text.
  EXPECT_FALSE(parseDialogTemplate(nullptr, 100, nullptr));
}

}  // namespace
