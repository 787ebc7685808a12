/*
 * Evaluates parameter expressions through muParser and indexes which variables use which names.
 * parseExpression splits a text into tokens and rewrites it with slot names in place of parameters
 * and numbers; evaluateParsed fills those slots and runs the compiled form. Texts of the same
 * shape share one parser from a per-thread cache, so slot values are written anew before each
 * evaluation. Name listing and renaming use the same tokenizer as parsing, so they agree on what
 * is a parameter. The variable index at the end is built on that name listing and can hold an
 * entry's parsed form until its expression changes.
 */
#include "assocexpression.h"

#include <muParser.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <numbers>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace sim::acad::detail {

namespace {

// ---- the host's functions ------------------------------------------------------

constexpr double kDegree = std::numbers::pi / 180.0;

// Whole quarter turns (and 30 degrees) come out exact, so that cos(90) is 0
// and sin(30) is 0.5 rather than a rounding residue.
double sinOfReduced(double r) {
  if (r == 0) return r;
  if (r == 30) return 0.5;
  if (r == -30) return -0.5;
  return std::sin(r * kDegree);
}
double cosOfReduced(double r) { return r == 0 ? 1.0 : std::cos(r * kDegree); }

double sinDeg(double d) {
  if (!std::isfinite(d)) return std::nan("");
  int q = 0;
  // The low two bits of q pick the quadrant, also for negative angles. For 150 degrees q is 2 and
  // r is -30, so the result is -(-0.5) = 0.5; for -90, q is -1, q & 3 is 3, and the result is -1.
  const double r = std::remquo(d, 90.0, &q);  // d = q*90 + r, |r| <= 45
  switch (q & 3) {
    case 0: return sinOfReduced(r);
    case 1: return cosOfReduced(r);
    case 2: return -sinOfReduced(r);
    default: return -cosOfReduced(r);
  }
}
double cosDeg(double d) {
  if (!std::isfinite(d)) return std::nan("");
  int q = 0;
  // Same reduction as in sinDeg with the quadrants shifted by one: 60 degrees gives q = 1 and r =
  // -30, so -sinOfReduced(-30) is exactly 0.5.
  const double r = std::remquo(d, 90.0, &q);
  switch (q & 3) {
    case 0: return cosOfReduced(r);
    case 1: return -sinOfReduced(r);
    case 2: return -cosOfReduced(r);
    default: return sinOfReduced(r);
  }
}
double tanDeg(double d) {
  if (!std::isfinite(d)) return std::nan("");
  int q = 0;
  // The tangent repeats after 180 degrees, so the quotient is not needed. 135 reduces to -45 and
  // gives exactly -1; 270 reduces to -90 and gives the infinity.
  const double r = std::remquo(d, 180.0, &q);  // |r| <= 90
  if (r == 90 || r == -90) return HUGE_VAL;    // undefined there
  if (r == 0) return r;
  if (r == 45) return 1.0;
  if (r == -45) return -1.0;
  return std::tan(r * kDegree);
}
// Outside -1 to 1 the result is NaN, which evaluateParsed refuses when it reaches the end result.
double asinDeg(double x) { return std::asin(x) / kDegree; }
double acosDeg(double x) { return std::acos(x) / kDegree; }
double atanDeg(double x) { return std::atan(x) / kDegree; }
double sinhOf(double x) { return std::sinh(x); }
double coshOf(double x) { return std::cosh(x); }
double tanhOf(double x) { return std::tanh(x); }
double sqrtOf(double x) { return std::sqrt(x); }
double absOf(double x) { return std::fabs(x); }
double signOf(double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundOf(double x) { return std::round(x); }
double truncOf(double x) { return std::trunc(x); }
double floorOf(double x) { return std::floor(x); }
double ceilOf(double x) { return std::ceil(x); }
double minOf(double a, double b) { return a < b ? a : b; }
double maxOf(double a, double b) { return a > b ? a : b; }
double powOf(double a, double b) { return std::pow(a, b); }
double expOf(double x) { return std::exp(x); }
double exp10Of(double x) { return std::pow(10.0, x); }
double lnOf(double x) { return std::log(x); }
double logOf(double x) { return std::log10(x); }
double d2rOf(double x) { return x * kDegree; }
double r2dOf(double x) { return x / kDegree; }
// Each thread seeds its own engine once, so no lock is needed. The range includes 0 but not 1.
double randomOf() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// Division is the host's own operator so that a zero divisor is told apart
// from other results that are not numbers, even where it cancels out (1/(1/0)).
thread_local bool gDividedByZero = false;
double add(double a, double b) { return a + b; }
double subtract(double a, double b) { return a - b; }
double multiply(double a, double b) { return a * b; }
// Only sets the flag; evaluateParsed clears it before a run and reads it afterwards. A divisor of
// -0.0 compares equal to 0 and counts too.
double divide(double a, double b) {
  if (b == 0) gDividedByZero = true;
  return a / b;
}
double negate(double a) { return -a; }
double plus(double a) { return a; }

using Fn1 = double (*)(double);
using Fn2 = double (*)(double, double);
// The arity decides which pointer is set: f1 for one argument, f2 for two. With arity 0 both are
// null and makeParser binds randomOf itself.
struct Function {
  const char* name;
  int arity;
  Fn1 f1;
  Fn2 f2;
};
// Names must be in lower case here, because findFunction lowers only the typed word before the
// lookup.
const Function kFunctions[] = {
    {"sin", 1, sinDeg, nullptr},    {"cos", 1, cosDeg, nullptr},     {"tan", 1, tanDeg, nullptr},
    {"asin", 1, asinDeg, nullptr},  {"acos", 1, acosDeg, nullptr},   {"atan", 1, atanDeg, nullptr},
    {"sinh", 1, sinhOf, nullptr},   {"cosh", 1, coshOf, nullptr},    {"tanh", 1, tanhOf, nullptr},
    {"sqrt", 1, sqrtOf, nullptr},   {"abs", 1, absOf, nullptr},      {"sign", 1, signOf, nullptr},
    {"round", 1, roundOf, nullptr}, {"trunc", 1, truncOf, nullptr},  {"floor", 1, floorOf, nullptr},
    {"ceil", 1, ceilOf, nullptr},   {"min", 2, nullptr, minOf},      {"max", 2, nullptr, maxOf},
    {"pow", 2, nullptr, powOf},     {"exp", 1, expOf, nullptr},      {"exp10", 1, exp10Of, nullptr},
    {"ln", 1, lnOf, nullptr},       {"log", 1, logOf, nullptr},      {"d2r", 1, d2rOf, nullptr},
    {"r2d", 1, r2dOf, nullptr},     {"random", 0, nullptr, nullptr},
};

struct Constant {
  const wchar_t* name;
  const char* compiled;
  double value;
};
// The compiled names begin with an underscore, as the slot names do. A typed name cannot, since
// isLetter refuses it, so they never clash with a parameter.
const Constant kConstants[] = {{L"pi", "_pi", std::numbers::pi}, {L"e", "_e", std::numbers::e}};

// A fresh parser holding only the host's set: muparser's own functions,
// constants and operators are cleared, so none of them can be reached.
std::unique_ptr<mu::Parser> makeParser() {
  auto p = std::make_unique<mu::Parser>();
  p->ClearFun();
  p->ClearConst();
  p->ClearPostfixOprt();
  p->ClearInfixOprt();
  p->ClearOprt();
  // Has to precede the DefineOprt calls: muParser refuses to redefine its built-in operator signs
  // while they are enabled.
  p->EnableBuiltInOprt(false);
  p->DefineOprt("+", add, mu::prADD_SUB);
  p->DefineOprt("-", subtract, mu::prADD_SUB);
  p->DefineOprt("*", multiply, mu::prMUL_DIV);
  p->DefineOprt("/", divide, mu::prMUL_DIV);
  // Right-associative: 2^3^2 is 2^9 = 512, not 8^2 = 64.
  p->DefineOprt("^", powOf, mu::prPOW, mu::oaRIGHT);
  p->DefineInfixOprt("-", negate);
  p->DefineInfixOprt("+", plus);
  for (const Function& f : kFunctions) {
    if (f.arity == 1) p->DefineFun(f.name, f.f1);
    else if (f.arity == 2) p->DefineFun(f.name, f.f2);
    else p->DefineFun(f.name, randomOf, false);  // never folded into a constant
  }
  for (const Constant& c : kConstants) p->DefineConst(c.compiled, c.value);
  return p;
}

// muparser's compiled form of an expression text, with the variables it
// reads bound to its slots.
struct Compiled {
  std::unique_ptr<mu::Parser> parser;
  // The parser keeps pointers to these elements, so the vector must not change size once
  // compiledFor has bound them.
  std::vector<double> slots;  // names, then numbers
};

// The compiled texts of this thread; dropped whole when many shapes were seen.
std::unordered_map<std::string, Compiled>& compiledTexts() {
  thread_local std::unordered_map<std::string, Compiled> cache;
  return cache;
}

// The compiled text alone serves as the key because it fixes the slot counts: each name and number
// appears in it at least once. The reference returned lasts until the entry is erased or the cache
// is cleared, so callers fetch it again for each evaluation.
Compiled& compiledFor(const ParsedExpression& parsed) {
  auto& cache = compiledTexts();
  auto it = cache.find(parsed.compiled);
  if (it != cache.end()) return it->second;
  if (cache.size() >= 256) cache.clear();
  Compiled& c = cache[parsed.compiled];
  c.parser = makeParser();
  // Sized before the variables are defined, since DefineVar takes the addresses of the elements.
  c.slots.assign(parsed.names.size() + parsed.numbers.size(), 0.0);
  for (size_t k = 0; k < parsed.names.size(); ++k) c.parser->DefineVar("_v" + std::to_string(k), &c.slots[k]);
  for (size_t k = 0; k < parsed.numbers.size(); ++k)
    c.parser->DefineVar("_n" + std::to_string(k), &c.slots[parsed.names.size() + k]);
  // Syntax is checked at the first Eval, not here. Whatever muParser throws in either place lands
  // in evaluateParsed, which then drops this entry.
  c.parser->SetExpr(parsed.compiled);
  return c;
}

// Functions by their lower-case names: a function is named in any case.
const Function* findFunction(const std::wstring& name) {
  static const std::unordered_map<std::wstring, const Function*> byName = [] {
    std::unordered_map<std::wstring, const Function*> map;
    for (const Function& f : kFunctions) map.emplace(std::wstring(f.name, f.name + std::strlen(f.name)), &f);
    return map;
  }();
  std::wstring lower(name);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  auto it = byName.find(lower);
  return it == byName.end() ? nullptr : it->second;
}

// Constants match in exact case, unlike functions: "pi" is the constant, while "PI" is an ordinary
// parameter name.
const Constant* findConstant(const std::wstring& name) {
  for (const Constant& c : kConstants)
    if (name == c.name) return &c;
  return nullptr;
}

// ---- taking the text apart ---------------------------------------------------------

// Letters of any script: ASCII and Latin-1 letters, and everything above
// Latin-1 except the punctuation and symbol blocks.
bool isLetter(wchar_t c) {
  if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) return true;
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1 letters.
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  return true;
}
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool isNameChar(wchar_t c) { return isLetter(c) || isDigit(c) || c == L'_'; }
bool isSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

enum class Kind { kSpace, kNumber, kName, kFunction, kConstant, kOperator, kOpen, kClose, kComma, kOther };
struct Token {
  Kind kind;
  size_t begin, end;
};

// Tokens are half-open ranges that cover the text without gaps, blanks and unknown characters
// included. renameInExpression relies on this to put the text together again.
std::vector<Token> tokenize(const std::wstring& s) {
  std::vector<Token> out;
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const wchar_t c = s[i];
    size_t j = i + 1;
    Kind kind = Kind::kOther;
    if (isSpace(c)) {
      while (j < n && isSpace(s[j])) ++j;
      kind = Kind::kSpace;
    } else if (isDigit(c) || (c == L'.' && i + 1 < n && isDigit(s[i + 1]))) {
      // Starts over at i so that a leading point, as in ".5", is met by the check for the decimal
      // point below.
      j = i;
      while (j < n && isDigit(s[j])) ++j;
      if (j < n && s[j] == L'.') {
        ++j;
        while (j < n && isDigit(s[j])) ++j;
      }
      if (j < n && (s[j] == L'e' || s[j] == L'E')) {
        // An exponent is taken only when digits follow. "2e3" is one number, but in "2e+x" the
        // number ends at 2 and the e becomes the constant.
        size_t k = j + 1;
        if (k < n && (s[k] == L'+' || s[k] == L'-')) ++k;
        if (k < n && isDigit(s[k])) {
          while (k < n && isDigit(s[k])) ++k;
          j = k;
        }
      }
      kind = Kind::kNumber;
    } else if (isLetter(c)) {
      while (j < n && isNameChar(s[j])) ++j;
      // A word is a function only when an opening parenthesis follows, blanks allowed between. So
      // "sin (30)" is a call, while "sin" alone is taken as a parameter name.
      size_t k = j;
      while (k < n && isSpace(s[k])) ++k;
      if (k < n && s[k] == L'(') kind = Kind::kFunction;
      else if (findConstant(s.substr(i, j - i))) kind = Kind::kConstant;
      else kind = Kind::kName;
    } else if (c == L'+' || c == L'-' || c == L'*' || c == L'/' || c == L'^') {
      kind = Kind::kOperator;
    } else if (c == L'(') {
      kind = Kind::kOpen;
    } else if (c == L')') {
      kind = Kind::kClose;
    } else if (c == L',') {
      kind = Kind::kComma;
    }
    out.push_back({kind, i, j});
    i = j;
  }
  return out;
}

