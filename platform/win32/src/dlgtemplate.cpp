// Dialog templates read from their binary form. The bytes come from a module's
// resources, outside input: every field is read within the given size, and
// what does not fit is refused with the place it ends in.
#include "dlgtemplate.h"

#include <cstdio>
#include <cstring>

#include "sim/win32.h"

namespace sim::win32 {

namespace {

// A cursor over the bytes that moves forward only. Each read answers false when the data runs
// short, so callers chain reads with && and stop at the first that fails.
class Reader {
 public:
  // A null pointer counts as size 0, so the first read fails before mData is used.
  Reader(const void* data, size_t size) : mData(static_cast<const BYTE*>(data)), mSize(data ? size : 0) {}

  bool atEnd() const { return mPos >= mSize; }

  bool bytes(void* out, size_t n) {
    // mPos stays at or below mSize, so the subtraction cannot wrap; mPos + n could overflow for a
    // large n. A refused read leaves the position as it was.
    if (n > mSize - mPos) return false;
    // With n 0 the target may be null, as the data() of an empty vector can be.
    if (n) std::memcpy(out, mData + mPos, n);
    mPos += n;
    return true;
  }
  template <class T>
  bool read(T& value) {
    // Copies raw bytes, so T must be trivially copyable. The copy also allows fields that are not
    // aligned for their type.
    return bytes(&value, sizeof value);
  }
  // The template's items start on DWORD boundaries, counted from its start
  // (resources are DWORD-aligned).
  bool alignDword() {
    // Rounds up to a multiple of 4: 18 gives 21 & ~3 = 20, and 20 stays 20.
    const size_t aligned = (mPos + 3) & ~size_t{3};
    if (aligned > mSize) return false;
    mPos = aligned;
    return true;
  }
  // A NUL-terminated UTF-16 text.
  bool text(std::wstring& out, WORD first) {
    out.clear();
    // The caller has already read the first unit, which lets nameOrId look at it before it takes
    // the value for a text.
    for (WORD c = first; c != 0;) {
      out.push_back(static_cast<wchar_t>(c));
      if (!read(c)) return false;
    }
    return true;
  }
  bool text(std::wstring& out) {
    WORD first;
    return read(first) && text(out, first);
  }
  // sz_Or_Ord: 0x0000 (none), 0xFFFF and an ordinal, or a text.
  bool nameOrId(NameOrId& out) {
    WORD first;
    if (!read(first)) return false;
    // Cleared first, so "none" comes out as an empty name with id 0, for which byId() is true.
    out = NameOrId{};
    if (first == 0) return true;
    if (first == 0xFFFF) return read(out.id);
    return text(out.name, first);
  }

