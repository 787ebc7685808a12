// COleDateTime over oleaut32's conversions between dates and their parts.
#include <afxdisp.h>

#include <cmath>

namespace {

// The value as a point in time: a negative date's fraction counts forward
// from its day, so -1.25 (06:00 on day -1) comes before -1.5 (12:00).
double timeline(DATE value) {
  // trunc rounds toward zero, so -1.25 splits into -1 and -0.25 and becomes -1 + 0.25 = -0.75,
  // while -1.5 becomes -0.5, which is later.
  const double whole = std::trunc(value);
  return whole + std::fabs(value - whole);
}

// The getters share this; the member pointer picks the field. A date that is not valid, or that
// the system cannot convert, gives AFX_OLE_DATETIME_ERROR.
int part(const COleDateTime& date, WORD SYSTEMTIME::*field) {
  SYSTEMTIME parts{};
  if (date.GetStatus() != COleDateTime::valid || !VariantTimeToSystemTime(date.m_dt, &parts))
    return AFX_OLE_DATETIME_ERROR;
  return parts.*field;
}

// Without this range check the cast to WORD would wrap, and a month of 65537 would pass as 1.
bool fitsWord(int value) { return value >= 0 && value <= 0xFFFF; }

}  // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) noexcept
    : m_dt(0), m_status(valid) {
  // The returned code is dropped here; a failure shows in m_status.
  SetDateTime(year, month, day, hour, minute, second);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) noexcept {
  // A part that does not fit its field is out of range, not cut to fit.
  const bool fits = fitsWord(year) && fitsWord(month) && fitsWord(day) && fitsWord(hour) && fitsWord(minute) &&
                    fitsWord(second);
  SYSTEMTIME parts{};
  parts.wYear = static_cast<WORD>(year);
  parts.wMonth = static_cast<WORD>(month);
  parts.wDay = static_cast<WORD>(day);
  parts.wHour = static_cast<WORD>(hour);
  parts.wMinute = static_cast<WORD>(minute);
  parts.wSecond = static_cast<WORD>(second);
  if (!fits || !SystemTimeToVariantTime(&parts, &m_dt)) {
    // On failure the previous date is lost too: the value becomes 0 and the status invalid.
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  m_status = valid;
  return 0;
}

int COleDateTime::GetYear() const noexcept { return part(*this, &SYSTEMTIME::wYear); }
int COleDateTime::GetMonth() const noexcept { return part(*this, &SYSTEMTIME::wMonth); }
int COleDateTime::GetDay() const noexcept { return part(*this, &SYSTEMTIME::wDay); }
int COleDateTime::GetHour() const noexcept { return part(*this, &SYSTEMTIME::wHour); }
int COleDateTime::GetMinute() const noexcept { return part(*this, &SYSTEMTIME::wMinute); }
int COleDateTime::GetSecond() const noexcept { return part(*this, &SYSTEMTIME::wSecond); }

bool COleDateTime::ParseDateTime(LPCTSTR text, DWORD flags, LCID lcid) noexcept {
  DATE parsed = 0;
  // The system call takes the locale before the flags, the reverse of this method's order.
  const HRESULT hr = VarDateFromStr(text, lcid, flags, &parsed);
  if (FAILED(hr)) {
    // Text that is no date leaves 0, another failure such as overflow leaves -1; the status is
    // invalid in both cases.
    m_dt = hr == DISP_E_TYPEMISMATCH ? 0 : -1;
    m_status = invalid;
    return false;
  }
  m_dt = parsed;
  m_status = valid;
  return true;
}

bool COleDateTime::operator==(const COleDateTime& other) const noexcept {
  if (m_status == valid && other.m_status == valid) return m_dt == other.m_dt;
  // Two null dates are equal, but an invalid one equals nothing, not even itself.
  return m_status == null && other.m_status == null;
}

bool COleDateTime::operator<(const COleDateTime& other) const noexcept {
  // Unless both dates are valid the answer is false, so a false result does not mean that the
  // other date comes first or is equal.
  return m_status == valid && other.m_status == valid && timeline(m_dt) < timeline(other.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& other) const noexcept {
  return m_status == valid && other.m_status == valid && timeline(m_dt) <= timeline(other.m_dt);
}
