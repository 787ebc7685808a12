// Test helpers: readable CString values in failures, and invalid-argument checks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "afx.h"
#include "sim/win32.h"

inline void PrintTo(const CString& s, std::ostream* os) {
  *os << "L\"" << sim::win32::toUtf8(s.GetString()) << "\"";
}

// True when f throws CInvalidArgException*; the exception is deleted.
inline bool throwsInvalidArg(const std::function<void()>& f) {
  try {
    f();
  } catch (CInvalidArgException* e) {
    e->Delete();
    return true;
  }
  return false;
}
