#include "dynprop_command.h"

#include <acedunits.h>
#include <arxHeaders.h>
#include <dbdynblk.h>
#include <sim/host.h>
#include <sim/resbuf.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <optional>
#include <string>

#include "host_commands.h"
#include "prompts.h"

namespace cadconsole {

namespace {

using Prop = AcDbDynBlockReferenceProperty;

std::wstring real(double value) {
  // %g keeps six significant digits, so 1234567.8 shows as 1.23457e+06 and the text can be less
  // exact than the stored value. Its longest results stay far below 64 characters.
  wchar_t text[64];
  std::swprintf(text, 64, L"%g", value);
  return text;
}

std::wstring lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// A value as typed back: reals with %g, angles in degrees.
std::wstring valueText(const AcDbEvalVariant& v, Prop::UnitsType units) {
  // The value's own type code picks the union member to read, not the code of its property. Angles
  // are held in radians, so pi/2 shows as 90.
  switch (acutRbValueKind(v.restype)) {
    case AcRbValueKind::kString: return v.resval.rstring ? v.resval.rstring : L"";
    case AcRbValueKind::kReal:
      return real(units == Prop::kAngular ? v.resval.rreal * 180.0 / M_PI : v.resval.rreal);
    case AcRbValueKind::kShort: return std::to_wstring(v.resval.rint);
    case AcRbValueKind::kLong: return std::to_wstring(v.resval.rlong);
    case AcRbValueKind::kInt64: return std::to_wstring(v.resval.mnInt64);
    default: return L"?";
  }
}

const wchar_t* unitsText(Prop::UnitsType units) {
  switch (units) {
    case Prop::kAngular: return L"angular";
    case Prop::kDistance: return L"distance";
    case Prop::kArea: return L"area";
    default: return L"none";
  }
}

// A property's value type by the name -DYNBLOCK gives it.
std::wstring typeName(short restype) {
  switch (restype) {
    case 1: return L"Text";
    case 70: return L"Short";
    case 90: return L"Integer";
    case 40: return L"Real";
    default: break;
  }
  switch (acutRbValueKind(restype)) {
    case AcRbValueKind::kString: return L"Text";
    case AcRbValueKind::kReal: return L"Real";
    case AcRbValueKind::kShort: return L"Short";
    case AcRbValueKind::kLong:
    case AcRbValueKind::kInt64: return L"Integer";
    default: return L"type " + std::to_wstring(restype);
  }
}

// ", allowed: 10 20 30" for a property that has a list; empty for one that takes any value.
std::wstring allowedText(const Prop& p, const wchar_t* lead) {
  AcDbEvalVariantArray allowed;
  p.getAllowedValues(allowed);
  if (allowed.isEmpty()) return L"";
  std::wstring text = lead;
  for (const AcDbEvalVariant& v : allowed) text += L" " + valueText(v, p.unitsType());
  return text;
}

// A dynamic block reference, by handle or "last", asked until one is given;
// nullopt when cancelled or answered with Enter.
std::optional<AcDbObjectId> askReference(AcDbDatabase* db) {
  for (;;) {
    auto answer = ask(L"\nSelect dynamic block reference: ");
    if (!answer) return std::nullopt;
    std::wstring typed = trim(*answer);
    if (typed.empty()) return std::nullopt;
    AcDbObjectId id = objectNamed(db, typed);
    if (id.isNull()) {
      refuse(L"\n*Invalid selection*");
      continue;
    }
    AcDbBlockReference* ref = nullptr;
    // Opening serves as the class test: it fails for an object that is not an AcDbBlockReference.
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk) {
      refuse(L"\nObject is not a block reference.");
      continue;
    }
    // Closed at once, since a reference left open for read would block a later open for write.
    ref->close();
    if (!AcDbDynBlockReference(id).isDynamicBlock()) {
      refuse(L"\nBlock reference is not a dynamic block.");
      continue;
    }
    return id;
  }
}

void listProperties(const AcDbDynBlockReferencePropertyArray& props) {
  for (const Prop& p : props) {
    show(L"\n" + std::wstring(p.propertyName().kwszPtr()) + L" = " + valueText(p.value(), p.unitsType()) +
         L"  type " + typeName(p.value().restype) + L", units " + unitsText(p.unitsType()) +
         (p.readOnly() ? L", read-only" : L"") + allowedText(p, L", allowed:"));
  }
}

}  // namespace

