// Acting on a dialog as a person does, and reading it as a person reads it,
// for the UI drivers. Every action is posted as the input it makes, so the
// dialog's own loop takes it; what a person could not do is refused before
// anything is posted.
#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "sim/ui.h"
#include "window_manager.h"

namespace sim::ui {

namespace {

using sim::win32::equalNoCase;

// Turns a line of text such as "click 1" into posted input for a dialog, and a dialog into text
// that lists its controls. Both directions walk the controls with controlsOf and sort them with
// kindOf, so they agree on what a control is. An Action parses its line, finds the control and
// checks that it can take the input, then posts messages or returns a sentence saying why not. The
// checks read the controls at once, while posted input waits for the dialog's message loop; a line
// judged before the loop has run sees the state before the earlier line.
enum class Kind { Button, CheckBox, Radio, Group, Edit, Combo, ListBox, List, Label, Picture, Other };

std::wstring className(HWND wnd) {
  wchar_t name[64];
  const int n = GetClassNameW(wnd, name, 64);
  // A failed call gives 0 and so an empty name, which kindOf sorts under Other.
  return std::wstring(name, static_cast<size_t>(std::max(n, 0)));
}

DWORD styleOf(HWND wnd) { return static_cast<DWORD>(GetWindowLongPtrW(wnd, GWL_STYLE)); }

Kind kindOf(HWND control) {
  const std::wstring cls = className(control);
  const DWORD style = styleOf(control);
  if (equalNoCase(cls, L"Button")) {
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
        return Kind::CheckBox;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return Kind::Radio;
      case BS_GROUPBOX:
        return Kind::Group;
      // Push buttons, default buttons and button types not named above all count as plain buttons.
      default:
        return Kind::Button;
    }
  }
  if (equalNoCase(cls, L"Edit")) return Kind::Edit;
  if (equalNoCase(cls, L"ComboBox")) return Kind::Combo;
  if (equalNoCase(cls, L"ListBox")) return Kind::ListBox;
  if (equalNoCase(cls, WC_LISTVIEWW)) return Kind::List;
  if (equalNoCase(cls, L"Static")) {
    const DWORD type = style & SS_TYPEMASK;
    return type == SS_ICON || type == SS_BITMAP ? Kind::Picture : Kind::Label;
  }
  return Kind::Other;
}

std::wstring textOf(HWND wnd) {
  const int length = GetWindowTextLengthW(wnd);
  // One more than the length, for the terminator GetWindowTextW writes. The resize then cuts to
  // the count really copied, since the reported length may be larger than the text.
  std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(wnd, text.data(), length + 1), 0)));
  return text;
}

// A caption as it reads: '&' marks the mnemonic, "&&" is an ampersand.
std::wstring readable(const std::wstring& caption) {
  std::wstring out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // Skips the '&' and lets the next character through, whatever it is: "&Save" reads "Save" and
    // "A && B" reads "A & B". A lone '&' at the end is dropped.
    if (caption[i] == L'&' && i + 1 < caption.size())
      ++i;
    else if (caption[i] == L'&')
      continue;
    out.push_back(caption[i]);
  }
  return out;
}

std::wstring quoted(const std::wstring& text) {
  // Line breaks and tabs are written as escapes, so a multi-line text stays on its control's
  // single line of the description. Quotes and backslashes inside the text are left as they are.
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'\r')
      out += L"\\r";
    else if (c == L'\n')
      out += L"\\n";
    else if (c == L'\t')
      out += L"\\t";
    else
      out.push_back(c);
  }
  return out + L"\"";
}

std::wstring titleOf(HWND dialog) {
  std::wstring title = textOf(dialog);
  return title.empty() ? L"(untitled dialog)" : title;
}

// The controls in tab order, those of control parents in their place.
void collect(HWND parent, std::vector<HWND>& out) {
  // GetWindow follows the sibling order, which is the tab order. A control parent is replaced by
  // its children and is not listed itself, so it cannot be found by its id.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
      collect(c, out);
    else
      out.push_back(c);
  }
}

