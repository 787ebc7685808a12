// The registry editor's export format, read and changed line by line.
#include "regfile.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "sim/win32.h"
#include "utf8.h"

namespace sim::win32::reg {

namespace {

// Reads the text of a registry export into a tree of keys and values, and edits that text in
// place. Bytes are decoded into lines of UTF-8, and parsing those lines gives keys and values that
// remember the line spans they came from. The editing functions parse the text, turn the spans
// into edits and change the lines, which encoding then joins into bytes again. Spans are line
// indices, so a tree fits only the exact text it was parsed from and has to be built again once
// lines have moved. Lines that cannot be read are noted by index and left in the text.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr const char* kRootNames[2] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
constexpr const wchar_t* kRootWide[2] = {L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE"};
// Indexed by Root, like the two arrays above, so the entries must stay in the order of its values.
constexpr const wchar_t* kSoftware[2] = {L"Software", L"SOFTWARE"};
// Where the registry editor breaks long hex data.
constexpr std::size_t kLineWidth = 80;

// A line's CR stays in it, so that each line is written back as it was read; it reads as a space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool isBlank(std::string_view s) { return trimLeft(s).empty(); }

// Hex data cut with a backslash goes on in the next line when that is
// indented and holds something: a blank line (a CR alone too) ends it.
bool endsInBackslash(std::string_view line) {
  // On a CRLF file the CR stands after the backslash, so the end is trimmed before the last
  // character is looked at.
  line = trimRight(line);
  return !line.empty() && line.back() == '\\';
}

bool continuesData(std::string_view line) { return !isBlank(line) && isSpace(line.front()); }

bool isHeaderLine(std::string_view line) {
  line = trimRight(line);
  return line == kHeader || line == kHeader4;
}

// ASCII letters only, which is enough for the root names and for "dword:" and "hex". Names of keys
// and values are compared through fold instead.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool startsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalNoCase(s.substr(0, prefix.size()), prefix);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool validCodePoint(std::uint32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// Well-formed UTF-8 without NUL: what a line that is read must be.
bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // n counts the bytes after the lead byte, so i + n is the index of the last one and must lie
    // inside s.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The least code point that needs n further bytes. C0 80 decodes to 0 with n = 1, which is
    // below 0x80, so this overlong spelling of NUL is refused.
    static constexpr std::uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || !validCodePoint(cp)) return false;
    i += n + 1;
  }
  return true;
}

bool isStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// In memory, string data is the bytes of whole wchar_t units; the UTF-16LE form exists only in the
// file. parseData and formatValue convert between the two.
std::vector<BYTE> unitBytes(const std::wstring& units) {
  std::vector<BYTE> out(units.size() * sizeof(wchar_t));
  if (!units.empty()) std::memcpy(out.data(), units.data(), out.size());
  return out;
}

// Valid characters only; data is whole WCHARs.
bool bytesToUnits(const BYTE* data, std::size_t size, std::wstring& out) {
  if (size % sizeof(wchar_t) != 0) return false;
  out.resize(size / sizeof(wchar_t));
  if (size) std::memcpy(out.data(), data, size);
  for (wchar_t c : out)
    if (!validCodePoint(static_cast<std::uint32_t>(c))) return false;
  return true;
}

// The registry editor writes string data as UTF-16LE.
std::vector<BYTE> toUtf16le(const std::wstring& units) {
  std::vector<BYTE> out;
  out.reserve(units.size() * 2);
  for (wchar_t c : units) appendUtf16le(out, static_cast<char32_t>(c));
  return out;
}

bool fromUtf16le(const BYTE* data, std::size_t size, std::wstring& out) {
  if (size % 2 != 0) return false;
  out.clear();
  out.reserve(size / 2);
  for (std::size_t i = 0; i < size; i += 2) {
    std::uint32_t u = data[i] | (data[i + 1] << 8);
    // A low half is met here only when no high half came before it, because a complete pair is
    // consumed in one step below. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 3 >= size) return false;
      const std::uint32_t low = data[i + 2] | (data[i + 3] << 8);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    out += static_cast<wchar_t>(u);
  }
  return true;
}

