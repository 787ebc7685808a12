// Expressions of association variables: taken apart, computed, their names
// read leniently and renamed. Renaming every parameter to a name of its own
// must keep what the expression computes.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/acad/src/assocexpression.h"

namespace detail = sim::acad::detail;

namespace {

// Matches the letters anywhere and in any case, so a parameter called "Randomness" counts too.
// Such a text only loses the value comparison at the end of the target.
bool mentionsRandom(const std::wstring& text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower.find(L"random") != std::wstring::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = cbfuzz::text(data, size);
  std::wstring message;
  // The answer is ignored: arbitrary text may or may not be a valid name, and the call only has to
  // survive it.
  detail::checkParameterName(text, message);
  const std::vector<std::wstring> referenced = detail::referencedNames(text);

  detail::ParsedExpression parsed;
  if (detail::parseExpression(text, parsed, message) != Acad::eOk) return 0;
  // Vector equality covers order and repeats, not just which names occur.
  cbfuzz::check(referenced == parsed.names, "the lenient reading names other parameters than the parse");
  std::vector<double> values;
  // The value at index i belongs to parsed.names[i]: three names get 1.5, 2.5 and 3.5, so
  // parameters that trade places can change the result.
  for (size_t i = 0; i < parsed.names.size(); ++i) values.push_back(1.5 + static_cast<double>(i));
  double result = 0;
  const Acad::ErrorStatus computed = detail::evaluateParsed(parsed, values, result, message);
  if (computed == Acad::eOk)
    cbfuzz::check(std::isfinite(result), "an expression computed to a number that is not finite");

  // Fresh names (none of the expression's own) stand for its parameters.
  std::vector<std::wstring> fresh;
  for (size_t i = 0; i < parsed.names.size(); ++i) {
    fresh.push_back(L"fz" + std::to_wstring(i) + L"_q");
    for (const std::wstring& name : parsed.names)
      if (name == fresh.back()) return 0;
  }
  std::wstring renamed = text;
  // Each pass works on the result of the one before. No fresh name equals an original one, so a
  // later pass finds no name that an earlier pass put in.
  for (size_t i = 0; i < fresh.size(); ++i) renamed = detail::renameInExpression(renamed, parsed.names[i], fresh[i]);
  detail::ParsedExpression again;
  cbfuzz::check(detail::parseExpression(renamed, again, message) == Acad::eOk,
                "an expression with its parameters renamed no longer parses");
  cbfuzz::check(again.names == fresh, "an expression with its parameters renamed names others");
  cbfuzz::check(again.numbers == parsed.numbers, "renaming parameters changed an expression's numbers");
  // Random draws may differ between two evaluations, so only the parse checks above hold for such
  // texts.
  if (mentionsRandom(text)) return 0;
  double result2 = 0;
  // The same values serve again because again.names equals fresh, which keeps the order of
  // parsed.names.
  const Acad::ErrorStatus computed2 = detail::evaluateParsed(again, values, result2, message);
  cbfuzz::check(computed2 == computed, "renaming parameters changed whether an expression computes");
  if (computed == Acad::eOk)
    cbfuzz::check(result2 == result || (std::isnan(result) && std::isnan(result2)),
                  "renaming parameters changed an expression's value");
  return 0;
}
