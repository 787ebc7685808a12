// What the document manager tells the transaction managers: which document is
// current, and which one goes away. Not part of any interface.
#pragma once

class AcApDocument;

namespace sim::acad::detail {

// Offers the document's transaction manager (made on first use) as the
// current one; null takes the current one away.
void offerTransactionManager(AcApDocument* current);
// Frees the document's transaction manager; it stops being offered if it was.
void dropTransactionManager(const AcApDocument* doc);

}  // namespace sim::acad::detail
