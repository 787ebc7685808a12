// The command line: the output and echo sinks, and the prompts that take typed
// input.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arxHeaders.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

// Feeds typed lines to the command-line prompts and checks the status, the value and the text
// shown. Answers come from an input source: LinesInput gives fixed lines, while the sources
// defined here also log what they were asked or told. Prompts, echoed answers and refusals all end
// up in one recorded text, which tests compare or search. Settings made with acedInitGet hold for
// one prompt, so they must be made just before it.
struct CommandLine : ::testing::Test {
  void SetUp() override { sim::acad::resetHost(); }
  void TearDown() override { sim::acad::resetHost(); }
};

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
  // The sink gets what the program writes, the prompt included, but not the typed answer; that
  // goes to the echo sink. The recorded text joins the two in the order they came.
  EXPECT_EQ(shown, L"\nHello 1.\nHow many: ");
  EXPECT_EQ(echoed, L"12");
  EXPECT_EQ(sim::acad::commandLineText(), L"\nHello 1.\nHow many: 12");
}

// Each prompt with its acedInitGet settings, the lines typed, and what it gives.
struct PromptCase {
  const char* what;
  // With 0 here and no keywords, acedInitGet is not called at all for the case.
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
    // The number is handed out whatever the status, so an empty or ended input shows up in the
    // table as the starting 0.
    v = std::to_wstring(n);
    return rc;
  };
}
std::function<int(std::wstring&)> getReal() {
  return [](std::wstring& v) {
    double d = 0;
    const int rc = acedGetReal(L"\nValue: ", &d);
    // Writes six decimals, which is why the table expects "2.500000" for 2.5.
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
// The size counts the closing null: a buffer of 4 holds three characters, so "abcdef" is refused.
// The lambda copies both arguments because it runs after this function has returned.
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
    // Asked for only after RTKWORD; with any other status the number itself is the result.
    if (rc == RTKWORD) acedGetInput(buf, 64);
    v = rc == RTKWORD ? std::wstring(buf) : std::to_wstring(n);
    return rc;
  };
}

TEST_F(CommandLine, PromptsCheckTheirAnswersAndAskAgain) {
  // The capitals are the shortest form accepted: "x" gives eXit and "ren" extends the R of Rename,
  // but "exi" is refused although eXit starts that way.
  const ACHAR* options = L"New Edit Rename Delete eXit ?";
  // A case lists its refused answers first and the accepted one last: "abc" and "1.5" are turned
  // down before "7" is taken. Integers are held to 16 bits, so 40000 is too large. Keywords after
  // the underscore are the global names in the same order as the local ones: "ende" matches the
  // second, Ende, and returns the second global name, Exit.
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
    // Cleared for each case, so a message found below cannot come from an earlier one.
    sim::acad::clearCommandLineText();
    if (c.flags || c.keywords) acedInitGet(c.flags, c.keywords);
    std::wstring value;
    EXPECT_EQ(c.ask(value), c.status) << c.what;
    // When the answer is refused for its length only the status is compared, not what the buffer
    // holds.
    if (c.status != RTERROR) {
      EXPECT_EQ(value, c.value) << c.what;
    }
    // Every line must be used: one left over would mean that an answer was accepted too early.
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
  // The first empty line is refused and "5" answers the same prompt, so the setting lasts through
  // a repeated question. The last empty line reaches prompt B, where it is accepted as RTNONE.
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
    // Returning no value means that the input has ended, which is different from an empty line.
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
  // "many" is refused and the second request finds no more answers, so the prompt ends as
  // cancelled.
  EXPECT_EQ(acedGetInt(L"\nCount: ", &n), RTCAN);
  EXPECT_EQ(source.prompts, (std::vector<std::wstring>{L"\nCount: ", L"\nCount: "}));
  EXPECT_EQ(sim::acad::commandLineText(), L"\nCount: many\nRequires an integer value.\nCount: ");
}

// An answer longer than the caller's buffer is refused on its own line and
// cancels the command; the lines after it stay unread.
struct TooLongLog : sim::acad::LinesInput {
  using LinesInput::LinesInput;
  std::vector<std::wstring> refusals;
  // The input layer passes its refusal text to the source here, so a test can see it apart from
  // the recorded command line.
  void answerRefused(const std::wstring& message) override { refusals.push_back(message); }
};
// The commands are lambdas that capture nothing, so they pass their status out through a global.
int gTooLongStatus = 0;

