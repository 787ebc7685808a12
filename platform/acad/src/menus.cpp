// Menu groups, customisation packages and the menu bar, with acedMenuCmd and
// acedIsMenuGroupLoaded over them.
#include "sim/menus.h"

#include <zip.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "aced.h"
#include "acedads.h"
#include "hoststate.h"
#include "sim/win32.h"

namespace sim::acad {

namespace {
using detail::sameName;

// The host's own group, always loaded first, and its pull-down menus.
const wchar_t* const kHostGroup = L"ACAD";
// Builds the group afresh from a fixed table and returns it by value; MenuState's constructor both
// stores it and seeds the bar from it. The items carry labels only, so their macros are empty.
MenuGroup hostGroup() {
  struct Menu {
    const wchar_t* name;
    std::vector<const wchar_t*> items;
  };
  const Menu menus[] = {
      {L"&File", {L"&New...", L"&Open...", L"&Save", L"E&xit"}},
      {L"&Edit", {L"&Undo", L"Cu&t", L"&Copy", L"&Paste"}},
      {L"&View", {L"&Redraw", L"Re&gen", L"&Zoom"}},
      {L"&Insert", {L"&Block...", L"&Table..."}},
      {L"F&ormat", {L"&Layer...", L"&Units..."}},
      {L"&Tools", {L"&Customize", L"&Options..."}},
      {L"&Draw", {L"&Line", L"&Circle"}},
      {L"Dime&nsion", {L"&Linear", L"&Aligned"}},
      {L"&Modify", {L"&Erase", L"&Move"}},
      {L"P&arametric", {L"&Parameters Manager"}},
      {L"&Window", {L"&Close", L"Ca&scade"}},
      {L"&Help", {L"&Help", L"&About"}},
  };
  MenuGroup g{kHostGroup, {}, {}};
  int n = 0;
  for (const Menu& m : menus) {
    // The counter is raised before use, so aliases follow the table's order from 1: "&File" is
    // POP1 and "&Help", the twelfth, is POP12.
    PopMenu pop{L"POP" + std::to_wstring(++n), m.name, {}};
    for (const wchar_t* item : m.items) pop.items.push_back({item, L""});
    g.menus.push_back(std::move(pop));
  }
  return g;
}

// A place on the bar holds names, not a pointer, and barMenu looks them up at each use. Replacing
// a group's menus therefore cannot leave a dangling entry here.
struct BarMenu {
  std::wstring group, alias;
};

struct MenuState {
  // Held by pointer so that a group keeps its address when the vector grows. The constructor puts
  // the host's group first, and setMenuBar reaches it through front().
  std::vector<std::unique_ptr<MenuGroup>> groups;  // in the order loaded
  std::vector<BarMenu> bar;
  MenuState() {
    groups.push_back(std::make_unique<MenuGroup>(hostGroup()));
    for (const PopMenu& m : groups.front()->menus) bar.push_back({kHostGroup, m.alias});
  }
};
MenuState& menus() {
  static MenuState state;
  return state;
}

// The pointer is good until that group is unloaded or resetMenus runs; nullptr when no loaded
// group has the name.
MenuGroup* groupNamed(const std::wstring& name) {
  for (auto& g : menus().groups)
    if (sameName(g->name, name)) return g.get();
  return nullptr;
}

const PopMenu* popMenu(const MenuGroup& g, const std::wstring& alias) {
  for (const PopMenu& m : g.menus)
    if (sameName(m.alias, alias)) return &m;
  return nullptr;
}

const PopMenu* barMenu(const BarMenu& b) {
  const MenuGroup* g = groupNamed(b.group);
  return g ? popMenu(*g, b.alias) : nullptr;
}

// ---- reading a package --------------------------------------------------

std::wstring text(const pugi::xml_node& node, const char* child) {
  // pugixml answers a missing child with an empty node and "" as its value, so an absent element
  // reads as an empty string.
  return win32::fromUtf8(node.child(child).child_value());
}

// The items or buttons of a menu or toolbar: each refers to a macro by id.
std::vector<MenuItem> itemsOf(const pugi::xml_node& parent, const char* element,
                              const std::map<std::string, MenuItem>& macros) {
  std::vector<MenuItem> items;
  for (pugi::xml_node n : parent.children(element)) {
    if (n.attribute("IsSeparator").as_bool()) {
      // A separator takes a place in the list, so it counts in the item numbers that acedMenuCmd
      // checks: after two items and a separator, the next item is number 4.
      items.push_back({L"--", L""});
      continue;
    }
    // The reference may sit in a nested MenuItem element or on the element itself.
    pugi::xml_node ref = n.child("MenuItem") ? n.child("MenuItem") : n;
    MenuItem item;
    // An unknown macro id still yields an item, with an empty macro, so that the items after it
    // keep their positions.
    if (auto it = macros.find(ref.attribute("MacroID").value()); it != macros.end()) item = it->second;
    // The reference's own name wins over the macro's; the macro's label stays when the reference
    // gives none.
    if (std::wstring label = text(ref, "Name"); !label.empty()) item.label = label;
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<std::string> zipEntry(const std::string& hostPath, const char* name, std::wstring& error) {
  int code = 0;
  zip_t* archive = zip_open(hostPath.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    error = L"it is not a customization package";
    return std::nullopt;
  }
  std::optional<std::string> data;
  zip_stat_t st;
  zip_stat_init(&st);
  // libzip fills only the fields it flags as valid, and the buffer below is sized from this one.
  if (zip_stat(archive, name, ZIP_FL_NOCASE, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
    if (zip_file_t* f = zip_fopen(archive, name, ZIP_FL_NOCASE)) {
      std::string bytes(static_cast<size_t>(st.size), '\0');
      // A short read or libzip's -1 for a failure differs from the size, so data stays unset and
      // the message below is given.
      if (zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) data = std::move(bytes);
      zip_fclose(f);
    }
    if (!data) error = L"its menu group cannot be read";
  } else {
    error = L"it holds no menu group";
  }
  zip_discard(archive);
  return data;
}

}  // namespace

// Yields the group or a message saying why there is none. Nothing is loaded here; the caller hands
// the group to loadMenuGroup for that.
std::variant<MenuGroup, std::wstring> readMenuFile(const std::string& hostPath) {
  std::wstring error;
  auto xml = zipEntry(hostPath, "MenuGroup.cui", error);
  if (!xml) return error;
  pugi::xml_document doc;
  if (!doc.load_buffer(xml->data(), xml->size())) return std::wstring(L"its menu group is not well-formed XML");
  // A missing element gives an empty node that can still be asked for children and attributes, so
  // one test of root below covers both steps.
  pugi::xml_node root = doc.child("CustSection").child("MenuGroup");
  const std::wstring name = win32::fromUtf8(root.attribute("Name").value());
  if (!root || name.empty()) return std::wstring(L"it holds no menu group");

  std::map<std::string, MenuItem> macros;
  // The macros are gathered from each MacroGroup before the menus are read, since items refer to
  // them by id. When two share a UID, the later one replaces the earlier.
  for (pugi::xml_node group : root.children("MacroGroup"))
    for (pugi::xml_node m : group.children("MenuMacro")) {
      pugi::xml_node macro = m.child("Macro");
      macros[m.attribute("UID").value()] = {text(macro, "Name"), text(macro, "Command")};
    }
  MenuGroup g{name, {}, {}};
  pugi::xml_node menuRoot = root.child("MenuRoot");
  for (pugi::xml_node pop : menuRoot.child("PopMenuRoot").children("PopMenu"))
    g.menus.push_back({text(pop, "Alias"), text(pop, "Name"), itemsOf(pop, "PopMenuItem", macros)});
  for (pugi::xml_node bar : menuRoot.child("ToolbarRoot").children("Toolbar"))
    g.toolbars.push_back({text(bar, "Alias"), text(bar, "Name"), itemsOf(bar, "ToolbarButton", macros)});
  return g;
}

// Returns nullopt on success, else the message, which quotes the name as loaded and not as asked
// for. The bar is left alone: a loaded group's menus appear only once acedMenuCmd puts them there.
std::optional<std::wstring> loadMenuGroup(MenuGroup group) {
  if (const MenuGroup* loaded = groupNamed(group.name))
    return L"Customization group " + loaded->name + L" is already loaded.";
  menus().groups.push_back(std::make_unique<MenuGroup>(std::move(group)));
  return std::nullopt;
}

bool unloadMenuGroup(const std::wstring& name) {
  MenuState& s = menus();
  for (auto it = s.groups.begin(); it != s.groups.end(); ++it) {
    if (!sameName((*it)->name, name)) continue;
    // The bar is cleared while the group still exists, because name may refer to the group's own
    // string, which the erase below destroys.
    std::erase_if(s.bar, [&](const BarMenu& b) { return sameName(b.group, name); });
    s.groups.erase(it);
    // Leaving at once matters: the erase has made the iterator invalid.
    return true;
  }
  return false;
}

std::vector<std::wstring> menuGroupNames() {
  std::vector<std::wstring> names;
  for (const auto& g : menus().groups) names.push_back(g->name);
  return names;
}

const MenuGroup* findMenuGroup(const std::wstring& name) { return groupNamed(name); }

std::vector<MenuBarEntry> menuBar() {
  std::vector<MenuBarEntry> entries;
  for (const BarMenu& b : menus().bar)
    if (const PopMenu* m = barMenu(b)) entries.push_back({groupNamed(b.group)->name, m->alias, m->name});
  return entries;
}

// Replaces the host group's menus and the whole bar. Other groups stay loaded but are no longer
// shown. The labels "File" and "Edit" become POP1 and POP2, each with a single item, "&File" and
// "&Edit".
void setMenuBar(const std::vector<std::wstring>& labels) {
  MenuState& s = menus();
  MenuGroup& host = *s.groups.front();
  host.menus.clear();
  s.bar.clear();
  for (const std::wstring& label : labels) {
    host.menus.push_back({L"POP" + std::to_wstring(host.menus.size() + 1), label, {{L"&" + label, L""}}});
    s.bar.push_back({kHostGroup, host.menus.back().alias});
  }
}

// Assigns over the one static state, so references to it stay valid while pointers to its former
// groups do not.
void detail::resetMenus() { menus() = MenuState(); }

}  // namespace sim::acad

using namespace sim::acad;

bool acedIsMenuGroupLoaded(const ACHAR* groupName) { return groupName && groupNamed(groupName); }

namespace {

// A position of the bar: digits after "P", 1 for the leftmost menu.
bool readPosition(const std::wstring& s, size_t& i, int& n) {
  if (i >= s.size() || (s[i] != L'P' && s[i] != L'p')) return false;
  // i moves on past what is read, and acedMenuCmd continues from there. The bound on n keeps it
  // below a million, so it cannot overflow: "P1234567" stops at 123456 and the 7 left over makes
  // the command fail.
  size_t start = ++i;
  n = 0;
  while (i < s.size() && std::iswdigit(static_cast<wint_t>(s[i])) && n < 100000) n = n * 10 + (s[i++] - L'0');
  // Refusing 0 is what lets acedMenuCmd use n - 1 as an index.
  return i > start && n > 0;
}

}  // namespace

// The forms the host's MENUCMD takes for pull-down menus:
//   "Pn.m=?"            RTKWORD when the bar's menu n has an item m, the item's
//                       state being asked (every item is enabled, unchecked);
//   "Pn=+GROUP.ALIAS"   shows the group's menu at position n (after the last
//                       menu when n is beyond it; moved there when shown already).
// RTERROR for any other text, a missing menu or item, or an unknown group or alias.
int acedMenuCmd(const ACHAR* command) {
  if (!command) return RTERROR;
  const std::wstring s(command);
  MenuState& state = menus();
  size_t i = 0;
  int n = 0;
  if (!readPosition(s, i, n)) return RTERROR;
  if (i < s.size() && s[i] == L'.') {
    size_t start = ++i;
    int m = 0;
    while (i < s.size() && std::iswdigit(static_cast<wint_t>(s[i])) && m < 100000) m = m * 10 + (s[i++] - L'0');
    // The question must be the entire rest of the text, so "P1.2=?x" is refused.
    if (i == start || s.substr(i) != L"=?") return RTERROR;
    if (static_cast<size_t>(n) > state.bar.size()) return RTERROR;
    const PopMenu* menu = barMenu(state.bar[n - 1]);
    return menu && m >= 1 && static_cast<size_t>(m) <= menu->items.size() ? RTKWORD : RTERROR;
  }
  if (s.compare(i, 2, L"=+") != 0) return RTERROR;
  const std::wstring target = s.substr(i + 2);
  // The last dot divides the two, so a group's name may contain dots but an alias may not:
  // "MY.TOOLS.POP1" is alias POP1 of group MY.TOOLS.
  const size_t dot = target.rfind(L'.');
  if (dot == std::wstring::npos) return RTERROR;
  const MenuGroup* group = groupNamed(target.substr(0, dot));
  const PopMenu* menu = group ? popMenu(*group, target.substr(dot + 1)) : nullptr;
  if (!menu) return RTERROR;
  // The old place goes before the new one is worked out, so n counts the bar without the moved
  // menu. With A, B, C shown, moving A to P3 leaves B, C, then inserts at index 2, giving B, C, A.
  std::erase_if(state.bar,
                [&](const BarMenu& b) { return sameName(b.group, group->name) && sameName(b.alias, menu->alias); });
  const size_t at = std::min(static_cast<size_t>(n - 1), state.bar.size());
  state.bar.insert(state.bar.begin() + static_cast<std::ptrdiff_t>(at), BarMenu{group->name, menu->alias});
  return RTNORM;
}
