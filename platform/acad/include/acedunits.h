#pragma once
// Reading distances and angles typed in the drawing's units.
#include "acexport.h"
#include "adsdef.h"

// Parses str as a distance in linear units `unit`: 1 scientific, 2 decimal,
// 3 engineering, 4 architectural, 5 fractional, -1 the working drawing's
// LUNITS. Decimal and scientific numbers are read in every unit; feet and
// inches (1 foot = 12 units) in 3 and 4; fractions and mixed numbers in 3, 4
// and 5. RTNORM with the distance in drawing units, or RTERROR (value left as
// it was) for text that is not such a distance or an unknown unit.
ACDBCORE2D_PORT int acdbDisToF(const ACHAR* str, int unit, ads_real* value);

// Parses str as an angle in angular units `unit`: 0 decimal degrees,
// 1 degrees/minutes/seconds, 2 grads, 3 radians, 4 surveyor's units, -1 the
// working drawing's AUNITS. A bare number is in the unit's own measure
// (degrees for 0, 1 and 4); a d/'/" form, a g or an r suffix says its own;
// bearings ("N45d30'E", "S", ...) are read in unit 4. RTNORM with the angle in
// radians, counter-clockwise from east, in [0, 2pi); RTERROR (value left as
// it was) otherwise.
ACDBCORE2D_PORT int acdbAngToF(const ACHAR* str, int unit, ads_real* value);