std::wstring quoted(const std::wstring& s) { return L"\"" + s + L"\""; }
std::wstring syntaxError(size_t position) {
  return L"Syntax error in expression at position " + std::to_wstring(position + 1) + L".";
}

// What the parser found missing or misplaced, at a position of the typed text
// (from 1); the general syntax error for the rest.
std::wstring parserErrorText(int code, size_t position) {
  const std::wstring at = L" at position " + std::to_wstring(position + 1) + L".";
  switch (code) {
    case mu::ecMISSING_PARENS: return L"Missing ')'" + at;
    case mu::ecUNEXPECTED_PARENS: return L"Unexpected parenthesis" + at;
    case mu::ecUNEXPECTED_EOF: return L"Missing operand" + at;
    case mu::ecUNEXPECTED_OPERATOR: return L"Unexpected operator" + at;
    case mu::ecUNEXPECTED_ARG_SEP: return L"Unexpected ','" + at;
    case mu::ecUNEXPECTED_VAL:
    case mu::ecUNEXPECTED_VAR:
    case mu::ecUNEXPECTED_FUN: return L"Missing operator" + at;
    default: return syntaxError(position);
  }
}

}  // namespace

// Example: "2*Width + sin(Width)" gives the names {Width}, the numbers {2} and the compiled text
// "_n0*_v0 + sin(_v0)". Missing operands or operators are not found here but by muParser at the
// first evaluation. After a failure parsed holds only the part read so far and must not be
// evaluated.
Acad::ErrorStatus parseExpression(const std::wstring& text, ParsedExpression& parsed, std::wstring& message) {
  parsed = ParsedExpression();
  parsed.source = text;
  const std::vector<Token> tokens = tokenize(text);
  bool empty = true;
  for (const Token& t : tokens) empty = empty && t.kind == Kind::kSpace;
  if (empty) {
    message = L"The expression is empty.";
    return Acad::eInvalidInput;
  }
  // Keeps sourceAt as long as compiled, one source position per character, so a parser error can
  // be placed in the typed text. In "12+*3", compiled as "_n0+*_n1", the star at 4 maps back to 3.
  auto emit = [&](const std::string& s, size_t at) {
    parsed.compiled += s;
    parsed.sourceAt.insert(parsed.sourceAt.end(), s.size(), at);
  };
  // For each open parenthesis, whether it holds a call's arguments: only
  // there may commas stand; a list of values is no value.
  std::vector<bool> calls;
  // Each parameter's slot by its name (names are case-sensitive).
  std::unordered_map<std::wstring, size_t> slotOf;
  bool afterFunction = false;
  for (const Token& t : tokens) {
    // Read before the flag is updated, as it concerns the token before this one. Blanks leave the
    // flag alone, so "max (1, 2)" still opens a call.
    const bool opensCall = afterFunction;
    if (t.kind != Kind::kSpace) afterFunction = t.kind == Kind::kFunction;
    const std::wstring word = text.substr(t.begin, t.end - t.begin);
    switch (t.kind) {
      case Kind::kOther:
        message = syntaxError(t.begin);
        return Acad::eInvalidInput;
      case Kind::kFunction: {
        const Function* f = findFunction(word);
        if (!f) {
          message = L"Unknown function " + quoted(word) + L" in expression.";
          return Acad::eInvalidInput;
        }
        emit(f->name, t.begin);
        break;
      }
      case Kind::kConstant:
        emit(findConstant(word)->compiled, t.begin);
        break;
      case Kind::kName: {
        // The next free slot is only a proposal: a name seen before keeps its first slot, so
        // repeated uses read the same value.
        const auto [at, added] = slotOf.emplace(word, parsed.names.size());
        if (added) parsed.names.push_back(word);
        emit("_v" + std::to_string(at->second), t.begin);
        break;
      }
      case Kind::kComma:
        // Looks at the innermost parenthesis only: in "max((1,2),3)" the first comma stands in a
        // plain group and is refused.
        if (calls.empty() || !calls.back()) {
          message = syntaxError(t.begin);
          return Acad::eInvalidInput;
        }
        emit(",", t.begin);
        break;
      case Kind::kOpen:
        calls.push_back(opensCall);
        emit("(", t.begin);
        break;
      case Kind::kClose:
        // A surplus ")" is still passed on, so that muParser reports it; popping an empty vector
        // would be undefined.
        if (!calls.empty()) calls.pop_back();
        emit(")", t.begin);
        break;
      case Kind::kNumber: {
        // Read here, not by muparser: the same in every locale.
        std::string digits(text.begin() + static_cast<long>(t.begin), text.begin() + static_cast<long>(t.end));
        double value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars leaves value untouched when the number does not fit, so without this "1e999"
        // would count as 0.
        if (ec == std::errc::result_out_of_range) value = HUGE_VAL;  // refused as no finite value
        else if (ec != std::errc() || end != digits.data() + digits.size()) {
          message = syntaxError(t.begin);
          return Acad::eInvalidInput;
        }
        // Each number gets a slot of its own, even a repeated one. This is what lets "x+1" and
        // "y+2" share the compiled text "_v0+_n0".
        emit("_n" + std::to_string(parsed.numbers.size()), t.begin);
        parsed.numbers.push_back(value);
        break;
      }
      default:  // spaces and operators are ASCII and pass unchanged
        // Emitted one character at a time so that each keeps its own source position; tabs and
        // line breaks become blanks.
        for (size_t i = t.begin; i < t.end; ++i) emit(std::string(1, isSpace(text[i]) ? ' ' : char(text[i])), i);
        break;
    }
  }
  return Acad::eOk;
}

