#pragma once
#include "StdAfx.h"
#include "dbblkref.h"

// Writes valueText into the first property of the reference named
// propertyName (case ignored) whose value type is text, real, 16-bit or
// 32-bit integer, converted to that type: reals in the drawing's current
// angular units for angular properties, else its linear units. A value that
// already reads the same is left alone. The block reference must be open for
// write. eOk when set or already equal, the refusal of setValue, or
// eInvalidInput when no such property exists.
Acad::ErrorStatus SetDynamicBlockProperty(AcDbDynBlockReference& blockRef, const ACHAR* propertyName,
                                          const ACHAR* valueText);

// Lets the user pick a dynamic block reference, nested or not: the picked
// entity and its containers are reported on the command line, and the
// dynamic block references among them give first and last (innermost first).
// RTNORM when at least one was found, else RTERROR.
int SelectDynamicBlock(AcDbObjectId& first, AcDbObjectId& last);

// Writes the value read for a block property link into the property of the
// block reference and reports the outcome. A reference that cannot be
// written or is no longer dynamic is passed over without a word.
void ApplyDynamicBlockLink(AcDbObjectId blockRefId, const ACHAR* propertyName, const ACHAR* valueText);
