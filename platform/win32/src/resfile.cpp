// The compiled resource file format (.res).
#include "resfile.h"

#include <cstring>

#include "sim/win32.h"

namespace sim::win32 {

namespace {

// Turns the bytes of a compiled resource file into a list of entries and finds an entry by type,
// name and language. parseResourceFile walks the entries in file order; each keeps a pointer into
// the caller's bytes, while names and string blocks are converted to wide strings. ByteReader's
// word and dword check no bounds, so a range has to be tested before it is read. resourceArgument
// turns a caller's argument into the form that find compares.
constexpr WORD kOrdinalMark = 0xFFFF;
constexpr WORD kStringsPerBlock = 16;
// DataSize and HeaderSize, the two shortest names, then DataVersion,
// MemoryFlags, LanguageId, Version and Characteristics.
constexpr size_t kSmallestHeader = 8 + 4 + 4 + 16;

size_t alignDword(size_t offset) { return (offset + 3) & ~size_t{3}; }


// UTF-16 code units as wchar_t: surrogate pairs become one character, a lone
// surrogate stays as it is.
std::wstring fromUtf16(const ByteReader& r, size_t at, size_t units) {
  std::wstring out;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    const WORD u = r.word(at + 2 * i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const WORD low = r.word(at + 2 * (i + 1));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which needs a wchar_t
        // wider than 16 bits.
        out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    out += static_cast<wchar_t>(u);
  }
  return out;
}

// A TYPE or NAME field within [at, end): 0xFFFF and an ordinal, or a
// NUL-terminated UTF-16 string. Returns the offset after it, 0 when it does
// not fit.
size_t readNameOrId(const ByteReader& r, size_t at, size_t end, NameOrId& out) {
  if (at + 2 > end) return 0;
  if (r.word(at) == kOrdinalMark) {
    if (at + 4 > end) return 0;
    out.id = r.word(at + 2);
    return at + 4;
  }
  size_t units = 0;
  for (;; ++units) {
    // Tested before each unit is read, so a string without its terminator ends at the header's end
    // and not in the data behind it.
    if (at + 2 * units + 2 > end) return 0;
    if (r.word(at + 2 * units) == 0) break;
  }
  if (units == 0) return 0;  // an empty string names nothing
  out.name = fromUtf16(r, at, units);
  return at + 2 * units + 2;
}

// An RT_STRING block: 16 counted strings, each a WORD of UTF-16 units and the
// units, without terminators.
bool readStringBlock(const ByteReader& r, size_t at, size_t size, std::vector<std::wstring>& out) {
  const size_t end = at + size;
  // Sized up front, since LoadStringW indexes strings[id & 15] without a check of its own.
  out.assign(kStringsPerBlock, std::wstring());
  for (auto& text : out) {
    if (at + 2 > end) return false;
    const size_t units = r.word(at);
    at += 2;
    // Divides what is left instead of doubling units; end - at cannot wrap, because the length
    // word was just found to fit.
    if (units > (end - at) / 2) return false;
    text = fromUtf16(r, at, units);
    at += 2 * units;
  }
  return true;
}

bool sameName(const NameOrId& a, const NameOrId& b) {
  if (a.byId() != b.byId()) return false;
  if (a.byId()) return a.id == b.id;
  if (a.name.size() != b.name.size()) return false;
  for (size_t i = 0; i < a.name.size(); ++i)
    if (upperLetter(a.name[i]) != upperLetter(b.name[i])) return false;
  return true;
}

std::string offsetText(size_t at) { return "at byte " + std::to_string(at); }

}  // namespace

std::optional<ResourceDirectory> parseResourceFile(const BYTE* data, size_t size, std::string* error) {
  const ByteReader r{data, size};
  auto fail = [&](std::string what) -> std::optional<ResourceDirectory> {
    if (error) *error = std::move(what);
    return std::nullopt;
  };
  // The first entry is empty and marks the file as 32-bit resources.
  static const BYTE kFirst[32] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  if (!r.has(0, sizeof kFirst) || std::memcmp(data, kFirst, sizeof kFirst) != 0)
    return fail("no resource file: its first entry is not the empty one");

  ResourceDirectory dir;
  size_t at = sizeof kFirst;
  while (at < size) {
    if (!r.has(at, kSmallestHeader)) return fail("an entry's header cut short " + offsetText(at));
    const DWORD dataSize = r.dword(at);
    const DWORD headerSize = r.dword(at + 4);
    if (headerSize < kSmallestHeader || !r.has(at, headerSize))
      return fail("an entry's header size out of bounds " + offsetText(at));
    // Relies on the check above: at + headerSize is already known to lie within the file.
    if (!r.has(at + headerSize, dataSize)) return fail("an entry's data past the end " + offsetText(at));
    const size_t headerEnd = at + headerSize;

    ResourceEntry e;
    // 0 can mean failure because a field that fits ends well past offset 0.
    size_t p = readNameOrId(r, at + 8, headerEnd, e.type);
    if (p) p = readNameOrId(r, p, headerEnd, e.name);
    if (!p) return fail("an entry's type or name is not a name or an ordinal " + offsetText(at));
    // With ordinals for both, p is at + 16 and the fixed fields end at at + 32, the smallest
    // header. A name "AB" takes 6 bytes instead of 4, so at + 18 is rounded up to at + 20.
    p = alignDword(p);
    if (p + 16 > headerEnd) return fail("an entry's header cut short " + offsetText(at));
    e.dataVersion = r.dword(p);
    e.memoryFlags = r.word(p + 4);
    e.language = r.word(p + 6);
    e.version = r.dword(p + 8);
    e.characteristics = r.dword(p + 12);
    e.data = data + headerEnd;
    e.size = dataSize;
    // Another empty entry (type 0) is padding some compilers leave.
    if (!(e.type.byId() && e.type.id == 0)) {
      if (e.type.byId() && e.type.id == 6 && !readStringBlock(r, headerEnd, dataSize, e.strings))
        return fail("a string table block cut short " + offsetText(at));
      dir.entries.push_back(std::move(e));
    }
    // Data ending at byte 69 puts the next header at 72. After a last entry without padding this
    // may pass size, which just ends the loop. An entry without data still advances by its header.
    at = alignDword(headerEnd + dataSize);
  }
  return dir;
}

// The result points into entries, so it is valid only while the directory lives and entries is
// unchanged. A neutral match returns at once; the others wait for the end of the scan, as a
// neutral one may still follow. Among equal candidates the earliest wins.
const ResourceEntry* ResourceDirectory::find(const NameOrId& type, const NameOrId& name, DWORD* error) const {
  const ResourceEntry* first = nullptr;
  const ResourceEntry* english = nullptr;
  bool typeSeen = false;
  for (const ResourceEntry& e : entries) {
    if (!sameName(e.type, type)) continue;
    typeSeen = true;
    if (!sameName(e.name, name)) continue;
    if (e.language == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)) return &e;
    if (!english && e.language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) english = &e;
    if (!first) first = &e;
  }
  if (english) return english;
  if (first) return first;
  if (error) *error = typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
  return nullptr;
}

NameOrId resourceArgument(LPCWSTR nameOrId) {
  NameOrId out;
  // Comes first because an id is a small number in a pointer's place and must not be read as text.
  if (IS_INTRESOURCE(nameOrId)) {
    out.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(nameOrId));
    return out;
  }
  const std::wstring_view text(nameOrId);
  if (text.size() > 1 && text[0] == L'#') {
    unsigned long value = 0;
    bool digits = true;
    for (wchar_t c : text.substr(1)) {
      // Stopping once value exceeds 0xFFFF keeps long digit runs from overflowing. "#655360" stops
      // here at its last digit; "#65536" gets through the loop and is turned down by the check
      // below. Both then count as plain names, with the # kept.
      if (c < L'0' || c > L'9' || value > 0xFFFF) {
        digits = false;
        break;
      }
      value = value * 10 + static_cast<unsigned long>(c - L'0');
    }
    if (digits && value <= 0xFFFF) {
      out.id = static_cast<WORD>(value);
      return out;
    }
  }
  out.name = text;
  return out;
}

}  // namespace sim::win32
