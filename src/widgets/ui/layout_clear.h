// Empties a layout whose widgets may still be in the middle of an event (a row
// removing itself from its own click): each leaves the widget tree at once, so
// no look-up finds it, and is deleted once control is back in the event loop.
#pragma once

#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

namespace zk {

inline void clearLayoutLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace zk
