// Compiled by the test cellbridge_printf_object_refused with the module's
// options, which must refuse it: a CString passed to acutPrintf as an object
// would print garbage, where its text pointer prints the text.
#include "StdAfx.h"

void printBoth(const CString& path) {
  acutPrintf(L"\n%s", path.GetString());
  acutPrintf(L"\n%s", path);
}
