#pragma once
// -DYNPROP: lists the properties of a dynamic block reference, or sets one.
#include <dbdynblk.h>

#include <optional>
#include <string>

namespace cadconsole {

void cmdDynProp();

// A typed text as a value of a property's type code: reals in the drawing's
// linear units, or its angular units for an angle; nullopt when it is not one.
std::optional<AcDbEvalVariant> propertyValueIn(short type, AcDbDynBlockReferenceProperty::UnitsType units,
                                               const std::wstring& typed);

}  // namespace cadconsole
