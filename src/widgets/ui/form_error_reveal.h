// After a refused save the first message in error may sit a screen above the
// button that was pressed: this brings it into view.
#pragma once

class QScrollArea;

namespace zk {

// Once the page is laid out, scrolls the topmost shown error of area's content
// (an error line, or a field showing its error) into view with room above it.
// Nothing when none is shown.
void revealFirstError(QScrollArea* area);

}  // namespace zk