// A UTF-16 file's text as lines of UTF-8. Every unit is kept: a surrogate
// without its partner is spelt as its code point would be, which no line that
// is read may hold (validUtf8), so its line stays as it was, and fileUnits
// gives the unit back.
std::string fileText(const BYTE* data, std::size_t size) {
  std::string out;
  out.reserve(size / 2);
  // An odd last byte is not read here; decode keeps it in Text::rest and encode puts it back at
  // the end.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    std::uint32_t u = data[i] | (data[i + 1] << 8);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < size) {
      const std::uint32_t low = data[i + 2] | (data[i + 3] << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, u);
  }
  return out;
}

// The UTF-16LE units of what fileText made, edited with lines of UTF-8.
std::string fileUnits(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // n is the number of continuation bytes, and 4 marks a byte that cannot start a sequence.
    // Unlike validUtf8 this does not refuse surrogates: ED A0 80 decodes to 0xD800 and is passed
    // on, which is how an unpaired unit gets back into the file.
    std::size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    std::uint32_t cp = n == 0 ? c : n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
    bool whole = n < 4 && i + n < text.size();
    for (std::size_t k = 1; whole && k <= n; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      whole = (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!whole || cp > 0x10FFFF) {  // nothing fileText or a change writes; a replacement rather than nothing
      appendUtf16le(out, 0xFFFD);
      ++i;
      continue;
    }
    i += n + 1;
    appendUtf16le(out, cp);
  }
  return out;
}

std::string escape(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  for (char c : s) {
    // The reverse of parseQuoted: C:\a"b is written as C:\\a\"b. Without the added backslashes a
    // quote in the text would end it early when it is read again.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// A quoted text at s[p] with the format's escapes (\\ and \"); p ends past the closing quote.
bool parseQuoted(std::string_view s, std::size_t& p, std::string& out) {
  if (p >= s.size() || s[p] != '"') return false;
  for (++p; p < s.size(); ++p) {
    char c = s[p];
    if (c == '"') {
      ++p;
      return true;
    }
    if (c == '\\') {
      // A backslash before any other character, or at the end of the line, fails the whole text,
      // and parse then lists the line as bad.
      if (++p >= s.size() || (s[p] != '\\' && s[p] != '"')) return false;
      c = s[p];
    }
    out += c;
  }
  return false;
}

// "Name"= or @= at the start of s: the name and where its data begins.
bool parseNamePrefix(std::string_view s, std::wstring& name, std::size_t& dataPos) {
  std::size_t p = 0;
  if (s.empty()) return false;
  // The default value is stored under the empty name, which formatValue turns back into @.
  if (s[0] == '@') {
    name.clear();
    p = 1;
  } else {
    std::string text;
    if (!parseQuoted(s, p, text)) return false;
    name = fromUtf8(text);
  }
  while (p < s.size() && isSpace(s[p])) ++p;
  if (p >= s.size() || s[p] != '=') return false;
  ++p;
  while (p < s.size() && isSpace(s[p])) ++p;
  dataPos = p;
  return true;
}

// Accepts "-", a quoted text, dword: and the hex forms, and returns false unless the data can be
// read to its end. v may be partly filled by then, so it counts only when the result is true.
bool parseData(std::string_view d, Value& v) {
  d = trimRight(d);
  if (d == "-") {
    v.removed = true;
    return true;
  }
  if (!d.empty() && d[0] == '"') {
    std::size_t p = 0;
    std::string text;
    if (!parseQuoted(d, p, text) || p != d.size()) return false;
    v.type = REG_SZ;
    // The quoted form leaves out the terminating NUL, so it is added here; quotable takes it off
    // again before writing.
    v.data = unitBytes(fromUtf8(text) + L'\0');
    return true;
  }
  if (startsNoCase(d, "dword:")) {
    std::string_view digits = d.substr(6);
    if (digits.size() != 8) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
      const int h = hexDigit(c);
      if (h < 0) return false;
      value = (value << 4) | static_cast<std::uint32_t>(h);
    }
    v.type = REG_DWORD;
    // Stored with the lowest byte first: dword:0000000a becomes 0a 00 00 00. formatValue puts the
    // number together in the same order.
    v.data = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
              static_cast<BYTE>(value >> 24)};
    return true;
  }
  if (!startsNoCase(d, "hex")) return false;
  std::size_t p = 3;
  if (p < d.size() && d[p] == ':') {
    v.type = REG_BINARY;
  } else if (p < d.size() && d[p] == '(') {
    std::uint32_t type = 0;
    std::size_t digits = 0;
    for (++p; p < d.size() && hexDigit(d[p]) >= 0; ++p, ++digits) type = (type << 4) | hexDigit(d[p]);
    // Eight hex digits fill the 32-bit type; with more, the first ones would have been shifted out
    // and another type read. hex(7): gives type 7.
    if (digits == 0 || digits > 8 || p + 1 >= d.size() || d[p] != ')' || d[p + 1] != ':') return false;
    // p now stands on the colon, as it does after plain "hex", so the list starts at p + 1 in both
    // forms. An empty list is accepted and gives a value without data.
    ++p;
    v.type = type;
  } else {
    return false;
  }
  std::string_view list = trimLeft(d.substr(p + 1));
  std::vector<BYTE> bytes;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view token = trimRight(trimLeft(list.substr(0, comma)));
    if (token.size() != 2 || hexDigit(token[0]) < 0 || hexDigit(token[1]) < 0) return false;
    bytes.push_back(static_cast<BYTE>(hexDigit(token[0]) << 4 | hexDigit(token[1])));
    if (comma == std::string_view::npos) break;
    list = list.substr(comma + 1);
    if (trimLeft(list).empty()) return false;  // a list that ends in a comma was cut short
  }
  // String types are UTF-16LE in the file and wchar_t in memory, so 61,00,00,00 becomes two units,
  // 'a' and NUL. An odd byte count or an unpaired surrogate makes the line unreadable; other types
  // keep their bytes as listed.
  if (isStringType(v.type)) {
    std::wstring units;
    if (!fromUtf16le(bytes.data(), bytes.size(), units)) return false;
    v.data = unitBytes(units);
  } else {
    v.data = std::move(bytes);
  }
  return true;
}

