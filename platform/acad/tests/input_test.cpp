// The command line: acutPrintf with the wide CRT's format rules, the output and
// echo sinks, and the prompts that take typed input.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

struct CommandLine : ::testing::Test {
  void SetUp() override { sim::acad::resetHost(); }
  void TearDown() override { sim::acad::resetHost(); }
};

template <class... Args>
std::wstring printed(const ACHAR* format, Args... args) {
  sim::acad::clearCommandLineText();
  const int n = acutPrintf(format, args...);
  EXPECT_EQ(n, static_cast<int>(sim::acad::commandLineText().size()));
  return sim::acad::commandLineText();
}

TEST_F(CommandLine, PrintfFollowsTheWideCrtRules) {
  struct Case {
    std::wstring got, expected;
  } cases[] = {
      {printed(L"%s and %c", L"wide", L'x'), L"wide and x"},
      {printed(L"%S|%hs|%C|%hc", "narrow", "short", 'a', 'b'), L"narrow|short|a|b"},
      {printed(L"%ls|%ws|%lc|%wc", L"long", L"w", L'y', L'z'), L"long|w|y|z"},
      {printed(L"[%5s][%-5s][%.2s]", L"ab", L"ab", L"abcdef"), L"[   ab][ab   ][ab]"},
      {printed(L"%s|%S", L"Gr\u00f6\u00dfe", "Gr\xc3\xb6\xc3\x9f" "e"), L"Gr\u00f6\u00dfe|Gr\u00f6\u00dfe"},
      {printed(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
      {printed(L"%d|%5d|%-5d|%05d|%+d|%i", 42, 42, 42, 42, 42, -3), L"42|   42|42   |00042|+42|-3"},
      {printed(L"%x|%X|%#x|%o|%u", 255, 255, 255, 8, 3000000000u), L"ff|FF|0xff|10|3000000000"},
      {printed(L"%hx|%x|%hd|%hhd", 0x12345, -1, 70000, 300), L"2345|ffffffff|4464|44"},
      {printed(L"%ld|%lu|%I32d", static_cast<std::int32_t>(-7), static_cast<std::uint32_t>(4000000000u), 9),
       L"-7|4000000000|9"},
      {printed(L"%I64d|%lld|%I64x|%Iu", std::int64_t(1) << 40, -5LL, std::uint64_t(0xABCDEF0123ull), size_t(12)),
       L"1099511627776|-5|abcdef0123|12"},
      {printed(L"%f|%.2f|%9.4f|%e|%g|%G", 1.5, 3.14159, 1.0, 12345.678, 0.0001, 1e20),
       L"1.500000|3.14|   1.0000|1.234568e+04|0.0001|1E+20"},
      {printed(L"%*d|%-*d|%.*f", 4, 7, 3, 8, 2, 3.14159), L"   7|8  |3.14"},
      {printed(L"%p", reinterpret_cast<void*>(0x1234)), L"0000000000001234"},
      {printed(L"100%% done%"), L"100% done%"},
      {printed(L"\nLine: %s.", L"text"), L"\nLine: text."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << sim::win32::toUtf8(c.expected);
}

TEST_F(CommandLine, OutputAndEchoGoToTheirSinksAndAreRecordedInOrder) {
  std::wstring shown, echoed;
  sim::acad::setCommandLineSink([&](const std::wstring& t) { shown += t; });
  sim::acad::setEchoSink([&](const std::wstring& t) { echoed += t; });
  sim::acad::LinesInput lines({L"12"});
  sim::acad::setInputSource(&lines);
  acutPrintf(L"\nHello %d.", 1);
  int value = 0;
  EXPECT_EQ(acedGetInt(L"\nHow many: ", &value), RTNORM);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(shown, L"\nHello 1.\nHow many: ");
  EXPECT_EQ(echoed, L"12");
  EXPECT_EQ(sim::acad::commandLineText(), L"\nHello 1.\nHow many: 12");
}

// Each prompt with its acedInitGet settings, the lines typed, and what it gives.
struct PromptCase {
  const char* what;
  int flags;
  const ACHAR* keywords;
  std::vector<std::wstring> lines;
  std::function<int(std::wstring&)> ask;  // the status; the value as text
  int status;
  std::wstring value;
  std::wstring message;  // shown between the answers, if any
};

std::function<int(std::wstring&)> getInt() {
  return [](std::wstring& v) {
    int n = 0;
    const int rc = acedGetInt(L"\nNumber: ", &n);
    v = std::to_wstring(n);
    return rc;
  };
}
std::function<int(std::wstring&)> getReal() {
  return [](std::wstring& v) {
    double d = 0;
    const int rc = acedGetReal(L"\nValue: ", &d);
    v = std::to_wstring(d);
    return rc;
  };
}
std::function<int(std::wstring&)> getKword() {
  return [](std::wstring& v) {
    ACHAR buf[64] = L"";
    const int rc = acedGetKword(L"\nOption: ", buf, 64);
    v = buf;
    return rc;
  };
}
std::function<int(std::wstring&)> getString(int allowSpaces, size_t size = 64) {
  return [=](std::wstring& v) {
    std::vector<ACHAR> buf(size, L'\0');
    const int rc = acedGetString(allowSpaces, L"\nText: ", buf.data(), size);
    v = buf.data();
    return rc;
  };
}
// The keyword behind RTKWORD comes from acedGetInput.
std::function<int(std::wstring&)> getIntOrKeyword() {
  return [](std::wstring& v) {
    int n = 0;
    const int rc = acedGetInt(L"\nNumber: ", &n);
    ACHAR buf[64] = L"";
    if (rc == RTKWORD) acedGetInput(buf, 64);
    v = rc == RTKWORD ? std::wstring(buf) : std::to_wstring(n);
    return rc;
  };
}

TEST_F(CommandLine, PromptsCheckTheirAnswersAndAskAgain) {
  const ACHAR* options = L"New Edit Rename Delete eXit ?";
  const PromptCase cases[] = {
      {"integer", 0, nullptr, {L"12"}, getInt(), RTNORM, L"12", L""},
      {"integer signed, spaced", 0, nullptr, {L" -12 "}, getInt(), RTNORM, L"-12", L""},
      {"not an integer", 0, nullptr, {L"abc", L"1.5", L"7"}, getInt(), RTNORM, L"7", L"\nRequires an integer value."},
      {"integer out of range", 0, nullptr, {L"40000", L"1"}, getInt(), RTNORM, L"1",
       L"\nRequires an integer between -32768 and 32767."},
      {"empty integer", 0, nullptr, {L""}, getInt(), RTNONE, L"0", L""},
      {"empty integer refused", RSG_NONULL, nullptr, {L"", L"4"}, getInt(), RTNORM, L"4",
       L"\nRequires an integer value."},
      {"no zero", RSG_NOZERO, nullptr, {L"0", L"2"}, getInt(), RTNORM, L"2", L"\nValue must be nonzero."},
      {"no negative", RSG_NONEG, nullptr, {L"-3", L"3"}, getInt(), RTNORM, L"3", L"\nValue must be positive."},
      {"integer or keyword", 0, L"Undo", {L"u"}, getIntOrKeyword(), RTKWORD, L"Undo", L""},
      {"input ended", 0, nullptr, {}, getInt(), RTCAN, L"0", L""},
      {"real", 0, nullptr, {L"2.5"}, getReal(), RTNORM, L"2.500000", L""},
      {"real from integer text", 0, nullptr, {L"3"}, getReal(), RTNORM, L"3.000000", L""},
      {"not a real", 0, nullptr, {L"1.5mm", L"x", L"1e2"}, getReal(), RTNORM, L"100.000000",
       L"\nRequires numeric value."},
      {"keyword in full", 0, options, {L"RENAME"}, getKword(), RTNORM, L"Rename", L""},
      {"keyword by capitals", 0, options, {L"x"}, getKword(), RTNORM, L"eXit", L""},
      {"keyword by a longer start", 0, options, {L"ren"}, getKword(), RTNORM, L"Rename", L""},
      {"keyword ?", 0, options, {L"?"}, getKword(), RTNORM, L"?", L""},
      {"not a keyword", 0, options, {L"exi", L"d"}, getKword(), RTNORM, L"Delete", L"\nInvalid option keyword."},
      {"empty keyword", 0, options, {L""}, getKword(), RTNONE, L"", L""},
      {"empty keyword refused", RSG_NONULL, options, {L"", L"n"}, getKword(), RTNORM, L"New",
       L"\nInvalid option keyword."},
      {"local keyword gives global", 0, L"Neu Ende _ New Exit", {L"ende"}, getKword(), RTNORM, L"Exit", L""},
      {"string with spaces", 0, nullptr, {L"two words"}, getString(1), RTNORM, L"two words", L""},
      {"string ends at a space", 0, nullptr, {L"two words"}, getString(0), RTNORM, L"two", L""},
      {"empty string", 0, nullptr, {L""}, getString(1), RTNONE, L"", L""},
      {"string too long", 0, nullptr, {L"abcdef"}, getString(1, 4), RTERROR, L"", L""},
  };
  for (const PromptCase& c : cases) {
    sim::acad::LinesInput lines(c.lines);
    sim::acad::setInputSource(&lines);
    sim::acad::clearCommandLineText();
    if (c.flags || c.keywords) acedInitGet(c.flags, c.keywords);
    std::wstring value;
    EXPECT_EQ(c.ask(value), c.status) << c.what;
    if (c.status != RTERROR) {
      EXPECT_EQ(value, c.value) << c.what;
    }
    EXPECT_EQ(lines.remaining(), 0u) << c.what;
    const std::wstring& text = sim::acad::commandLineText();
    if (c.message.empty()) {
      EXPECT_EQ(text.find(L"\nRequires"), std::wstring::npos) << c.what;
    } else {
      EXPECT_NE(text.find(c.message), std::wstring::npos) << c.what << ": " << sim::win32::toUtf8(text);
    }
  }
}

TEST_F(CommandLine, InitGetAppliesToTheNextPromptOnly) {
  sim::acad::LinesInput lines({L"", L"5", L""});
  sim::acad::setInputSource(&lines);
  acedInitGet(RSG_NONULL, nullptr);
  int n = 0;
  EXPECT_EQ(acedGetInt(L"\nA: ", &n), RTNORM);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(acedGetInt(L"\nB: ", &n), RTNONE);
}

// A script source sees a refused answer as the same prompt asked again.
struct PromptLog : sim::acad::InputSource {
  std::vector<std::wstring> answers, prompts;
  std::optional<std::wstring> nextLine(const std::wstring& prompt) override {
    prompts.push_back(prompt);
    if (answers.empty()) return std::nullopt;
    std::wstring a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
};

TEST_F(CommandLine, ARefusedAnswerAsksTheSourceAgain) {
  PromptLog source;
  source.answers = {L"many"};
  sim::acad::setInputSource(&source);
  int n = 0;
  EXPECT_EQ(acedGetInt(L"\nCount: ", &n), RTCAN);
  EXPECT_EQ(source.prompts, (std::vector<std::wstring>{L"\nCount: ", L"\nCount: "}));
  EXPECT_EQ(sim::acad::commandLineText(), L"\nCount: many\nRequires an integer value.\nCount: ");
}

TEST_F(CommandLine, WithoutAnInputSourcePromptsAreCancelled) {
  ACHAR buf[8];
  EXPECT_EQ(acedGetString(1, L"\nText: ", buf, 8), RTCAN);
  EXPECT_EQ(acedGetKword(L"\nOption: ", buf, 8), RTCAN);
}

}  // namespace
