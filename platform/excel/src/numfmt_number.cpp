// Numbers under fixed, scientific and fraction sections.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numfmt_decimal.h"
#include "numfmt_render.h"

namespace excel::fmt {

namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// What a placeholder shows where the number has no digit for it.
const wchar_t* padding(wchar_t placeholder) {
  return placeholder == L'0' ? L"0" : placeholder == L'?' ? L" " : L"";
}

// The integer digits right-aligned under the placeholders, one text each;
// digits beyond the placeholders all go to the first one.
std::vector<std::wstring> placeInteger(const std::string& digits, const std::vector<wchar_t>& ph,
                                       bool grouping) {
  std::vector<std::wstring> out(ph.size());
  if (ph.empty()) return out;
  // With 1234567 under the four placeholders of "#,##0", extra is 3, so the first slot takes
  // "1,234," and the others 5, 6 and 7. One text per slot lets the callers put literals between
  // the placeholders.
  const size_t total = std::max(ph.size(), digits.size());
  const size_t extra = total - ph.size();
  const size_t firstDigit = total - digits.size();
  for (size_t p = 0; p < total; ++p) {
    const size_t slot = p < extra ? 0 : p - extra;
    std::wstring& text = out[slot];
    if (p >= firstDigit) {
      text.push_back(static_cast<wchar_t>(digits[p - firstDigit]));
    } else {
      text += padding(ph[slot]);
    }
    const bool shownDigit = !text.empty() && isDigit(text.back());
    // A comma follows a digit that has a multiple of three places still to come. Padding zeros
    // count as digits, so 5 under "0,000" gives 0,005, while under "#,##0" it stays 5.
    if (grouping && shownDigit && p + 1 < total && (total - 1 - p) % 3 == 0) text.push_back(L',');
  }
  return out;
}

// Decimal digits under their placeholders; trailing zeros under '#' vanish
// and under '?' become spaces.
std::vector<std::wstring> placeDecimals(const std::string& digits, const std::vector<wchar_t>& ph) {
  std::vector<std::wstring> out(ph.size());
  for (size_t j = 0; j < ph.size(); ++j) out[j] = std::wstring(1, static_cast<wchar_t>(digits[j]));
  // Walks back from the last placeholder and stops at a digit other than zero or at a '0'
  // placeholder: digits 500 under "0##" leave 5, while 05 under "##" keeps its zero.
  for (size_t j = ph.size(); j-- > 0 && digits[j] == '0' && ph[j] != L'0';) out[j] = padding(ph[j]);
  return out;
}

// Percent signs and scaling commas only move the decimal point, so no binary product disturbs a
// later rounding: 0.285 with one '%' is 28.5, and 1234567 with one scaling comma is 1234.567.
Decimal scaledMagnitude(const Section& s, double magnitude) {
  return Decimal::of(magnitude).scaled(2 * s.percent - 3 * s.thousandsScale);
}

// Goes over the tokens twice: first to collect the placeholders, since rounding depends on the
// number of decimals, then to write each token in its place.
std::wstring renderFixed(const Section& s, double magnitude) {
  std::vector<wchar_t> intPh, decPh;
  bool afterPoint = false;
  for (const Token& t : s.tokens) {
    if (t.kind == Tok::kPoint) afterPoint = true;
    if (t.kind == Tok::kDigit) (afterPoint ? decPh : intPh).push_back(t.ch);
  }
  // Rounding comes before the split into integer and decimals, so that a carry reaches the integer
  // side: 9.995 under "0.00" becomes 10 and 00.
  const Decimal d = scaledMagnitude(s, magnitude).rounded(static_cast<int>(decPh.size()));
  const std::vector<std::wstring> ints = placeInteger(d.integerDigits(), intPh, s.grouping);
  const std::vector<std::wstring> decs =
      placeDecimals(d.fractionDigits(static_cast<int>(decPh.size())), decPh);
  std::wstring out;
  size_t i = 0, j = 0;
  afterPoint = false;
  for (const Token& t : s.tokens) {
    switch (t.kind) {
      case Tok::kDigit: out += afterPoint ? decs[j++] : ints[i++]; break;
      case Tok::kPoint:
        if (intPh.empty()) out += widen(d.integerDigits());  // ".00" still shows 12.50
        out.push_back(L'.');
        afterPoint = true;
        break;
      case Tok::kPercent: out.push_back(L'%'); break;
      default: out += t.text;
    }
  }
  return out;
}

// The exponent's digits: at least as many as its '0' placeholders, one at least.
std::wstring exponentText(const Token& e, int exponent, int zeros) {
  std::wstring out = e.text;
  // A negative exponent shows its sign in both forms; ch only decides whether the others get a
  // '+'.
  if (exponent < 0) out.push_back(L'-');
  else if (e.ch == L'+') out.push_back(L'+');
  std::wstring digits = std::to_wstring(std::abs(exponent));
  const size_t width = static_cast<size_t>(std::max(zeros, 1));
  if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
  return out + digits;
}

std::wstring renderScientific(const Section& s, double magnitude) {
  std::vector<wchar_t> intPh, decPh;
  int expZeros = 0;
  bool afterPoint = false, afterExponent = false, anyHash = false;
  for (const Token& t : s.tokens) {
    if (t.kind == Tok::kExponent) afterExponent = true;
    if (t.kind == Tok::kPoint && !afterExponent) afterPoint = true;
    if (t.kind != Tok::kDigit) continue;
    // Only '0' placeholders widen the exponent: 5 is 05 under "E+00" but 5 under "E+##".
    if (afterExponent) expZeros += t.ch == L'0';
    else (afterPoint ? decPh : intPh).push_back(t.ch);
    anyHash = anyHash || (!afterExponent && !afterPoint && t.ch == L'#');
  }
  // "##0.0E+0": exponents in steps of the integer placeholders (engineering).
  const int step = intPh.size() > 1 && anyHash ? static_cast<int>(intPh.size()) : 1;
  const int decimals = static_cast<int>(decPh.size());
  const Decimal d = scaledMagnitude(s, magnitude);
  int e = d.exponent();
  int shift = 0;
  Decimal m;
  // Each pass rounds d afresh, not the already rounded m. 999.96 under "##0.0E+0" starts with
  // shift 0 and rounds to 1000.0, whose exponent 3 reaches the step; e becomes 3, the shift 3, and
  // the result is 1.0E+3.
  for (int pass = 0; pass < 3; ++pass) {
    // The division rounds down for negative exponents too, or the mantissa would fall below 1:
    // 0.00012 has e = -4, so with step 3 the shift is -6 and the mantissa 120. Without integer
    // placeholders the shift is one higher, for a mantissa that starts right after the point.
    shift = intPh.empty() ? e + 1 : (e >= 0 ? e / step : -((-e + step - 1) / step)) * step;
    m = d.scaled(-shift).rounded(decimals);
    if (m.isZero() || m.exponent() < (intPh.empty() ? 0 : step)) break;
    e = shift + m.exponent();  // rounding carried into another digit: 9.999 -> 1.00E+01
  }
  // Without integer placeholders the loop leaves zero with shift 1, but its exponent has to show
  // as 0.
  if (d.isZero()) shift = 0;
  const std::vector<std::wstring> ints = placeInteger(m.integerDigits(), intPh, false);
  const std::vector<std::wstring> decs = placeDecimals(m.fractionDigits(decimals), decPh);
  std::wstring out;
  size_t i = 0, j = 0;
  afterPoint = afterExponent = false;
  for (const Token& t : s.tokens) {
    switch (t.kind) {
      case Tok::kDigit:
        // exponentText writes the whole exponent at its own token, so the placeholders after it
        // add nothing.
        if (!afterExponent) out += afterPoint ? decs[j++] : ints[i++];
        break;
      case Tok::kPoint:
        if (!afterExponent) out.push_back(L'.'), afterPoint = true;
        break;
      case Tok::kExponent:
        out += exponentText(t, shift, expZeros);
        afterExponent = true;
        break;
      case Tok::kPercent: out.push_back(L'%'); break;
      default: out += t.text;
    }
  }
  return out;
}

constexpr double kExactIntegers = 9e15;  // doubles hold every integer below

// The fraction nearest to f with a denominator up to maxDenominator (the
// smaller denominator among equals).
void nearestFraction(double f, int64_t maxDenominator, int64_t& n, int64_t& d) {
  // Starts with the nearest whole number over 1, so an f close to 1 can come back as 1/1; for a
  // mixed number the caller carries that into the whole part.
  n = std::llround(f);
  d = 1;
  double best = std::fabs(f - static_cast<double>(n));
  // Ends early on an exact hit. A tie doesn't replace an earlier q, so 0.5 gives 1/2 and not 2/4.
  for (int64_t q = 2; q <= maxDenominator && best > 0 && f * static_cast<double>(q) < kExactIntegers; ++q) {
    const int64_t p = std::llround(f * static_cast<double>(q));
    const double err = std::fabs(f - static_cast<double>(p) / static_cast<double>(q));
    if (err < best) best = err, n = p, d = q;
  }
}

constexpr double kNoFractionDigits = 1e15;

std::wstring renderFraction(const Section& s, double magnitude) {
  const std::vector<Token>& tokens = s.tokens;
  size_t slash = 0;
  // The search has no end check: a section of kind kFraction must hold a slash right after a
  // placeholder. Slashes elsewhere are passed over here and shown as they are later.
  while (!((tokens[slash].kind == Tok::kSlash || tokens[slash].kind == Tok::kDenominator) &&
           slash > 0 && tokens[slash - 1].kind == Tok::kDigit))
    ++slash;
  // The placeholders touching the slash are the numerator, earlier ones the whole part. So 2.5 is
  // 2 1/2 under "# ?/?" but 5/2 under "?/?".
  size_t numStart = slash;
  while (numStart > 0 && tokens[numStart - 1].kind == Tok::kDigit) --numStart;
  size_t denEnd = slash + 1;
  if (tokens[slash].kind == Tok::kSlash)
    while (denEnd < tokens.size() && tokens[denEnd].kind == Tok::kDigit) ++denEnd;
  std::vector<wchar_t> intPh, numPh, denPh;
  size_t lastInt = 0;
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != Tok::kDigit) continue;
    if (k < numStart) intPh.push_back(tokens[k].ch), lastInt = k;
    else if (k < slash) numPh.push_back(tokens[k].ch);
    else if (k < denEnd) denPh.push_back(tokens[k].ch);
  }
  const bool mixed = !intPh.empty();
  const double x = magnitude * std::pow(100.0, s.percent);
  double whole = mixed ? std::floor(x) : 0;
  const double f = x - whole;
  int64_t n = 0, d = 1;
  std::string numerator;
  if (tokens[slash].kind == Tok::kDenominator) {
    // A fixed denominator is not reduced: 2.25 under "# ?/8" gives 2 2/8.
    d = tokens[slash].count;
    const double scaled = f * static_cast<double>(d);
    if (scaled < kExactIntegers) n = std::llround(scaled);
    else numerator = Decimal::of(scaled).rounded(0).integerDigits(), n = 1;
  } else if (!mixed && x >= kNoFractionDigits) {
    // Past 15 significant digits a value has no fraction left: it shows over 1.
    numerator = Decimal::of(x).rounded(0).integerDigits();
    n = 1;
  } else {
    // One placeholder allows denominators up to 9, two up to 99. The cap of five keeps the search
    // from going past 99999.
    int64_t maxDen = 1;
    for (size_t k = 0; k < std::min<size_t>(denPh.size(), 5); ++k) maxDen *= 10;
    nearestFraction(f, maxDen - 1, n, d);
  }
  // 2.999 under "# ?/?" finds 1/1 for its fraction, which turns into whole 3 with no fraction
  // left.
  if (mixed && n >= d) whole += 1, n = 0;
  if (numerator.empty()) numerator = std::to_string(n);
  // A mixed number without a fraction shows spaces where the fraction goes.
  const bool blank = mixed && n == 0;
  const std::string wholeDigits = Decimal::of(whole).integerDigits();
  // Under '#' a zero whole part vanishes beside a fraction, so 0.5 shows just 1/2. With the
  // fraction blank it needs its 0, or the value zero would show nothing.
  const std::vector<std::wstring> ints =
      placeInteger(wholeDigits.empty() && blank ? "0" : wholeDigits, intPh, s.grouping);
  const std::vector<std::wstring> nums = placeInteger(numerator, numPh, false);
  const std::string den = std::to_string(d);
  std::wstring out;
  size_t i = 0, j = 0, k = 0;
  for (size_t t = 0; t < tokens.size(); ++t) {
    const Token& tok = tokens[t];
    // Takes in the literals between the whole part and the slash, so the whole numbers of a column
    // stay in line whether or not a fraction follows.
    const bool fractionPart = t > lastInt && t < denEnd;
    if (blank && fractionPart) {
      // A fixed denominator such as /16 is one token but three characters wide.
      const size_t width = tok.kind == Tok::kDenominator ? 1 + std::to_string(tok.count).size()
                           : tok.kind == Tok::kLiteral   ? tok.text.size()
                                                         : 1;
      out.append(width, L' ');
      continue;
    }
    switch (tok.kind) {
      case Tok::kDigit:
        if (t < numStart) out += ints[i++];
        else if (t < slash) out += nums[j++];
        else if (t < denEnd) {
          // The denominator is left-aligned; its last placeholder takes what remains.
          const size_t at = k++;
          if (at + 1 == denPh.size() && den.size() > at) out += widen(den.substr(at));
          else if (at < den.size()) out.push_back(static_cast<wchar_t>(den[at]));
          else out += padding(tok.ch);
        }
        break;
      case Tok::kSlash: out.push_back(L'/'); break;
      case Tok::kDenominator: out += L"/" + std::to_wstring(tok.count); break;
      case Tok::kPercent: out.push_back(L'%'); break;
      default: out += tok.text;
    }
  }
  return out;
}

}  // namespace

// Any kind but these two goes to renderFixed, where a section of texts only comes out as written.
std::wstring renderNumber(const Section& section, double magnitude) {
  switch (section.kind) {
    case SectionKind::kScientific: return renderScientific(section, magnitude);
    case SectionKind::kFraction: return renderFraction(section, magnitude);
    default: return renderFixed(section, magnitude);
  }
}

}  // namespace excel::fmt
