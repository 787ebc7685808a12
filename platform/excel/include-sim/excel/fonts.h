#pragma once
// The widths the spreadsheet program lays displayed texts out in: whole
// pixels at 96 dpi, from the glyph advances of the cell's font. The program's
// fonts are Windows fonts; the machine's metric-compatible faces stand in for
// them (Carlito for Calibri; Liberation Sans, Serif and Mono for Arial, Times
// New Roman and Courier New), found through fontconfig or at Debian's paths.
#include <string>
#include <string_view>

#include "excel/export.h"

namespace excel {

// A font as a workbook names it.
struct Font {
  std::wstring name = L"Calibri";
  double points = 11;
  bool bold = false;
  bool italic = false;
};

// The font of a new workbook's cells and of its column widths: Calibri 11.
CB_EXCEL_API const Font& defaultFont();

class FontFace;

// A font at its size. A character's advance is the glyph's advance width at
// size x 96/72 pixels to the em, rounded to the nearest pixel, as the program
// places each character at a whole pixel (Calibri 11: digits 7, '-' 4, ',' and
// '.' 4, '/' 6, '#' 7). Without a face for the font (an unknown name, or none
// installed) nothing is measured: measured() is false and every advance is 0.
class CB_EXCEL_API FontMetrics {
 public:
  // Kept for the life of the process, one per name (any case), size and style.
  static const FontMetrics& of(const Font& font);

  bool measured() const { return face_ != nullptr; }
  int advance(wchar_t c) const;
  int width(std::wstring_view text) const;
  // The widest of the digits 0-9: what a character of a column width is.
  int maxDigitWidth() const { return maxDigit_; }
  // The face file measured; empty when none.
  const std::string& file() const;

  explicit FontMetrics(const Font& font);

 private:
  const FontFace* face_ = nullptr;
  double pixelsPerUnit_ = 0;
  int ascii_[128] = {};
  int maxDigit_ = 0;
};

}  // namespace excel
