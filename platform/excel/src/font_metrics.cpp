// Glyph advances of the metric-compatible faces that stand in for the
// program's Windows fonts, read with FreeType in font units and scaled to
// whole pixels at 96 dpi.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "excel/fonts.h"

namespace excel {

namespace {

// A Windows font and the face of the same widths Debian ships for it.
struct Compatible {
  const wchar_t* windowsName;
  const char* family;  // as fontconfig names it
  const char* stem;    // of its files: Stem-Regular.ttf, Stem-BoldItalic.ttf, ...
  const char* folders[2];
};

constexpr Compatible kCompatible[] = {
    {L"Calibri", "Carlito", "Carlito", {"/usr/share/fonts/truetype/crosextra/", nullptr}},
    {L"Arial", "Liberation Sans", "LiberationSans",
     {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"}},
    {L"Times New Roman", "Liberation Serif", "LiberationSerif",
     {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"}},
    {L"Courier New", "Liberation Mono", "LiberationMono",
     {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"}},
};

bool sameAscii(std::wstring_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, char y) {
           const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
           return lower(x) == lower(static_cast<unsigned char>(y));
         });
}

// The Windows name, or the compatible family itself.
const Compatible* compatibleFor(std::wstring_view name) {
  for (const Compatible& c : kCompatible) {
    const std::string windows(c.windowsName, c.windowsName + std::char_traits<wchar_t>::length(c.windowsName));
    if (sameAscii(name, windows) || sameAscii(name, c.family)) return &c;
  }
  return nullptr;
}

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// fontconfig's file for the family and style, when what it matches is that
// family: for any other name it offers some other face, whose widths differ.
std::optional<std::string> fontconfigFile(const Compatible& c, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(c.family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  std::optional<std::string> file;
  if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* family = nullptr;
      FcChar8* path = nullptr;
      int weight = 0, slant = 0;
      if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
          FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
          FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
          FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
          sameAscii(std::wstring(family, family + std::char_traits<char>::length(reinterpret_cast<char*>(family))),
                    c.family) &&
          (weight >= FC_WEIGHT_BOLD) == bold && (slant != FC_SLANT_ROMAN) == italic)
        file = reinterpret_cast<const char*>(path);
      FcPatternDestroy(match);
    }
  }
  FcPatternDestroy(pattern);
  return file;
}

// Debian's paths first: loading fontconfig's configuration costs every
// process tens of milliseconds (and leaks a little of it); fontconfig finds
// the faces where they are installed elsewhere.
std::optional<std::string> faceFile(const Compatible& c, bool bold, bool italic) {
  const char* style = bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  for (const char* folder : c.folders) {
    if (!folder) continue;
    std::string path = std::string(folder) + c.stem + "-" + style + ".ttf";
    if (isFile(path)) return path;
  }
  return fontconfigFile(c, bold, italic);
}

}  // namespace

// One face file, opened once; its advances in font units, looked up once per character.
class FontFace {
 public:
  static const FontFace* open(const std::string& file) {
    static std::mutex* const lock = new std::mutex;
    static auto* const faces = new std::map<std::string, std::unique_ptr<FontFace>>;
    std::lock_guard hold(*lock);
    auto it = faces->find(file);
    if (it != faces->end()) return it->second.get();
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    auto made = std::unique_ptr<FontFace>(new FontFace(file, face));
    return faces->emplace(file, std::move(made)).first->second.get();
  }

  const std::string& file() const { return file_; }
  int unitsPerEm() const { return face_->units_per_EM; }

  // The advance of the character's glyph (the face's missing glyph for one it lacks).
  long units(char32_t c) const {
    std::lock_guard hold(lock_);
    auto it = units_.find(c);
    if (it != units_.end()) return it->second;
    long advance = 0;
    if (FT_Load_Char(face_, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) advance = face_->glyph->advance.x;
    units_.emplace(c, advance);
    return advance;
  }

 private:
  FontFace(std::string file, FT_Face face) : file_(std::move(file)), face_(face) {}

  std::string file_;
  FT_Face face_;
  mutable std::mutex lock_;
  mutable std::unordered_map<char32_t, long> units_;
};

const Font& defaultFont() {
  static const Font font;
  return font;
}

FontMetrics::FontMetrics(const Font& font) {
  const Compatible* compatible = compatibleFor(font.name);
  if (!compatible) return;
  const std::optional<std::string> file = faceFile(*compatible, font.bold, font.italic);
  if (!file) return;
  face_ = FontFace::open(*file);
  if (!face_) return;
  // The program's sizes run from 1 to 409 points.
  const double points = std::isfinite(font.points) ? std::clamp(font.points, 1.0, 409.0) : 11.0;
  pixelsPerUnit_ = points * 96 / 72 / face_->unitsPerEm();
  for (wchar_t c = 0; c < 128; ++c)
    ascii_[c] = static_cast<int>(std::lround(static_cast<double>(face_->units(c)) * pixelsPerUnit_));
  for (wchar_t c = L'0'; c <= L'9'; ++c) maxDigit_ = std::max(maxDigit_, ascii_[c]);
}

const FontMetrics& FontMetrics::of(const Font& font) {
  std::wstring key;
  for (wchar_t c : font.name) key += c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  key += L'|' + std::to_wstring(font.points) + (font.bold ? L"b" : L"") + (font.italic ? L"i" : L"");
  static std::mutex* const lock = new std::mutex;
  static auto* const known = new std::map<std::wstring, std::unique_ptr<FontMetrics>>;
  std::lock_guard hold(*lock);
  auto it = known->find(key);
  if (it == known->end()) it = known->emplace(key, std::make_unique<FontMetrics>(font)).first;
  return *it->second;
}

int FontMetrics::advance(wchar_t c) const {
  if (!face_) return 0;
  if (c >= 0 && c < 128) return ascii_[c];
  return static_cast<int>(std::lround(static_cast<double>(face_->units(static_cast<char32_t>(c))) * pixelsPerUnit_));
}

int FontMetrics::width(std::wstring_view text) const {
  long total = 0;
  for (wchar_t c : text) total += advance(c);
  return static_cast<int>(std::min<long>(total, 1L << 30));
}

const std::string& FontMetrics::file() const {
  static const std::string none;
  return face_ ? face_->file() : none;
}

}  // namespace excel