 private:
  const BYTE* mData;
  size_t mSize;
  size_t mPos = 0;
};

// The format must take exactly one unsigned long.
std::wstring number(unsigned long value, const char* format = "%lu") {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return std::wstring(buffer, buffer + std::strlen(buffer));
}

// The predefined classes that templates name by ordinal.
const wchar_t* predefinedClass(WORD ordinal) {
  switch (ordinal) {
    case 0x80:
      return L"Button";
    case 0x81:
      return L"Edit";
    case 0x82:
      return L"Static";
    case 0x83:
      return L"ListBox";
    case 0x84:
      return L"ScrollBar";
    case 0x85:
      return L"ComboBox";
    default:
      return nullptr;
  }
}

// Returns false so that a caller can refuse and give the reason in one statement; error may be
// null.
bool fail(std::wstring* error, std::wstring reason) {
  if (error) *error = std::move(reason);
  return false;
}

// Reads one control, fields in stream order. On failure the item is left partly filled, and
// parseDialogTemplate drops it.
bool readItem(Reader& in, bool extended, DialogItemTemplate& item, const std::wstring& which, std::wstring* error) {
  if (!in.alignDword() || in.atEnd()) return fail(error, which + L" is missing: the data ends before it");
  bool whole;
  if (extended) {
    // The two forms differ in order as well as in fields: the older one starts with the style and
    // has no help id.
    whole = in.read(item.helpId) && in.read(item.exStyle) && in.read(item.style);
  } else {
    whole = in.read(item.style) && in.read(item.exStyle);
  }
  whole = whole && in.read(item.x) && in.read(item.y) && in.read(item.cx) && in.read(item.cy);
  if (whole) {
    if (extended) {
      whole = in.read(item.id);
    } else {
      // The older form holds a 16-bit id, widened here to the DWORD of the item.
      WORD id;
      whole = in.read(id);
      item.id = id;
    }
  }
  if (!whole) return fail(error, which + L" ends in its header");
  NameOrId cls;
  if (!in.nameOrId(cls)) return fail(error, which + L" ends in its class name");
  // A class given as "none" also lands here, with ordinal 0, and is refused as not predefined.
  if (cls.byId()) {
    const wchar_t* name = predefinedClass(cls.id);
    if (!name) return fail(error, which + L" names no predefined class (ordinal " + number(cls.id, "0x%04lX") + L")");
    item.className = name;
  } else {
    item.className = cls.name;
  }
  if (!in.nameOrId(item.title)) return fail(error, which + L" ends in its title");
  WORD extra;
  if (!in.read(extra)) return fail(error, which + L" ends before its creation data");
  // The size is a WORD, so at most 65,535 bytes are set aside before the read checks that they are
  // there.
  item.creationData.resize(extra);
  if (!in.bytes(item.creationData.data(), extra)) return fail(error, which + L" ends in its creation data");
  return true;
}

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(const void* data, size_t size, std::wstring* error) {
  Reader in(data, size);
  DialogTemplate t;
  WORD version = 0, signature = 0, count = 0;
  // These two WORDs are read before the form is known: signature 0xFFFF marks the extended form,
  // otherwise they are the halves of the style.
  bool whole = in.read(version) && in.read(signature);
  if (!whole) {
    fail(error, L"the template ends in its header");
    return std::nullopt;
  }
  t.extended = signature == 0xFFFF;
  if (t.extended) {
    if (version != 1) {
      fail(error, L"the template is a DLGTEMPLATEEX of version " + number(version) + L", not 1");
      return std::nullopt;
    }
    whole = in.read(t.helpId) && in.read(t.exStyle) && in.read(t.style);
  } else {
    // Low half first: version 0x00C0 and signature 0x80C8 make the style 0x80C800C0.
    t.style = static_cast<DWORD>(version) | static_cast<DWORD>(signature) << 16;
    whole = in.read(t.exStyle);
  }
  whole = whole && in.read(count) && in.read(t.x) && in.read(t.y) && in.read(t.cx) && in.read(t.cy);
  if (!whole) {
    fail(error, L"the template ends in its header");
    return std::nullopt;
  }
  if (!in.nameOrId(t.menu)) {
    fail(error, L"the template ends in its menu name");
    return std::nullopt;
  }
  if (!in.nameOrId(t.windowClass)) {
    fail(error, L"the template ends in its class name");
    return std::nullopt;
  }
  if (!in.text(t.title)) {
    fail(error, L"the template ends in its title");
    return std::nullopt;
  }
  // DS_SHELLFONT contains the DS_SETFONT bit, so one test covers both. Without the bit the font
  // fields are absent and the controls follow the title.
  if (t.style & DS_SETFONT) {
    whole = in.read(t.pointSize);
    if (whole && t.extended) whole = in.read(t.weight) && in.read(t.italic) && in.read(t.charset);
    if (!whole || !in.text(t.typeface)) {
      fail(error, L"the template ends in its font");
      return std::nullopt;
    }
  }
  // Items are added as they are read, so a large count with little data behind it ends at the
  // first control that is missing.
  for (unsigned i = 0; i < count; ++i) {
    DialogItemTemplate item;
    const std::wstring which = L"control " + number(i + 1) + L" of " + number(count);
    if (!readItem(in, t.extended, item, which, error)) return std::nullopt;
    t.items.push_back(std::move(item));
  }
  return t;
}

}  // namespace sim::win32

namespace sim::win32 {

// Turns the parser's answer around: nullopt means the template is whole, a text says why it is
// not.
std::optional<std::wstring> dialogTemplateError(const void* data, std::size_t size) {
  std::wstring error;
  if (parseDialogTemplate(data, size, &error)) return std::nullopt;
  return error;
}

}  // namespace sim::win32
