// The fixed part of an extended dialog template (DLGTEMPLATEEX), its title and
// font, read from the template's bytes: enough for a test to tell that a
// resource is the template it means. Reading the controls is user32's.
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include "windows.h"

namespace cbtest {

struct DialogHeader {
  WORD dlgVer = 0, signature = 0;
  DWORD helpId = 0, exStyle = 0, style = 0;
  WORD items = 0;  // cDlgItems
  short x = 0, y = 0, cx = 0, cy = 0;
  std::wstring title;
  WORD pointSize = 0;  // with DS_SETFONT
  std::wstring typeface;
};

// nullopt for bytes too short for the header or for a string in it.
inline std::optional<DialogHeader> readDialogHeader(const void* data, size_t size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  size_t at = 0;
  auto take = [&](auto& out) {
    if (size - at < sizeof out) return false;
    std::memcpy(&out, bytes + at, sizeof out);
    at += sizeof out;
    return true;
  };
  // A name or an ordinal; ASCII is enough for the tests' texts.
  auto text = [&](std::wstring* out) {
    WORD first = 0;
    if (!take(first)) return false;
    if (first == 0xFFFF) return take(first);
    for (WORD unit = first; unit != 0;) {
      if (out) *out += static_cast<wchar_t>(unit);
      if (!take(unit)) return false;
    }
    return true;
  };
  DialogHeader h;
  if (!take(h.dlgVer) || !take(h.signature) || !take(h.helpId) || !take(h.exStyle) || !take(h.style) ||
      !take(h.items) || !take(h.x) || !take(h.y) || !take(h.cx) || !take(h.cy))
    return std::nullopt;
  if (!text(nullptr) || !text(nullptr) || !text(&h.title)) return std::nullopt;  // menu, class, title
  if (h.style & DS_SETFONT) {
    WORD weight = 0, italicAndCharset = 0;
    if (!take(h.pointSize) || !take(weight) || !take(italicAndCharset) || !text(&h.typeface)) return std::nullopt;
  }
  return h;
}

}  // namespace cbtest