// [ROOT\a\b] without its brackets.
bool parsePath(std::string_view content, Root& root, Path& path) {
  // HKEY_CURRENT_USER\Software\App gives kCurrentUser and the path {Software, App}. A root name
  // alone gives an empty path, while a doubled or trailing backslash makes an empty part and
  // fails.
  const std::size_t cut = content.find('\\');
  const std::string_view rootName = content.substr(0, cut);
  if (equalNoCase(rootName, kRootNames[kCurrentUser])) {
    root = kCurrentUser;
  } else if (equalNoCase(rootName, kRootNames[kLocalMachine])) {
    root = kLocalMachine;
  } else {
    return false;
  }
  path.clear();
  if (cut == std::string_view::npos) return true;
  std::string_view rest = content.substr(cut + 1);
  while (true) {
    const std::size_t sep = rest.find('\\');
    const std::string_view part = rest.substr(0, sep);
    if (part.empty()) return false;
    path.push_back(fromUtf8(part));
    if (sep == std::string_view::npos) return true;
    rest = rest.substr(sep + 1);
  }
}

// Gives a root its software key even when the text has no section for it. Such a key starts
// without sections, so setValue has to add one before it can write there.
void addBuiltin(Key& root, Root which) {
  auto software = std::make_unique<Key>();
  software->name = kSoftware[which];
  software->builtin = true;
  // std::move is only a cast, so the name can still be read for the index; the pointer changes
  // hands in the assignment that follows.
  root.children[fold(software->name)] = std::move(software);
}

// The name and the builtin flag stay. Dropping the sections matters as well: a later write finds
// none and adds a new one instead of using lines that a deletion further down has undone.
void clearKey(Key& key) {
  key.children.clear();
  key.values.clear();
  key.sections.clear();
}

// Walks down from the root and makes the levels that are missing. Children are filed under the
// folded name but keep the first spelling seen, so [...\App] and a later [...\APP] are one key
// called App.
Key& ensure(Tree& t, Root root, const Path& path) {
  Key* k = &t.roots[root];
  for (const auto& name : path) {
    auto& slot = k->children[fold(name)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = name;
    }
    k = slot.get();
  }
  return *k;
}

// What [-KEY] does: the key and all below it are gone; the software keys are emptied.
void removeKey(Tree& t, Root root, const Path& path) {
  if (path.empty()) {
    clearKey(t.roots[root]);
    addBuiltin(t.roots[root], root);
    return;
  }
  Key* parent = t.find(root, Path(path.begin(), path.end() - 1));
  if (!parent) return;
  auto it = parent->children.find(fold(path.back()));
  if (it == parent->children.end()) return;
  if (it->second->builtin) {
    clearKey(*it->second);
  } else {
    parent->children.erase(it);
  }
}

