#pragma once
// A dialog template (DLGTEMPLATEEX, or the older DLGTEMPLATE) read from its
// binary form, as a resource compiler writes it. Private to user32.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace sim::win32 {

// A name or an ordinal, as templates and resources spell either.
struct NameOrId {
  std::wstring name;  // empty when by id
  WORD id = 0;
  bool byId() const { return name.empty(); }
};

struct DialogItemTemplate {
  DWORD helpId = 0, exStyle = 0, style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD id = 0;
  // The predefined classes' atoms (0x80 Button, 0x81 Edit, 0x82 Static,
  // 0x83 ListBox, 0x84 ScrollBar, 0x85 ComboBox) are given by their names.
  std::wstring className;
  NameOrId title;  // a text, or a resource id (an icon or bitmap of a static)
  std::vector<BYTE> creationData;
};

struct DialogTemplate {
  bool extended = false;  // DLGTEMPLATEEX
  DWORD helpId = 0, exStyle = 0, style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrId menu, windowClass;
  std::wstring title;
  // With DS_SETFONT (or DS_SHELLFONT):
  WORD pointSize = 0, weight = 0;
  BYTE italic = 0, charset = 0;
  std::wstring typeface;
  std::vector<DialogItemTemplate> items;  // in template order, the tab order
};

// nullopt, with the reason in *error, for bytes that are not a whole template.
std::optional<DialogTemplate> parseDialogTemplate(const void* data, size_t size, std::wstring* error);

}  // namespace sim::win32
