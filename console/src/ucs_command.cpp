#include "ucs_command.h"

#include <arxHeaders.h>
#include <dbxutil.h>
#include <sim/host.h>
#include <sim/view.h>

#include <cmath>
#include <cwctype>
#include <optional>
#include <string>

#include "host_commands.h"
#include "prompts.h"

namespace cadconsole {

namespace {

// The answer to the origin prompt: the World option, or an origin.
struct Origin {
  bool world = false;
  AcGePoint3d at;
};

// "World" by its capital letter or a longer start of it, in any case.
bool namesWorld(const std::wstring& typed) {
  const std::wstring word = L"WORLD";
  if (typed.empty() || typed.size() > word.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i)
    if (static_cast<wchar_t>(std::towupper(static_cast<wint_t>(typed[i]))) != word[i]) return false;
  return true;
}

std::optional<Origin> originIn(const std::wstring& typed) {
  if (namesWorld(typed)) return Origin{true, AcGePoint3d::kOrigin};
  if (auto at = pointIn(typed)) return Origin{false, *at};
  return std::nullopt;
}

}  // namespace

void cmdUcs() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return;
  auto origin = askFor<Origin>(L"\nSpecify origin of UCS or [World] <World>: ", Origin{true, AcGePoint3d::kOrigin},
                               originIn, L"\nPoint or option keyword required.");
  if (!origin) return;
  double degrees = 0;
  if (!origin->world) {
    auto angle = askFor<double>(L"\nSpecify rotation angle about Z axis <0>: ", 0.0, numberIn,
                                L"\nRequires numeric angle.");
    if (!angle) return;
    degrees = *angle;
  }
  // Right angles give whole axes, not 6e-17 beside them.
  auto clean = [](double v) { return std::fabs(v) < 1e-15 ? 0.0 : v; };
  const double radians = degrees * M_PI / 180.0;
  const double c = clean(std::cos(radians)), s = clean(std::sin(radians));
  const AcGeVector3d x(c, s, 0), y(-s, c, 0);
  Acad::ErrorStatus es = sim::acad::setCurrentUcs(db, origin->at, x, y);
  if (es != Acad::eOk) sim::acad::failCommand(std::wstring(L"\nCannot set the UCS: ") + acadErrorStatusText(es));
}

}  // namespace cadconsole