std::vector<HWND> controlsOf(HWND dialog) {
  std::vector<HWND> controls;
  collect(dialog, controls);
  return controls;
}

bool hasId(HWND control) {
  const int id = GetDlgCtrlID(control);
  // The id -1 is the one shared by static controls that need none; it reads as 0xFFFF where it was
  // kept in 16 bits. Descriptions leave such ids out for labels and pictures.
  return id != -1 && id != 0xFFFF && id != 0;
}

std::wstring itemText(HWND list, int row, int column) {
  std::wstring text(256, L'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto n = static_cast<size_t>(
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    // A count that fills the buffer may mean the text was cut, so the buffer doubles and the cell
    // is asked for again. For 300 characters the first try gives at most 255, and 255 + 1 is not
    // below 256; the second, with 512, has room to spare and ends the loop.
    if (n + 1 < text.size()) {
      text.resize(n);
      return text;
    }
    text.resize(text.size() * 2);
  }
}

std::vector<std::wstring> columnTitles(HWND list) {
  std::vector<std::wstring> titles;
  // Asks for column after column until the list refuses one, so a list without columns gives an
  // empty vector. Titles are cut at 255 characters.
  for (int i = 0;; ++i) {
    wchar_t buffer[256] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = buffer;
    column.cchTextMax = 256;
    if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column))) break;
    titles.emplace_back(buffer);
  }
  return titles;
}

int rowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring comboEntry(HWND combo, int index) {
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  // Room for the terminator CB_GETLBTEXT writes; the resize below takes it off again.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

int entryCount(HWND listBox) { return static_cast<int>(SendMessageW(listBox, LB_GETCOUNT, 0, 0)); }

// A list box entry's text; an owner-drawn entry without strings reads empty.
std::wstring listBoxEntry(HWND listBox, int index) {
  // Without strings, LB_GETTEXT copies the entry's item data instead of text, so such a list must
  // not be asked.
  const bool strings = !(styleOf(listBox) & LBS_OWNERDRAWFIXED) || (styleOf(listBox) & LBS_HASSTRINGS);
  if (!strings) return {};
  const LRESULT length = SendMessageW(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(listBox, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The check box drawn beside the entry, LB_ERR when the list draws none.
LRESULT entryCheck(HWND listBox, int index) {
  return SendMessageW(listBox, kItemCheckQuery, static_cast<WPARAM>(index), 0);
}

// The first entry answers for the whole list. An empty list counts as having no check boxes, as
// there is no entry to ask.
bool hasCheckBoxes(HWND listBox) { return entryCount(listBox) > 0 && entryCheck(listBox, 0) != LB_ERR; }

// One entry a line, '>' marking the selected one and [x], [ ] or [-] the
// check box of a check list's entry.
void describeListBox(HWND listBox, std::wstring& out) {
  const int count = entryCount(listBox);
  const auto current = static_cast<int>(SendMessageW(listBox, LB_GETCURSEL, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::wstring line = i == current ? L"    > " : L"      ";
    const LRESULT check = entryCheck(listBox, i);
    if (check != LB_ERR) line += check == BST_CHECKED ? L"[x] " : check == BST_INDETERMINATE ? L"[-] " : L"[ ] ";
    out += line + listBoxEntry(listBox, i) + L"\n";
  }
  if (count == 0) out += L"      (no entries)\n";
}

void describeList(HWND list, std::wstring& out) {
  std::vector<std::wstring> titles = columnTitles(list);
  // At least one column, so a list without titles still shows the first text of its rows.
  const size_t columns = std::max<size_t>(titles.size(), 1);
  std::vector<std::vector<std::wstring>> rows;
  std::vector<bool> selected;
  for (int r = 0; r < rowCount(list); ++r) {
    std::vector<std::wstring> cells;
    for (size_t c = 0; c < columns; ++c) cells.push_back(itemText(list, r, static_cast<int>(c)));
    rows.push_back(std::move(cells));
    selected.push_back(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(r), LVIS_SELECTED) != 0);
  }
  // The cells are all read before a line is written, because a column is as wide as its longest
  // cell or title.
  std::vector<size_t> widths(columns, 0);
  for (size_t c = 0; c < titles.size(); ++c) widths[c] = titles[c].size();
  for (const auto& row : rows)
    for (size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], row[c].size());
  auto line = [&](const std::wstring& mark, const std::vector<std::wstring>& cells) {
    std::wstring text = L"    " + mark;
    for (size_t c = 0; c < columns; ++c) {
      const std::wstring& cell = c < cells.size() ? cells[c] : std::wstring();
      text += cell;
      // Pads to the column's width plus two spaces: "Ann" in a column 8 wide gets 8 - 3 + 2 = 7.
      // The last column needs no padding, and the loop below trims what empty last cells leave
      // behind.
      if (c + 1 < columns) text += std::wstring(widths[c] - cell.size() + 2, L' ');
    }
    while (!text.empty() && text.back() == L' ') text.pop_back();
    out += text + L"\n";
  };
  if (!titles.empty()) line(L"  ", titles);
  for (size_t r = 0; r < rows.size(); ++r) line(selected[r] ? L"> " : L"  ", rows[r]);
  if (rows.empty()) out += L"      (no rows)\n";
}

std::wstring flags(const std::vector<std::wstring>& words) {
  // No words give no brackets; "default" and "disabled" give " (default, disabled)".
  if (words.empty()) return {};
  std::wstring out = L" (";
  for (size_t i = 0; i < words.size(); ++i) out += (i ? L", " : L"") + words[i];
  return out + L")";
}

std::wstring idText(HWND control) { return std::to_wstring(GetDlgCtrlID(control)); }

// Writes one line for the control, with its notes in brackets at the end. The rows of a list or
// list box follow on lines of their own, so they are added after that line is complete.
void describeControl(HWND c, std::wstring& out) {
  std::vector<std::wstring> notes;
  const DWORD style = styleOf(c);
  std::wstring line;
  const std::wstring caption = readable(textOf(c));
  switch (kindOf(c)) {
    case Kind::Button:
      line = L"button " + idText(c) + L" " + quoted(caption);
      if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) notes.push_back(L"default");
      break;
    case Kind::CheckBox:
    case Kind::Radio: {
      const LRESULT check = SendMessageW(c, BM_GETCHECK, 0, 0);
      line = (kindOf(c) == Kind::Radio ? L"radio " : L"check box ") + idText(c) + L" " + quoted(caption) + L": " +
             (check == BST_CHECKED         ? L"checked"
              : check == BST_INDETERMINATE ? L"indeterminate"
                                           : L"unchecked");
      break;
    }
    case Kind::Group:
      line = L"group " + quoted(caption);
      break;
    case Kind::Edit: {
      std::wstring text = textOf(c);
      // One star for each character, so a password's length shows in the description but its
      // characters do not.
      if (style & ES_PASSWORD) text.assign(text.size(), L'*');
      line = L"edit " + idText(c) + L": " + quoted(text);
      if (style & ES_READONLY) notes.push_back(L"read-only");
      break;
    }
    case Kind::Combo: {
      const bool list = (style & 0x3) == CBS_DROPDOWNLIST;
      const auto current = static_cast<int>(SendMessageW(c, CB_GETCURSEL, 0, 0));
      line = L"combo box " + idText(c) + L": ";
      // An editable combo may hold text that matches no entry, so its own text is shown; a
      // drop-down list is read through its selected entry.
      if (!list)
        line += quoted(textOf(c));
      else
        line += current == CB_ERR ? L"nothing selected" : quoted(comboEntry(c, current));
      line += L" [";
      const auto count = static_cast<int>(SendMessageW(c, CB_GETCOUNT, 0, 0));
      // All entries are listed, as in [Red | Green], so a reader knows what select will accept
      // without opening the list.
      for (int i = 0; i < count; ++i) line += (i ? L" | " : L"") + comboEntry(c, i);
      line += L"]";
      if (!list) notes.push_back(L"editable");
      break;
    }
    case Kind::ListBox:
      line = L"list box " + idText(c) + L":";
      break;
    case Kind::List:
      line = L"list " + idText(c) + L":";
      break;
    case Kind::Label:
      // Returns before anything is written, so an empty label leaves no line at all.
      if (caption.empty()) return;  // nothing to read
      line = L"label " + (hasId(c) ? idText(c) + L" " : L"") + quoted(caption);
      break;
    case Kind::Picture:
      line = L"picture" + (hasId(c) ? L" " + idText(c) : L"");
      break;
    case Kind::Other:
      line = L"control " + idText(c) + L" " + quoted(caption) + L" (" + className(c) + L")";
      break;
  }
  if (!IsWindowEnabled(c)) notes.push_back(L"disabled");
  out += L"  " + line + flags(notes) + L"\n";
  if (kindOf(c) == Kind::List) describeList(c, out);
  if (kindOf(c) == Kind::ListBox) describeListBox(c, out);
}

// ---- the actions -------------------------------------------------------------------

void post(HWND wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { PostMessageW(wnd, msg, wParam, lParam); }

void postClick(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  // The middle of the client area, so that the click lands inside the control whatever its size.
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  post(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  post(control, WM_LBUTTONUP, 0, at);
}

void postKey(HWND target, WPARAM key) {
  post(target, WM_KEYDOWN, key, 0x00000001);
  // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat count of
  // 1.
  post(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

bool allDigits(const std::wstring& s) {
  // At most nine digits, so std::stoi on the result cannot overflow: 999999999 fits in an int.
  // Signs and the empty string fail as well, which is why callers need no test for negative
  // numbers.
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The first word and the rest after the spaces that follow it.
std::pair<std::wstring, std::wstring> split(const std::wstring& s) {
  const size_t end = s.find(L' ');
  if (end == std::wstring::npos) return {s, L""};
  // Skips the whole run of spaces: "select  12 Red" gives "select" and "12 Red". Tabs do not
  // separate words.
  size_t rest = end;
  while (rest < s.size() && s[rest] == L' ') ++rest;
  return {s.substr(0, end), s.substr(rest)};
}

std::wstring trimmed(std::wstring s) {
  while (!s.empty() && std::iswspace(static_cast<wint_t>(s.back()))) s.pop_back();
  size_t start = 0;
  while (start < s.size() && std::iswspace(static_cast<wint_t>(s[start]))) ++start;
  return s.substr(start);
}

// Made for one line and run once. The verb methods return a refusal, or std::nullopt when the
// input has been posted or none was needed. They do their checks first and post last, so a refused
// line leaves nothing half done in the queue.
class Action {
 public:
  Action(HWND dialog, std::wstring line) : mDialog(dialog), mTitle(titleOf(dialog)), mLine(std::move(line)) {}

  std::optional<std::wstring> run() {
    if (!IsWindow(mDialog)) return L"no dialog is open for \"" + mLine + L"\"";
    if (!IsWindowVisible(mDialog)) return refuse(L"the dialog is hidden");
    // A dialog is disabled while a modal box it owns is open; the box has to be answered first.
    if (!IsWindowEnabled(mDialog)) return refuse(L"the dialog is disabled");
    // Spaces end the word; typed text keeps its own after the one that follows the id.
    std::wstring line = mLine;
    while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n')) line.pop_back();
    // A line of nothing but spaces becomes empty here, gives an empty verb and ends as malformed.
    line.erase(0, line.find_first_not_of(L' '));
    auto [verb, rest] = split(line);
    // Verbs and on/off in any case, as the command line takes its words.
    for (auto& c : verb) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    if (verb == L"cancel") return rest.empty() ? cancel() : malformed();
    if (verb == L"click") return click(trimmed(rest));
    if (verb == L"type") {
      // Exactly one space after the id is taken as the separator. "type 5  hi" types " hi" with
      // its leading space, and "type 5" has no text, which clears the field.
      const size_t space = rest.find(L' ');
      return type(rest.substr(0, space), space == std::wstring::npos ? L"" : rest.substr(space + 1));
    }
    auto [id, value] = split(trimmed(rest));
    if (verb == L"select") return select(id, value);
    if (verb == L"check") {
      // ID:ENTRY names an entry of a check list; the entry may hold spaces.
      const std::wstring target = trimmed(rest);
      // The first colon ends the id and the last space starts the state: "7:Read only on" gives id
      // 7, entry "Read only" and "on". An entry may therefore hold further colons. "check 7 on"
      // has no colon and goes to check.
      const size_t colon = target.find(L':'), last = target.rfind(L' ');
      if (colon != std::wstring::npos && last != std::wstring::npos && colon < last)
        return checkEntry(target.substr(0, colon), target.substr(colon + 1, last - colon - 1), target.substr(last + 1));
      return check(id, value);
    }
    if (verb == L"pickrow") return pickRow(id, value);
    return malformed();
  }

 private:
  std::wstring refuse(const std::wstring& why) const { return mTitle + L": " + why; }
  std::wstring malformed() const { return refuse(L"cannot read the line " + quoted(mLine)); }
  std::wstring control(HWND c) const { return L"control " + std::to_wstring(GetDlgCtrlID(c)); }

  // The control by its id, or a refusal.
  std::optional<std::wstring> find(const std::wstring& id, HWND& out) const {
    // out is set once a control with the id exists, even if usable then refuses it; callers must
    // look at the refusal first. With duplicate ids the first in tab order is taken.
    if (!allDigits(id)) return malformed();
    const int wanted = std::stoi(id);
    for (HWND c : controlsOf(mDialog))
      if (GetDlgCtrlID(c) == wanted) {
        out = c;
        return usable(c);
      }
    return refuse(L"no control " + id);
  }

  std::optional<std::wstring> usable(HWND c) const {
    if (!IsWindowVisible(c)) return refuse(control(c) + L" is hidden");
    if (!IsWindowEnabled(c)) return refuse(control(c) + L" is disabled");
    return std::nullopt;
  }

  std::optional<std::wstring> cancel() const {
    HWND focus = GetFocus();
    // Escape goes to the control with the focus if it belongs to this dialog, otherwise to the
    // dialog itself. What it does is left to the dialog's own handling.
    postKey(focus && IsChild(mDialog, focus) ? focus : mDialog, VK_ESCAPE);
    return std::nullopt;
  }

  std::optional<std::wstring> click(const std::wstring& target) const {
    if (target.empty()) return malformed();
    HWND button = nullptr;
    // A target of digits is read as an id, so a button whose caption is a number such as "7" can
    // be clicked only by its id.
    if (allDigits(target)) {
      if (auto refusal = find(target, button)) return refusal;
    } else {
      for (HWND c : controlsOf(mDialog)) {
        const Kind kind = kindOf(c);
        // Captions are compared as they read, without mnemonic marks: "save" finds "&Save". Other
        // kinds are passed over, so a label with the same text does not get in the way.
        if ((kind == Kind::Button || kind == Kind::CheckBox || kind == Kind::Radio) &&
            equalNoCase(readable(textOf(c)), target)) {
          button = c;
          break;
        }
      }
      if (!button) return refuse(L"no button " + quoted(target));
      if (auto refusal = usable(button)) return refusal;
    }
    const Kind kind = kindOf(button);
    // Needed for the search by id, which can find any kind of control; the search by caption has
    // already kept to these three.
    if (kind != Kind::Button && kind != Kind::CheckBox && kind != Kind::Radio)
      return refuse(control(button) + L" is not a button");
    postClick(button);
    return std::nullopt;
  }

  std::optional<std::wstring> select(const std::wstring& id, const std::wstring& value) const {
    HWND c = nullptr;
    if (value.empty()) return malformed();
    if (auto refusal = find(id, c)) return refusal;
    const Kind kind = kindOf(c);
    if (kind != Kind::Combo && kind != Kind::List && kind != Kind::ListBox)
      return refuse(control(c) + L" is not a combo box or a list");
    int index = -1;
    // "#0" is the first entry. The index reaches entries that share their text with an earlier
    // one, which a search by text would not.
    if (value[0] == L'#') {
      if (!allDigits(value.substr(1))) return malformed();
      index = std::stoi(value.substr(1));
      const int count = kind == Kind::Combo     ? static_cast<int>(SendMessageW(c, CB_GETCOUNT, 0, 0))
                        : kind == Kind::ListBox ? entryCount(c)
                                                : rowCount(c);
      if (index >= count) return refuse(control(c) + L" has no " + (kind == Kind::List ? L"row " : L"entry ") + value);
    } else if (kind == Kind::ListBox) {
      index = entryByText(c, value);
      if (index < 0) return refuse(control(c) + L" has no entry " + quoted(value));
    } else if (kind == Kind::Combo) {
      // A start of -1 searches from the first entry, and the whole text has to match, so "Re" does
      // not pick "Red".
      index = static_cast<int>(
          SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str())));
      if (index == CB_ERR) return refuse(control(c) + L" has no entry " + quoted(value));
    } else {
      index = rowByKey(c, value);
      if (index < 0) return refuse(control(c) + L" has no row " + quoted(value));
    }
    // Unlike CB_SETCURSEL, this message makes the combo box take the focus and notify its parent,
    // as a choice by hand does. The index was valid when posted, and the combo box tests it again
    // on arrival.
    post(c, sim::win32::kUserChoiceMessage, static_cast<WPARAM>(index));
    return std::nullopt;
  }

  std::optional<std::wstring> pickRow(const std::wstring& id, const std::wstring& value) const {
    HWND c = nullptr;
    if (value.empty()) return malformed();
    if (auto refusal = find(id, c)) return refusal;
    if (kindOf(c) != Kind::List) return refuse(control(c) + L" is not a list");
    int index;
    // Bare digits are a row index counted from 0, unlike in select, where an index needs '#'. A
    // row whose first cell is "12" is therefore reached with select, not with pickrow.
    if (allDigits(value)) {
      index = std::stoi(value);
      if (index >= rowCount(c)) return refuse(control(c) + L" has no row " + value);
    } else {
      index = rowByKey(c, value);
      if (index < 0) return refuse(control(c) + L" has no row " + quoted(value));
    }
    post(c, sim::win32::kUserChoiceMessage, static_cast<WPARAM>(index));
    return std::nullopt;
  }

  // Ignores case and gives the first match, or -1. Entries without strings read empty and cannot
  // match, since callers refuse an empty text.
  static int entryByText(HWND listBox, const std::wstring& text) {
    for (int i = 0; i < entryCount(listBox); ++i)
      if (equalNoCase(listBoxEntry(listBox, i), text)) return i;
    return -1;
  }

  // A row is known by the text of its first column, case ignored; the first match wins and -1
  // means none.
  static int rowByKey(HWND list, const std::wstring& key) {
    for (int r = 0; r < rowCount(list); ++r)
      if (equalNoCase(itemText(list, r, 0), key)) return r;
    return -1;
  }

  std::optional<std::wstring> check(const std::wstring& id, const std::wstring& value) const {
    HWND c = nullptr;
    const bool on = equalNoCase(value, L"on");
    if (!on && !equalNoCase(value, L"off")) return malformed();
    if (auto refusal = find(id, c)) return refusal;
    const Kind kind = kindOf(c);
    if (kind != Kind::CheckBox && kind != Kind::Radio)
      return refuse(control(c) + L" is not a check box or a radio button");
    const auto state = static_cast<WPARAM>(SendMessageW(c, BM_GETCHECK, 0, 0));
    const WPARAM wanted = on ? BST_CHECKED : BST_UNCHECKED;
    // Already as wanted: nothing is posted, because a click would move the box away from that
    // state.
    if (state == wanted) return std::nullopt;
    if (kind == Kind::Radio && wanted == BST_UNCHECKED)
      return refuse(control(c) + L" is a radio button: it is cleared by choosing another");
    // A three-state box goes round unchecked, checked, indeterminate.
    int clicks = 1;
    // Counts the steps round the cycle 0, 1, 2. From indeterminate (2) to checked (1) it is (1 + 3
    // - 2) % 3 = 2 clicks, by way of unchecked. Adding 3 first keeps the unsigned subtraction from
    // going below zero.
    if ((styleOf(c) & BS_TYPEMASK) == BS_AUTO3STATE) clicks = static_cast<int>((wanted + 3 - state) % 3);
    for (int i = 0; i < clicks; ++i) postClick(c);
    return std::nullopt;
  }

  // A person selects the entry and presses the space bar, once for each step
  // of its box to the wanted state.
  std::optional<std::wstring> checkEntry(const std::wstring& id, const std::wstring& entry,
                                         const std::wstring& value) const {
    HWND c = nullptr;
    const bool on = equalNoCase(value, L"on");
    if ((!on && !equalNoCase(value, L"off")) || entry.empty()) return malformed();
    if (auto refusal = find(id, c)) return refusal;
    // An empty check list is refused here too, as hasCheckBoxes needs an entry to ask.
    if (kindOf(c) != Kind::ListBox || !hasCheckBoxes(c)) return refuse(control(c) + L" is not a check list");
    const int index = entryByText(c, entry);
    if (index < 0) return refuse(control(c) + L" has no entry " + quoted(entry));
    const LRESULT state = entryCheck(c, index);
    const LRESULT wanted = on ? BST_CHECKED : BST_UNCHECKED;
    if (state == wanted) return std::nullopt;
    // Posted ahead of the keys, because the space bar acts on the selected entry; in the other
    // order it would change the box of whichever entry was selected before.
    post(c, sim::win32::kUserChoiceMessage, static_cast<WPARAM>(index));
    // From indeterminate a three-state box needs one press to unchecked, two to checked.
    const int presses = state == BST_INDETERMINATE && on ? 2 : 1;
    for (int i = 0; i < presses; ++i) postKey(c, VK_SPACE);
    return std::nullopt;
  }

  std::optional<std::wstring> type(const std::wstring& id, const std::wstring& text) const {
    HWND c = nullptr;
    if (auto refusal = find(id, c)) return refusal;
    const Kind kind = kindOf(c);
    if (kind == Kind::Edit) {
      if (styleOf(c) & ES_READONLY) return refuse(control(c) + L" is read-only");
    } else if (kind == Kind::Combo) {
      if ((styleOf(c) & 0x3) == CBS_DROPDOWNLIST) return refuse(control(c) + L" is a drop-down list: it takes select");
    } else {
      return refuse(control(c) + L" takes no typing");
    }
    // Into the field, all of its text selected, then the characters; no
    // characters clear it.
    postClick(c);
    // Both messages take 0 and -1 as the whole text, but CB_SETEDITSEL packs the two into one
    // LPARAM.
    if (kind == Kind::Edit)
      post(c, EM_SETSEL, 0, -1);
    else
      post(c, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    // Backspace erases the selected text. With characters to type it is not needed: the first
    // replaces the selection and the rest follow at the caret.
    if (text.empty()) post(c, WM_CHAR, VK_BACK, 1);
    for (wchar_t ch : text) post(c, WM_CHAR, ch, 1);
    return std::nullopt;
  }

  HWND mDialog;
  // The title is read when the Action is made, and the line is kept as given, so that a refusal
  // quotes what the caller wrote.
  std::wstring mTitle, mLine;
};

}  // namespace

// std::nullopt means the line was accepted, not that the dialog has acted on it: posted input
// takes effect when the dialog's loop runs.
std::optional<std::wstring> performDialogLine(HWND dialog, const std::wstring& line) {
  return Action(dialog, line).run();
}

// Controls are chosen by their own WS_VISIBLE bit. IsWindowVisible would also look at the parents
// and so leave out every control of a hidden dialog.
std::wstring describeDialog(HWND dialog) {
  if (!IsWindow(dialog)) return L"(no dialog)\n";
  std::wstring out = titleOf(dialog);
  if (!IsWindowVisible(dialog)) out += L" (hidden)";
  out += L"\n";
  // A hidden dialog is read as it will show again.
  for (HWND c : controlsOf(dialog))
    if (styleOf(c) & WS_VISIBLE) describeControl(c, out);
  return out;
}

}  // namespace sim::ui
