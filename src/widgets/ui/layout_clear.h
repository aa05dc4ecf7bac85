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
#include <QList>
#include <QScrollArea>
#include <QWidget>

namespace zk {

// keeper takes the focus when w or a widget inside it holds it.
inline void passFocusFrom(QWidget* w, QWidget* keeper) {
    QWidget* focus = QApplication::focusWidget();
    if (keeper && focus && (focus == w || w->isAncestorOf(focus))) keeper->setFocus(Qt::OtherFocusReason);
}

// w out of the tree now, deleted later; keeper takes the focus when w holds it.
inline void deleteWidgetLater(QWidget* w, QWidget* keeper = nullptr) {
    if (!w) return;
    passFocusFrom(w, keeper);
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

// layout emptied: its items, spacers and the layouts inside it deleted. The
// widgets they held come back in order, still where they were (children of
// their parent, shown as they were): the caller's to add again or to let go.
inline QList<QWidget*> takeLayoutWidgets(QLayout* layout) {
    QList<QWidget*> taken;
    if (!layout) return taken;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) taken += takeLayoutWidgets(inner);
        if (QWidget* w = item->widget()) taken.append(w);
        delete item;  // a nested layout's item is that layout
    }
    return taken;
}

// layout emptied, the widgets of the layouts inside it too: each leaves the
// tree now and is deleted later. keeper (by default the layout's widget) takes
// the focus when one of them holds it.
inline void clearLayoutLater(QLayout* layout, QWidget* keeper = nullptr) {
    if (!layout) return;
    if (!keeper) keeper = layout->parentWidget();
    for (QWidget* w : takeLayoutWidgets(layout)) deleteWidgetLater(w, keeper);
}

// content shown in scroll in place of what it showed, which goes later (plain
// setWidget deletes it at once, under the control being clicked).
inline void replaceScrollContent(QScrollArea* scroll, QWidget* content) {
    if (QWidget* old = scroll->widget()) {
        passFocusFrom(old, scroll);
        scroll->takeWidget();
        deleteWidgetLater(old);
    }
    scroll->setWidget(content);
}

// How replaceInLayout leaves the widget it takes out.
enum class ReplacedWidget {
    deleteLater,  // out of the tree now, deleted on the next turn (deleteWidgetLater)
    keep,         // hidden, still its parent's child, for the caller to show again
};

// to takes from's place in layout (or in a layout inside it). The item that held
// from comes back from QLayout::replaceWidget no longer the layout's: it is
// deleted here. keeper takes the focus when from holds it (by default the
// layout's widget). False, with nothing changed, when from is not in layout.
inline bool replaceInLayout(QLayout* layout, QWidget* from, QWidget* to,
                            ReplacedWidget old = ReplacedWidget::deleteLater, QWidget* keeper = nullptr) {
    if (!layout || !from || !to || from == to) return false;
    QLayoutItem* held = layout->replaceWidget(from, to);
    if (!held) return false;
    delete held;
    if (!keeper) keeper = layout->parentWidget();
    if (old == ReplacedWidget::keep) {
        passFocusFrom(from, keeper);
        from->hide();
    } else {
        deleteWidgetLater(from, keeper);
    }
    return true;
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
