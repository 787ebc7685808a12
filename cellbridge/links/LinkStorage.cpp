/*
 * Turns links between drawing objects and cells into extended data texts and back. Callers name a
 * link by a key; writing and removing both split the key and build the stored text through the
 * same helpers, so that a removal finds exactly what a write stored. The two readers go the other
 * way, visiting the parameters first and then the block references: one gives back keys and
 * expressions, the other records with resolved objects for workbook links. Parameters are looked
 * up in the current space of the working drawing.
 */
#include "links/LinkStorage.h"

#include "ArxUtils/ArxUtils.h"
#include "dbblkref.h"
#include "dbdynblk.h"
#include "dbobjptr.h"
#include "links/LinkedParameterXlsInfo.h"
#include "params/ADNAssocSampleUtils.h"

namespace {

// Without an owner the main frame is used, and if there is none either, the box has no owner.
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

// The key must contain a ".", which callers check first. "2A|1F.Width" gives outer "2A", inner
// "1F", property "Width" and nested true; "2A.Width" leaves inner empty.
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

// The inverse of splitPropertyLink and splitNested: what is joined here must split there into the
// same parts. The outer handle is left out because the text is stored on that very reference.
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
  // A missing working drawing is reported through the same box as a failed lookup.
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  const Acad::ErrorStatus es =
      db ? getVariableByName(db->currentSpaceId(), AcString(static_cast<const wchar_t*>(key)), false, id)
         : Acad::eNoDatabase;
  if (es == Acad::eOk) return true;
  showInfo(owner, acadErrorStatusText(es));
  return false;
}

// "property:expression": the property ends at the first ":"; a text without
// one, or starting with one, is no link.
bool splitPropertyLink(const CString& text, CString& property, CString& expression) {
  // Only the first colon counts, so one in a drive letter survives: "Width:C:\a.xlsx*Sheet1*$B$4"
  // splits into "Width" and "C:\a.xlsx*Sheet1*$B$4".
  const int colon = text.Find(L':');
  if (colon <= 0) return false;
  property = text.Left(colon);
  expression = text.Mid(colon + 1);
  return true;
}

// The part before the colon of a nested link: inner handle 0x1D property.
// Without the separator the inner handle is empty.
bool splitNested(const CString& part, CString& inner, CString& property) {
  const int sep = part.Find(kInnerHandleSeparator);
  inner = sep >= 0 ? part.Left(sep) : CString();
  property = sep >= 0 ? part.Mid(sep + 1) : part;
  return sep >= 0;
}

bool isDynamic(const AcDbBlockReference* reference) {
  return AcDbDynBlockReference(reference->objectId()).isDynamicBlock();
}

}  // namespace

Acad::ErrorStatus collectParameterLinks(CStringArray& keys, CStringArray& expressions, bool includeBlockReferences) {
  // The result of the read is not tested: a parameter without a link is listed with an empty
  // expression, and each key keeps its partner at the same index.
  Acad::ErrorStatus es = enumerateVariables([&](AcDbAssocVariable* variable) {
    CString expression;
    getFirstXDataText(variable, kParameterLinkApp, expression);
    keys.Add(variable->name().kwszPtr());
    expressions.Add(expression);
  });
  if (es != Acad::eOk || !includeBlockReferences) return es;

  forEachBlockReference([&](AcDbBlockReference* reference) {
    const CString handle = handleText(reference->objectId());
    CStringArray texts;
    CString property, expression, inner, name, key;
    // Only dynamic references are asked for links of their own, while nested links are read from
    // any reference.
    if (isDynamic(reference) && getAllXDataTexts(reference, kParameterLinkApp, texts)) {
      for (int i = 0; i < texts.GetSize(); ++i) {
        if (!splitPropertyLink(texts[i], property, expression)) continue;
        key.Format(L"%s%s%s", handle, L".", property);
        keys.Add(key);
        expressions.Add(expression);
      }
    }
    texts.RemoveAll();
    if (getAllXDataTexts(reference, kNestedLinkApp, texts)) {
      for (int i = 0; i < texts.GetSize(); ++i) {
        if (!splitPropertyLink(texts[i], property, expression)) continue;
        splitNested(property, inner, name);
        // Rebuilds the "outer|inner.property" form that parsePropertyKey takes apart, so a listed
        // key can be passed back to write or remove the link.
        key.Format(L"%s%s%s%s%s", handle, L"|", inner, L".", name);
        keys.Add(key);
        expressions.Add(expression);
      }
    }
  });
  return Acad::eOk;
}