// A new line, ended as the file's first line is.
std::string newLine(const Text& text, std::string line) {
  if (text.crlf) line += '\r';
  return line;
}

std::vector<std::string> newLines(const Text& text, std::vector<std::string> lines) {
  for (auto& line : lines) line = newLine(text, std::move(line));
  return lines;
}

// Levels the tree already holds are written with its spelling. From the first missing one on, k is
// null and the names are used as given.
std::string headerLine(const Tree& t, Root root, const Path& path) {
  std::string h = "[";
  h += kRootNames[root];
  const Key* k = &t.roots[root];
  for (const auto& name : path) {
    const Key* next = k ? k->child(name) : nullptr;
    h += '\\';
    h += toUtf8(next ? next->name : name);
    k = next;
  }
  h += ']';
  return h;
}

void ensureHeader(Text& text) {
  // Inserting the header moves the other lines down by two, so the editing functions call this
  // before they parse.
  if (!text.lines.empty() && isHeaderLine(text.lines[0])) return;
  const std::string lines[] = {newLine(text, std::string(kHeader)), newLine(text, "")};
  text.lines.insert(text.lines.begin(), std::begin(lines), std::end(lines));
}

// Widens first and end to cover the sections of k and of the keys below it. The caller starts with
// first = SIZE_MAX and end = 0, and may use them only if any has become true.
void extent(const Key& k, std::size_t& first, std::size_t& end, bool& any) {
  for (const Span& s : k.sections) {
    any = true;
    first = std::min(first, s.first);
    end = std::max(end, s.first + s.count);
  }
  for (const auto& [name, child] : k.children) extent(*child, first, end, any);
}

// A section for a key that has none (a new key, or one there only through its
// subkeys): before its subkeys' sections, or after its parent's last one, as an
// export orders them; else at the end.
void addSection(Text& text, const Tree& t, Root root, const Path& path) {
  const std::string header = headerLine(t, root, path);
  std::size_t at = std::string::npos;
  std::vector<std::string> lines;
  std::size_t first = SIZE_MAX, end = 0;
  bool any = false;
  if (const Key* key = t.find(root, path)) extent(*key, first, end, any);
  if (any) {
    at = first;
    lines = {header, std::string()};
  } else if (!path.empty()) {
    if (const Key* parent = t.find(root, Path(path.begin(), path.end() - 1))) extent(*parent, first, end, any);
    if (any) {
      at = end;
      lines = {std::string(), header};
    }
  }
  // Sections take effect in file order, so a new one at or above the last [-KEY] line could be
  // wiped out by it. Inserting at that line's own index also lands above it, hence <=; the section
  // goes to the end of the file instead.
  if (at != std::string::npos && t.hasDeletion && at <= t.lastDeletion) at = std::string::npos;
  if (at == std::string::npos) {
    at = text.lines.size();
    lines = {header, std::string()};
    if (!text.lines.empty() && !isBlank(text.lines.back())) lines.insert(lines.begin(), std::string());
  }
  lines = newLines(text, std::move(lines));
  text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(at), lines.begin(), lines.end());
}

// One change to the text: the lines of span are replaced by lines. A span with count 0 is a pure
// insertion, and empty lines make it a pure removal.
struct Edit {
  Span span;
  std::vector<std::string> lines;
};

// Lines taken out must not join a line that ends in a backslash (hex data
// that could not be read) to the indented line after them: that would read
// both as one value. Such a removal leaves a blank line, which ends the data.
void keepDataApart(const Text& text, std::vector<Edit>& edits) {
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.span.first < b.span.first; });
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (!edits[i].lines.empty()) continue;
    // Removals that meet are one.
    std::size_t end = edits[i].span.first + edits[i].span.count, last = i;
    while (last + 1 < edits.size() && edits[last + 1].lines.empty() && edits[last + 1].span.first == end) {
      ++last;
      end += edits[last].span.count;
    }
    const std::size_t first = edits[i].span.first;
    if (first > 0 && end < text.lines.size() && endsInBackslash(text.lines[first - 1]) &&
        continuesData(text.lines[end]))
      edits[last].lines.push_back(newLine(text, ""));
    i = last;
  }
}