// values follows the order of parsed.names; missing ones count as 0 and extra ones are ignored.
// result is written only on success, message only on failure.
Acad::ErrorStatus evaluateParsed(const ParsedExpression& parsed, const std::vector<double>& values, double& result,
                                 std::wstring& message) {
  double value = 0;
  try {
    Compiled& c = compiledFor(parsed);
    for (size_t k = 0; k < parsed.names.size(); ++k) c.slots[k] = k < values.size() ? values[k] : 0.0;
    std::copy(parsed.numbers.begin(), parsed.numbers.end(), c.slots.begin() + static_cast<long>(parsed.names.size()));
    // The flag survives from an earlier evaluation on this thread, so it must be cleared before
    // Eval.
    gDividedByZero = false;
    value = c.parser->Eval();
    if (c.parser->GetNumResults() != 1) {
      message = L"The expression has more than one value.";
      return Acad::eInvalidInput;
    }
  } catch (const mu::ParserError& e) {
    // Ends the life of the entry c refers to; the code below uses only the exception and parsed.
    compiledTexts().erase(parsed.compiled);  // a text that fails is not kept
    const int pos = e.GetPos();
    // A position outside the compiled text stands for the end of the typed one. For "2+", compiled
    // as "_n0+", position 4 becomes 2 and is shown as 3.
    size_t at = parsed.source.size();
    if (pos >= 0 && static_cast<size_t>(pos) < parsed.sourceAt.size()) at = parsed.sourceAt[static_cast<size_t>(pos)];
    const Function* f = findFunction(std::wstring(e.GetToken().begin(), e.GetToken().end()));
    if (f && (e.GetCode() == mu::ecTOO_MANY_PARAMS || e.GetCode() == mu::ecTOO_FEW_PARAMS)) {
      message = L"Function " + quoted(std::wstring(f->name, f->name + std::strlen(f->name))) + L" takes " +
                (f->arity == 0 ? std::wstring(L"no arguments")
                               : std::to_wstring(f->arity) + (f->arity == 1 ? L" argument" : L" arguments")) +
                L".";
    } else if (e.GetCode() == mu::ecEXPRESSION_TOO_LONG) {
      message = L"The expression is too long.";
    } else {
      message = parserErrorText(e.GetCode(), at);
    }
    return Acad::eInvalidInput;
  }
  // Comes before the test for a finite value: 1/(1/0) ends as 0, which that test would accept, and
  // 1/0 would get the vaguer message.
  if (gDividedByZero) {
    message = L"Division by zero.";
    return Acad::eInvalidInput;
  }
  if (!std::isfinite(value)) {
    message = L"The expression has no finite value.";
    return Acad::eInvalidInput;
  }
  result = value;
  return Acad::eOk;
}

