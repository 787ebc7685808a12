// Dates and times parsed by VarDateFromStr in the locales it knows (and one
// it does not), with each flag; a date it gives has parts that make it again.
#include <oleauto.h>

#include <cmath>
#include <string>

#include "fuzz_support.h"

namespace {

// OLE dates count the time of day forward from midnight even before day 0
// (-1.25 is 06:00 on 29 December 1899): this is the same instant on a line.
double linear(double date) {
  const double day = std::trunc(date);
  return day + std::fabs(date - day);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = cbfuzz::text(data, size);
  const LCID locales[] = {LOCALE_USER_DEFAULT, 0x0409, 0x0809, 0x0407};
  const ULONG flags[] = {0, VAR_TIMEVALUEONLY, VAR_DATEVALUEONLY, LOCALE_NOUSEROVERRIDE};
  for (LCID lcid : locales) {
    for (ULONG flag : flags) {
      DATE date = 0;
      if (FAILED(VarDateFromStr(text.c_str(), lcid, flag, &date))) continue;
      // 1 January 100 is day -657434; its times lie below it (-657434.25 is 06:00).
      cbfuzz::check(std::isfinite(date) && std::trunc(date) >= -657434 && date < 2958466,
                    "a parsed date lies outside the years 100-9999");
      SYSTEMTIME parts{};
      cbfuzz::check(VariantTimeToSystemTime(date, &parts), "a parsed date has no parts");
      DOUBLE back = 0;
      cbfuzz::check(SystemTimeToVariantTime(&parts, &back), "the parts of a parsed date make no date");
      // The parts are rounded to the second.
      cbfuzz::check(std::fabs(linear(back) - linear(date)) <= 0.5 / 86400 + 1e-9,
                    "the parts of a parsed date make another date");
    }
  }
  return 0;
}
