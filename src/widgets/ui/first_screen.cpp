/*
 * Estimates in pixels how much of a page must exist to fill its view, and how much its rows
 * already ask for.
 */
#include "widgets/ui/first_screen.h"

#include "widgets/ui/app_row_column.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zk {

int firstScreenHeight(const QWidget* view) {
    if (!view) return 0;
    if (view->isVisible()) return view->height();
    const QWidget* top = view->window();
    const QScreen* screen = top->screen();
    int reach = screen ? screen->availableGeometry().height() : top->height();
    // Only a visible window limits the result; before that its height may still be provisional.
    if (top->isVisible()) reach = std::min(reach, top->height());
    return reach;
}

std::function<int()> firstScreenOf(const QWidget* view) {
    // QPointer turns null when the view is destroyed, so the callback may outlive it.
    return [view = QPointer<const QWidget>(view)] { return firstScreenHeight(view); };
}

int askedHeight(const AppRowColumn* column) {
    if (!column) return 0;
    int height = 0;
    for (int i = 0; i < column->count(); ++i) height += column->rowAt(i)->sizeHint().height() + column->spacing();
    return height;
}

}  // namespace zk
