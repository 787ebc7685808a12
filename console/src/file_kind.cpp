/*
 * Reads the first 512 bytes of a file and decides whether they rule out text DXF, answering with a
 * phrase that names the format found. The tests run from the specific to the general: a DWG
 * release mark, the binary DXF sentinel, a table of signatures, then a scan for control bytes. The
 * first that matches gives the answer, so the vague one about binary data comes only when nothing
 * better fits.
 */
#include "file_kind.h"

#include <cstdio>
#include <cstring>

namespace cadconsole {

namespace {

struct Magic {
  const char* bytes;
  // Given apart from the bytes because some signatures hold a NUL, such as "II*\0", where strlen
  // would stop at 3.
  size_t size;
  const wchar_t* what;
};

// Formats a drawing is commonly confused with: containers, images, documents.
const Magic kMagics[] = {
    {"PK\x03\x04", 4, L"a zip archive"},
    {"PK\x05\x06", 4, L"a zip archive"},
    {"\x89PNG", 4, L"a PNG image"},
    {"\xFF\xD8\xFF", 3, L"a JPEG image"},
    {"GIF8", 4, L"a GIF image"},
    {"BM", 2, L"a BMP image"},
    {"II*\0", 4, L"a TIFF image"},
    {"MM\0*", 4, L"a TIFF image"},
    {"%PDF", 4, L"a PDF document"},
    {"\xD0\xCF\x11\xE0", 4, L"an OLE compound file, such as an old Office document"},
    {"\x1F\x8B", 2, L"a gzip archive"},
    {"7z\xBC\xAF", 4, L"a 7-Zip archive"},
    {"\x7F" "ELF", 4, L"a program"},
    {"MZ", 2, L"a Windows program or module"},
};

bool startsWith(const unsigned char* data, size_t size, const char* bytes, size_t n) {
  return size >= n && std::memcmp(data, bytes, n) == 0;
}

}  // namespace

std::optional<std::wstring> notDxfReason(const std::string& hostPath) {
  std::FILE* file = std::fopen(hostPath.c_str(), "rb");
  if (!file) return std::nullopt;
  unsigned char head[512];
  size_t size = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  // DWG, the host's own binary format, begins with its release: AC1015, AC1032 ...
  if (size >= 6 && startsWith(head, size, "AC10", 4) && head[4] >= '0' && head[4] <= '9' && head[5] >= '0' &&
      head[5] <= '9')
    return std::wstring(
        L"not a DXF file (it is a binary DWG drawing; DXF is the format read here: save it as DXF first)");
  if (startsWith(head, size, "AutoCAD Binary DXF", 18))
    return std::wstring(L"not a DXF text file (it is a binary DXF; only text DXF is read here)");
  for (const Magic& m : kMagics)
    if (startsWith(head, size, m.bytes, m.size)) return L"not a DXF file (it looks like " + std::wstring(m.what) + L")";
  // Text DXF holds no control characters but tabs and line ends; UTF-16 text shows NULs.
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = head[i];
    // 0x1A, the old DOS end-of-file mark, is let through. Bytes from 0x80 up pass too, so UTF-8 or
    // 8-bit code page text is not refused.
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A)
      return std::wstring(L"not a DXF file (it holds binary data)");
  }
  // An empty file ends here too: with size 0 no signature fits and the scan has nothing to look
  // at.
  return std::nullopt;
}

}  // namespace cadconsole
