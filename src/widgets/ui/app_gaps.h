// Vertical gaps between blocks of a page, so a page's code reads like its layout.
#pragma once

#include <QList>
#include <QWidget>

namespace zk {

// An empty box of the given height.
QWidget* appGap(int height);

// The children in order with a gap box between each two neighbours (none
// before the first or after the last).
QList<QWidget*> gapBetween(const QList<QWidget*>& children, int gap = 16);

}  // namespace zk
