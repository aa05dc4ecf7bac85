// Vertical spacing between the blocks of a form: an empty box of the gap's
// height between each two neighbours, none before the first or after the last.
#pragma once

#include <QList>

class QBoxLayout;
class QWidget;

namespace zk {

// The blocks in order with a spacer widget of height gap between neighbours.
// Forms use the default; denser pages pass 8 or 12.
QList<QWidget*> gapBetween(const QList<QWidget*>& blocks, int gap = 16);
// Adds the blocks to a vertical layout with gapBetween's spacers.
void addGapBetween(QBoxLayout* column, const QList<QWidget*>& blocks, int gap = 16);

}  // namespace zk
