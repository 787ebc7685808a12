#include "params/DynamicBlocks.h"

#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

constexpr double kTolerance = 0.000001;

enum class Outcome { kUnchanged, kChanged, kUnhandled };

// Reads like _wtof: the longest decimal number at the start (blanks first),
// 0 when there is none. Only plain decimals: no hex, no inf or nan.
double leadingReal(const ACHAR* text) {
  const ACHAR* p = text;
  while (std::iswspace(*p)) ++p;
  std::wstring number;
  if (*p == L'+' || *p == L'-') number += *p++;
  bool digits = false;
  while (std::iswdigit(*p)) number += *p++, digits = true;
  if (*p == L'.') {
    number += *p++;
    while (std::iswdigit(*p)) number += *p++, digits = true;
  }
  if (!digits) return 0.0;
  if (*p == L'e' || *p == L'E') {
    const ACHAR* q = p + 1;
    if (*q == L'+' || *q == L'-') ++q;
    if (std::iswdigit(*q)) {
      number.append(p, q);
      while (std::iswdigit(*q)) number += *q++;
    }
  }
  return std::wcstod(number.c_str(), nullptr);
}

// Reads like _wtoi: blanks and a sign, then digits up to the first other
// character; 0 without digits, clamped to the 32-bit range.
Adesk::Int32 leadingInt(const ACHAR* text) {
  const long long v = std::wcstoll(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<Adesk::Int32>(v);
}

bool showsAs(const CString& shown, const ACHAR* text) { return shown.CompareNoCase(text) == 0; }

// Turns value into the one valueText asks for, by the value's type code.
Outcome convert(const AcDbDynBlockReferenceProperty& property, AcDbEvalVariant& value, const ACHAR* text) {
  CString shown;
  switch (value.restype) {
    case 1:
      if (showsAs(CString(value.resval.rstring), text)) return Outcome::kUnchanged;
      value = text;
      return Outcome::kChanged;
    case 40: {
      const double current = value.resval.rreal;
      if (property.unitsType() == AcDbDynBlockReferenceProperty::kAngular) {
        // The parser leaves the start value when it cannot read the text.
        ads_real angle = 0.0;
        acdbAngToF(text, -1, &angle);
        if (std::fabs(angle - current) <= kTolerance) return Outcome::kUnchanged;
        value = static_cast<double>(angle);
        return Outcome::kChanged;
      }
      // A rounding residue shows as 0, not as 4e-07.
      shown.Format(L"%g", std::fabs(current) <= kTolerance ? 0.0 : current);
      if (showsAs(shown, text)) return Outcome::kUnchanged;
      ads_real distance = 0.0;
      if (acdbDisToF(text, -1, &distance) != RTNORM) distance = leadingReal(text);
      value = static_cast<double>(distance);
      return Outcome::kChanged;
    }
    case 70:
      shown.Format(L"%d", static_cast<int>(value.resval.rint));
      if (showsAs(shown, text)) return Outcome::kUnchanged;
      value = static_cast<short>(leadingInt(text));
      return Outcome::kChanged;
    case 90:
      shown.Format(L"%ld", static_cast<long>(value.resval.rlong));
      if (showsAs(shown, text)) return Outcome::kUnchanged;
      value = leadingInt(text);
      return Outcome::kChanged;
    default:
      return Outcome::kUnhandled;
  }
}

}  // namespace

Acad::ErrorStatus SetDynamicBlockProperty(AcDbDynBlockReference& blockRef, const ACHAR* propertyName,
                                          const ACHAR* valueText) {
  if (propertyName == nullptr || valueText == nullptr) return Acad::eInvalidInput;
  AcDbDynBlockReferencePropertyArray properties;
  blockRef.getBlockProperties(properties);
  for (int i = 0; i < properties.length(); ++i) {
    AcDbDynBlockReferenceProperty& property = properties[i];
    if (property.propertyName().compareNoCase(propertyName) != 0) continue;
    AcDbEvalVariant value = property.value();
    switch (convert(property, value, valueText)) {
      case Outcome::kUnchanged:
        return Acad::eOk;
      case Outcome::kUnhandled:
        continue;
      case Outcome::kChanged:
        return property.setValue(value);
    }
  }
  return Acad::eInvalidInput;
}
