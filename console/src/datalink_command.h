#pragma once
// -DATALINK: makes, changes and lists the data links of the working drawing,
// one option after another until an empty answer. Data links are kept where
// the host keeps them: AcDbDataLink objects in the named objects' dictionary
// "ACAD_DATALINK", under their names.

namespace cadconsole {

void cmdDataLink();

}  // namespace cadconsole
