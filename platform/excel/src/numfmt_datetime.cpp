// Dates and times. In the 1900 date system day 1 is 1 January 1900, and day
// 60 the 29 February 1900 that the program keeps for compatibility, so days
// from 61 on count from 30 December 1899. The 1904 system counts plainly
// from 1 January 1904.
#include <chrono>
#include <cstdint>
#include <string>

#include "numfmt_decimal.h"
#include "numfmt_render.h"

namespace excel::fmt {

namespace {

constexpr double kLastDay1900 = 2958465;  // 31 December 9999
// The same last day as above, counted from 1 January 1904: day 0 there is day 1462 of the 1900
// system, and 2958465 - 1462 = 2957003.
constexpr double kLastDay1904 = 2957003;
// With three digits the largest count is about 2958466 x 86400 x 1000 = 2.6E14, which still fits
// the 15 digits Decimal keeps; a fourth digit would cost late dates their last place.
constexpr int kMaxSecondDigits = 3;

const wchar_t* const kMonths[] = {L"January", L"February", L"March",     L"April",
                                  L"May",     L"June",     L"July",      L"August",
                                  L"September", L"October", L"November", L"December"};
const wchar_t* const kDays[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                L"Thursday", L"Friday", L"Saturday"};

struct Moment {
  int year = 1900, month = 1, day = 0, weekday = 6;  // day 0: "1900-01-00", a Saturday
  int64_t totalSeconds = 0;  // for elapsed times
  int hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;  // of the second, in 10^-digits
  int digits = 0;
};

void setDate(int64_t day, DateSystem dates, Moment& m) {
  using namespace std::chrono;
  if (dates == DateSystem::k1904) {
    const year_month_day ymd(sys_days(year(1904) / January / 1) + days(day));
    m.weekday = static_cast<int>((day + 5) % 7);  // a Friday
    m.year = static_cast<int>(ymd.year());
    m.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    m.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    return;
  }
  // Day 1 gives (1 + 6) % 7 = 0, a Sunday. The count runs through the kept 29 February, so
  // weekdays agree with the real calendar from day 61 on and lie one behind it before that.
  m.weekday = static_cast<int>((day + 6) % 7);
  // Day 0 keeps Moment's defaults; the calendar arithmetic below would make it 31 December 1899.
  if (day == 0) return;
  // The calendar library has no such day: day 59 is 28 February and day 61 is 1 March, so this one
  // is set by hand.
  if (day == 60) {
    m.year = 1900, m.month = 2, m.day = 29;
    return;
  }
  const sys_days base = day < 60 ? sys_days(year(1899) / December / 31) : sys_days(year(1899) / December / 30);
  const year_month_day ymd(base + days(day));
  m.year = static_cast<int>(ymd.year());
  m.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  m.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

// Widens but never cuts: 7 at width 2 is "07", and 123 stays "123". n must not be negative, or the
// zeros would land before its sign.
std::wstring padded(int64_t n, int width) {
  std::wstring s = std::to_wstring(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), L'0');
  return s;
}

}  // namespace

std::optional<std::wstring> renderDate(const Section& s, double value, DateSystem dates) {
  if (dates == DateSystem::k1904 && value < 0) {
    // The second call gets a positive value, so it can't come back here. A minus goes before the
    // moment as far after the start as this value lies before it.
    std::optional<std::wstring> magnitude = renderDate(s, -value, dates);
    return magnitude ? L"-" + *magnitude : magnitude;
  }
  const double lastDay = dates == DateSystem::k1904 ? kLastDay1904 : kLastDay1900;
  // The negated test also turns away NaN. A time within the last day still passes, such as
  // 2958465.75.
  if (!(value >= 0) || value >= lastDay + 1) return std::nullopt;
  Moment m;
  bool showsTime = false;
  for (const Token& t : s.tokens) {
    if (t.kind == Tok::kSecondsFraction) m.digits = std::max(m.digits, std::min(t.count, kMaxSecondDigits));
    showsTime = showsTime || t.kind == Tok::kElapsed || t.kind == Tok::kAmPm ||
                t.kind == Tok::kSecondsFraction ||
                (t.kind == Tok::kDate && (t.ch == L'h' || t.ch == L'n' || t.ch == L's'));
  }
  // A time rounds to the smallest part of a second shown (the whole second
  // when none is), carrying into minutes, hours and the day; a date alone is
  // the day the value falls in.
  int64_t perSecond = 1;
  for (int i = 0; i < m.digits; ++i) perSecond *= 10;
  // Value 1.999999 is 172799.9136 seconds: with a time shown it rounds to 172800, day 2 at
  // 0:00:00, while a date alone stays on day 1. The "0" in front gives stoll something to read for
  // values below 1, which have no integer digits.
  const std::string units =
      showsTime ? Decimal::of(value * 86400.0 * static_cast<double>(perSecond)).rounded(0).integerDigits()
                : std::to_string(std::stoll("0" + Decimal::of(value).integerDigits()) * 86400);
  const int64_t total = units.empty() ? 0 : std::stoll(units);
  const int64_t perDay = 86400 * perSecond;
  const int64_t day = total / perDay;
  // Checked again, since rounding can carry a moment just before the last midnight into the day
  // after.
  if (day > static_cast<int64_t>(lastDay)) return std::nullopt;
  setDate(day, dates, m);
  m.totalSeconds = total / perSecond;
  m.fraction = total % perSecond;
  const int64_t ofDay = (total % perDay) / perSecond;
  m.hour = static_cast<int>(ofDay / 3600);
  m.minute = static_cast<int>(ofDay / 60 % 60);
  m.second = static_cast<int>(ofDay % 60);

  std::wstring out;
  for (const Token& t : s.tokens) {
    switch (t.kind) {
      case Tok::kDate:
        switch (t.ch) {
          case L'y': out += t.count <= 2 ? padded(m.year % 100, 2) : padded(m.year, 4); break;
          case L'm':
            if (t.count <= 2) out += padded(m.month, t.count);
            else if (t.count == 3) out += std::wstring(kMonths[m.month - 1]).substr(0, 3);
            else if (t.count == 5) out += std::wstring(kMonths[m.month - 1]).substr(0, 1);
            else out += kMonths[m.month - 1];
            break;
          case L'd':
            if (t.count <= 2) out += padded(m.day, t.count);
            else if (t.count == 3) out += std::wstring(kDays[m.weekday]).substr(0, 3);
            else out += kDays[m.weekday];
            break;
          case L'h': {
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            const int h = s.twelveHour ? (m.hour % 12 == 0 ? 12 : m.hour % 12) : m.hour;
            out += padded(h, std::min(t.count, 2));
            break;
          }
          case L'n': out += padded(m.minute, std::min(t.count, 2)); break;
          case L's': out += padded(m.second, std::min(t.count, 2)); break;
        }
        break;
      case Tok::kElapsed: {
        // Whole days count in: value 1.5 is 129600 seconds, so [h] gives 36. The division cuts the
        // rest, which smaller units in the same code can show.
        const int64_t n = t.ch == L'h' ? m.totalSeconds / 3600 : t.ch == L'n' ? m.totalSeconds / 60 : m.totalSeconds;
        out += padded(n, t.count);
        break;
      }
      case Tok::kAmPm:
        if (t.text.size() == 3)  // A/P in the case written
          out.push_back(m.hour < 12 ? t.text[0] : t.text[2]);
        else
          out += m.hour < 12 ? L"AM" : L"PM";
        break;
      case Tok::kSecondsFraction: {
        // With m.digits at 3, a fraction of 5 is first "005", then cut or filled at its right end
        // for this token: "250" shows as "25" for two digits and "2500" for four.
        std::wstring digits = padded(m.fraction, m.digits);
        digits.resize(static_cast<size_t>(t.count), L'0');
        out += L"." + digits;
        break;
      }
      default: out += t.text;
    }
  }
  return out;
}

}  // namespace excel::fmt
