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

// Shows at once the widgets just added to a layout of a visible widget. A layout
// shows them by a queued call, and a layout pass that runs before it counts
// them for nothing: a page drawn again in place is then as short as its
// viewport for that pass, and its scroll bar goes back to the top. Widgets
// hidden on purpose stay hidden.
inline void showLaidOutNow(QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            showLaidOutNow(inner);
        } else if (QWidget* w = item->widget()) {
            if (!(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) w->show();
        }
    }
}

}  // namespace zk
