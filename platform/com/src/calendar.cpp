/*
 * Converts between calendar parts and OLE dates by way of a whole day number. dayNumber and
 * civilDate are inverses that count in 400-year eras starting on 1 March; oleDate and splitOleDate
 * add and remove the time of day. Only splitOleDate checks its range, so callers of the others
 * must pass valid parts.
 */
#include "calendar.h"

#include <cmath>

namespace cbcom {

namespace {
// 1970-01-01 is day 25569 of OLE dates; the conversions below count from 1970.
constexpr long kUnixEpochDay = 25569;
constexpr long kSecondsPerDay = 86400;
}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  // The month indexes the table unchecked, so it must be 1-12.
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days of 400-year eras with March as the first month, so the leap day ends a year.
long dayNumber(int year, int month, int day) {
  const long y = year - (month <= 2 ? 1 : 0);
  // Rounds down for negative years too, which keeps yearOfEra in 0-399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yearOfEra = y - era * 400;
  // The fraction gives the days before a month counted from March: April (1) gives 155 / 5 = 31,
  // May (2) gives 308 / 5 = 61.
  const long dayOfYear = (153L * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468 + kUnixEpochDay;
}

void civilDate(long number, int& year, int& month, int& day) {
  const long z = number - kUnixEpochDay + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long dayOfEra = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term holds the era's final day in
  // year 399: 146096 - 100 + 4 - 1 = 145999, where 146000 would give 400.
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

DATE oleDate(long number, long secondsOfDay) {
  const double time = static_cast<double>(secondsOfDay) / kSecondsPerDay;
  return number >= 0 ? number + time : number - time;
}

// The range test is negated so that NaN fails it as well.
bool splitOleDate(DATE value, DateParts& parts) {
  // Just inside 1 January 100 and 1 January 10000.
  if (!(value > -657435.0 && value < 2958466.0)) return false;
  const double whole = std::trunc(value);
  long number = static_cast<long>(whole);
  // The fraction's size is the time on either side of day 0: -1.25 gives day -1 and 21600 seconds,
  // 06:00.
  long seconds = std::lround(std::fabs(value - whole) * kSecondsPerDay);
  // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes day 2 at 00:00.
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++number;
  }
  civilDate(number, parts.year, parts.month, parts.day);
  // That carry can move the last half second of 9999 into year 10000; parts is already partly
  // written then.
  if (parts.year < kMinYear || parts.year > kMaxYear) return false;
  parts.hour = static_cast<int>(seconds / 3600);
  parts.minute = static_cast<int>(seconds / 60 % 60);
  parts.second = static_cast<int>(seconds % 60);
  return true;
}

}  // namespace cbcom
