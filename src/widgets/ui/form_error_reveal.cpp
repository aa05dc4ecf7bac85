/*
 * Searches a scroll area's content for the highest widget that shows an error and scrolls to it,
 * on a later turn of the event loop. An error is either a pick field with an error text or a
 * non-empty label whose textRole property says so.
 */
#include "widgets/ui/form_error_reveal.h"

#include "widgets/ui/app_pick_field.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <optional>

namespace zk {

namespace form_error_reveal_detail {

bool showsError(const QWidget* w) {
    if (const auto* pick = qobject_cast<const AppPickField*>(w)) return pick->errorText().has_value();
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->text().isEmpty()) return false;
    const QString role = label->property("textRole").toString();
    return role == QLatin1String("error") || role == QLatin1String("danger");
}

QWidget* firstError(QWidget* content) {
    QWidget* first = nullptr;
    int top = 0;
    // findChildren follows the widget tree, not the screen, so heights are compared in content's
    // coordinates; on a tie the first found stays.
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(content) || !showsError(w)) continue;
        const int y = w->mapTo(content, QPoint(0, 0)).y();
        if (!first || y < top) {
            first = w;
            top = y;
        }
    }
    return first;
}

}  // namespace form_error_reveal_detail

void revealFirstError(QScrollArea* area) {
    if (!area) return;
    QPointer<QScrollArea> scroll = area;
    // Queued: the error lines of the redraw are laid out by then.
    QMetaObject::invokeMethod(
        area,
        [scroll] {
            // The content is looked up when the call runs, not when it was queued.
            if (!scroll || !scroll->widget()) return;
            if (QWidget* target = form_error_reveal_detail::firstError(scroll->widget())) scroll->ensureWidgetVisible(target, 0, 48);
        },
        Qt::QueuedConnection);
}

}  // namespace zk
