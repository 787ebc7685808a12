/*
 * Turns a number format code into sections, each a list of tokens with a kind that says how to
 * render it. A code is split at its semicolons, each part is lexed into tokens, and classify then
 * picks the kind from the tokens present and settles those whose meaning depends on their
 * neighbours. That settling has to come before keepOnly, which turns the leftover tokens into
 * literal text. No code is rejected: an unclosed quote or bracket runs to the end, and unknown
 * characters show as themselves.
 */
#include "numfmt_code.h"

#include <cwchar>
#include <cwctype>
#include <string>

namespace excel::fmt {

// A section without a condition accepts every value.
bool Condition::holds(double x) const {
  switch (op) {
    case Op::kNone: return true;
    case Op::kLt: return x < value;
    case Op::kLe: return x <= value;
    case Op::kGt: return x > value;
    case Op::kGe: return x >= value;
    case Op::kEq: return x == value;
    case Op::kNe: return x != value;
  }
  return true;
}

namespace {

Token token(Tok kind, wchar_t ch = 0, int count = 0, std::wstring text = {}) {
  return Token{kind, ch, count, std::move(text)};
}

// Needs at <= s.size(); past that the unsigned subtraction would wrap and the length test would
// pass.
bool startsWithNoCase(std::wstring_view s, size_t at, std::wstring_view word) {
  if (s.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::towlower(s[at + i]) != std::towlower(word[i])) return false;
  return true;
}

// 'm' may be months or minutes here; resolveMinutes decides once the whole section is lexed.
bool isDateLetter(wchar_t c) {
  switch (std::towlower(c)) {
    case L'y': case L'm': case L'd': case L'h': case L's': return true;
    default: return false;
  }
}

// Splits at the ';' that are not quoted, escaped or inside brackets.
std::vector<std::wstring_view> splitSections(std::wstring_view code) {
  // The parts are views into code, so they are good only while its characters live.
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const wchar_t c = code[i];
    // Quotes, escapes and brackets must be skipped just as lex reads them, or a ';' inside one
    // would cut a section in two.
    if (c == L'"') {
      while (i + 1 < code.size() && code[i + 1] != L'"') ++i;
      // Steps onto the closing quote, which the loop then passes. Without one, i runs past the end
      // and the loop stops.
      ++i;
    } else if (c == L'\\' || c == L'_' || c == L'*') {
      ++i;  // the next character is the escape's, the spacing's or the fill's
    } else if (c == L'[') {
      while (i + 1 < code.size() && code[i + 1] != L']') ++i;
      ++i;
    } else if (c == L';') {
      parts.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last part has no ';' after it and may be empty: ";;;" gives four empty sections, which
  // become literal sections without tokens and show nothing.
  parts.push_back(code.substr(start < code.size() ? start : code.size()));
  if (parts.size() > 4) parts.resize(4);
  return parts;
}

// Neighbouring literals share one token, and an empty text adds none, so a literal token always
// holds text.
void addLiteral(std::vector<Token>& tokens, std::wstring_view text) {
  if (text.empty()) return;
  if (!tokens.empty() && tokens.back().kind == Tok::kLiteral)
    tokens.back().text.append(text);
  else
    tokens.push_back(token(Tok::kLiteral, 0, 0, std::wstring(text)));
}

bool parseCondition(std::wstring_view body, Condition& cond) {
  using Op = Condition::Op;
  size_t n = 0;
  // The two-character operators are tried first, since "<=" also starts with "<". "[>=100]" gives
  // kGe with 100.
  if (body.starts_with(L"<=")) cond.op = Op::kLe, n = 2;
  else if (body.starts_with(L">=")) cond.op = Op::kGe, n = 2;
  else if (body.starts_with(L"<>")) cond.op = Op::kNe, n = 2;
  else if (body.starts_with(L"<")) cond.op = Op::kLt, n = 1;
  else if (body.starts_with(L">")) cond.op = Op::kGt, n = 1;
  else if (body.starts_with(L"=")) cond.op = Op::kEq, n = 1;
  else return false;
  const std::wstring number(body.substr(n));
  // Where no number follows the operator wcstod returns 0, so "[<]" compares with zero.
  cond.value = std::wcstod(number.c_str(), nullptr);
  return true;
}

// A bracketed part: a condition, an elapsed time, a currency symbol with its
// locale ([$€-407] shows "€"); colours and anything else show nothing.
void parseBracket(std::wstring_view body, Section& section) {
  if (parseCondition(body, section.condition)) return;
  if (!body.empty() && body[0] == L'$') {
    const size_t dash = body.find(L'-');
    // In "$€-407" the dash is at 2, so one character from index 1 is taken. "$-409" has its dash
    // at 1 and adds nothing; without a dash the rest of the body is the symbol.
    addLiteral(section.tokens, body.substr(1, dash == std::wstring_view::npos ? dash : dash - 1));
    return;
  }
  if (!body.empty()) {
    const wchar_t letter = static_cast<wchar_t>(std::towlower(body[0]));
    // The whole body must repeat one letter: "[hh]" is elapsed hours with count 2, while "[Red]"
    // falls through and shows nothing.
    bool same = letter == L'h' || letter == L'm' || letter == L's';
    for (wchar_t c : body) same = same && static_cast<wchar_t>(std::towlower(c)) == letter;
    if (same) {
      // A bracketed 'm' can only be minutes, so it gets 'n' at once; resolveMinutes changes plain
      // date tokens only.
      section.tokens.push_back(token(Tok::kElapsed, letter == L'm' ? L'n' : letter,
                                static_cast<int>(body.size()), {}));
    }
  }
}

void lex(std::wstring_view s, Section& section) {
  std::vector<Token>& tokens = section.tokens;
  // Each case leaves i on the last character it used, because the loop itself steps to the next.
  for (size_t i = 0; i < s.size(); ++i) {
    const wchar_t c = s[i];
    switch (c) {
      case L'"': {
        const size_t end = s.find(L'"', i + 1);
        const size_t stop = end == std::wstring_view::npos ? s.size() : end;
        addLiteral(tokens, s.substr(i + 1, stop - i - 1));
        i = stop;
        break;
      }
      case L'\\':
        if (i + 1 < s.size()) addLiteral(tokens, s.substr(++i, 1));
        break;
      case L'_':  // a space as wide as the next character
        ++i;
        addLiteral(tokens, L" ");
        break;
      case L'*':  // fill to the column's width: as in a column that fits exactly, nothing
        ++i;
        break;
      case L'[': {
        const size_t end = s.find(L']', i + 1);
        const size_t stop = end == std::wstring_view::npos ? s.size() : end;
        parseBracket(s.substr(i + 1, stop - i - 1), section);
        i = stop;
        break;
      }
      case L'@': tokens.push_back(token(Tok::kText)); break;
      case L'0': case L'#': case L'?': tokens.push_back(token(Tok::kDigit, c)); break;
      case L'.': tokens.push_back(token(Tok::kPoint)); break;
      case L',': tokens.push_back(token(Tok::kComma)); break;
      case L'%': tokens.push_back(token(Tok::kPercent)); break;
      case L'/': {
        size_t j = i + 1;
        // A number after the slash is a fixed denominator: "?/8" gives kDenominator with 8, "?/?"
        // a plain slash. The bound stops at nine digits, at most 999999999, which fits an int.
        if (j < s.size() && s[j] >= L'1' && s[j] <= L'9') {
          int denominator = 0;
          while (j < s.size() && s[j] >= L'0' && s[j] <= L'9' && denominator < 100000000)
            denominator = denominator * 10 + (s[j++] - L'0');
          tokens.push_back(token(Tok::kDenominator, 0, denominator, {}));
          i = j - 1;
        } else {
          tokens.push_back(token(Tok::kSlash));
        }
        break;
      }
      case L'E': case L'e':
        // Only an E with a sign is an exponent. The token keeps the letter in its text and the
        // sign in ch; a lone E is literal.
        if (i + 1 < s.size() && (s[i + 1] == L'+' || s[i + 1] == L'-')) {
          tokens.push_back(token(Tok::kExponent, s[i + 1], 0, std::wstring(1, c)));
          ++i;
        } else {
          addLiteral(tokens, s.substr(i, 1));
        }
        break;
      default:
        // These words are matched whole, or the 'm' of "AM/PM" would be lexed as a date letter.
        // The index moves by the word's length less one.
        if (startsWithNoCase(s, i, L"General")) {
          tokens.push_back(token(Tok::kGeneral));
          i += 6;
        } else if (startsWithNoCase(s, i, L"AM/PM")) {
          tokens.push_back(token(Tok::kAmPm, 0, 0, L"AM/PM"));
          section.twelveHour = true;
          i += 4;
        } else if (startsWithNoCase(s, i, L"A/P")) {
          // Keeps the case written in the code, unlike AM/PM, which is stored in capitals.
          tokens.push_back(token(Tok::kAmPm, 0, 0, std::wstring(s.substr(i, 3))));
          section.twelveHour = true;
          i += 2;
        } else if (isDateLetter(c)) {
          // A run of one letter in either case is one token with its length as count: "yyyy" is
          // 'y' with 4.
          size_t j = i;
          while (j < s.size() && std::towlower(s[j]) == std::towlower(c)) ++j;
          tokens.push_back(token(Tok::kDate, static_cast<wchar_t>(std::towlower(c)),
                            static_cast<int>(j - i), {}));
          i = j - 1;
        } else {
          addLiteral(tokens, s.substr(i, 1));
        }
    }
  }
}

// Gives back the characters a token was lexed from, so that the slashes of "m/d/yyyy" show as "/"
// in a date.
std::wstring literalOf(const Token& t) {
  switch (t.kind) {
    case Tok::kDigit: return std::wstring(1, t.ch);
    case Tok::kPoint: return L".";
    case Tok::kComma: return L",";
    case Tok::kPercent: return L"%";
    case Tok::kSlash: return L"/";
    case Tok::kDenominator: return L"/" + std::to_wstring(t.count);
    case Tok::kExponent: return t.text + t.ch;
    default: return t.text;
  }
}

// Tokens that mean nothing in a section of this kind become literal text.
void keepOnly(Section& section, std::initializer_list<Tok> meaningful) {
  std::vector<Token> out;
  for (Token& t : section.tokens) {
    // Literals stay in every kind of section. A stray "@" or General is dropped without a trace,
    // so "0@" renders as "0" does.
    bool keep = t.kind == Tok::kLiteral;
    for (Tok k : meaningful) keep = keep || t.kind == k;
    if (keep && t.kind == Tok::kLiteral)
      addLiteral(out, t.text);
    else if (keep)
      out.push_back(std::move(t));
    else if (t.kind != Tok::kText && t.kind != Tok::kGeneral)
      addLiteral(out, literalOf(t));
  }
  section.tokens = std::move(out);
}

// An 'm' right after hours or right before seconds counts minutes.
void resolveMinutes(std::vector<Token>& tokens) {
  auto isTimePart = [](const Token& t) {
    return t.kind == Tok::kDate || t.kind == Tok::kElapsed;
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    // Three or more letters are always months.
    if (t.kind != Tok::kDate || t.ch != L'm' || t.count > 2) continue;
    const Token* before = nullptr;
    for (size_t j = i; j-- > 0;)
      if (isTimePart(tokens[j])) { before = &tokens[j]; break; }
    const Token* after = nullptr;
    for (size_t j = i + 1; j < tokens.size(); ++j)
      if (isTimePart(tokens[j])) { after = &tokens[j]; break; }
    // The nearest date or elapsed part on each side decides, whatever literals lie between. In
    // "m/d/yyyy h:mm" the first 'm' has only a 'd' after it and stays a month; the second follows
    // 'h' and becomes 'n'.
    if ((before && before->ch == L'h') || (after && after->ch == L's')) t.ch = L'n';
  }
}

// "ss.00": digits of a second after the seconds.
void resolveSecondsFraction(std::vector<Token>& tokens) {
  std::vector<Token> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    // Looks at the last token kept, so the point must directly follow the seconds. "ss.00" yields
    // a fraction with count 2; in "ss.#" the point and '#' are left for keepOnly to make literal.
    const bool afterSeconds = !out.empty() && out.back().ch == L's' &&
                              (out.back().kind == Tok::kDate || out.back().kind == Tok::kElapsed);
    if (afterSeconds && tokens[i].kind == Tok::kPoint && i + 1 < tokens.size() &&
        tokens[i + 1].kind == Tok::kDigit && tokens[i + 1].ch == L'0') {
      int n = 0;
      while (i + 1 < tokens.size() && tokens[i + 1].kind == Tok::kDigit && tokens[i + 1].ch == L'0')
        ++n, ++i;
      out.push_back(token(Tok::kSecondsFraction, 0, n, {}));
    } else {
      out.push_back(std::move(tokens[i]));
    }
  }
  tokens = std::move(out);
}

// Commas between integer placeholders group thousands; commas after the last
// placeholder divide by 1000 each; any other comma is shown.
void resolveCommas(Section& section) {
  std::vector<Token>& tokens = section.tokens;
  size_t end = tokens.size();  // the mantissa ends at an exponent
  for (size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].kind == Tok::kExponent) { end = i; break; }
  // Without a point the integer part runs to the end of the mantissa.
  size_t integerEnd = end;
  for (size_t i = 0; i < end; ++i)
    if (tokens[i].kind == Tok::kPoint) { integerEnd = i; break; }
  std::vector<Token> out;
  bool digitBefore = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Tok::kDigit) digitBefore = true;
    if (tokens[i].kind != Tok::kComma) {
      out.push_back(std::move(tokens[i]));
      continue;
    }
    bool digitAfterInInteger = false, digitAfter = false;
    // Looks ahead only, at tokens not yet moved to out. In "#,##0," the first comma has integer
    // digits after it and sets grouping; the last has none and raises thousandsScale to 1.
    for (size_t j = i + 1; j < end; ++j) {
      if (tokens[j].kind != Tok::kDigit) continue;
      digitAfter = true;
      digitAfterInInteger = digitAfterInInteger || j < integerEnd;
    }
    if (i < integerEnd && digitBefore && digitAfterInInteger)
      section.grouping = true;
    else if (i < end && digitBefore && !digitAfter)
      ++section.thousandsScale;
    else
      addLiteral(out, L",");
  }
  tokens = std::move(out);
}

