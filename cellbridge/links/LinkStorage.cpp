#include "links/LinkStorage.h"

#include "ArxUtils/ArxUtils.h"
#include "params/ADNAssocSampleUtils.h"

namespace {

void showInfo(CWnd* owner, const CString& text) {
  if (!owner) owner = acedGetAcadFrame();
  ::MessageBoxW(owner ? owner->GetSafeHwnd() : nullptr, text, L"Cellbridge", MB_OK | MB_ICONINFORMATION);
}

// A key with "." names a block property: the handle part before the first
// ".", split at its first "|" into outer and inner handle.
struct PropertyKey {
  CString outer, inner, property;
  bool nested = false;
};

PropertyKey parsePropertyKey(const CString& key) {
  PropertyKey k;
  const int dot = key.Find(L'.');
  const CString handles = key.Left(dot);
  k.property = key.Mid(dot + 1);
  const int bar = handles.Find(L'|');
  k.nested = bar >= 0;
  k.outer = k.nested ? handles.Left(bar) : handles;
  if (k.nested) k.inner = handles.Mid(bar + 1);
  return k;
}

CString propertyLinkText(const PropertyKey& k, const CString& cellExpression) {
  CString text;
  if (k.nested)
    text.Format(L"%s%s%s%s%s", k.inner, CString(kInnerHandleSeparator), k.property, L":", cellExpression);
  else
    text.Format(L"%s%s%s", k.property, L":", cellExpression);
  return text;
}

// The constraint parameter of the current space named by key; the box says why not.
bool findParameter(const CString& key, CWnd* owner, AcDbObjectId& id) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  const Acad::ErrorStatus es =
      db ? getVariableByName(db->currentSpaceId(), AcString(static_cast<const wchar_t*>(key)), false, id)
         : Acad::eNoDatabase;
  if (es == Acad::eOk) return true;
  showInfo(owner, acadErrorStatusText(es));
  return false;
}

}  // namespace

void writeParameterLink(const CString& key, const CString& cellExpression, CWnd* owner) {
  AcDbObjectId id;
  if (key.Find(L'.') < 0) {
    if (findParameter(key, owner, id)) appendXDataText(id, kParameterLinkApp, cellExpression);
    return;
  }
  const PropertyKey k = parsePropertyKey(key);
  if (handleToObjectId(acdbHostApplicationServices()->workingDatabase(), k.outer, id) != Acad::eOk) {
    CString text;
    text.Format(L"Invalid dynamic block. %s.", acadErrorStatusText(Acad::eInvalidInput));
    showInfo(owner, text);
    return;
  }
  appendXDataText(id, k.nested ? kNestedLinkApp : kParameterLinkApp, propertyLinkText(k, cellExpression));
}

void removeParameterLink(const CString& key, const CString& cellExpression, CWnd* owner) {
  AcDbObjectId id;
  if (key.Find(L'.') < 0) {
    if (findParameter(key, owner, id)) removeXDataText(id, kParameterLinkApp, cellExpression);
    return;
  }
  const PropertyKey k = parsePropertyKey(key);
  if (k.outer.IsEmpty()) return;
  if (handleToObjectId(acdbHostApplicationServices()->workingDatabase(), k.outer, id) != Acad::eOk) return;
  removeXDataText(id, k.nested ? kNestedLinkApp : kParameterLinkApp, propertyLinkText(k, cellExpression));
}
