// A module's compiled resources (.res), as FindResourceW, LoadResource,
// LoadStringW, LoadBitmapW and the dialog functions read them. The bytes are
// indexed as the resource file; then each entry
//  - lies inside the input, after the one before it, and is the one found
//    by its type and name (or another of the same type and name);
//  - written alone into a resource file of its own, reads back the same, with
//    the same string table block where it is one (LoadStringW's texts);
//  - has its bytes read as a bitmap (LoadBitmapW) and as a dialog template
//    (CreateDialogIndirect), whatever its type: the type is one word that
//    fuzzing would otherwise have to find for each reader. A bitmap read has
//    as many pixels as its size and each of the screen's format.
// Each reader gets a copy of exactly the entry's bytes, so that a read past
// them is seen.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/win32/src/bitmaps.h"
#include "platform/win32/src/resfile.h"
#include "sim/win32.h"

namespace win = sim::win32;

namespace {

INT_PTR CALLBACK dialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

std::string shown(const win::NameOrId& n) {
  return n.byId() ? "#" + std::to_string(n.id) : "\"" + win::toUtf8(n.name) + "\"";
}

std::string shown(const win::ResourceEntry& e) {
  return "type " + shown(e.type) + " name " + shown(e.name) + " language " + std::to_string(e.language);
}

bool sameNameOrId(const win::NameOrId& a, const win::NameOrId& b) {
  if (a.byId() != b.byId()) return false;
  if (a.byId()) return a.id == b.id;
  if (a.name.size() != b.name.size()) return false;
  for (size_t i = 0; i < a.name.size(); ++i)
    if (win::upperLetter(a.name[i]) != win::upperLetter(b.name[i])) return false;
  return true;
}

// ---- one entry as a resource compiler writes it ---------------------------
void putWord(std::vector<BYTE>& out, WORD w) {
  out.push_back(static_cast<BYTE>(w & 0xFF));
  out.push_back(static_cast<BYTE>(w >> 8));
}
void putDword(std::vector<BYTE>& out, DWORD d) {
  putWord(out, static_cast<WORD>(d & 0xFFFF));
  putWord(out, static_cast<WORD>(d >> 16));
}
void putNameOrId(std::vector<BYTE>& out, const win::NameOrId& n) {
  if (n.byId()) {
    putWord(out, 0xFFFF);
    putWord(out, n.id);
    return;
  }
  for (wchar_t c : n.name) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u >= 0x10000) {
      putWord(out, static_cast<WORD>(0xD800 + ((u - 0x10000) >> 10)));
      putWord(out, static_cast<WORD>(0xDC00 + ((u - 0x10000) & 0x3FF)));
    } else {
      putWord(out, static_cast<WORD>(u));
    }
  }
  putWord(out, 0);
}

// The empty first entry, then this one, its data last: nothing after it.
std::vector<BYTE> fileOf(const win::ResourceEntry& e) {
  std::vector<BYTE> out = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  out.resize(32, 0);
  std::vector<BYTE> header;
  putNameOrId(header, e.type);
  putNameOrId(header, e.name);
  while (header.size() % 4) header.push_back(0);
  putDword(header, e.dataVersion);
  putWord(header, e.memoryFlags);
  putWord(header, e.language);
  putDword(header, e.version);
  putDword(header, e.characteristics);
  putDword(out, e.size);
  putDword(out, static_cast<DWORD>(8 + header.size()));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), e.data, e.data + e.size);
  return out;
}

void checkAlone(const win::ResourceEntry& e) {
  const std::vector<BYTE> file = fileOf(e);
  std::string error;
  const auto alone = win::parseResourceFile(file.data(), file.size(), &error);
  cbfuzz::check(alone.has_value(), shown(e) + " written alone is not read: " + error);
  cbfuzz::check(alone->entries.size() == 1, shown(e) + " written alone reads as " +
                                                std::to_string(alone->entries.size()) + " entries");
  const win::ResourceEntry& a = alone->entries[0];
  const bool same = a.type.name == e.type.name && a.type.id == e.type.id && a.name.name == e.name.name &&
                    a.name.id == e.name.id && a.language == e.language && a.memoryFlags == e.memoryFlags &&
                    a.dataVersion == e.dataVersion && a.version == e.version &&
                    a.characteristics == e.characteristics && a.size == e.size &&
                    std::memcmp(a.data, e.data, e.size) == 0 && a.strings == e.strings;
  cbfuzz::check(same, shown(e) + " written alone reads back as " + shown(a) + " or with other data");
}