bool has(const Section& s, Tok kind) {
  for (const Token& t : s.tokens)
    if (t.kind == kind) return true;
  return false;
}

void classify(Section& s) {
  // Dates are tested before digits, since "mm:ss.0" holds a digit placeholder too.
  if (has(s, Tok::kDate) || has(s, Tok::kElapsed) || has(s, Tok::kAmPm)) {
    s.kind = SectionKind::kDate;
    resolveMinutes(s.tokens);
    resolveSecondsFraction(s.tokens);
    keepOnly(s, {Tok::kDate, Tok::kElapsed, Tok::kAmPm, Tok::kSecondsFraction});
    return;
  }
  if (has(s, Tok::kGeneral)) {
    s.kind = SectionKind::kGeneral;
    keepOnly(s, {Tok::kGeneral});
    return;
  }
  if (has(s, Tok::kDigit)) {
    // Must run before keepOnly, which would turn the grouping and scaling commas into shown text.
    resolveCommas(s);
    // Counts every percent sign: "0%%" gives 2.
    for (const Token& t : s.tokens) s.percent += t.kind == Tok::kPercent;
    bool fraction = false;
    // A slash makes a fraction only directly after a placeholder, as in "# ?/?"; after a literal
    // it is just shown. An exponent takes precedence over a fraction.
    for (size_t i = 1; i < s.tokens.size(); ++i)
      fraction = fraction || ((s.tokens[i].kind == Tok::kSlash || s.tokens[i].kind == Tok::kDenominator) &&
                              s.tokens[i - 1].kind == Tok::kDigit);
    if (has(s, Tok::kExponent)) {
      s.kind = SectionKind::kScientific;
      keepOnly(s, {Tok::kDigit, Tok::kPoint, Tok::kPercent, Tok::kExponent});
    } else if (fraction) {
      s.kind = SectionKind::kFraction;
      keepOnly(s, {Tok::kDigit, Tok::kPercent, Tok::kSlash, Tok::kDenominator});
    } else {
      s.kind = SectionKind::kNumber;
      keepOnly(s, {Tok::kDigit, Tok::kPoint, Tok::kPercent});
    }
    return;
  }
  if (has(s, Tok::kText)) {
    s.kind = SectionKind::kText;
    keepOnly(s, {Tok::kText});
    return;
  }
  s.kind = SectionKind::kLiteral;
  keepOnly(s, {});
}

}  // namespace

FormatCode parseFormatCode(std::wstring_view code) {
  FormatCode f;
  // With this and a split that returns at least one part, the result always has a section;
  // chooseSection and textText index the list without checking.
  if (code.empty()) code = L"General";
  for (std::wstring_view part : splitSections(code)) {
    Section s;
    lex(part, s);
    classify(s);
    f.sections.push_back(std::move(s));
  }
  return f;
}

}  // namespace excel::fmt
