/*
 * Checks COleDateTime as a day count with a status: building it from parts, reading parts back,
 * parsing text and comparing. Whole days count from 30 December 1899 and the fraction is the time
 * of day. Tables hold the expected values as sums of days, hours and seconds, so each row can be
 * recalculated by hand. The status decides whether the part getters give a value or an error.
 */
#include <gtest/gtest.h>

#include <afxdisp.h>

#include "sim/com.h"

namespace {

// A DATE counts days, so an hour is 1/24 and a second 1/86400.
constexpr double kHour = 1.0 / 24;
constexpr double kSecond = 1.0 / 86400;

TEST(COleDateTime, DefaultIsZeroAndValid) {
  const COleDateTime date;
  EXPECT_EQ(date.m_dt, 0);
  EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(static_cast<DATE>(date), 0);
  EXPECT_EQ(date.GetYear(), 1899);
  EXPECT_EQ(date.GetMonth(), 12);
  EXPECT_EQ(date.GetDay(), 30);
}

TEST(COleDateTime, PartsRoundTrip) {
  // Before day 0 the fraction still runs forward within the day: -1.25 is day -1, 29 December,
  // plus a quarter day, so 06:00 and not 18:00 the day before.
  const struct {
    int year, month, day, hour, minute, second;
    DATE value;
  } cases[] = {
      {2024, 12, 31, 10, 0, 0, 45657 + 10 * kHour},
      {2000, 2, 29, 12, 34, 56, 36585 + 12 * kHour + 34 * 60 * kSecond + 56 * kSecond},
      {1899, 12, 30, 0, 0, 0, 0},
      {1899, 12, 29, 6, 0, 0, -1.25},
      {1800, 1, 1, 18, 0, 0, -36522.75},
      {100, 1, 1, 0, 0, 0, -657434},
      {9999, 12, 31, 23, 59, 59, 2958466 - kSecond},
  };
  for (const auto& c : cases) {
    const COleDateTime date(c.year, c.month, c.day, c.hour, c.minute, c.second);
    SCOPED_TRACE(c.year);
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    // The tolerance of 1e-9 days is about 86 microseconds, far below the one second that the parts
    // resolve.
    EXPECT_NEAR(date.m_dt, c.value, 1e-9);
    // Built from the table's value rather than from date, so an error in one direction can't
    // cancel one in the other.
    const COleDateTime back(c.value);
    EXPECT_EQ(back.GetYear(), c.year);
    EXPECT_EQ(back.GetMonth(), c.month);
    EXPECT_EQ(back.GetDay(), c.day);
    EXPECT_EQ(back.GetHour(), c.hour);
    EXPECT_EQ(back.GetMinute(), c.minute);
    EXPECT_EQ(back.GetSecond(), c.second);
  }
}

TEST(COleDateTime, PartsRoundToTheSecond) {
  // Rounding must carry through all the parts: 59.6 seconds becomes 00:01:00, while 59.4 stays at
  // 59. A value 0.2 seconds before day 45658 reads as midnight of 1 January 2025, changing day,
  // month and year.
  const struct {
    DATE value;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {45657 + 59.6 * kSecond, 2024, 12, 31, 0, 1, 0},
      {45657 + 59.4 * kSecond, 2024, 12, 31, 0, 0, 59},
      {45658 - 0.2 * kSecond, 2025, 1, 1, 0, 0, 0},
      {-1 - (1 - 0.2 * kSecond), 1899, 12, 30, 0, 0, 0},  // day -1 at 24:00 is day 0
  };
  for (const auto& c : cases) {
    const COleDateTime date(c.value);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(date.GetYear(), c.year);
    EXPECT_EQ(date.GetMonth(), c.month);
    EXPECT_EQ(date.GetDay(), c.day);
    EXPECT_EQ(date.GetHour(), c.hour);
    EXPECT_EQ(date.GetMinute(), c.minute);
    EXPECT_EQ(date.GetSecond(), c.second);
  }
}

TEST(COleDateTime, InvalidPartsAndValuesGiveErrors) {
  // Each row breaks one part: a day missing from the month, a year outside 100 to 9999, month 13,
  // day 0, hour 24, minute 60, second -1.
  const struct {
    int year, month, day, hour, minute, second;
  } cases[] = {
      {2023, 2, 29, 0, 0, 0}, {99, 1, 1, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
      {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, -1},
  };
  for (const auto& c : cases) {
    const COleDateTime date(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(date.GetYear(), AFX_OLE_DATETIME_ERROR);
  }
  COleDateTime date(45657.0);
  date.SetStatus(COleDateTime::null);
  // The number is still a good date; the status alone makes the getter fail. Assigning a new value
  // makes it valid again.
  EXPECT_EQ(date.GetDay(), AFX_OLE_DATETIME_ERROR);
  date = 45657.0;
  EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(COleDateTime(2958466.0).GetYear(), AFX_OLE_DATETIME_ERROR);  // year 10000
  EXPECT_EQ(COleDateTime(-657435.0).GetYear(), AFX_OLE_DATETIME_ERROR);  // year 99
}

TEST(COleDateTime, ParseDateTimeSetsValueAndStatus) {
  sim::com::resetUserDefaultLocale();
  // A failed parse stores 0 when the text is no date and -1 for other failures. With lcid 0x0809
  // the day comes first, so 1/2/2024 is 1 February, day 45323; month first it would be 2 January,
  // 45293.
  const struct {
    const wchar_t* text;
    LCID lcid;
    bool parsed;
    DATE value;
  } cases[] = {
      {L"12/31/2024 10:00", LANG_USER_DEFAULT, true, 45657 + 10 * kHour},
      {L"1/2/2024", 0x0809, true, 45323},
      {L"tomorrow", LANG_USER_DEFAULT, false, 0},     // not a date at all
      {L"1/1/10000", LANG_USER_DEFAULT, false, -1},   // any other failure
      {nullptr, LANG_USER_DEFAULT, false, -1},
  };
  for (const auto& c : cases) {
    // Starts at 1.5, a value in no row, so a parse that left the old number in place would be
    // noticed.
    COleDateTime date(1.5);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(date.ParseDateTime(c.text, 0, c.lcid), c.parsed);
    EXPECT_EQ(date.GetStatus(), c.parsed ? COleDateTime::valid : COleDateTime::invalid);
    EXPECT_NEAR(date.m_dt, c.value, 1e-9);
  }
  COleDateTime date;
  EXPECT_TRUE(date.ParseDateTime(L"12/31/2024 10:00", VAR_DATEVALUEONLY));
  EXPECT_EQ(date.m_dt, 45657);
}

TEST(COleDateTime, ComparesInTimeOrder) {
  // Plain number order would be wrong before day 0: -1.25 is greater than -1.5, but 06:00 comes
  // before 12:00.
  const COleDateTime morning(-1.25), noon(-1.5), epoch(0.0), later(1.0);
  EXPECT_TRUE(morning < noon);  // both on 29 December 1899
  EXPECT_TRUE(noon < epoch && epoch < later);
  EXPECT_TRUE(noon > morning && later >= epoch && epoch <= epoch);
  EXPECT_TRUE(COleDateTime(2024, 12, 31, 10, 0, 0) == COleDateTime(45657 + 10 * kHour));
  EXPECT_TRUE(morning != noon);

  COleDateTime bad(2023, 2, 29, 0, 0, 0), otherBad(2023, 2, 30, 0, 0, 0);
  EXPECT_FALSE(bad == otherBad);
  // An invalid date is not even less than or equal to itself.
  EXPECT_FALSE(bad < epoch || epoch < bad || bad <= bad);
  COleDateTime none, alsoNone(5.0);
  none.SetStatus(COleDateTime::null);
  alsoNone.SetStatus(COleDateTime::null);
  // Two null dates are equal although their stored values are 0 and 5.
  EXPECT_TRUE(none == alsoNone);
}

}  // namespace
