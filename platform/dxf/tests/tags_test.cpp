// The tag stream and typed tags: what a line pair means, and how a bad one is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf/tagstream.h"
#include "dxf/typedtags.h"

namespace {

// Gathers the tags until the reader reports the end. A malformed pair makes it throw instead,
// which errorOf relies on.
std::vector<dxf::RawTag> readAll(const std::string& text) {
  dxf::TagReader reader(text);
  std::vector<dxf::RawTag> tags;
  dxf::RawTag tag;
  while (reader.next(tag)) tags.push_back(tag);
  return tags;
}

std::string errorOf(const std::string& text) {
  try {
    // The whole text is read before any value is checked, so a broken pair further down is
    // reported ahead of a bad value above it. Text without a fault gives an empty string.
    for (const dxf::RawTag& t : readAll(text)) dxf::checkTag(t);
  } catch (const dxf::FormatError& e) {
    return e.what();
  }
  return "";
}

TEST(TagReader, ReadsPairsWithLineNumbersInEitherLineEnding) {
  for (const std::string eol : {"\n", "\r\n"}) {
    std::string text = "  0" + eol + "SECTION" + eol + "  2" + eol + "HEADER" + eol + "1000" + eol + "  two  words " + eol +
                       "  0" + eol + "EOF";  // no line end after the last line
    std::vector<dxf::RawTag> tags = readAll(text);
    // Eight lines make four tags, although the last line has no line end: the end of the text
    // completes the value.
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].code, 0);
    EXPECT_EQ(tags[0].value, "SECTION");
    EXPECT_EQ(tags[1].line, 3);
    EXPECT_EQ(tags[2].code, 1000);
    EXPECT_EQ(tags[2].value, "  two  words ") << "values are kept as they stand";
    EXPECT_EQ(tags[3].line, 7);
    EXPECT_EQ(tags[3].value, "EOF");
  }
}

