#include "dynblock_command.h"

#include <arxHeaders.h>
#include <dbdynblk.h>
#include <sim/dynblock.h>
#include <sim/host.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host_commands.h"
#include "dynprop_command.h"
#include "insert_command.h"
#include "prompts.h"

namespace cadconsole {

namespace {

using Definition = AcDbDynBlockPropertyDefinition;
using Units = AcDbDynBlockReferenceProperty::UnitsType;

// What a value of the type must be, for the refusals.
std::wstring kindOfValue(short type, Units units) {
  switch (type) {
    case 1: return L"a text";
    case 70: return L"an integer from -32768 to 32767";
    case 90: return L"an integer from -2147483648 to 2147483647";
    default: break;
  }
  switch (units) {
    case AcDbDynBlockReferenceProperty::kAngular: return L"an angle";
    case AcDbDynBlockReferenceProperty::kDistance: return L"a distance";
    case AcDbDynBlockReferenceProperty::kArea: return L"an area";
    default: return L"a number";
  }
}

// Values of a property are the same as the property itself tells them apart:
// texts without regard to case.
bool sameValue(const AcDbEvalVariant& a, const AcDbEvalVariant& b) {
  if (a.restype != 1 || b.restype != 1) return a == b;
  AcString x, y;
  a.getValue(x);
  b.getValue(y);
  return x.compareNoCase(y) == 0;
}

// A keyword answer; the fallback for Enter; nullopt when cancelled.
std::optional<std::wstring> askKeyword(const std::wstring& prompt, const wchar_t* keywords,
                                       const std::wstring& fallback) {
  ACHAR chosen[32] = {};
  acedInitGet(0, keywords);
  int rc = acedGetKword(prompt.c_str(), chosen, 32);
  if (rc == RTNONE) return fallback;
  if (rc != RTNORM) return std::nullopt;
  return std::wstring(chosen);
}

// The block to make dynamic, asked until one exists; null when cancelled or answered with Enter.
AcDbObjectId askBlock(AcDbDatabase* db, std::wstring& name) {
  for (;;) {
    auto answer = ask(L"\nEnter block name: ");
    if (!answer) return AcDbObjectId::kNull;
    name = trim(*answer);
    if (name.empty()) return AcDbObjectId::kNull;
    AcDbObjectId id = blockNamed(db, name);
    if (!id.isNull()) return id;
    refuse(L"\nBlock \"" + name + L"\" not found.");
  }
}

// The next property's name: "" when the list is done, nullopt when cancelled.
// Names are told apart without regard to case, as the properties are looked
// up; a link text ends the name at its first colon.
std::optional<std::wstring> askPropertyName(const std::vector<Definition>& defined) {
  for (;;) {
    auto answer = ask(L"\nEnter property name <apply>: ");
    if (!answer) return std::nullopt;
    std::wstring name = trim(*answer);
    if (name.empty()) return name;
    if (name.find(L':') != std::wstring::npos) {
      refuse(L"\nA property name cannot hold \":\".");
      continue;
    }
    bool taken = std::any_of(defined.begin(), defined.end(),
                             [&](const Definition& d) { return d.name.compareNoCase(name.c_str()) == 0; });
    if (!taken) return name;
    refuse(L"\nProperty " + name + L" is already defined.");
  }
}

// The allowed values, comma separated, each of the property's type; the
// default must be one of them and takes its spelling. An empty answer allows
// any value. False when cancelled.
bool askAllowedValues(Definition& d, const std::wstring& typedDefault) {
  for (;;) {
    auto answer = ask(L"\nEnter allowed values, separated by commas <any>: ");
    if (!answer) return false;
    std::wstring typed = trim(*answer);
    if (typed.empty()) return true;
    std::vector<AcDbEvalVariant> values;
    std::wstring bad;
    for (size_t start = 0;;) {
      size_t comma = typed.find(L',', start);
      std::wstring item = trim(typed.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
      auto value = item.empty() ? std::nullopt : propertyValueIn(d.type, d.units, item);
      if (!value) {
        bad = item.empty() ? L"\nAn allowed value is empty."
                           : L"\nAllowed value \"" + item + L"\" is not " + kindOfValue(d.type, d.units) + L".";
        break;
      }
      values.push_back(*value);
      if (comma == std::wstring::npos) break;
      start = comma + 1;
    }
    if (!bad.empty()) {
      refuse(bad);
      continue;
    }
    auto match = std::find_if(values.begin(), values.end(),
                              [&](const AcDbEvalVariant& v) { return sameValue(v, d.defaultValue); });
    if (match == values.end()) {
      refuse(L"\nThe default value " + typedDefault + L" is not among the allowed values.");
      continue;
    }
    d.defaultValue = *match;
    d.allowedValues = std::move(values);
    return true;
  }
}

// The rest of one property after its name; nullopt when cancelled.
std::optional<Definition> askDefinition(const std::wstring& name) {
  Definition d;
  d.name = name.c_str();
  auto type = askKeyword(L"\nEnter value type [Real/Integer/Short/Text] <Real>: ", L"Real Integer Short Text",
                         L"Real");
  if (!type) return std::nullopt;
  d.type = *type == L"Text" ? 1 : *type == L"Short" ? 70 : *type == L"Integer" ? 90 : 40;
  if (d.type == 40) {
    auto units = askKeyword(L"\nEnter units [None/Distance/ANgle/ARea] <None>: ", L"None Distance ANgle ARea",
                            L"None");
    if (!units) return std::nullopt;
    d.units = *units == L"Distance" ? AcDbDynBlockReferenceProperty::kDistance
              : *units == L"ANgle"  ? AcDbDynBlockReferenceProperty::kAngular
              : *units == L"ARea"   ? AcDbDynBlockReferenceProperty::kArea
                                    : AcDbDynBlockReferenceProperty::kNoUnits;
  }
  // Numbers start from 0; a text may be empty.
  std::wstring typedDefault = d.type == 1 ? L"" : L"0";
  auto value = askFor<AcDbEvalVariant>(
      L"\nEnter default value for " + name + (d.type == 1 ? L": " : L" <0>: "),
      propertyValueIn(d.type, d.units, typedDefault),
      [&](const std::wstring& typed) {
        typedDefault = typed;
        return propertyValueIn(d.type, d.units, typed);
      },
      L"\nRequires " + kindOfValue(d.type, d.units) + L".");
  if (!value) return std::nullopt;
  d.defaultValue = *value;
  if (!askAllowedValues(d, typedDefault)) return std::nullopt;
  auto readOnly = askKeyword(L"\nRead-only? [Yes/No] <No>: ", L"Yes No", L"No");
  if (!readOnly) return std::nullopt;
  d.readOnly = *readOnly == L"Yes";
  return d;
}

}  // namespace

void cmdDynBlock() {
  AcDbDatabase* db = drawingOrFail();
  if (!db) return;
  std::wstring blockName;
  AcDbObjectId block = askBlock(db, blockName);
  if (block.isNull()) return;
  std::vector<Definition> properties;
  for (;;) {
    auto name = askPropertyName(properties);
    if (!name) return;
    if (name->empty()) break;
    auto definition = askDefinition(*name);
    if (!definition) return;
    properties.push_back(std::move(*definition));
  }
  if (properties.empty()) {
    show(L"\nNo properties given; block " + blockName + L" is unchanged.");
    return;
  }
  Acad::ErrorStatus es = sim::acad::defineDynamicBlock(block, std::move(properties));
  if (es != Acad::eOk)
    sim::acad::failCommand(L"\nCannot make block " + blockName + L" dynamic: " + acadErrorStatusText(es));
}

}  // namespace cadconsole