// Lists parameter names once each, in order of first appearance, without functions and constants.
// It needs no valid expression, so a text that fails to parse still yields its names.
std::vector<std::wstring> referencedNames(const std::wstring& text) {
  std::vector<std::wstring> names;
  std::unordered_set<std::wstring> seen;
  for (const Token& t : tokenize(text)) {
    if (t.kind != Kind::kName) continue;
    std::wstring word = text.substr(t.begin, t.end - t.begin);
    if (seen.insert(word).second) names.push_back(std::move(word));
  }
  return names;
}

// Replaces whole names only and keeps the spacing: renaming d1 to w turns "d1 + d10" into "w +
// d10". A word before a parenthesis is a function and stays.
std::wstring renameInExpression(const std::wstring& text, const std::wstring& oldName, const std::wstring& newName) {
  std::wstring out;
  out.reserve(text.size());
  for (const Token& t : tokenize(text)) {
    if (t.kind == Kind::kName && text.compare(t.begin, t.end - t.begin, oldName) == 0) out += newName;
    else out.append(text, t.begin, t.end - t.begin);
  }
  return out;
}

Acad::ErrorStatus checkParameterName(const std::wstring& name, std::wstring& message) {
  if (name.empty()) {
    message = L"The parameter name is empty.";
    return Acad::eInvalidInput;
  }
  bool valid = isLetter(name[0]);
  for (wchar_t c : name) valid = valid && isNameChar(c);
  if (!valid) {
    message = L"Invalid parameter name " + quoted(name) + L".";
    return Acad::eInvalidInput;
  }
  // Functions are reserved in any case and constants only as spelled, so "Sin" is refused but "PI"
  // is allowed.
  if (findFunction(name) || findConstant(name)) {
    message = L"Invalid parameter name " + quoted(name) + L": the name is reserved.";
    return Acad::eInvalidInput;
  }
  return Acad::eOk;
}