TEST(TagReader, RefusesWithTheLine) {
  // Faults in a group code name the code's line, and faults in a value name the line after it. A
  // code with no value line at all is reported at the code. For 16-bit codes, 70000 lies far above
  // 32767 and -32769 just one below the lowest value.
  struct Case {
    std::string text, error;
  } cases[] = {
      {"0\nSECTION\nabc\nx\n", "line 3: group code expected, found \"abc\""},
      {"0\nSECTION\n\nx\n", "line 3: group code expected, found \"\""},
      {"0\nSECTION\n 1 0\nx\n", "line 3: group code expected, found \" 1 0\""},
      {"0\nSECTION\n2\nHEADER\n9\n", "line 5: file ends inside a group"},
      {" 40\n1.2.3\n", "line 2: number expected for group code 40, found \"1.2.3\""},
      {" 10\n\n", "line 2: number expected for group code 10, found \"\""},
      {" 70\n70000\n", "line 2: value 70000 of group code 70 out of range"},
      {"1070\n-32769\n", "line 2: value -32769 of group code 1070 out of range"},
      {" 90\nfour\n", "line 2: integer expected for group code 90, found \"four\""},
      {"  5\n12G\n", "line 2: handle expected for group code 5, found \"12G\""},
      {"310\nABC\n", "line 2: hex data expected for group code 310, found \"ABC\""},
      {"2000\nx\n", "line 1: unknown group code 2000"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(TypedTags, ParsesEachCodesType) {
  std::string text =
      " 70\n     4\n 40\n2.5\n290\n1\n 90\n4294967295\n160\n-5\n330\n1F\n310\n00FF\n  1\ncaf\xC3\xA9 \\U+00E9 a^Jb ^ c\n";
  std::vector<dxf::RawTag> raw = readAll(text);
  // The two pointers form a half-open range, the second one past the last tag.
  std::vector<dxf::Item> items = dxf::toItems(raw.data(), raw.data() + raw.size());
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].type, dxf::ValueType::kInt16);
  EXPECT_EQ(items[0].integer, 4) << "right-aligned integers as the host writes them";
  EXPECT_EQ(items[1].real, 2.5);
  EXPECT_EQ(items[2].integer, 1);
  // 4294967295 has all 32 bits set, which read as a signed number is -1.
  EXPECT_EQ(items[3].integer, -1) << "an unsigned 32-bit value keeps its bits";
  EXPECT_EQ(items[4].integer, -5);
  EXPECT_EQ(items[5].handle, AcDbHandle(0x1F));
  EXPECT_EQ(items[6].bytes, (std::vector<unsigned char>{0x00, 0xFF}));
  EXPECT_EQ(items[7].text, L"caf\u00e9 \u00e9 a\nb ^c") << "\"^ \" is a caret";
}

TEST(TypedTags, JoinsPointCoordinates) {
  std::string text = " 10\n1\n 20\n2\n 30\n3\n 11\n4\n 21\n5\n 40\n6\n1010\n7\n1020\n8\n1030\n9\n";
  std::vector<dxf::RawTag> raw = readAll(text);
  std::vector<dxf::Item> items = dxf::toItems(raw.data(), raw.data() + raw.size());
  // Nine tags become four items: a point with three coordinates, one with two, a plain number and
  // an extended data point. The y and z codes are the x code plus 10 and plus 20, for 1010 as well
  // as for 10.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].point, AcGePoint3d(1, 2, 3));
  EXPECT_EQ(items[0].dims, 3);
  EXPECT_EQ(items[1].point, AcGePoint3d(4, 5, 0));
  // A missing z reads as 0, so dims is what tells a flat point from one whose z is really 0.
  EXPECT_EQ(items[1].dims, 2);
  EXPECT_EQ(items[2].real, 6);
  EXPECT_EQ(items[3].code, 1010);
  EXPECT_EQ(items[3].point, AcGePoint3d(7, 8, 9));
}

TEST(TagWriter, WritesTheHostsLayout) {
  dxf::TagWriter out;
  out.write(0, "LINE");
  out.write(10, dxf::formatDouble(1));
  out.write(100, "AcDbLine");
  out.write(1071, "7");
  // Group codes are right-aligned to three places; a code of four digits takes the room it needs.
  EXPECT_EQ(out.text(), "  0\nLINE\n 10\n1.0\n100\nAcDbLine\n1071\n7\n");
}

TEST(TypedTags, TextAndNumbersSurviveTheirWrittenForm) {
  // "x^Jy" has to come back as these four characters, not as a line feed, so encoding must escape
  // the caret itself.
  for (const std::wstring s : {L"plain", L"\u00e9t\u00e9 \u4e2d", L"a\nb\tc", L"x^Jy", L"^ ^", L"100%"})
    EXPECT_EQ(dxf::decodeText(dxf::encodeText(s)), s);
  EXPECT_EQ(dxf::encodeText(L"\u00e9"), "\xC3\xA9") << "UTF-8 as is, no escapes";
  for (double v : {0.0, -0.5, 1.0 / 3.0, 1e-300, 123456789.125, 1e21}) {
    std::string text = dxf::formatDouble(v);
    // Compared exactly, not within a tolerance: enough digits must be written to restore the same
    // double, even for 1.0 / 3.0.
    EXPECT_EQ(std::stod(text), v) << text;
    // A point or an exponent keeps a whole number such as 0.0 recognizable as a real.
    EXPECT_NE(text.find_first_of(".e"), std::string::npos) << text;
  }
  EXPECT_EQ(dxf::formatHandle(AcDbHandle(0x2A0F)), "2A0F");
  // In UTF-8 the byte E9 would have to be followed by two continuation bytes, and "t" is not one,
  // so the string falls back to Latin-1.
  EXPECT_EQ(dxf::decodeText("\xE9t\xE9"), L"\u00e9t\u00e9") << "bytes that are not UTF-8 read as Latin-1";
}

}  // namespace