TEST_F(CommandLine, AnAnswerLongerThanTheBufferCancelsTheCommand) {
  ASSERT_EQ(acedRegCmds->addCommand(L"TEST", L"_ASK", L"Ask", ACRX_CMD_MODAL, [] {
    // Room for 4095 characters and the closing null, which is the limit named in the message.
    std::vector<ACHAR> buf(4096, L'\0');
    gTooLongStatus = acedGetString(1, L"\nText: ", buf.data(), buf.size());
  }), Acad::eOk);
  ASSERT_EQ(acedRegCmds->addCommand(L"TEST", L"_OPTION", L"Option", ACRX_CMD_MODAL, [] {
    ACHAR buf[4096] = L"";
    gTooLongStatus = acedGetKword(L"\nOption: ", buf, 4096);  // no keywords: any word is taken
  }), Acad::eOk);
  const wchar_t* message = L"The answer is too long: this prompt takes at most 4095 characters.";
  const std::pair<const wchar_t*, const wchar_t*> commands[] = {{L"Ask", L"\nText: "}, {L"Option", L"\nOption: "}};
  for (const auto& [command, prompt] : commands) {
    // 4096 is the first length that does not fit; the others lie well beyond it.
    for (size_t length : {size_t(4096), size_t(5000), size_t(100000)}) {
      const std::wstring answer(length, L'x');
      // The second line stands for the next command in a script. It must stay unread, or it would
      // be taken as the answer to the prompt.
      TooLongLog lines({answer, L"REGEN"});
      sim::acad::setInputSource(&lines);
      sim::acad::clearCommandLineText();
      EXPECT_EQ(sim::acad::runCommand(command), sim::acad::CommandOutcome::kCancelled) << length;
      EXPECT_EQ(gTooLongStatus, RTERROR) << length;
      EXPECT_EQ(lines.remaining(), 1u) << length;
      EXPECT_EQ(lines.refusals, std::vector<std::wstring>{message}) << length;
      // The whole answer is echoed even though it is refused, and the message follows on a new
      // line.
      EXPECT_EQ(sim::acad::commandLineText(), prompt + answer + L"\n" + message) << length;
    }
    // 4095 characters fit.
    TooLongLog lines({std::wstring(4095, L'x')});
    sim::acad::setInputSource(&lines);
    EXPECT_EQ(sim::acad::runCommand(command), sim::acad::CommandOutcome::kEnded);
    EXPECT_EQ(gTooLongStatus, RTNORM);
    EXPECT_TRUE(lines.refusals.empty());
  }
}

// The hosting program's own prompts take answers of any length.
TEST_F(CommandLine, TheHostsOwnPromptsTakeAnswersOfAnyLength) {
  for (size_t length : {size_t(5000), size_t(100000)}) {
    // The "a " in front counts towards the length, hence the 2 taken off, and it shows that a
    // space does not end the answer.
    const std::wstring answer = L"a " + std::wstring(length - 2, L'x');
    sim::acad::LinesInput lines({answer});
    sim::acad::setInputSource(&lines);
    sim::acad::clearCommandLineText();
    EXPECT_EQ(sim::acad::askLine(L"\nText: "), answer);
    EXPECT_EQ(sim::acad::commandLineText(), L"\nText: " + answer);
  }
  sim::acad::LinesInput empty({L""});
  sim::acad::setInputSource(&empty);
  // An empty line gives an empty string, while the next call, with nothing left to read, gives no
  // value at all.
  EXPECT_EQ(sim::acad::askLine(L"\nText: "), std::wstring());
  EXPECT_EQ(sim::acad::askLine(L"\nText: "), std::nullopt);  // the input ended
}

TEST_F(CommandLine, WithoutAnInputSourcePromptsAreCancelled) {
  // SetUp's reset leaves no input source, so both prompts end at once. The buffer needs no
  // starting value because it is not read.
  ACHAR buf[8];
  EXPECT_EQ(acedGetString(1, L"\nText: ", buf, 8), RTCAN);
  EXPECT_EQ(acedGetKword(L"\nOption: ", buf, 8), RTCAN);
}

}  // namespace

// A line editor learns from the input layer what each prompt takes, while it
// is asked: the kind and acedInitGet's keywords; nothing outside a prompt.
TEST_F(CommandLine, EachPromptSaysWhatItTakesWhileItAsks) {
  // Notes the prompt's description from inside nextLine, the moment at which a line editor would
  // ask for it.
  struct Seen : sim::acad::InputSource {
    std::vector<sim::acad::PromptInfo> infos;
    std::vector<std::wstring> answers{L"a b", L"c", L"L", L"1", L"d"};
    std::optional<std::wstring> nextLine(const std::wstring&) override {
      // Stored before the answer is looked up, so the first call has size 1 and returns answer 0.
      // A sixth call would be logged and then end the input.
      infos.push_back(sim::acad::currentPrompt());
      if (infos.size() > answers.size()) return std::nullopt;
      return answers[infos.size() - 1];
    }
  } seen;
  sim::acad::setInputSource(&seen);
  ACHAR text[32];
  int n = 0;
  // The results of these calls are left unchecked; only what the source saw while being asked
  // counts here.
  acedGetString(1, L"\nText: ", text, 32);
  acedGetString(0, L"\nWord: ", text, 32);
  acedInitGet(0, L"Left Right _ L R");
  acedGetKword(L"\nSide [Left/Right]: ", text, 32);
  acedGetInt(L"\nNumber: ", &n);
  sim::acad::askLine(L"\nLine: ");
  using K = sim::acad::PromptKind;
  ASSERT_EQ(seen.infos.size(), 5u);
  const K kinds[] = {K::kText, K::kWord, K::kKeyword, K::kNumber, K::kLine};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(seen.infos[i].kind, kinds[i]) << i;
  // The keyword list is reported just as it was given to acedInitGet, with the underscore and the
  // global names.
  EXPECT_EQ(seen.infos[2].keywords, L"Left Right _ L R");
  // The number prompt that follows has no keywords, so the earlier list did not carry over.
  EXPECT_TRUE(seen.infos[3].keywords.empty());
  // Outside a prompt the kind reads kLine, the same value that askLine gives while it asks.
  EXPECT_EQ(sim::acad::currentPrompt().kind, K::kLine);
  // The source is a local and goes away before TearDown runs, so the host must let go of it here.
  sim::acad::setInputSource(nullptr);
}