// ---- ids in order ----------------------------------------------------------------------

bool IdSet::add(AcDbObjectId id) {
  if (!mAt.emplace(id, mIds.size()).second) return false;
  mIds.push_back(id);
  return true;
}

// Fills the gap with the last id instead of shifting the rest, so the order can change: removing a
// from a, b, c leaves c, b.
bool IdSet::remove(AcDbObjectId id) {
  auto it = mAt.find(id);
  if (it == mAt.end()) return false;
  const size_t at = it->second;
  mAt.erase(it);
  // Skipped for the last id, because the assignment to mAt would put the id just erased back in.
  if (at + 1 != mIds.size()) {
    mIds[at] = mIds.back();
    mAt[mIds[at]] = at;
  }
  mIds.pop_back();
  return true;
}

}  // namespace sim::acad::detail

// ---- variable index ----------------------------------------------------------------

void AcDbAssocVariableIndex::unlinkUses(AcDbObjectId id, const Entry& entry) {
  // Works from the uses stored in the entry, so it must run before they are replaced. Names left
  // without users are dropped from mUsers.
  for (const std::wstring& used : entry.uses) {
    auto it = mUsers.find(used);
    if (it == mUsers.end()) continue;
    it->second.remove(id);
    if (it->second.empty()) mUsers.erase(it);
  }
}

