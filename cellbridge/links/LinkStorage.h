#pragma once
#include "StdAfx.h"

// Links are kept in the drawing as extended data on what they drive: a
// constraint parameter carries its cell expression, a dynamic block reference
// "property:expression" texts, and a block reference "inner handle 0x1D
// property:expression" texts for references nested in its definition.
inline constexpr const wchar_t* kParameterLinkApp = L"CELLBRG_EXPRESSION_AD66626A";
inline constexpr const wchar_t* kNestedLinkApp = L"CELLBRG_EXPRESSION_368AE0D";
inline constexpr wchar_t kInnerHandleSeparator = 0x1D;

// Stores one link named by its key (a parameter's name, "handle.property" or
// "outer|inner.property"); message boxes are owned by owner (the main window when null).
void writeParameterLink(const CString& key, const CString& cellExpression, CWnd* owner);
// Removes the link text equal to cellExpression that the key names.
void removeParameterLink(const CString& key, const CString& cellExpression, CWnd* owner);

class CLinkedParameterXlsInfoArray;

// Every constraint parameter of the current space with its link (empty when
// it has none) and, with includeBlockReferences, every block property link,
// as parallel arrays of keys and cell expressions.
Acad::ErrorStatus collectParameterLinks(CStringArray& keys, CStringArray& expressions, bool includeBlockReferences);

// Every workbook link of the drawing as a record, in the order the update
// applies them. nestedLinksFound tells whether block references carry links
// of nested references, after which the update regenerates the drawing.
Acad::ErrorStatus loadWorkbookLinks(CLinkedParameterXlsInfoArray& links, bool& nestedLinksFound);
