// MFC's OLE Automation classes: the OLE date and time.
#pragma once

#include <oleauto.h>

#include "afx.h"

#define AFX_OLE_DATETIME_ERROR (-1)

// An OLE date with a status, laid out as MFC's: the DATE, then the 32-bit status.
class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() noexcept : m_dt(0), m_status(valid) {}
  COleDateTime(DATE dt) noexcept : m_dt(dt), m_status(valid) {}
  // Invalid status (value 0) unless year 100-9999, a day of the month,
  // hour 0-23, minute and second 0-59.
  COleDateTime(int year, int month, int day, int hour, int minute, int second) noexcept;

  COleDateTime& operator=(DATE dt) noexcept {
    m_dt = dt;
    m_status = valid;
    return *this;
  }

  DateTimeStatus GetStatus() const noexcept { return m_status; }
  void SetStatus(DateTimeStatus status) noexcept { m_status = status; }
  operator DATE() const noexcept { return m_dt; }

  // 0 and a valid status on success, 1 and an invalid status otherwise.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second) noexcept;

  // The parts of a valid value, the time rounded to the second;
  // AFX_OLE_DATETIME_ERROR when the status is not valid or the value lies
  // outside years 100-9999.
  int GetYear() const noexcept;
  int GetMonth() const noexcept;
  int GetDay() const noexcept;
  int GetHour() const noexcept;
  int GetMinute() const noexcept;
  int GetSecond() const noexcept;

  // VarDateFromStr on the text. On failure the status is invalid and the value
  // 0 when the text is not a date at all, -1 for any other failure.
  bool ParseDateTime(LPCTSTR text, DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT) noexcept;

  // Equal when both are valid with the same value, or both null. The order
  // compares valid values in time, so negative dates sort by their day and
  // then their time; it is false when either is not valid.
  bool operator==(const COleDateTime& other) const noexcept;
  bool operator!=(const COleDateTime& other) const noexcept { return !(*this == other); }
  bool operator<(const COleDateTime& other) const noexcept;
  bool operator>(const COleDateTime& other) const noexcept { return other < *this; }
  bool operator<=(const COleDateTime& other) const noexcept;
  bool operator>=(const COleDateTime& other) const noexcept { return other <= *this; }

  DATE m_dt;
  DateTimeStatus m_status;
};

static_assert(sizeof(COleDateTime::DateTimeStatus) == 4);
static_assert(sizeof(COleDateTime) == 16);
static_assert(offsetof(COleDateTime, m_status) == sizeof(DATE));
