// VarDateFromStr: dates and times as a user of the locale types them.
#include <oleauto.h>

#include <atomic>
#include <ctime>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar.h"
#include "sim/com.h"

namespace {

constexpr LCID kEnglishUS = 0x0409;
constexpr LCID kEnglishUK = 0x0809;

// Holds one of the two locales above and nothing else; dateOrder relies on that.
std::atomic<LCID> gUserLocale{kEnglishUS};

enum class DateOrder { MonthFirst, DayFirst };

// A neutral or default locale is looked up again as the user's. That second call ends at once,
// because the stored locale is never a default itself. Unknown locales give no order, and
// VarDateFromStr refuses them.
std::optional<DateOrder> dateOrder(LCID lcid) {
  const LCID language = lcid & 0xFFFFu;  // the sort order does not matter here
  if (language == LANG_NEUTRAL || language == LOCALE_USER_DEFAULT ||
      language == LOCALE_SYSTEM_DEFAULT)
    return dateOrder(gUserLocale.load());
  if (language == kEnglishUS) return DateOrder::MonthFirst;
  if (language == kEnglishUK) return DateOrder::DayFirst;
  return std::nullopt;
}

struct Token {
  enum Kind { Number, Word, Separator } kind;
  long value = 0;
  // Leading zeros count, so "0024" has four digits and is taken as a full year, unlike "24".
  int digits = 0;
  std::wstring word;  // lower case
  wchar_t separator = 0;
};

bool isPunctuation(wchar_t c) {
  return c == L'/' || c == L'-' || c == L'.' || c == L',' || c == L':';
}

// Spaces next to punctuation belong to it; two punctuation marks in a row, a
// character that no date has, or an absurdly long number end the parse.
bool tokenize(std::wstring_view text, std::vector<Token>& tokens) {
  for (std::size_t i = 0; i < text.size();) {
    const wchar_t c = text[i];
    if (std::iswspace(static_cast<wint_t>(c))) {
      // A run of spaces becomes one token, and spaces after punctuation vanish.
      if (tokens.empty() || tokens.back().kind != Token::Separator)
        tokens.push_back({Token::Separator, 0, 0, {}, L' '});
      ++i;
    } else if (isPunctuation(c)) {
      if (!tokens.empty() && tokens.back().kind == Token::Separator) {
        if (tokens.back().separator != L' ') return false;
        // The mark replaces the space before it, so "1 / 2" gives the same three tokens as "1/2".
        tokens.back().separator = c;
      } else {
        tokens.push_back({Token::Separator, 0, 0, {}, c});
      }
      ++i;
    } else if (c >= L'0' && c <= L'9') {
      Token t{Token::Number, 0, 0, {}, 0};
      for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        // Nine digits at most keep the value below 2^31, so it fits a 32-bit long.
        if (++t.digits > 9) return false;
        t.value = t.value * 10 + (text[i] - L'0');
      }
      tokens.push_back(std::move(t));
    } else if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) {
      Token t{Token::Word, 0, 0, {}, 0};
      for (; i < text.size() && std::iswalpha(static_cast<wint_t>(text[i])); ++i)
        t.word += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i])));
      tokens.push_back(std::move(t));
    } else {
      return false;
    }
  }
  return true;
}

// Takes the full name or exactly its first three letters: "sep" is 9, while "sept" gives 0.
int monthFromName(const std::wstring& word) {
  static constexpr const wchar_t* kNames[12] = {L"january", L"february", L"march",     L"april",
                                                L"may",     L"june",     L"july",      L"august",
                                                L"september", L"october", L"november", L"december"};
  for (int m = 0; m < 12; ++m) {
    const std::wstring_view name = kNames[m];
    if (word == name || (word.size() == 3 && name.substr(0, 3) == word)) return m + 1;
  }
  return 0;
}

// 0: neither, 1: AM, 2: PM.
int meridiem(const Token& t) {
  if (t.kind != Token::Word) return 0;
  if (t.word == L"am") return 1;
  if (t.word == L"pm") return 2;
  return 0;
}

struct Item {
  bool isMonth;
  long value;
  int digits;
};

// A number that cannot be a day: more than two digits, or above 31.
bool yearLike(const Item& item) { return item.digits >= 3 || item.value > 31; }

// Two-digit years fall in 1930-2029, as Windows reads them.
long expandYear(const Item& item) {
  // The digit count decides, not the value: "29" becomes 2029 and "30" becomes 1930, but "0029"
  // stays 29.
  if (item.digits > 2) return item.value;
  return item.value < 30 ? 2000 + item.value : 1900 + item.value;
}

int currentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

struct Ymd {
  long year, month, day;
};

