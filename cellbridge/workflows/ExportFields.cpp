/*
 * Turns the field switches into a column count, titles and texts; both list builders test the
 * switches in the same order, so an index means the same column in either list.
 */
#include "workflows/ExportFields.h"

#include "params/ADNAssocSampleUtils.h"

int ExportFields::columnCount() const {
  // Each bool converts to 0 or 1: name and value alone give 1 + 0 + 1 + 0 = 2.
  return static_cast<int>(name) + static_cast<int>(expression) + static_cast<int>(value) +
         static_cast<int>(description);
}

void GetExportTitles(const ExportFields& fields, CStringArray& titles) {
  titles.RemoveAll();
  if (fields.name) titles.Add(L"Name");
  if (fields.expression) titles.Add(L"Expression");
  if (fields.value) titles.Add(L"Value");
  if (fields.description) titles.Add(L"Description");
}

void GetExportTexts(const AcDbAssocVariable* variable, const ExportFields& fields, CStringArray& texts) {
  texts.RemoveAll();
  if (fields.name) texts.Add(CString(variable->name().kwszPtr()));
  if (fields.expression) texts.Add(CString(variable->expression().kwszPtr()));
  if (fields.value) texts.Add(evalVariantToString(variable->value()));
  if (fields.description) texts.Add(CString(variable->description().kwszPtr()));
}
