// What libcbacad exports. The library is built with hidden visibility, so only
// the classes and functions marked with one of these reach its callers. The
// real names follow the host SDK's split: ACDBCORE2D_PORT for the database and
// the runtime (AcDb, AcRx, AcGe, AcString; acdb, acrx), ACCORE_PORT for the
// editor and the application (AcEd, AcAp, the editor and its events and
// reactors, transactions; aced, acut, ads). Both stand for CB_ACAD_API, which
// the stand-in's own interfaces (sim/) use.
#pragma once

#define CB_ACAD_API __attribute__((visibility("default")))

#define ACDBCORE2D_PORT CB_ACAD_API
#define ACCORE_PORT CB_ACAD_API
