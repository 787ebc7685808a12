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
