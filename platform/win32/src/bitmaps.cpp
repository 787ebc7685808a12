// GDI bitmaps made from a module's bitmap resources.
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "bitmaps.h"
#include "resfile.h"
#include "windows.h"

namespace {

// Decodes device-independent bitmap bytes into 32-bit pixels and keeps the resulting GDI bitmaps
// alive behind their handles. LoadBitmapW finds the resource and passes its bytes to decodeDib,
// while CreateBitmap takes raw 32-bit pixels directly. Both store the object in gBitmaps, where
// the handle is its own address. GetObjectW and GetBitmapBits look a handle up there, and
// DeleteObject removes it. Pixels are held as 0x00RRGGBB, top row first with no row padding,
// whatever the source layout.
constexpr DWORD kRgb = 0;        // BI_RGB
constexpr DWORD kBitFields = 3;  // BI_BITFIELDS
constexpr size_t kInfoHeader = 40;  // BITMAPINFOHEADER; later versions are longer
// Larger ones are refused rather than allocated.
constexpr std::uint64_t kMaxPixels = 1u << 26;

// Guards gBitmaps and also the bitmaps in it, since DeleteObject may free one from another thread.
std::mutex gObjectsMutex;
std::unordered_map<HGDIOBJ, std::unique_ptr<HBITMAP__>> gBitmaps;


// A bit-fields mask's bits must be contiguous, as BI_BITFIELDS asks.
bool contiguous(std::uint32_t mask) {
  // Shifted down to bit 0, a contiguous mask is one less than a power of two: 0x7C00 gives 0x1F,
  // and 0x1F & 0x20 is 0. 0x5000 gives 5, and 5 & 6 is 4, so it is refused. A zero mask passes.
  const std::uint32_t low = mask ? mask >> std::countr_zero(mask) : 0;
  return (low & (low + 1)) == 0;
}

// One channel of a bit-fields pixel (under a contiguous mask), scaled to 8 bits.
std::uint32_t channel(std::uint32_t value, std::uint32_t mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t max = mask >> shift;
  const std::uint32_t v = (value & mask) >> shift;
  // Narrow channels are scaled with rounding, so 5-bit 31 becomes 255 and 16 becomes 132. Wider
  // ones keep their top 8 bits.
  return bits >= 8 ? v >> (bits - 8) : (v * 255 + max / 2) / max;
}

// Call with gObjectsMutex held, and use the result only while it is. The handle is just a lookup
// key, so a stale one is not dereferenced.
HBITMAP__* liveBitmap(HGDIOBJ object) {
  auto it = gBitmaps.find(object);
  return it == gBitmaps.end() ? nullptr : it->second.get();
}

}  // namespace