void apply(Text& text, std::vector<Edit> edits) {
  keepDataApart(text, edits);
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.span.first > b.span.first; });
  for (Edit& e : edits) {
    auto at = text.lines.begin() + static_cast<std::ptrdiff_t>(e.span.first);
    at = text.lines.erase(at, at + static_cast<std::ptrdiff_t>(e.span.count));
    text.lines.insert(at, std::make_move_iterator(e.lines.begin()), std::make_move_iterator(e.lines.end()));
  }
}

// A REG_SZ the format can write as a quoted text: one terminating NUL, no line breaks.
bool quotable(const std::vector<BYTE>& data, std::wstring& text) {
  if (!bytesToUnits(data.data(), data.size(), text) || text.empty() || text.back() != L'\0') return false;
  text.pop_back();
  // The length is given because the set itself begins with a NUL, which would otherwise end the
  // literal. A text holding one of these characters is written as hex(1) instead.
  return text.find_first_of(std::wstring(L"\0\r\n", 3)) == std::wstring::npos;
}

std::vector<std::string> formatValue(const std::wstring& name, DWORD type, const std::vector<BYTE>& data) {
  const std::string prefix = name.empty() ? "@=" : "\"" + escape(toUtf8(name)) + "\"=";
  char buf[32];
  if (type == REG_DWORD && data.size() == 4) {
    const std::uint32_t v = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    std::snprintf(buf, sizeof buf, "dword:%08x", v);
    return {prefix + buf};
  }
  std::wstring text;
  if (type == REG_SZ && quotable(data, text)) return {prefix + "\"" + escape(toUtf8(text)) + "\""};
  std::vector<BYTE> bytes = data;
  // Strings go out as UTF-16LE, the form parseData expects back. This covers REG_EXPAND_SZ,
  // REG_MULTI_SZ and a REG_SZ that cannot be quoted.
  if (isStringType(type) && bytesToUnits(data.data(), data.size(), text)) bytes = toUtf16le(text);
  std::string line = prefix;
  if (type == REG_BINARY) {
    line += "hex:";
  } else {
    std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(type));
    line += buf;
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, i + 1 < bytes.size() ? "%02x," : "%02x", bytes[i]);
    // The 1 keeps room for the backslash. After 25 bytes a continuation line has 2 + 25 * 3 = 77
    // characters, and another "xx," would make 77 + 3 + 1 = 81, so it breaks there. The test
    // against the bare indent makes sure that a line takes at least one byte.
    if (line.size() + std::strlen(buf) + 1 > kLineWidth && line != "  ") {
      out.push_back(line + "\\");
      line = "  ";
    }
    line += buf;
  }
  out.push_back(line);
  return out;
}

}  // namespace

// Makes the lookup key for the children and values maps, so a search in them has to fold its name
// too. The fixed locale, created once and kept, makes the result independent of the one the
// process has set; if it cannot be created, only ASCII letters are folded.
std::wstring fold(std::wstring_view name) {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t());
  std::wstring out(name);
  for (wchar_t& c : out) {
    if (locale) {
      c = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), locale));
    } else if (c >= L'a' && c <= L'z') {
      c = static_cast<wchar_t>(c - L'a' + L'A');
    }
  }
  return out;
}

Key* Key::child(std::wstring_view name) const {
  auto it = children.find(fold(name));
  return it == children.end() ? nullptr : it->second.get();
}

// A value whose last line is "name"=- is hidden here but stays in the map with its spans. The
// editing functions search the map directly, so they still find those lines.
const Value* Key::value(std::wstring_view name) const {
  auto it = values.find(fold(name));
  return it == values.end() || it->second.removed ? nullptr : &it->second;
}

// An empty path gives the root itself. The pointer belongs to the tree and is lost with it.
Key* Tree::find(Root root, const Path& path) {
  Key* k = &roots[root];
  for (const auto& name : path)
    if (!(k = k->child(name))) return nullptr;
  return k;
}

const Key* Tree::find(Root root, const Path& path) const { return const_cast<Tree*>(this)->find(root, path); }

// String data must be whole wchar_t units holding valid code points, since it has to pass through
// UTF-16 in the file. Data of other types is written byte by byte, so it is accepted as it is.
bool storableData(DWORD type, const BYTE* data, std::size_t size) {
  std::wstring units;
  return !isStringType(type) || bytesToUnits(data, size, units);
}

