#pragma once
#include "StdAfx.h"

class CLinkedParameterXlsInfoArray;

// Parameters and dynamic block properties linked to workbook cells take the
// cells' displayed texts. The texts are read through an instance of the
// spreadsheet program of the update's own, each workbook opened once and
// read-only; that instance is quit before the drawing changes. One line is
// printed per link; nothing is printed and no program started when the
// drawing has no workbook link.
void UpdateFromWorkbooks();

// Applies the texts read, in set order: a block property through the dynamic
// block apply step, a parameter's expression through setVariableExpression,
// each with its line; a parameter left without text is reported as unread.
void ApplyLinkValues(CLinkedParameterXlsInfoArray& links);