bool validDay(const Ymd& d) {
  if (d.month < 1 || d.month > 12 || d.day < 1) return false;
  // Years beyond the range still need a day check; they are refused after it.
  const int year = static_cast<int>(d.year % 400 + 400);
  return d.day <= cbcom::daysInMonth(year, static_cast<int>(d.month));
}

struct Parsed {
  bool hasDate = false;
  Ymd date{};
  long seconds = 0;
};

// Works in two passes. The first walks the tokens, turns a time into seconds at once and collects
// numbers and month names as items. The second lists the readings those items allow, likeliest
// first, and takes the first that is a real day.
HRESULT parse(std::wstring_view text, DateOrder order, Parsed& out) {
  std::vector<Token> tokens;
  if (!tokenize(text, tokens)) return DISP_E_TYPEMISMATCH;
  const std::size_t n = tokens.size();
  auto separatorAt = [&](std::size_t k, wchar_t c) {
    return k < n && tokens[k].kind == Token::Separator && tokens[k].separator == c;
  };
  auto numberAt = [&](std::size_t k) { return k < n && tokens[k].kind == Token::Number; };

  std::vector<Item> items;
  bool hasTime = false;
  bool afterItem = false;  // the previous token was part of the date
  for (std::size_t i = 0; i < n;) {
    const Token& t = tokens[i];
    if (t.kind == Token::Number) {
      // A time: h:mm[:ss] or h with AM/PM, after a space, the start or ISO's T.
      std::size_t k = i + 1;
      if (separatorAt(k, L' ')) ++k;
      const bool clock = separatorAt(i + 1, L':');
      // Looks past one optional space, so "3PM" and "3 PM" both count as times while the 3 in "3
      // May" stays a date part.
      const bool hourOnly = !clock && k < n && meridiem(tokens[k]);
      if (clock || hourOnly) {
        const bool placed = i == 0 || separatorAt(i - 1, L' ') ||
                            (tokens[i - 1].kind == Token::Word && tokens[i - 1].word == L"t");
        if (hasTime || !placed || t.digits > 2) return DISP_E_TYPEMISMATCH;
        long hour = t.value, minute = 0, second = 0;
        if (clock) {
          if (!numberAt(i + 2) || tokens[i + 2].digits > 2) return DISP_E_TYPEMISMATCH;
          minute = tokens[i + 2].value;
          i += 3;
          if (separatorAt(i, L':')) {
            if (!numberAt(i + 1) || tokens[i + 1].digits > 2) return DISP_E_TYPEMISMATCH;
            second = tokens[i + 1].value;
            i += 2;
          }
          // Points at a possible AM or PM. The space is skipped only by k: if no such word
          // follows, i still rests on the space for the check below.
          k = separatorAt(i, L' ') ? i + 1 : i;
        }
        if (const int ampm = k < n ? meridiem(tokens[k]) : 0) {
          if (hour > 12) return DISP_E_TYPEMISMATCH;
          // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
          hour = hour % 12 + (ampm == 2 ? 12 : 0);
          i = k + 1;
        }
        if (hour > 23 || minute > 59 || second > 59) return DISP_E_TYPEMISMATCH;
        // A time must end at a space or the end of the text, so "10:30-5" is refused.
        if (i < n && !separatorAt(i, L' ')) return DISP_E_TYPEMISMATCH;
        out.seconds = hour * 3600 + minute * 60 + second;
        hasTime = true;
        afterItem = false;
        continue;
      }
      items.push_back({false, t.value, t.digits});
      afterItem = true;
      ++i;
    } else if (t.kind == Token::Word) {
      if (const int month = monthFromName(t.word)) {
        items.push_back({true, month, 0});
        afterItem = true;
        ++i;
      } else if (t.word == L"t" && i > 0 && tokens[i - 1].kind == Token::Number && numberAt(i + 1) &&
                 separatorAt(i + 2, L':')) {
        ++i;  // the T between an ISO date and its time
      } else {
        return DISP_E_TYPEMISMATCH;
      }
    } else {
      if (t.separator == L' ') {
        afterItem = false;
        ++i;
        continue;
      }
      // Punctuation only between parts of the date.
      if (t.separator == L':' || !afterItem || i + 1 == n) return DISP_E_TYPEMISMATCH;
      afterItem = false;
      ++i;
    }
  }

  // A time alone is enough; hasDate stays false and the caller uses day 0.
  if (items.empty()) {
    if (!hasTime) return DISP_E_TYPEMISMATCH;
    return S_OK;
  }

  std::vector<Item> numbers;
  long month = 0;
  for (const Item& item : items) {
    if (!item.isMonth) {
      numbers.push_back(item);
    } else if (month) {
      return DISP_E_TYPEMISMATCH;
    } else {
      month = item.value;
    }
  }

  std::vector<Ymd> candidates;
  // A month name with no number, or with more than two, leaves no candidates and ends as a
  // mismatch.
  if (month) {
    if (numbers.size() == 2) {
      // The year is the number that can only be a year, else the later one.
      const bool firstIsYear = yearLike(numbers[0]) && !yearLike(numbers[1]);
      const Item& year = firstIsYear ? numbers[0] : numbers[1];
      const Item& day = firstIsYear ? numbers[1] : numbers[0];
      candidates.push_back({expandYear(year), month, day.value});
    } else if (numbers.size() == 1) {
      // "March 2024" means its first day, "March 24" the 24th of the current year.
      if (yearLike(numbers[0]))
        candidates.push_back({expandYear(numbers[0]), month, 1});
      else
        candidates.push_back({currentYear(), month, numbers[0].value});
    }
  } else if (numbers.size() == 3) {
    const Item &a = numbers[0], &b = numbers[1], &c = numbers[2];
    const Ymd monthFirst{expandYear(c), a.value, b.value};
    const Ymd dayFirst{expandYear(c), b.value, a.value};
    const Ymd yearFirst{expandYear(a), b.value, c.value};
    // Three or more digits in front settle it as year, month, day, whatever the locale.
    if (a.digits >= 3) {
      candidates = {yearFirst};
    } else if (order == DateOrder::MonthFirst) {
      // The locale's order is just the first try. "13/2/2024" has no month 13 and falls to day
      // first. "45/3/5" fails both and is read as 5 March 1945.
      candidates = {monthFirst, dayFirst, yearFirst};
    } else {
      candidates = {dayFirst, monthFirst, yearFirst};
    }
  } else if (numbers.size() == 2) {
    const Item &a = numbers[0], &b = numbers[1];
    // With one clear year the other number is the month and the day is 1, as in "3/2024". Two
    // clear years leave no candidate.
    if (yearLike(b) && !yearLike(a)) {
      candidates.push_back({expandYear(b), a.value, 1});
    } else if (yearLike(a) && !yearLike(b)) {
      candidates.push_back({expandYear(a), b.value, 1});
    } else if (!yearLike(a) && !yearLike(b)) {
      const Ymd monthFirst{currentYear(), a.value, b.value};
      const Ymd dayFirst{currentYear(), b.value, a.value};
      if (order == DateOrder::MonthFirst)
        candidates = {monthFirst, dayFirst};
      else
        candidates = {dayFirst, monthFirst};
    }
  }
  for (const Ymd& candidate : candidates) {
    if (!validDay(candidate)) continue;
    // A real day in a year out of range ends the search with its own error; later readings are not
    // tried.
    if (candidate.year < cbcom::kMinYear || candidate.year > cbcom::kMaxYear) return DISP_E_OVERFLOW;
    out.hasDate = true;
    out.date = candidate;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

}  // namespace

namespace sim::com {

// Drops the sort bits and accepts only locales that dateOrder knows. A refused locale leaves the
// current one in force.
bool setUserDefaultLocale(LCID lcid) {
  const LCID language = lcid & 0xFFFFu;
  if (language != kEnglishUS && language != kEnglishUK) return false;
  gUserLocale = language;
  return true;
}

LCID userDefaultLocale() { return gUserLocale.load(); }

void resetUserDefaultLocale() { gUserLocale = kEnglishUS; }

}  // namespace sim::com

// Writes result only on success. The flags are applied after parsing, so text with an impossible
// date fails even when just its time is wanted.
HRESULT WINAPI VarDateFromStr(LPCOLESTR text, LCID lcid, ULONG flags, DATE* result) {
  if (!text || !result) return E_INVALIDARG;
  const std::optional<DateOrder> order = dateOrder(lcid);
  if (!order) return E_INVALIDARG;

  std::wstring_view view(text);
  while (!view.empty() && std::iswspace(static_cast<wint_t>(view.front()))) view.remove_prefix(1);
  while (!view.empty() && std::iswspace(static_cast<wint_t>(view.back()))) view.remove_suffix(1);

  Parsed parsed;
  const HRESULT hr = parse(view, *order, parsed);
  if (FAILED(hr)) return hr;

  // Day 0 is 30 December 1899, the OLE date for a time without a date.
  long day = 0;
  if (parsed.hasDate && !(flags & VAR_TIMEVALUEONLY))
    day = cbcom::dayNumber(static_cast<int>(parsed.date.year), static_cast<int>(parsed.date.month),
                           static_cast<int>(parsed.date.day));
  const long seconds = flags & VAR_DATEVALUEONLY ? 0 : parsed.seconds;
  *result = cbcom::oleDate(day, seconds);
  return S_OK;
}