Text decode(std::string_view bytes) {
  Text t;
  std::string utf8;
  // body views either the caller's bytes or utf8, so utf8 has to live outside the branch that
  // fills it.
  std::string_view body = bytes;
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    t.encoding = Text::Encoding::kUtf16;
    utf8 = fileText(reinterpret_cast<const BYTE*>(bytes.data()) + 2, bytes.size() - 2);
    body = utf8;
    if (bytes.size() % 2) t.rest = bytes.substr(bytes.size() - 1);
  } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    t.encoding = Text::Encoding::kUtf8Bom;
    body.remove_prefix(3);
  }
  // A final LF adds no empty line: "a\nb\n" and "a\nb" both give two lines, and encode ends both
  // with an LF.
  for (std::size_t pos = 0; pos < body.size();) {
    const std::size_t nl = body.find('\n', pos);
    std::string_view line = body.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Every line is written back with an LF after it, so a CR ending the
    // first says CRLF even when no LF follows it yet.
    if (t.lines.empty() && !line.empty() && line.back() == '\r') t.crlf = true;
    t.lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return t;
}

std::string encode(const Text& text) {
  std::string body;
  for (const auto& line : text.lines) {
    body += line;
    body += '\n';
  }
  switch (text.encoding) {
    case Text::Encoding::kUtf8:
      return body;
    case Text::Encoding::kUtf8Bom:
      return "\xEF\xBB\xBF" + body;
    case Text::Encoding::kUtf16:
      return "\xFF\xFE" + fileUnits(body) + text.rest;
  }
  return body;
}

// Goes through the lines once, from top to bottom, applying sections, deletions and values in
// order, so that later lines override earlier ones. A line it cannot use does not stop it.
Tree parse(const Text& text) {
  Tree t;
  for (int r : {kCurrentUser, kLocalMachine}) {
    t.roots[r].name = kRootWide[r];
    addBuiltin(t.roots[r], static_cast<Root>(r));
  }
  const auto& lines = text.lines;
  Key* current = nullptr;
  bool sawSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // A header is skipped wherever it stands, as in files joined together, but only one on the
    // first line sets hasHeader.
    if (isHeaderLine(line)) {
      if (i == 0) t.hasHeader = true;
      continue;
    }
    const std::string_view s = trimLeft(line);
    if (s.empty() || s[0] == ';') continue;
    if (!validUtf8(line)) {
      t.badLines.push_back(i);
      continue;
    }
    if (s[0] == '[') {
      // The lines up to the next section belong to this one; after one that
      // cannot be read they belong to no key.
      sawSection = true;
      current = nullptr;
      const std::string_view r = trimRight(s);
      Root root;
      Path path;
      // A line without its closing bracket leaves content empty and is listed as bad below.
      std::string_view content = r.size() >= 2 && r.back() == ']' ? r.substr(1, r.size() - 2) : std::string_view();
      const bool deletion = !content.empty() && content[0] == '-';
      if (deletion) content.remove_prefix(1);
      if (content.empty() || !parsePath(content, root, path)) {
        t.badLines.push_back(i);
        continue;
      }
      if (deletion) {
        removeKey(t, root, path);
        t.hasDeletion = true;
        t.lastDeletion = i;
        continue;
      }
      current = &ensure(t, root, path);
      // A key may have several sections, one span for each. The span starts as the header line
      // alone and grows with the values read under it.
      current->sections.push_back({i, 1});
      continue;
    }
    if (s[0] != '"' && s[0] != '@') {
      t.badLines.push_back(i);
      continue;
    }
    std::wstring name;
    std::size_t dataPos = 0;
    if (!parseNamePrefix(s, name, dataPos)) {
      t.badLines.push_back(i);
      continue;
    }
    // Hex data goes on over the lines that end with a backslash.
    std::string logical(s);
    std::size_t count = 1;
    bool cut = false;
    if (startsNoCase(std::string_view(logical).substr(dataPos), "hex")) {
      while (true) {
        const std::size_t kept = trimRight(logical).size();
        if (kept == 0 || logical[kept - 1] != '\\') break;
        // Its next line is indented; a line that is not was never part of it.
        if (i + count >= lines.size() || !continuesData(lines[i + count])) {
          cut = true;
          break;
        }
        // Cuts off the backslash and the blanks or CR after it, then joins the next line without
        // its indent: "hex:01,\" and "  02" become "hex:01,02".
        logical.resize(kept - 1);
        logical += trimLeft(lines[i + count]);
        ++count;
      }
    }
    Value v;
    // Only the first line has been checked as UTF-8 so far; the joined text also holds the
    // continuation lines.
    const bool ok = !cut && validUtf8(logical) && parseData(std::string_view(logical).substr(dataPos), v);
    // A value before the first section is a bad line. A readable one under a deleted or unreadable
    // section has no key either, but is passed over without being listed.
    if (!ok || (!current && !sawSection)) {
      t.badLines.push_back(i);
    } else if (current) {
      v.name = std::move(name);
      Value& slot = current->values[fold(v.name)];
      v.spans = std::move(slot.spans);
      v.spans.push_back({i, count});
      slot = std::move(v);
      Span& section = current->sections.back();
      section.count = i + count - section.first;
    }
    // Skips the continuation lines already used; the loop itself steps over the first.
    i += count - 1;
  }
  return t;
}

