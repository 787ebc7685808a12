// The registry's file: the bytes are read as the file (lines not in the
// format are kept and not read), then
//  - the text is written and read again: the same lines, the same encoding;
//  - every value read is set again where it stands: read again, the file
//    holds the same keys and values and every line not read, and setting
//    them all once more leaves the text as it is;
//  - the module's key is made and one of its settings stored: read again,
//    the file holds that and everything it held;
//  - a file made afresh from the keys and values reads back as the same.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/win32/src/regfile.h"

namespace reg = sim::win32::reg;

namespace {

// Control characters as \xNN, for a message.
std::string shown(const std::wstring& text) {
  std::string out;
  for (char c : sim::win32::toUtf8(text)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
    out += static_cast<unsigned char>(c) < 0x20 ? std::string(hex) : std::string(1, c);
  }
  return out;
}

// Each key and each value (those set to - are not), by the folded names the
// file is looked up by, with their names as spelt and each value's type and
// data: what the registry functions can tell of a file.
using Contents = std::map<std::wstring, std::wstring>;
// Between a key's path and a value's name: no name that is read holds a NUL.
const std::wstring kValue(1, L'\0');

std::wstring valueEntry(const reg::Value& v) {
  std::wstring out = v.name + L" = type " + std::to_wstring(v.type) + L":";
  for (BYTE b : v.data) out += L" " + std::to_wstring(b);
  return out;
}

void addKey(const reg::Key& key, const std::wstring& at, Contents& out) {
  out[at] = L"key " + key.name;
  for (const auto& [folded, value] : key.values)
    if (!value.removed) out[at + kValue + folded] = valueEntry(value);
  for (const auto& [folded, child] : key.children) addKey(*child, at + L"\\" + folded, out);
}

Contents contents(const reg::Tree& tree) {
  Contents out;
  addKey(tree.roots[reg::kCurrentUser], L"HKCU", out);
  addKey(tree.roots[reg::kLocalMachine], L"HKLM", out);
  return out;
}

void compare(const Contents& a, const Contents& b, const std::string& what) {
  if (a == b) return;
  auto x = a.begin(), y = b.begin();
  while (x != a.end() && y != b.end() && *x == *y) ++x, ++y;
  const std::wstring was = x == a.end() ? L"nothing" : x->first + L" " + x->second;
  const std::wstring is = y == b.end() ? L"nothing" : y->first + L" " + y->second;
  cbfuzz::fail(what + ": " + shown(was) + " read back as " + shown(is));
}

std::vector<std::string> badLines(const reg::Text& text, const reg::Tree& tree) {
  std::vector<std::string> out;
  for (std::size_t line : tree.badLines) out.push_back(text.lines.at(line));
  return out;
}

// Each key, with its path from its root.
template <class F>
void eachKey(const reg::Key& key, reg::Path& path, const F& visit) {
  visit(key, path);
  for (const auto& [folded, child] : key.children) {
    path.push_back(child->name);
    eachKey(*child, path, visit);
    path.pop_back();
  }
}

template <class F>
void eachKey(const reg::Tree& tree, const F& visit) {
  for (reg::Root root : {reg::kCurrentUser, reg::kLocalMachine}) {
    reg::Path path;
    eachKey(tree.roots[root], path, [&](const reg::Key& key, const reg::Path& at) { visit(root, key, at); });
  }
}

// Every value of the tree set in the text, as RegSetValueEx sets it.
void setAll(reg::Text& text, const reg::Tree& tree) {
  eachKey(tree, [&](reg::Root root, const reg::Key& key, const reg::Path& path) {
    for (const auto& [folded, value] : key.values)
      if (!value.removed) reg::setValue(text, root, path, value.name, value.type, value.data);
  });
}

reg::Text readBack(const reg::Text& text) { return reg::decode(reg::encode(text)); }

// The module's key and a setting, as it stores them (RegCreateKeyEx, then
// RegSetValueEx), and what the file then holds: keys and a value already
// there keep their spelling.
const reg::Path kModuleKey = {L"Software", L"Norvale", L"Cellbridge"};
const wchar_t* const kModuleKeyFolded[] = {L"SOFTWARE", L"NORVALE", L"CELLBRIDGE"};

Contents withSetting(const reg::Tree& tree, const reg::Value& setting, const std::wstring& folded) {
  Contents out = contents(tree);
  const reg::Key* key = &tree.roots[reg::kCurrentUser];
  std::wstring at = L"HKCU";
  for (std::size_t i = 0; i < kModuleKey.size(); ++i) {
    at += std::wstring(L"\\") + kModuleKeyFolded[i];
    const reg::Key* next = nullptr;
    if (key) {
      auto child = key->children.find(kModuleKeyFolded[i]);
      if (child != key->children.end()) next = child->second.get();
    }
    if (!(key = next)) out[at] = L"key " + kModuleKey[i];
  }
  reg::Value stored = setting;
  if (key) {
    auto old = key->values.find(folded);
    if (old != key->values.end()) stored.name = old->second.name;
  }
  out[at + kValue + folded] = valueEntry(stored);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const reg::Text text = reg::decode(cbfuzz::bytes(data, size));
  const reg::Tree tree = reg::parse(text);
  for (std::size_t line : tree.badLines) cbfuzz::check(line < text.lines.size(), "a line not read is past the end");
  const Contents held = contents(tree);
  const std::vector<std::string> notRead = badLines(text, tree);

  // Written as it was read.
  const std::string bytes = reg::encode(text);
  const reg::Text again = reg::decode(bytes);
  cbfuzz::check(again.lines == text.lines, "the file's lines read back otherwise");
  cbfuzz::check(again.encoding == text.encoding, "the file's encoding reads back otherwise");
  cbfuzz::check(again.crlf == text.crlf, "the file's line ends read back otherwise");
  cbfuzz::check(again.rest == text.rest, "the file's last odd byte reads back otherwise");
  cbfuzz::check(reg::encode(again) == bytes, "the file written again is another text");

  // Each value set again where it stands.
  reg::Text set = text;
  setAll(set, tree);
  const reg::Text setRead = readBack(set);
  const reg::Tree setTree = reg::parse(setRead);
  compare(held, contents(setTree), "values set again");
  cbfuzz::check(badLines(setRead, setTree) == notRead, "values set again: the lines not read changed");
  reg::Text setTwice = setRead;
  setAll(setTwice, setTree);
  cbfuzz::check(reg::encode(setTwice) == reg::encode(setRead), "values set twice: another text than set once");

  // The module's setting stored.
  reg::Value setting;
  setting.name = L"ExportPRMName";
  setting.type = REG_DWORD;
  setting.data = {1, 0, 0, 0};
  reg::Text changed = text;
  reg::createKeys(changed, reg::kCurrentUser, kModuleKey);
  reg::setValue(changed, reg::kCurrentUser, kModuleKey, setting.name, setting.type, setting.data);
  const reg::Text changedRead = readBack(changed);
  const reg::Tree changedTree = reg::parse(changedRead);
  compare(withSetting(tree, setting, L"EXPORTPRMNAME"), contents(changedTree), "a setting stored");
  cbfuzz::check(badLines(changedRead, changedTree) == notRead, "a setting stored: the lines not read changed");

  // A file made of the keys and values alone, as the functions make one.
  reg::Text fresh;
  eachKey(tree, [&](reg::Root root, const reg::Key& key, const reg::Path& path) {
    if (!key.builtin) reg::createKeys(fresh, root, path);
  });
  setAll(fresh, tree);
  const reg::Text freshRead = readBack(fresh);
  const reg::Tree freshTree = reg::parse(freshRead);
  cbfuzz::check(freshTree.badLines.empty(),
                "a file made afresh has a line not read: \"" +
                    (freshTree.badLines.empty() ? std::string()
                                                : shown(sim::win32::fromUtf8(freshRead.lines[freshTree.badLines[0]]))) +
                    "\"");
  compare(held, contents(freshTree), "a file made afresh");
  return 0;
}
