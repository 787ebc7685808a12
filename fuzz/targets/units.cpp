// Distances and angles typed in the drawing's units, in every unit (and in
// numbers no unit has, and -1: the working drawing's).
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "arxHeaders.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<AcDbDatabase> db = [] {
    auto made = std::make_unique<AcDbDatabase>();
    acdbHostApplicationServices()->setWorkingDatabase(made.get());
    return made;
  }();
  const std::wstring text = cbfuzz::text(data, size);
  for (int unit = -1; unit <= 6; ++unit) {
    ads_real value = 0;
    if (acdbDisToF(text.c_str(), unit, &value) == RTNORM)
      cbfuzz::check(std::isfinite(value), "a distance read as a number that is not finite");
    if (acdbAngToF(text.c_str(), unit, &value) == RTNORM)
      cbfuzz::check(value >= 0 && value < 2 * std::numbers::pi, "an angle read outside [0, 2pi)");
  }
  return 0;
}
