// The proleptic Gregorian calendar of OLE dates, shared by the date parser and
// the conversions between dates and their parts.
#pragma once

#include <oleauto.h>

namespace cbcom {

constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

bool isLeapYear(int year);
int daysInMonth(int year, int month);  // month 1-12

// Day numbers count from 30 December 1899 (day 0).
long dayNumber(int year, int month, int day);
void civilDate(long dayNumber, int& year, int& month, int& day);

// The OLE value of a day and a time of day in seconds: before day 0 the
// time still counts forward, so it is subtracted from the negative day.
DATE oleDate(long dayNumber, long secondsOfDay);

struct DateParts {
  int year, month, day, hour, minute, second;
};
// Splits a value into its parts, the time rounded to the second; false for a
// value that is not a number or lies outside years 100-9999.
bool splitOleDate(DATE value, DateParts& parts);

}  // namespace cbcom
