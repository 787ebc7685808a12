/*
 * Checks how VarDateFromStr turns text into a DATE, a double that counts days from 30 December
 * 1899 with the time as a fraction, and which error it gives for text it refuses. Tables of cases
 * run in loops that add the text to each message, so a failing row can be found. The tests share
 * one user default locale, which decides whether day or month comes first, so the fixture resets
 * it around each test.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include <oleauto.h>

#include "sim/com.h"
#include "sim/win32.h"

namespace {

// A DATE counts in days, so an hour is 1/24: 10:00 on day 45657 is 45657 + 10/24, about
// 45657.4167.
constexpr double kHour = 1.0 / 24;
constexpr double kSecond = 1.0 / 86400;

std::string narrow(const wchar_t* text) { return text ? sim::win32::toUtf8(text) : "(NULL)"; }

class VarDate : public ::testing::Test {
 protected:
  // The default locale outlives a test, so it is reset on both sides: an ASSERT that leaves a test
  // while 0x0809 is set can't change how the next one reads 1/2/2024.
  void SetUp() override { sim::com::resetUserDefaultLocale(); }
  void TearDown() override { sim::com::resetUserDefaultLocale(); }
};

TEST_F(VarDate, ParsesDatesAndTimesOfTheUserLocale) {
  const struct {
    const wchar_t* text;
    DATE value;
  } cases[] = {
      {L"12/31/2024 10:00", 45657 + 10 * kHour},
      {L"12/31/2024", 45657},
      {L"12-31-24", 45657},
      {L"12.31.2024", 45657},
      {L"  12/31/2024  ", 45657},
      {L"1/1/1900", 2},
      {L"3/1/1900", 61},  // 1900 is no leap year here
      {L"12/30/1899", 0},
      {L"12/29/1899 6:00", -1 - 6 * kHour},  // before day 0 the time still counts forward
      {L"1/1/100", -657434},
      {L"12/31/9999", 2958465},
      {L"1/1/30", 10959},  // two-digit years: 1930 ...
      {L"12/31/99", 36525},
      {L"12/31/29", 47483},  // ... to 2029
      {L"13/1/2024", 45304},  // no month 13: read day first, as Windows does
      {L"2024-02-29", 45351},
      {L"2024/12/31", 45657},
      {L"2024-12-31T10:00", 45657 + 10 * kHour},
      {L"2024-12-31 10:00:30", 45657 + 10 * kHour + 30 * kSecond},
      {L"December 31, 2024", 45657},
      {L"31 Dec 2024", 45657},
      {L"Dec 31 2024", 45657},
      {L"dec. 31, 2024 10:00 PM", 45657 + 22 * kHour},
      {L"2024 Dec 31", 45657},
      {L"December 2024", 45627},  // no day: the first
      {L"12/2024", 45627},
      {L"10:00", 10 * kHour},  // a time alone is on day 0
      {L"10:00:30", 10 * kHour + 30 * kSecond},
      {L"10:00 PM", 22 * kHour},
      {L"10:00pm", 22 * kHour},
      {L"12:00 AM", 0},
      {L"12:30 PM", 12.5 * kHour},
      {L"9 PM", 21 * kHour},
      {L"23:59:59", 1 - kSecond},
      {L"10:00 12/31/2024", 45657 + 10 * kHour},
      {L"12/31/2024 9 am", 45657 + 9 * kHour},
  };
  for (const auto& c : cases) {
    // No row expects -99, so a call that returns S_OK without storing a result still fails the
    // comparison below.
    DATE value = -99;
    EXPECT_EQ(VarDateFromStr(c.text, LOCALE_USER_DEFAULT, 0, &value), S_OK) << narrow(c.text);
    // Fractions such as 10/24 have no exact binary form; 1e-9 of a day is under 0.1 ms.
    EXPECT_NEAR(value, c.value, 1e-9) << narrow(c.text);
  }
}

TEST_F(VarDate, RefusesWhatIsNotADate) {
  const struct {
    const wchar_t* text;
    // Text that makes no date or time gives a type mismatch; a well-formed date with a year
    // outside 100 to 9999 gives an overflow. So 1/1/0099 overflows as year 99, while 12/31/99
    // above is 1999.
    HRESULT hr;
  } cases[] = {
      {L"tomorrow", DISP_E_TYPEMISMATCH},
      {L"", DISP_E_TYPEMISMATCH},
      {L"   ", DISP_E_TYPEMISMATCH},
      {L"13/45/2024", DISP_E_TYPEMISMATCH},
      {L"2023-02-29", DISP_E_TYPEMISMATCH},
      {L"2/30/2024", DISP_E_TYPEMISMATCH},
      {L"12/31/2024 25:00", DISP_E_TYPEMISMATCH},
      {L"10:60", DISP_E_TYPEMISMATCH},
      {L"13:00 PM", DISP_E_TYPEMISMATCH},
      {L"10:00 10:00", DISP_E_TYPEMISMATCH},
      {L"12/31/2024 tomorrow", DISP_E_TYPEMISMATCH},
      {L"PM", DISP_E_TYPEMISMATCH},
      {L"2024", DISP_E_TYPEMISMATCH},
      {L"Dec", DISP_E_TYPEMISMATCH},
      {L"Dec Jan 2024", DISP_E_TYPEMISMATCH},
      {L"1/2/3/4", DISP_E_TYPEMISMATCH},
      {L"/12/31/2024", DISP_E_TYPEMISMATCH},
      {L"12/31/2024/", DISP_E_TYPEMISMATCH},
      {L"12//31/2024", DISP_E_TYPEMISMATCH},
      {L"12#31#2024", DISP_E_TYPEMISMATCH},
      {L"12/31/2024 10:00:30:15", DISP_E_TYPEMISMATCH},
      {L"1/1/10000", DISP_E_OVERFLOW},
      {L"1/1/0099", DISP_E_OVERFLOW},  // four digits are taken as written
      {L"Jan 1 99999", DISP_E_OVERFLOW},
  };
  for (const auto& c : cases) {
    DATE value = -99;
    EXPECT_EQ(VarDateFromStr(c.text, LOCALE_USER_DEFAULT, 0, &value), c.hr) << narrow(c.text);
  }
  DATE value;
  EXPECT_EQ(VarDateFromStr(nullptr, LOCALE_USER_DEFAULT, 0, &value), E_INVALIDARG);
  EXPECT_EQ(VarDateFromStr(L"12/31/2024", LOCALE_USER_DEFAULT, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(VarDateFromStr(L"12/31/2024", 0x0407, 0, &value), E_INVALIDARG);  // not known here
  EXPECT_TRUE(FAILED(DISP_E_TYPEMISMATCH) && SUCCEEDED(S_OK));
}

TEST_F(VarDate, DayAndMonthFollowTheLocale) {
  const struct {
    const wchar_t* text;
    // The day expected with month first (0x0409) and with day first (0x0809): 1/2/2024 is 2
    // January, 45293, or 1 February, 45323.
    DATE us, uk;
  } cases[] = {
      {L"1/2/2024", 45293, 45323},
      {L"1.2.24 10:00", 45293 + 10 * kHour, 45323 + 10 * kHour},
      {L"13/1/2024", 45304, 45304},  // only one reading is a date
      {L"1/13/2024", 45304, 45304},
      {L"2024-01-02", 45293, 45293},
      {L"2 Jan 2024", 45293, 45293},
  };
  ASSERT_EQ(sim::com::userDefaultLocale(), 0x0409u);
  for (const auto& c : cases) {
    DATE user = 0, us = 0, uk = 0, system = 0;
    // With this default, both LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT must read day first,
    // while an explicit 0x0409 still reads month first.
    ASSERT_TRUE(sim::com::setUserDefaultLocale(0x0809));
    EXPECT_EQ(VarDateFromStr(c.text, LOCALE_USER_DEFAULT, 0, &user), S_OK) << narrow(c.text);
    EXPECT_EQ(VarDateFromStr(c.text, LOCALE_SYSTEM_DEFAULT, 0, &system), S_OK) << narrow(c.text);
    EXPECT_EQ(VarDateFromStr(c.text, 0x0409, 0, &us), S_OK) << narrow(c.text);
    // The reset comes before the explicit 0x0809 call, so that its day-first reading can't come
    // from the default.
    sim::com::resetUserDefaultLocale();
    EXPECT_EQ(VarDateFromStr(c.text, 0x0809, 0, &uk), S_OK) << narrow(c.text);
    EXPECT_NEAR(user, c.uk, 1e-9) << narrow(c.text);
    EXPECT_NEAR(system, c.uk, 1e-9) << narrow(c.text);
    EXPECT_NEAR(us, c.us, 1e-9) << narrow(c.text);
    EXPECT_NEAR(uk, c.uk, 1e-9) << narrow(c.text);
  }
  EXPECT_FALSE(sim::com::setUserDefaultLocale(0x0407));
  EXPECT_EQ(sim::com::userDefaultLocale(), 0x0409u);
}

TEST_F(VarDate, FlagsDropThePartNotWanted) {
  DATE value = 0;
  EXPECT_EQ(VarDateFromStr(L"12/31/2024 10:00", LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &value), S_OK);
  // Whole day numbers are exact in a double, so equality works here; the time below needs a
  // tolerance.
  EXPECT_EQ(value, 45657);
  EXPECT_EQ(VarDateFromStr(L"12/31/2024 10:00", LOCALE_USER_DEFAULT, VAR_TIMEVALUEONLY, &value), S_OK);
  EXPECT_NEAR(value, 10 * kHour, 1e-9);
}

TEST_F(VarDate, AMissingYearIsTheCurrentOne) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::wstring year = std::to_wstring(local.tm_year + 1900);
  for (const wchar_t* text : {L"12/31", L"Dec 31", L"31 December"}) {
    DATE withYear = 0, without = 0;
    // The expected value comes from the parser itself, given the full date, which keeps the test
    // independent of the year it runs in.
    ASSERT_EQ(VarDateFromStr((L"12/31/" + year).c_str(), LOCALE_USER_DEFAULT, 0, &withYear), S_OK);
    EXPECT_EQ(VarDateFromStr(text, LOCALE_USER_DEFAULT, 0, &without), S_OK) << narrow(text);
    EXPECT_EQ(without, withYear) << narrow(text);
  }
}

}  // namespace
