// The frame of the notice pages: a column under a bar titled by title, whose
// back goes towards the shop home when nothing is under the page.
#pragma once

#include "core/rx.h"

#include <QString>

class QVBoxLayout;
class QWidget;

namespace zk {

QVBoxLayout* shopNoticeColumn(QWidget* page, const Rx<QString>* title, const QString& backKey);

}  // namespace zk