// Adds one level at a time from the top, parsing again each time because an added section moves
// the lines below it. A level already in the tree, even if only through its subkeys, gets no
// section of its own.
void createKeys(Text& text, Root root, const Path& path) {
  ensureHeader(text);
  for (std::size_t n = 1; n <= path.size(); ++n) {
    const Path level(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(n));
    const Tree t = parse(text);
    if (!t.find(root, level)) addSection(text, t, root, level);
  }
}

void setValue(Text& text, Root root, const Path& path, const std::wstring& name, DWORD type,
              const std::vector<BYTE>& data) {
  ensureHeader(text);
  Tree t = parse(text);
  const Key* key = t.find(root, path);
  if (!key) return;
  if (key->sections.empty()) {
    addSection(text, t, root, path);
    t = parse(text);
    // The assignment to t destroyed the tree that key pointed into, so the key is looked up again.
    key = t.find(root, path);
  }
  std::vector<Edit> edits;
  auto it = key->values.find(fold(name));
  if (it != key->values.end()) {
    // A value set again keeps the spelling of its name.
    const auto& spans = it->second.spans;
    // The last line is the one that counts, so that is the one rewritten; the earlier duplicates
    // are taken out.
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) edits.push_back({spans[i], {}});
    edits.push_back({spans.back(), newLines(text, formatValue(it->second.name, type, data))});
  } else {
    const Span& last = key->sections.back();
    edits.push_back({{last.first + last.count, 0}, newLines(text, formatValue(name, type, data))});
  }
  apply(text, std::move(edits));
}

void deleteValue(Text& text, Root root, const Path& path, const std::wstring& name) {
  ensureHeader(text);
  const Tree t = parse(text);
  const Key* key = t.find(root, path);
  if (!key) return;
  auto it = key->values.find(fold(name));
  if (it == key->values.end()) return;
  std::vector<Edit> edits;
  // Each line that sets the name has to go. If only the last were removed, an earlier one would
  // take effect again.
  for (const Span& s : it->second.spans) edits.push_back({s, {}});
  apply(text, std::move(edits));
}

void deleteKey(Text& text, Root root, const Path& path) {
  ensureHeader(text);
  // A key above that is there only through this one stays.
  for (std::size_t n = 1; n < path.size(); ++n) {
    const Path level(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(n));
    const Tree t = parse(text);
    const Key* k = t.find(root, level);
    // If [...\A\B] is the only section that names A, taking it out would make A vanish from the
    // tree, so A first gets a section of its own. A builtin key needs none, as parse adds it
    // anyway.
    if (k && !k->builtin && k->sections.empty()) addSection(text, t, root, level);
  }
  const Tree t = parse(text);
  const Key* key = t.find(root, path);
  if (!key) return;
  std::vector<Edit> edits;
  for (const Span& s : key->sections) {
    // With the blank line that set the section apart.
    const bool blankBefore = s.first >= 2 && isBlank(text.lines[s.first - 1]);
    edits.push_back({blankBefore ? Span{s.first - 1, 2} : Span{s.first, 1}, {}});
  }
  // Only the key's own values are removed. Sections of its subkeys stay in the text, and while
  // there are some the key remains in the tree through them.
  for (const auto& [folded, value] : key->values)
    for (const Span& s : value.spans) edits.push_back({s, {}});
  apply(text, std::move(edits));
}

}  // namespace sim::win32::reg
