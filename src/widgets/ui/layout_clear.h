// Empties a layout whose widgets may still be in the middle of an event (a row
// removing itself from its own click): each leaves the widget tree at once, so
// no look-up finds it, and is deleted once control is back in the event loop.
// A widget leaving with the focus hands it to the layout's own widget first:
// hidden, it would pass it down the tab chain, and a scroll area would scroll
// to whichever control took it (a page drawn again jumping to its end).
#pragma once

#include <QApplication>
#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

namespace zk {

inline void clearLayoutLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == w || w->isAncestorOf(focus))) {
                if (QWidget* owner = layout->parentWidget()) owner->setFocus(Qt::OtherFocusReason);
            }
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace zk