// ---- the readers on an entry's bytes --------------------------------------
// UTF-16 units of a text as LoadStringW gives it.
size_t utf16Units(const std::wstring& text) {
  size_t units = 0;
  for (wchar_t c : text) units += static_cast<std::uint32_t>(c) >= 0x10000 ? 2 : 1;
  return units;
}

void checkStrings(const win::ResourceEntry& e) {
  const bool block = e.type.byId() && e.type.id == 6;  // RT_STRING
  if (!block) {
    cbfuzz::check(e.strings.empty(), shown(e) + " has strings but is no string table block");
    return;
  }
  cbfuzz::check(e.strings.size() == 16, shown(e) + " is a block of " + std::to_string(e.strings.size()) + " strings");
  size_t bytes = 0;
  for (const std::wstring& text : e.strings) bytes += 2 + 2 * utf16Units(text);
  cbfuzz::check(bytes <= e.size, shown(e) + ": its strings need " + std::to_string(bytes) + " bytes of its " +
                                     std::to_string(e.size));
}

void readBitmap(const win::ResourceEntry& e, const std::vector<BYTE>& bytes) {
  const auto bitmap = win::decodeDib(bytes.data(), bytes.size());
  if (!bitmap) return;
  cbfuzz::check(bitmap->width > 0 && bitmap->height > 0, shown(e) + ": a bitmap without pixels");
  cbfuzz::check(bitmap->pixels.size() == static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height),
                shown(e) + ": a bitmap's pixels are not its width times its height");
  for (std::uint32_t pixel : bitmap->pixels)
    cbfuzz::check(pixel <= 0x00FFFFFF, shown(e) + ": a pixel is not 0x00RRGGBB: " + std::to_string(pixel));
}

void readDialog(const win::ResourceEntry& e, const std::vector<BYTE>& bytes) {
  if (auto error = win::dialogTemplateError(bytes.data(), bytes.size())) {
    cbfuzz::check(!error->empty(), shown(e) + ": a template refused without a reason");
    return;
  }
  if (HWND dialog = CreateDialogIndirectParamW(nullptr, bytes.data(), nullptr, dialogProc, 0)) {
    cbfuzz::check(IsWindow(dialog), shown(e) + ": a dialog that is no window");
    DestroyWindow(dialog);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto dir = win::parseResourceFile(data, size, &error);
  if (!dir) {
    cbfuzz::check(!error.empty(), "a resource file refused without a reason");
    return 0;
  }
  const BYTE* end = data + size;
  const BYTE* after = data + 32;  // the empty first entry
  for (const win::ResourceEntry& e : dir->entries) {
    cbfuzz::check(e.data >= after && e.data <= end && e.size <= static_cast<size_t>(end - e.data),
                  shown(e) + ": its data is not inside the input after the entry before it");
    after = e.data + e.size;
    cbfuzz::check(!(e.type.byId() && e.type.id == 0), shown(e) + ": an empty entry is listed");
    DWORD findError = ERROR_SUCCESS;
    const win::ResourceEntry* found = dir->find(e.type, e.name, &findError);
    cbfuzz::check(found && dir->holds(found), shown(e) + " is not found by its type and name");
    cbfuzz::check(sameNameOrId(found->type, e.type) && sameNameOrId(found->name, e.name),
                  shown(e) + " is found as " + shown(*found));

    checkStrings(e);
    checkAlone(e);
    const std::vector<BYTE> bytes(e.data, e.data + e.size);
    readBitmap(e, bytes);
    readDialog(e, bytes);
  }
  return 0;
}
