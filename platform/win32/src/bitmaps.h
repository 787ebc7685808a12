#pragma once
// GDI's bitmaps and the packed DIBs they are made from. Private to the win32
// library; decodeDib is exported for the resource fuzz target.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// An HBITMAP points at one of these: a bitmap of the screen's format, 32 bits
// a pixel (0x00RRGGBB), rows top-down.
struct HBITMAP__ {
  LONG width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

namespace sim::win32 {

// A packed DIB (the header, its masks or palette, the bits), as RT_BITMAP
// resources hold it; nullopt for one LoadBitmapW refuses.
CB_WIN32_API std::optional<HBITMAP__> decodeDib(const BYTE* data, std::size_t size);

}  // namespace sim::win32
