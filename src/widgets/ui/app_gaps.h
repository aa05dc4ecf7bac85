// Vertical gaps between blocks of a page, so a page's code reads like its layout.
#pragma once

#include <QList>
#include <QWidget>

#include "widgets/ui/gap_between.h"

namespace zk {

// An empty box of the given height.
QWidget* appGap(int height);


}  // namespace zk
