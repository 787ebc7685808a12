#include "dxf/classes.h"
#include "sim/dynblock.h"

namespace dxf {

namespace {
std::vector<ClassEntry>& registry() {
  // The database classes whose objects this library writes itself.
  static std::vector<ClassEntry> entries = {
      {L"LAYOUT", L"AcDbLayout", L"ObjectDBX Classes", 0, false},
      {L"ACDBDICTIONARYWDFLT", L"AcDbDictionaryWithDefault", L"ObjectDBX Classes", 0, false},
      {L"ACDBPLACEHOLDER", L"AcDbPlaceHolder", L"ObjectDBX Classes", 0, false},
      // Tables and their styles, as the host declares them.
      {L"ACAD_TABLE", L"AcDbTable", L"ObjectDBX Classes", 1025, true},
      {L"TABLESTYLE", L"AcDbTableStyle", L"ObjectDBX Classes", 4095, false},
      {L"DATALINK", L"AcDbDataLink", L"ObjectDBX Classes", 1025, false},
      // The association framework: networks of spaces, their variables and constraint groups.
      {L"ACDBASSOCNETWORK", L"AcDbAssocNetwork", L"ObjectDBX Classes", 0, false},
      {L"ACDBASSOCVARIABLE", L"AcDbAssocVariable", L"ObjectDBX Classes", 0, false},
      {L"ACDBASSOC2DCONSTRAINTGROUP", L"AcDbAssoc2dConstraintGroup", L"ObjectDBX Classes", 0, false},
      // Dynamic blocks: a definition's properties and a reference's values.
      {L"ACDBDYNBLOCKDEFINITIONDATA", L"AcDbDynBlockDefinitionData", L"ObjectDBX Classes", 0, false},
      {L"ACDBDYNBLOCKREFERENCEDATA", L"AcDbDynBlockReferenceData", L"ObjectDBX Classes", 0, false},
  };
  return entries;
}
}  // namespace

void registerClassEntry(const ClassEntry& entry) {
  for (ClassEntry& e : registry()) {
    if (e.dxfName == entry.dxfName) {
      e = entry;
      return;
    }
  }
  registry().push_back(entry);
}

const std::vector<ClassEntry>& classEntries() { return registry(); }

}  // namespace dxf
