/*
 * Checks the conversion between SYSTEMTIME and DATE in both directions, the rounding to whole
 * seconds and the range of dates accepted. parts builds the inputs, and the tables give DATE
 * values as days from 30 December 1899.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <oleauto.h>

namespace {

constexpr double kHour = 1.0 / 24;
constexpr double kSecond = 1.0 / 86400;

// The weekday and milliseconds start at zero; a test that needs other values sets them afterwards.
SYSTEMTIME parts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  return st;
}

TEST(VariantTime, DatesAndTheirPartsBothWays) {
  const struct {
    // dayOfWeek counts from Sunday as 0, so 31 December 2024, a Tuesday, is 2.
    int year, month, day, hour, minute, second, dayOfWeek;
    DATE value;
  } cases[] = {
      {2024, 12, 31, 10, 0, 0, 2, 45657 + 10 * kHour},
      {2000, 2, 29, 12, 34, 56, 2, 36585 + 12 * kHour + 34 * 60 * kSecond + 56 * kSecond},
      {1899, 12, 30, 0, 0, 0, 6, 0},
      {1899, 12, 29, 6, 0, 0, 5, -1.25},  // the time counts forward from the negative day
      {1800, 1, 1, 18, 0, 0, 3, -36522.75},
      {100, 1, 1, 0, 0, 0, 5, -657434},
      {9999, 12, 31, 23, 59, 59, 5, 2958466 - kSecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    SYSTEMTIME in = parts(c.year, c.month, c.day, c.hour, c.minute, c.second);
    in.wDayOfWeek = 9;  // ignored, as are the milliseconds
    in.wMilliseconds = 900;
    DOUBLE value = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&in, &value));
    EXPECT_NEAR(value, c.value, 1e-9);

    SYSTEMTIME out{};
    out.wMilliseconds = 7;
    // The way back starts from the table's value, not the one just computed, so errors in the two
    // directions can't cancel out.
    ASSERT_TRUE(VariantTimeToSystemTime(c.value, &out));
    EXPECT_EQ(out.wYear, c.year);
    EXPECT_EQ(out.wMonth, c.month);
    EXPECT_EQ(out.wDay, c.day);
    EXPECT_EQ(out.wHour, c.hour);
    EXPECT_EQ(out.wMinute, c.minute);
    EXPECT_EQ(out.wSecond, c.second);
    EXPECT_EQ(out.wDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(out.wMilliseconds, 0);
  }
}

TEST(VariantTime, TheTimeRoundsToTheSecond) {
  const struct {
    DATE value;
    int day, hour, minute, second;
  } cases[] = {
      {45657 + 59.6 * kSecond, 31, 0, 1, 0},
      {45657 + 59.4 * kSecond, 31, 0, 0, 59},
      {45658 - 0.2 * kSecond, 1, 0, 0, 0},      // into the next day, month and year
      {-1 - (1 - 0.2 * kSecond), 30, 0, 0, 0},  // day -1 at 24:00 is day 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    SYSTEMTIME out{};
    // 59.6 s rounds to 60, which carries into the minute and gives 00:01:00, while 59.4 s stays at
    // 59.
    ASSERT_TRUE(VariantTimeToSystemTime(c.value, &out));
    EXPECT_EQ(out.wDay, c.day);
    EXPECT_EQ(out.wHour, c.hour);
    EXPECT_EQ(out.wMinute, c.minute);
    EXPECT_EQ(out.wSecond, c.second);
  }
}

TEST(VariantTime, PartsAndValuesOutOfRangeAreRefused) {
  const SYSTEMTIME refused[] = {
      parts(2023, 2, 29),    parts(99, 12, 31),          parts(10000, 1, 1),
      parts(2024, 0, 1),     parts(2024, 13, 1),         parts(2024, 1, 0),
      parts(2024, 4, 31),    parts(2024, 1, 32),         parts(2024, 1, 1, 24),
      parts(2024, 1, 1, 0, 60), parts(2024, 1, 1, 0, 0, 60),
  };
  for (SYSTEMTIME st : refused) {
    DOUBLE value = 5;
    EXPECT_FALSE(SystemTimeToVariantTime(&st, &value)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    // A refusal must leave the caller's 5 in place.
    EXPECT_EQ(value, 5);
  }
  // Day 2958465 is 31 December 9999 and -657434 is 1 January 100, so the first two values lie one
  // day outside. The third is still on the last day but rounds up to 2958466.
  for (DATE value : {2958466.0, -657435.0, 2958466 - 0.2 * kSecond, std::nan("")}) {
    SYSTEMTIME out{};
    EXPECT_FALSE(VariantTimeToSystemTime(value, &out)) << value;
  }
}

}  // namespace