void AcDbAssocVariableIndex::add(AcDbObjectId id, const std::wstring& name, const std::wstring& expression) {
  // An id indexed before is taken out first, so its old name and uses do not linger and the new
  // entry starts without a parsed form.
  remove(id);
  Entry& e = mEntries[id];
  e.name = name;
  if (!name.empty()) mByName.emplace(name, id);  // a stale holder of the name keeps it until checked
  e.uses = sim::acad::detail::referencedNames(expression);
  for (const std::wstring& used : e.uses) mUsers[used].add(id);
}

void AcDbAssocVariableIndex::remove(AcDbObjectId id) {
  auto it = mEntries.find(id);
  if (it == mEntries.end()) return;
  unlinkUses(id, it->second);
  // The name may meanwhile belong to another id, whose claim must stay.
  auto named = mByName.find(it->second.name);
  if (named != mByName.end() && named->second == id) mByName.erase(named);
  mEntries.erase(it);
}

// Takes the name over from any other holder, unlike add, which leaves an existing holder in place.
// Expressions that mention the old name stay listed under it until their own text is set again. An
// id not yet known gets an entry.
void AcDbAssocVariableIndex::setName(AcDbObjectId id, const std::wstring& name) {
  Entry& e = mEntries[id];
  auto named = mByName.find(e.name);
  if (named != mByName.end() && named->second == id) mByName.erase(named);
  e.name = name;
  if (!name.empty()) mByName[name] = id;
}

