#pragma once
// What the documents' transaction managers were asked to do, for tests: a
// console has no screen, so graphics flushes are counted instead.

#include "acexport.h"

class AcApDocument;

namespace sim::acad {

// flushGraphics calls on the document's transaction manager since the document
// was opened (0 for one that is not open).
CB_ACAD_API int graphicsFlushCount(const AcApDocument* doc);
// Whether a queueForGraphicsFlush of the document waits for the next flush.
CB_ACAD_API bool graphicsFlushQueued(const AcApDocument* doc);

}  // namespace sim::acad
