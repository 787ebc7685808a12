// Displayed texts: picks the section of a format code for a value, renders it
// and applies the column's width rule.
#include "excel/numfmt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "excel/fonts.h"
#include "numfmt_code.h"
#include "numfmt_render.h"

namespace excel {

namespace {

using fmt::Section;
using fmt::SectionKind;
using fmt::Tok;

// Without a face for the default font: Calibri 11's digit and padding.
constexpr int kFallbackDigitPixels = 7;
constexpr int kGeneralCharacters = 11;
constexpr int kDefaultColumnPixels = 64;  // kDefaultColumnWidth

// The default font's widest digit, and the padding the program adds to a
// column: a margin of a quarter digit, rounded up, on each side and one pixel
// of grid line (5 pixels for Calibri 11's 7-pixel digits).
struct ColumnFont {
  int digit;
  int padding;
  ColumnFont() {
    const FontMetrics& metrics = FontMetrics::of(defaultFont());
    digit = metrics.measured() && metrics.maxDigitWidth() > 0 ? metrics.maxDigitWidth() : kFallbackDigitPixels;
    padding = 2 * ((digit + 3) / 4) + 1;
  }
};

const ColumnFont& columnFont() {
  static const ColumnFont font;
  return font;
}

// A column w characters wide is round(w x digit) + padding pixels. A number
// fits when its text, measured in the cell's font, is no wider than the
// column less its padding; '#' fills that room. Without a face for the cell's
// font each character counts as one digit of the whole column, padding included.
struct Column {
  const FontMetrics& font;
  int digit;
  int padding;
  int pixels;
  // Past the widest column the pixel arithmetic would overflow.
  Column(double width, const FontMetrics& font)
      : font(font),
        digit(columnFont().digit),
        padding(columnFont().padding),
        pixels(width > 0 ? static_cast<int>(std::lround(std::min(width, kMaxColumnWidth) * digit)) + padding : 0) {}
  int room() const { return std::max(0, pixels - padding); }
  int characters() const { return pixels / digit; }
  int generalCharacters() const {
    return std::min(kGeneralCharacters, pixels * kGeneralCharacters / kDefaultColumnPixels);
  }
  std::wstring hashes() const {
    const int hash = font.measured() ? font.advance(L'#') : 0;
    const int count = hash > 0 ? room() / hash : characters();
    return std::wstring(static_cast<size_t>(std::max(1, count)), L'#');
  }
  std::wstring fitted(std::wstring text) const {
    const bool fits = font.measured() ? font.width(text) <= room() : static_cast<int>(text.size()) <= characters();
    return fits ? text : hashes();
  }
};

struct Choice {
  const Section* section;
  bool minus;  // a minus sign goes before the section's text
};

// Positive; negative; zero, or the sections' conditions in order. Only the
// first section shows a minus before a negative value, and not when its
// condition already says the value is negative ([<0], [<=0]); the others show
// the magnitude.
Choice chooseSection(const fmt::FormatCode& f, double v) {
  using Op = fmt::Condition::Op;
  std::vector<const Section*> n;
  for (size_t i = 0; i < f.sections.size() && i < 3; ++i) n.push_back(&f.sections[i]);
  if (f.sections.size() < 4 && n.size() > 1 && n.back()->kind == SectionKind::kText) n.pop_back();
  const fmt::Condition& first = n[0]->condition;
  const bool conditional = first.op != Op::kNone || (n.size() > 1 && n[1]->condition.op != Op::kNone);
  const Section* chosen = nullptr;
  if (conditional) {
    chosen = first.holds(v)                            ? n[0]
             : n.size() > 1 && n[1]->condition.holds(v) ? n[1]
             : n.size() > 2                             ? n[2]
                                                        : n.back();
  } else {
    chosen = n.size() == 1 || v > 0 || (v == 0 && n.size() == 2) ? n[0] : v < 0 ? n[1] : n[2];
  }
  const bool negativeByCondition = (first.op == Op::kLt || first.op == Op::kLe) && first.value == 0;
  return {chosen, chosen == n[0] && v < 0 && !negativeByCondition};
}

std::wstring literals(const Section& s) {
  std::wstring out;
  for (const fmt::Token& t : s.tokens)
    if (t.kind == Tok::kLiteral) out += t.text;
  return out;
}

// General, alone or among literal texts, in the characters General has.
std::wstring generalText(const Section& s, double shown, bool keepLiterals, const Column& column) {
  const std::wstring around = keepLiterals ? literals(s) : std::wstring();
  const auto text = fmt::renderGeneral(shown, column.generalCharacters() - static_cast<int>(around.size()));
  if (!text) return column.hashes();
  std::wstring out;
  for (const fmt::Token& t : s.tokens) {
    if (t.kind == Tok::kGeneral || (!keepLiterals && t.kind == Tok::kText)) out += *text;
    else if (keepLiterals && t.kind == Tok::kLiteral) out += t.text;
  }
  return out.empty() ? *text : out;
}

std::wstring numberText(const fmt::FormatCode& f, double v, const Column& column, DateSystem dates) {
  if (!std::isfinite(v)) return L"#NUM!";
  if (v == 0) v = 0;  // no negative zero
  const Choice c = chooseSection(f, v);
  const Section& s = *c.section;
  const double shown = c.minus ? v : std::fabs(v);
  switch (s.kind) {
    case SectionKind::kNumber:
    case SectionKind::kScientific:
    case SectionKind::kFraction:
      return column.fitted((c.minus ? L"-" : L"") + fmt::renderNumber(s, std::fabs(v)));
    case SectionKind::kDate: {
      // A later section shows the magnitude with its own signs.
      const auto text = fmt::renderDate(s, c.minus ? v : std::fabs(v), dates);
      return text ? column.fitted(*text) : column.hashes();
    }
    case SectionKind::kGeneral: return generalText(s, shown, true, column);
    case SectionKind::kText: return generalText(s, shown, false, column);  // a number under "@"
    case SectionKind::kLiteral: {
      const std::wstring text = literals(s);
      return text.empty() ? text : column.fitted((c.minus ? L"-" : L"") + text);
    }
  }
  return {};
}

// The fourth section, or a text section last, shows texts; without one a
// text shows as it is.
std::wstring textText(const fmt::FormatCode& f, const std::wstring& text) {
  const Section* s = f.sections.size() == 4 ? &f.sections[3]
                     : f.sections.back().kind == SectionKind::kText ? &f.sections.back()
                                                                    : nullptr;
  if (!s) return text;
  std::wstring out;
  for (const fmt::Token& t : s->tokens) {
    if (t.kind == Tok::kText) out += text;
    else if (t.kind == Tok::kLiteral) out += t.text;
  }
  return out;
}

}  // namespace

std::wstring displayText(const CellValue& value, const std::wstring& formatCode, double columnWidth,
                         DateSystem dates) {
  static const FontMetrics& metrics = FontMetrics::of(defaultFont());
  return displayText(value, formatCode, columnWidth, dates, metrics);
}

std::wstring displayText(const CellValue& value, const std::wstring& formatCode, double columnWidth, DateSystem dates,
                         const Font& font) {
  return displayText(value, formatCode, columnWidth, dates, FontMetrics::of(font));
}

std::wstring displayText(const CellValue& value, const std::wstring& formatCode, double columnWidth, DateSystem dates,
                         const FontMetrics& font) {
  switch (value.kind) {
    case CellValue::Kind::kEmpty: return {};
    case CellValue::Kind::kBoolean: return value.boolean ? L"TRUE" : L"FALSE";
    case CellValue::Kind::kError: return value.text;
    case CellValue::Kind::kText: return textText(fmt::parseFormatCode(formatCode), value.text);
    case CellValue::Kind::kNumber:
      return numberText(fmt::parseFormatCode(formatCode), value.number, Column(columnWidth, font), dates);
  }
  return {};
}

std::wstring builtinFormatCode(int id) {
  switch (id) {
    case 1: return L"0";
    case 2: return L"0.00";
    case 3: return L"#,##0";
    case 4: return L"#,##0.00";
    case 9: return L"0%";
    case 10: return L"0.00%";
    case 11: return L"0.00E+00";
    case 12: return L"# ?/?";
    case 13: return L"# ?\?/?\?";  // escaped: no trigraph
    case 14: return L"m/d/yyyy";
    case 15: return L"d-mmm-yy";
    case 16: return L"d-mmm";
    case 17: return L"mmm-yy";
    case 18: return L"h:mm AM/PM";
    case 19: return L"h:mm:ss AM/PM";
    case 20: return L"h:mm";
    case 21: return L"h:mm:ss";
    case 22: return L"m/d/yyyy h:mm";
    case 37: return L"#,##0 ;(#,##0)";
    case 38: return L"#,##0 ;[Red](#,##0)";
    case 39: return L"#,##0.00;(#,##0.00)";
    case 40: return L"#,##0.00;[Red](#,##0.00)";
    case 45: return L"mm:ss";
    case 46: return L"[h]:mm:ss";
    case 47: return L"mm:ss.0";
    case 48: return L"##0.0E+0";
    case 49: return L"@";
    default: return L"General";
  }
}

}  // namespace excel
