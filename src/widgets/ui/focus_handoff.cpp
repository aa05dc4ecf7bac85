/*
 * Picks a control by walking Qt's focus chain from a view, and falls back on the view itself when
 * no control qualifies. The three entry points differ in when they act: on request, when the focus
 * sits on an ancestor of the view, or when it sits in the view being left.
 */
#include "widgets/ui/focus_handoff.h"

#include <QApplication>
#include <QWidget>

namespace zk {

namespace focus_handoff_detail {

// The first control of view in the focus chain, outside skip, as a stacked
// layout picks one for its new page.
QWidget* firstControl(QWidget* view, const QWidget* skip) {
    for (QWidget* w = view->nextInFocusChain(); w && w != view; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy()) continue;
        // The chain is a ring through the whole window, so it also passes widgets outside view.
        if (!view->isAncestorOf(w)) continue;
        if (skip && (w == skip || skip->isAncestorOf(w))) continue;
        // Judged relative to view, so controls count even while view itself is still hidden.
        if (!w->isVisibleTo(view) || !w->isEnabled()) continue;
        return w;
    }
    return nullptr;
}

void focusFirstControl(QWidget* view, const QWidget* skip) {
    QWidget* w = firstControl(view, skip);
    (w ? w : view)->setFocus(Qt::OtherFocusReason);
}

}  // namespace focus_handoff_detail

void focusFirstControl(QWidget* view) {
    if (view) focus_handoff_detail::focusFirstControl(view, nullptr);
}

void enterParkedFocus(QWidget* view) {
    if (!view || !view->isVisible()) return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != view && focused->isAncestorOf(view)) focusFirstControl(view);
}

void handFocusOff(QWidget* leaving, QWidget* next) {
    if (!leaving) return;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != leaving && !leaving->isAncestorOf(focused))) return;
    // A next inside leaving would disappear along with it.
    if (!next || !next->isVisible() || next == leaving || leaving->isAncestorOf(next)) {
        focused->clearFocus();
        return;
    }
    focus_handoff_detail::focusFirstControl(next, leaving);
}

}  // namespace zk