void AcDbAssocVariableIndex::setExpression(AcDbObjectId id, const std::wstring& expression) {
  Entry& e = mEntries[id];
  // Has to happen while e.uses still lists the old names; afterwards they could not be found in
  // mUsers.
  unlinkUses(id, e);
  e.uses = sim::acad::detail::referencedNames(expression);
  for (const std::wstring& used : e.uses) mUsers[used].add(id);
  // The kept form belongs to the old text; without the reset, parsed() would go on returning it.
  e.parsed.reset();
}

// Null for an unknown id as well as for an entry not parsed yet. The index owns the result, which
// lasts until the entry is removed or its parsed form is replaced or reset.
const sim::acad::detail::ParsedExpression* AcDbAssocVariableIndex::parsed(AcDbObjectId id) const {
  auto it = mEntries.find(id);
  return it == mEntries.end() ? nullptr : it->second.parsed.get();
}

// For an unknown id the parsed form is dropped and no entry is made.
void AcDbAssocVariableIndex::keepParsed(AcDbObjectId id, sim::acad::detail::ParsedExpression parsed) {
  auto it = mEntries.find(id);
  if (it != mEntries.end())
    it->second.parsed = std::make_unique<sim::acad::detail::ParsedExpression>(std::move(parsed));
}

AcDbObjectId AcDbAssocVariableIndex::byName(const std::wstring& name) const {
  auto it = mByName.find(name);
  return it == mByName.end() ? AcDbObjectId() : it->second;
}

// The name need not belong to an indexed variable. The reference leads into the index, so copy the
// list before changing expressions or removing ids while walking it.
const std::vector<AcDbObjectId>& AcDbAssocVariableIndex::users(const std::wstring& name) const {
  static const std::vector<AcDbObjectId> kNone;
  auto it = mUsers.find(name);
  return it == mUsers.end() ? kNone : it->second.ids();
}

// The shared empty list lets an unknown id return a valid reference. Otherwise it is the entry's
// own list, which setExpression replaces and remove destroys.
const std::vector<std::wstring>& AcDbAssocVariableIndex::uses(AcDbObjectId id) const {
  static const std::vector<std::wstring> kNone;
  auto it = mEntries.find(id);
  return it == mEntries.end() ? kNone : it->second.uses;
}
