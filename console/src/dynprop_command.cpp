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
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk) {
      refuse(L"\nObject is not a block reference.");
      continue;
    }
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
    std::wstring line = L"\n" + std::wstring(p.propertyName().kwszPtr()) + L" = " +
                        valueText(p.value(), p.unitsType()) + L"  type " + std::to_wstring(p.value().restype) +
                        L", units " + unitsText(p.unitsType()) + (p.readOnly() ? L", read-only" : L"");
    AcDbEvalVariantArray allowed;
    p.getAllowedValues(allowed);
    if (!allowed.isEmpty()) {
      line += L", allowed:";
      for (const AcDbEvalVariant& v : allowed) line += L" " + valueText(v, p.unitsType());
    }
    show(line);
  }
}

}  // namespace

std::optional<AcDbEvalVariant> propertyValueIn(short type, AcDbDynBlockReferenceProperty::UnitsType units,
                                               const std::wstring& typed) {
  switch (acutRbValueKind(type)) {
    case AcRbValueKind::kString: return AcDbEvalVariant(typed.c_str());
    case AcRbValueKind::kReal: {
      ads_real value = 0;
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
        n = std::stoll(typed, &used);
      } catch (...) {
        return std::nullopt;
      }
      if (used != typed.size()) return std::nullopt;
      resbuf rb{};
      rb.restype = type;
      auto kind = acutRbValueKind(type);
      if (kind == AcRbValueKind::kShort) {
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

  auto answer = ask(L"\nEnter property name or [?]: ");
  if (!answer) return;
  std::wstring name = trim(*answer);
  if (name.empty()) return;
  if (name == L"?") {
    listProperties(props);
    return;
  }
  Prop* found = nullptr;
  for (Prop& p : props)
    if (lower(p.propertyName().kwszPtr()) == lower(name)) found = &p;
  if (!found) {
    sim::acad::failCommand(L"\nNo property " + name + L" on this block.");
    return;
  }
  std::wstring shownName = found->propertyName().kwszPtr();
  auto typed = ask(L"\nEnter new value for " + shownName + L" <" + valueText(found->value(), found->unitsType()) +
                   L">: ");
  if (!typed) return;
  std::wstring text = trim(*typed);
  if (text.empty()) return;
  if (found->readOnly()) {
    sim::acad::failCommand(L"\nProperty " + shownName + L" is read-only.");
    return;
  }
  auto value = propertyValueIn(found->value().restype, found->unitsType(), text);
  if (!value) {
    sim::acad::failCommand(L"\nInvalid value for " + shownName + L".");
    return;
  }
  Acad::ErrorStatus es = found->setValue(*value);
  if (es == Acad::eNotApplicable)
    sim::acad::failCommand(L"\nProperty " + shownName + L" is read-only.");
  else if (es == Acad::eInvalidInput)
    sim::acad::failCommand(L"\nValue not allowed for " + shownName + L".");
  else if (es != Acad::eOk)
    sim::acad::failCommand(L"\nCannot set " + shownName + L": " + acadErrorStatusText(es));
}

}  // namespace cadconsole