Acad::ErrorStatus loadWorkbookLinks(CLinkedParameterXlsInfoArray& links, bool& nestedLinksFound) {
  nestedLinksFound = false;
  Acad::ErrorStatus es = enumerateVariables([&](AcDbAssocVariable* variable) {
    CString text;
    if (!getFirstXDataText(variable, kParameterLinkApp, text) || text.IsEmpty()) return;
    CLinkedParameterXlsInfo record;
    // Fails for a text that does not give workbook, sheet and cell, so a table link such as
    // "Table(3C).$B$4", with no "*" in it, is passed over silently. A workbook file that is not
    // found is skipped too, with a message on the command line.
    if (!record.parseWorkbookCellExpression(text)) return;
    record.m_objectId = variable->objectId();
    record.m_name = variable->name();
    record.m_isBlockProperty = 0;
    links.Add(record);
  });
  if (es != Acad::eOk) return es;

  forEachBlockReference([&](AcDbBlockReference* reference) {
    CStringArray texts;
    CString property, expression, inner, name;
    // Takes expression from the enclosing scope, so splitPropertyLink must have filled it for the
    // current text before each call.
    auto addRecord = [&](AcDbObjectId target, const CString& propertyName) {
      CLinkedParameterXlsInfo record;
      if (!record.parseWorkbookCellExpression(expression)) return;
      record.m_objectId = target;
      record.m_name = AcString(static_cast<const wchar_t*>(propertyName));
      record.m_isBlockProperty = 1;
      links.Add(record);
    };
    if (isDynamic(reference) && getAllXDataTexts(reference, kParameterLinkApp, texts)) {
      for (int i = 0; i < texts.GetSize(); ++i)
        if (splitPropertyLink(texts[i], property, expression)) addRecord(reference->objectId(), property);
    }
    texts.RemoveAll();
    if (!getAllXDataTexts(reference, kNestedLinkApp, texts)) return;
    // Set as soon as nested texts are present, even if none of them yields a record below.
    nestedLinksFound = true;
    for (int i = 0; i < texts.GetSize(); ++i) {
      // A nested link without an inner handle names no reference: passed over.
      if (!splitPropertyLink(texts[i], property, expression) || !splitNested(property, inner, name)) continue;
      ads_name innerName;
      AcDbObjectId innerId;
      // A handle that no longer leads to an object drops this link only; the loop goes on with the
      // next.
      if (acdbHandEnt(inner, innerName) != RTNORM || acdbGetObjectId(innerId, innerName) != Acad::eOk) continue;
      // The record points at the inner reference, whose property is to be driven, not at the outer
      // one that carries the text.
      addRecord(innerId, name);
    }
  });
  return Acad::eOk;
}

// A key without "." is a parameter name. Otherwise the text goes on the outer reference:
// "2A|1F.Width" with "Table(3C).$B$4" stores "1F", 0x1D, "Width:Table(3C).$B$4" on the object with
// handle 2A, under the application name for nested links.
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

// Rebuilds the text that writeParameterLink stored, so cellExpression must be the very one the
// link was written with.
void removeParameterLink(const CString& key, const CString& cellExpression, CWnd* owner) {
  AcDbObjectId id;
  if (key.Find(L'.') < 0) {
    if (findParameter(key, owner, id)) removeXDataText(id, kParameterLinkApp, cellExpression);
    return;
  }
  const PropertyKey k = parsePropertyKey(key);
  if (k.outer.IsEmpty()) return;
  // Unlike writing, a block reference that cannot be found is passed over without a box; an
  // unknown parameter name still shows one.
  if (handleToObjectId(acdbHostApplicationServices()->workingDatabase(), k.outer, id) != Acad::eOk) return;
  removeXDataText(id, k.nested ? kNestedLinkApp : kParameterLinkApp, propertyLinkText(k, cellExpression));
}
