#pragma once
// A number format code taken apart: its sections (positive; negative; zero;
// text), each a list of tokens with its condition and its kind.
#include <string>
#include <string_view>
#include <vector>

namespace excel::fmt {

enum class Tok {
  kLiteral,          // text: shown as it is
  kDigit,            // ch: the placeholder '0', '#' or '?'
  kPoint,            // the decimal point
  kPercent,          // '%', the number times 100
  kExponent,         // text: "E" or "e"; ch: '+' (sign always) or '-'
  kSlash,            // a fraction's '/', placeholders follow
  kDenominator,      // a fraction's '/' and a fixed denominator: count
  kText,             // '@': the cell's text
  kGeneral,          // "General"
  kDate,             // ch: 'y', 'm' (month), 'd', 'h', 'n' (minutes), 's'; count: letters
  kElapsed,          // [h], [mm], [ss]: ch 'h', 'n' or 's'; count: letters
  kAmPm,             // text: "AM/PM", or "A/P" in the case written
  kSecondsFraction,  // ".0", ".00", ...: count digits
  kComma,            // only while parsing: becomes grouping, scaling or a literal
};

struct Token {
  Tok kind;
  wchar_t ch = 0;
  int count = 0;
  std::wstring text;
};

struct Condition {
  enum class Op { kNone, kLt, kLe, kGt, kGe, kEq, kNe };
  Op op = Op::kNone;
  double value = 0;
  bool holds(double x) const;
};

enum class SectionKind {
  kLiteral,     // texts only (or nothing at all)
  kNumber,      // fixed decimals
  kScientific,  // with an exponent
  kFraction,    // with a '/' between placeholders
  kGeneral,     // "General", maybe among texts
  kDate,        // dates, times and elapsed times
  kText,        // holds '@' and no number part
};

struct Section {
  SectionKind kind = SectionKind::kLiteral;
  std::vector<Token> tokens;
  Condition condition;
  bool grouping = false;   // thousands separators between integer digits
  int thousandsScale = 0;  // trailing commas: divided by 1000 each
  int percent = 0;         // '%' signs: times 100 each
  bool twelveHour = false; // an AM/PM token makes hours 1-12
};

struct FormatCode {
  std::vector<Section> sections;  // one to four
};

// Takes a format code apart; never fails: what it does not know is shown as
// literal text, like the spreadsheet program's lenient reader of stored codes.
FormatCode parseFormatCode(std::wstring_view code);

}  // namespace excel::fmt
