#pragma once
#include "acexport.h"
#include "adsdef.h"

// Prints on the command line and returns the number of characters printed;
// RTERROR, with nothing printed, for a NULL or malformed format and for %n.
// The format follows the wide CRT rules (%s is a wide string).
ACCORE_PORT int acutPrintf(const ACHAR* format, ...);

// Result buffers. The value's storage class follows the type code: DXF group
// codes 0-9, 100-109, 300-309, 410-419, 430-439, 470-479, 999, 1000-1009 are
// strings; 10-59, 110-149, 210-239, 460-469, 1010-1059 reals or points;
// 60-79, 170-179, 270-289, 370-389, 400-409, 1060-1070 shorts; 90-99, 420-429,
// 440-459, 1071 longs; 160-169 64-bit; 290-299 shorts (booleans);
// 310-319, 1004 binary; 320-369, 390-399, 480-481, 1005 handles as strings;
// 1002 a brace string. RT codes keep their own classes (RTDXF0, group 0, a string).
ACCORE_PORT resbuf* acutNewRb(int type);
ACCORE_PORT int acutRelRb(resbuf* rb);
// Builds a list from (type, value) pairs ended by 0; RTLB/RTLE/RTDOTE take no value.
ACCORE_PORT resbuf* acutBuildList(int type, ...);
// A deep copy of a list.
ACCORE_PORT resbuf* acutCopyRb(const resbuf* rb);
