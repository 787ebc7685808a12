#pragma once
// The refusal of a workbook that memory ran out reading: every reader gives
// it in the same words as its other faults.
#include <string>

#include "excel/xlsx.h"
#include "sim/win32.h"

namespace excel {

inline ReadResult notEnoughMemory(const std::string& hostPath) {
  ReadResult refused;
  refused.reason = L"there is not enough memory to read it";
  refused.error = L"Cannot read the workbook '" + sim::win32::fromUtf8(hostPath) + L"': " + refused.reason;
  return refused;
}

}  // namespace excel