std::optional<AcDbEvalVariant> propertyValueIn(short type, AcDbDynBlockReferenceProperty::UnitsType units,
                                               const std::wstring& typed) {
  // Each branch ends in a variant that carries the property's own type code, or in nullopt when
  // the text does not fit.
  switch (acutRbValueKind(type)) {
    case AcRbValueKind::kString: return AcDbEvalVariant(typed.c_str());
    case AcRbValueKind::kReal: {
      ads_real value = 0;
      // Only angles go through acdbAngToF, which gives radians; distances, areas and plain numbers
      // share acdbDisToF. The -1 selects the drawing's current unit format.
      int rc = units == Prop::kAngular ? acdbAngToF(typed.c_str(), -1, &value)
                                       : acdbDisToF(typed.c_str(), -1, &value);
      if (rc != RTNORM) return std::nullopt;
      resbuf rb{};
      rb.restype = type;
      rb.resval.rreal = value;
      AcDbEvalVariant v;
      v.copyFrom(&rb);
      return v;
    }
    case AcRbValueKind::kShort:
    case AcRbValueKind::kLong:
    case AcRbValueKind::kInt64: {
      if (typed.empty()) return std::nullopt;
      size_t used = 0;
      long long n = 0;
      try {
        // stoll throws on text that does not start with a number and on values beyond 64 bits;
        // both become nullopt.
        n = std::stoll(typed, &used);
      } catch (...) {
        return std::nullopt;
      }
      // The whole text must be the number: "12abc" stops after 2 of 5 characters and "3.0" after 1
      // of 3, so both are refused.
      if (used != typed.size()) return std::nullopt;
      resbuf rb{};
      rb.restype = type;
      auto kind = acutRbValueKind(type);
      if (kind == AcRbValueKind::kShort) {
        // The range is checked before the cast, which would turn 40000 into -25536.
        if (n < -32768 || n > 32767) return std::nullopt;
        rb.resval.rint = static_cast<short>(n);
      } else if (kind == AcRbValueKind::kLong) {
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        rb.resval.rlong = static_cast<Adesk::Int32>(n);
      } else {
        rb.resval.mnInt64 = n;
      }
      AcDbEvalVariant v;
      v.copyFrom(&rb);
      return v;
    }
    default: return std::nullopt;
  }
}

void cmdDynProp() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return;
  auto id = askReference(db);
  if (!id) return;
  AcDbDynBlockReferencePropertyArray props;
  AcDbDynBlockReference(*id).getBlockProperties(props);

  // Asked again after the list and after a refused property or value.
  for (;;) {
    auto answer = ask(L"\nEnter property name or [?]: ");
    if (!answer) return;
    std::wstring name = trim(*answer);
    if (name.empty()) return;
    if (name == L"?") {
      listProperties(props);
      continue;
    }
    Prop* found = nullptr;
    for (Prop& p : props)
      if (lower(p.propertyName().kwszPtr()) == lower(name)) found = &p;
    if (!found) {
      std::wstring known;
      for (const Prop& p : props) known += (known.empty() ? L"" : L", ") + std::wstring(p.propertyName().kwszPtr());
      refuse(L"\nNo property " + name + L" on this block" + (known.empty() ? L"." : L"; it has " + known + L"."));
      continue;
    }
    std::wstring shownName = found->propertyName().kwszPtr();
    if (found->readOnly()) {
      refuse(L"\nProperty " + shownName + L" is read-only.");
      continue;
    }
    auto typed = ask(L"\nEnter new value for " + shownName + L" <" + valueText(found->value(), found->unitsType()) +
                     L">: ");
    if (!typed) return;
    std::wstring text = trim(*typed);
    if (text.empty()) return;
    auto value = propertyValueIn(found->value().restype, found->unitsType(), text);
    if (!value) {
      refuse(L"\nInvalid value for " + shownName + L": requires " + typeName(found->value().restype) +
             (found->unitsType() == Prop::kNoUnits ? L"" : std::wstring(L" (") + unitsText(found->unitsType()) + L")") +
             allowedText(*found, L", one of:") + L".");
      continue;
    }
    Acad::ErrorStatus es = found->setValue(*value);
    if (es == Acad::eNotApplicable) {
      refuse(L"\nProperty " + shownName + L" is read-only.");
      continue;
    }
    if (es == Acad::eInvalidInput) {
      refuse(L"\nValue not allowed for " + shownName + allowedText(*found, L"; allowed values:") + L".");
      continue;
    }
    if (es != Acad::eOk)
      sim::acad::failCommand(L"\nCannot set " + shownName + L": " + acadErrorStatusText(es));
    return;
  }
}

}  // namespace cadconsole
