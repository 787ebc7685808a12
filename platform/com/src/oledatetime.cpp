/*
 * Keeps a date as an OLE day number with a status beside it, and lets the status decide what the
 * number means. Setting and parsing write both together, so a failed attempt leaves an invalid
 * date instead of the previous one. The getters split the number again on each call, and the
 * ordering operators first map it to a continuous time line.
 */
#include <afxdisp.h>

#include <cmath>

#include "calendar.h"

namespace {

// The value as a point in time: a negative date's fraction counts forward
// from its day, so -1.25 (06:00 on day -1) comes before -1.5 (12:00).
double timeline(DATE value) {
  const double whole = std::trunc(value);
  // -1.25 becomes -1 + 0.25 = -0.75 and -1.5 becomes -0.5, so plain comparison gives the order in
  // time.
  return whole + std::fabs(value - whole);
}

int part(const COleDateTime& date, int cbcom::DateParts::*field) {
  cbcom::DateParts parts{};
  if (date.GetStatus() != COleDateTime::valid || !cbcom::splitOleDate(date.m_dt, parts))
    return AFX_OLE_DATETIME_ERROR;
  return parts.*field;
}

}  // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) noexcept
    : m_dt(0), m_status(valid) {
  SetDateTime(year, month, day, hour, minute, second);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) noexcept {
  // The order matters: year and month are checked before daysInMonth is asked about them.
  const bool ok = year >= cbcom::kMinYear && year <= cbcom::kMaxYear && month >= 1 && month <= 12 &&
                  day >= 1 && day <= cbcom::daysInMonth(year, month) && hour >= 0 && hour <= 23 &&
                  minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
  if (!ok) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  // 06:30:15 is passed as 21600 + 1800 + 15 = 23415 seconds.
  m_dt = cbcom::oleDate(cbcom::dayNumber(year, month, day), hour * 3600L + minute * 60L + second);
  m_status = valid;
  return 0;
}

int COleDateTime::GetYear() const noexcept { return part(*this, &cbcom::DateParts::year); }
int COleDateTime::GetMonth() const noexcept { return part(*this, &cbcom::DateParts::month); }
int COleDateTime::GetDay() const noexcept { return part(*this, &cbcom::DateParts::day); }
int COleDateTime::GetHour() const noexcept { return part(*this, &cbcom::DateParts::hour); }
int COleDateTime::GetMinute() const noexcept { return part(*this, &cbcom::DateParts::minute); }
int COleDateTime::GetSecond() const noexcept { return part(*this, &cbcom::DateParts::second); }

bool COleDateTime::ParseDateTime(LPCTSTR text, DWORD flags, LCID lcid) noexcept {
  DATE parsed = 0;
  const HRESULT hr = VarDateFromStr(text, lcid, flags, &parsed);
  if (FAILED(hr)) {
    // The number records the kind of failure: 0 for text that is no date, -1 for other errors such
    // as a year out of range.
    m_dt = hr == DISP_E_TYPEMISMATCH ? 0 : -1;
    m_status = invalid;
    return false;
  }
  m_dt = parsed;
  m_status = valid;
  return true;
}

// Two null dates are equal, but an invalid date equals nothing, not even itself.
bool COleDateTime::operator==(const COleDateTime& other) const noexcept {
  if (m_status == valid && other.m_status == valid) return m_dt == other.m_dt;
  return m_status == null && other.m_status == null;
}

bool COleDateTime::operator<(const COleDateTime& other) const noexcept {
  return m_status == valid && other.m_status == valid && timeline(m_dt) < timeline(other.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& other) const noexcept {
  return m_status == valid && other.m_status == valid && timeline(m_dt) <= timeline(other.m_dt);
}
