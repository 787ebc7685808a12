// Number format codes: a few values of each kind shown under the code, in a
// wide, the default and a narrow column, in both date systems.
#include <limits>
#include <string>

#include "excel/numfmt.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using excel::CellValue;
  static const CellValue values[] = {
      CellValue::ofNumber(0),          CellValue::ofNumber(1),          CellValue::ofNumber(-1),
      CellValue::ofNumber(0.5),        CellValue::ofNumber(-1234.5678), CellValue::ofNumber(45000.75),
      CellValue::ofNumber(1e-7),       CellValue::ofNumber(123456789012.0), CellValue::ofNumber(2958465.99999),
      CellValue::ofNumber(-2958466),   CellValue::ofNumber(1e308),      CellValue::ofNumber(-5e-324),
      CellValue::ofText(L"text"),      CellValue::ofBoolean(true),      CellValue::ofError(L"#N/A"),
      CellValue{},
  };
  const std::wstring code = cbfuzz::text(data, size);
  for (const CellValue& value : values)
    for (double width : {30.0, excel::kDefaultColumnWidth, 1.0})
      for (excel::DateSystem dates : {excel::DateSystem::k1900, excel::DateSystem::k1904})
        excel::displayText(value, code, width, dates);
  return 0;
}
