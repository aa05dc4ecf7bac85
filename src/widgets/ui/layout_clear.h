// Widgets leaving a page that may still be in the middle of an event (a row
// removing itself from its own click, a page drawn again from a tap on one of
// its controls): each leaves the widget tree at once, so no look-up finds it,
// and is deleted once control is back in the event loop. A widget leaving with
// the focus hands it to a keeper first: hidden, it would pass it down the tab
// chain, and a scroll area would scroll to whichever control took it (a page
// drawn again jumping to its end).
#pragma once

#include <QApplication>
#include <QLayout>
#include <QLayoutItem>
#include <QScrollArea>
#include <QWidget>

namespace zk {

// w out of the tree now, deleted later; keeper takes the focus when w holds it.
inline void deleteWidgetLater(QWidget* w, QWidget* keeper = nullptr) {
    if (!w) return;
    QWidget* focus = QApplication::focusWidget();
    if (keeper && focus && (focus == w || w->isAncestorOf(focus))) keeper->setFocus(Qt::OtherFocusReason);
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

inline void clearLayoutLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        deleteWidgetLater(item->widget(), layout->parentWidget());
        delete item;
    }
}

// content shown in scroll in place of what it showed, which goes later (plain
// setWidget deletes it at once, under the control being clicked).
inline void replaceScrollContent(QScrollArea* scroll, QWidget* content) {
    if (QWidget* old = scroll->widget()) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == old || old->isAncestorOf(focus))) scroll->setFocus(Qt::OtherFocusReason);
        scroll->takeWidget();
        deleteWidgetLater(old);
    }
    scroll->setWidget(content);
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
