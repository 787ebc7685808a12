#pragma once
// The module's operations on constraint parameters, the association variables
// of a space's network: finding the network, visiting, finding by name and
// making parameters, changing their expressions, and showing their values.
// Each operation opens what it needs and closes it again before it returns;
// none evaluates the network. Without a database named, the current space is
// the working database's.
#include <functional>

#include "StdAfx.h"

// The network of the current space, made there when the space has none.
// eInvalidInput when there is none to be had.
Acad::ErrorStatus getCurrentSpaceNetwork(AcDbObjectId& networkId);
Acad::ErrorStatus getCurrentSpaceNetwork(AcDbDatabase* db, AcDbObjectId& networkId);

// Calls visitor once per parameter of the current space, in the network's
// order, with the parameter open for read. The visitor may upgrade it to
// write but leaves it open: it is closed here. Actions of other classes,
// derived ones included, and parameters that cannot be opened are passed over.
Acad::ErrorStatus enumerateVariables(const std::function<void(AcDbAssocVariable*)>& visitor);
Acad::ErrorStatus enumerateVariables(AcDbDatabase* db, const std::function<void(AcDbAssocVariable*)>& visitor);

// A value as text: reals with "%g", integers in decimal, text as it is;
// "unknown" for any other type.
CString evalVariantToString(const AcDbEvalVariant& value);

// The parameter of ownerBtrId's network named exactly name (case counts).
// Not found: eNullObjectId and id untouched, or with createIfMissing a new
// parameter with the expression "1.0". eInvalidInput for an empty name.
Acad::ErrorStatus getVariableByName(AcDbObjectId ownerBtrId, const AcString& name, bool createIfMissing,
                                    AcDbObjectId& id);

// Adds a parameter named name to the network and gives it expression. The
// name is checked against the expression "1.0", whatever expression is asked
// for. A parameter refused its name is removed again.
Acad::ErrorStatus createVariable(AcDbObjectId networkId, const AcString& name, const AcString& expression,
                                 AcDbObjectId& id);

// Gives the parameter a new description (when not empty and different) and a
// new expression (when not empty and different), and stores the expression's
// value. A refused expression gives the status and the host's explanation in
// errorMessage; a new description is kept even then.
Acad::ErrorStatus setVariableExpression(AcDbObjectId id, const AcString& expression, const AcString& description,
                                        AcString& errorMessage);