std::optional<HBITMAP__> sim::win32::decodeDib(const BYTE* data, std::size_t size) {
  const ByteReader b{data, size};
  if (b.size < kInfoHeader) return std::nullopt;
  const DWORD headerSize = b.dword(0);
  if (headerSize < kInfoHeader || headerSize > b.size) return std::nullopt;
  LONG width, height;
  std::memcpy(&width, b.data + 4, sizeof width);
  std::memcpy(&height, b.data + 8, sizeof height);
  const WORD planes = b.word(12), bitCount = b.word(14);
  const DWORD compression = b.dword(16);
  DWORD colorsUsed = b.dword(32);
  const bool topDown = height < 0;
  // Widened before negating, because the lowest LONG has no positive counterpart in 32 bits.
  const std::uint64_t rows = topDown ? -static_cast<std::int64_t>(height) : height;
  if (width <= 0 || rows == 0 || planes != 1 || static_cast<std::uint64_t>(width) * rows > kMaxPixels)
    return std::nullopt;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return std::nullopt;
  if (!(compression == kRgb || (compression == kBitFields && (bitCount == 16 || bitCount == 32))))
    return std::nullopt;

  size_t at = headerSize;
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  if (bitCount == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  }
  if (compression == kBitFields) {
    // Inside a later header's own fields, else just after the first one.
    const size_t masksAt = headerSize >= kInfoHeader + 12 ? kInfoHeader : headerSize;
    if (masksAt + 12 > b.size) return std::nullopt;
    for (int i = 0; i < 3; ++i) masks[i] = b.dword(masksAt + 4 * i);
    if (!std::all_of(std::begin(masks), std::end(masks), contiguous)) return std::nullopt;
    // Masks that follow the header push the palette and pixels 12 bytes on; masks inside a longer
    // header are already counted in headerSize.
    if (masksAt == headerSize) at += 12;
  }
  if (bitCount <= 8 && (colorsUsed == 0 || colorsUsed > (1u << bitCount))) colorsUsed = 1u << bitCount;
  // Dividing the remaining bytes avoids overflow in 4 * colorsUsed. Above 8 bits a pixel, a
  // palette may still be present and must be skipped.
  if (colorsUsed > (b.size - at) / 4) return std::nullopt;
  std::vector<std::uint32_t> palette(colorsUsed);
  for (DWORD i = 0; i < colorsUsed; ++i) palette[i] = b.dword(at + 4 * i) & 0x00FFFFFF;  // RGBQUAD
  at += 4 * static_cast<size_t>(colorsUsed);

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
  if (stride * rows > b.size - at) return std::nullopt;
  HBITMAP__ bitmap;
  bitmap.width = width;
  bitmap.height = static_cast<LONG>(rows);
  bitmap.pixels.resize(static_cast<size_t>(width) * rows);
  for (std::uint64_t y = 0; y < rows; ++y) {
    // Bottom-up sources are flipped here: with 3 rows, output row 0 reads stored row 2.
    const BYTE* row = b.data + at + stride * (topDown ? y : rows - 1 - y);
    std::uint32_t* out = bitmap.pixels.data() + y * static_cast<std::uint64_t>(width);
    for (LONG x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      if (bitCount <= 8) {
        const unsigned perByte = 8 / bitCount;
        // The leftmost pixel sits in the highest bits: at 4 bits a pixel, x = 0 shifts by 4 and x
        // = 1 by 0.
        const unsigned shift = 8 - bitCount * (1 + x % perByte);
        const unsigned index = (row[x / perByte] >> shift) & ((1u << bitCount) - 1);
        // An index beyond a shortened palette becomes black.
        pixel = index < palette.size() ? palette[index] : 0;
      } else if (bitCount == 24) {
        pixel = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
      } else {
        std::uint32_t value = 0;
        std::memcpy(&value, row + x * (bitCount / 8), bitCount / 8);
        pixel = channel(value, masks[0]) << 16 | channel(value, masks[1]) << 8 | channel(value, masks[2]);
      }
      out[x] = pixel;
    }
  }
  return bitmap;
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  // The system's own bitmaps (a NULL instance) are not there.
  if (!instance) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // Holds a reference to the directory while the entry's bytes are decoded; the bitmap has its own
  // pixels afterwards.
  std::shared_ptr<const sim::win32::ResourceDirectory> keep;
  const sim::win32::ResourceEntry* entry = sim::win32::findModuleResource(instance, name, RT_BITMAP, &keep);
  if (!entry) return nullptr;
  std::optional<HBITMAP__> decoded = sim::win32::decodeDib(entry->data, entry->size);
  if (!decoded) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto bitmap = std::make_unique<HBITMAP__>(std::move(*decoded));
  // Taken before the move empties the pointer. The address stays the same when the map rehashes.
  HBITMAP handle = bitmap.get();
  std::lock_guard lock(gObjectsMutex);
  gBitmaps.emplace(handle, std::move(bitmap));
  return handle;
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (width < 1 || height < 1 || planes != 1 || bitCount != 32 ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = std::make_unique<HBITMAP__>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Without bits the bitmap stays black, as resize zeroes the pixels. Otherwise bits must hold
  // width * height * 4 bytes.
  if (bits) {
    std::memcpy(bitmap->pixels.data(), bits, bitmap->pixels.size() * 4);
    for (std::uint32_t& pixel : bitmap->pixels) pixel &= 0x00FFFFFF;
  }
  HBITMAP handle = bitmap.get();
  std::lock_guard lock(gObjectsMutex);
  gBitmaps.emplace(handle, std::move(bitmap));
  return handle;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  std::lock_guard lock(gObjectsMutex);
  // Erasing frees the bitmap. An unknown handle gives FALSE and leaves the last error alone.
  return gBitmaps.erase(object) ? TRUE : FALSE;
}

int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  std::lock_guard lock(gObjectsMutex);
  const HBITMAP__* bitmap = liveBitmap(object);
  if (!bitmap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!buffer) return sizeof(BITMAP);
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  // Zeroed first, so bmBits stays NULL.
  BITMAP bm{};
  bm.bmWidth = bitmap->width;
  bm.bmHeight = bitmap->height;
  bm.bmWidthBytes = bitmap->width * 4;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = 32;
  std::memcpy(buffer, &bm, sizeof bm);
  return sizeof(BITMAP);
}

LONG WINAPI GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits) {
  std::lock_guard lock(gObjectsMutex);
  const HBITMAP__* bitmap = liveBitmap(handle);
  if (!bitmap || size < 0) {
    SetLastError(bitmap ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  const size_t all = bitmap->pixels.size() * 4;
  // The cast fits: at most 1 << 26 pixels of 4 bytes make 1 << 28.
  if (!bits) return static_cast<LONG>(all);
  // Little-endian 0x00RRGGBB is blue, green, red, 0.
  const size_t n = std::min(static_cast<size_t>(size), all);
  std::memcpy(bits, bitmap->pixels.data(), n);
  return static_cast<LONG>(n);
}
