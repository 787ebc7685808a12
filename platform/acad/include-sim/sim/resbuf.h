#pragma once
// The storage class of a result buffer's type code (as acutads.h lists them),
// for code that walks lists generically: files, the console, tests.
#include "acexport.h"
#include "adsdef.h"

enum class AcRbValueKind { kNone, kString, kReal, kPoint, kShort, kLong, kInt64, kBinary, kName };
CB_ACAD_API AcRbValueKind acutRbValueKind(int type);
