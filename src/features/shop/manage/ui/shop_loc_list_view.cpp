/*
 * Draws the locations page from the controller's state and sends taps, drags and deletes back to
 * the controller. A state change goes to schedule(), which folds a burst of changes into one
 * queued redraw(); that empties the column and puts in a fresh body(). body() chooses between load
 * error, busy logo and list, and has row() build the widget for a location. Both ask canArrange(),
 * and their answers must agree within one draw, since it decides the list container, the drag
 * handle and the add row. The controller is held by reference and has to outlive the view.
 */
#include "features/shop/manage/ui/shop_loc_list_view.h"

#include "core/translator.h"
#include "features/shop/manage/shop_loc_list_controller.h"
#include "features/shop/manage/shop_loc_rules.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/gap_between.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_loc_list_view_detail {

// Returns the widget it was given, so a new widget can be named inside the expression that returns
// or appends it.
QWidget* keyed(QWidget* w, const QString& key) {
    w->setObjectName(key);
    return w;
}

}  // namespace shop_loc_list_view_detail

namespace sllvd = shop_loc_list_view_detail;

// The column has to exist before redraw() fills it. The first draw is direct, so the page has
// content once constructed; later draws go through schedule().
ShopLocListView::ShopLocListView(ShopLocListController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    setObjectName(QStringLiteral("shop_loc_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopLocListState&) { schedule(); });
    redraw();
}

void ShopLocListView::schedule() {
    // Drawn after the change's own signal returns: a row may be deleting itself from its own event.
    if (std::exchange(m_pending, true)) return;
    // With this as the context object, Qt drops the queued call if the view is destroyed before it
    // runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so a change raised while redraw() runs queues another draw
            // instead of being swallowed.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

// Clearing and refilling both happen inside the callback, so redrawFormKeepingPlace surrounds the
// whole swap. The state is read here, not when the change came in, so a folded burst draws its
// latest values.
void ShopLocListView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
}

// The result has no parent until redraw() adds it to the column. An absent list and an empty one
// are different cases: absent gives the error or the busy logo, empty gives the empty state.
QWidget* ShopLocListView::body() {
    const ShopLocListState& s = m_c.state().get();
    // The failed flag matters just while there is no list; once one is held, it is drawn whatever
    // failed says.
    if (!s.locations) {
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [this] { m_c.retry(); };
            return sllvd::keyed(new AppErrorState(std::move(a)), QStringLiteral("shop_loc_error"));
        }
        AppLogoBusyArgs b;
        b.caption = zk::tr(QStringLiteral("loading"));
        return new AppLogoBusy(std::move(b));
    }
    const QList<ShopLocation>& list = *s.locations;
    const bool arrange = m_c.canArrange();
    QList<QWidget*> children;
    if (list.isEmpty()) {
        const QString key = m_c.personal() ? QStringLiteral("shopm_place_empty") : QStringLiteral("shopm_loc_empty");
        children << sllvd::keyed(new AppEmptyState(AppIcon::place, zk::tr(key)), QStringLiteral("shop_loc_empty"));
    }
    // An empty list with arranging on gives the empty state plus a card holding the add row alone;
    // with arranging off the empty state stands by itself.
    if (!list.isEmpty() || arrange) {
        auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4));
        card->setObjectName(QStringLiteral("shop_loc_card"));
        card->column()->setSpacing(0);
        if (!list.isEmpty()) {
            if (arrange) {
                auto* rows = new AppReorderList([this](int from, int to) { m_c.reorder(from, to); });
                rows->setObjectName(QStringLiteral("shop_loc_list"));
                for (const ShopLocation& l : list) {
                    QWidget* handle = nullptr;
                    QWidget* r = row(l, &handle);
                    rows->addRow(r, handle);
                }
                card->addChild(rows);
            } else {
                auto* rows = new QWidget;
                rows->setObjectName(QStringLiteral("shop_loc_list"));
                auto* col = new QVBoxLayout(rows);
                col->setContentsMargins(0, 0, 0, 0);
                col->setSpacing(0);
                for (const ShopLocation& l : list) {
                    // row() writes through this pointer in either mode, so it must be passed here
                    // too, where it comes back null.
                    QWidget* handle = nullptr;
                    col->addWidget(row(l, &handle));
                }
                card->addChild(rows);
            }
        }
        if (arrange) {
            // Separates the locations from the add row, so it is left out when there are no
            // locations above it.
            if (!list.isEmpty()) card->addChild(new AppDivider(1, 16, 16));
            AppActionRowArgs add;
            add.label = zk::tr(m_c.personal() ? QStringLiteral("shopm_place_add") : QStringLiteral("shopm_loc_add"));
            add.icon = AppIcon::plus;
            add.tone = AppActionTone::primary;
            // canArrange() decides whether the row is there, canAdd() whether it works: without
            // the latter it stays visible, disabled and with no tap action.
            if (m_c.canAdd()) add.onTap = [this] { m_c.add(); };
            auto* addRow = new AppActionRow(std::move(add));
            addRow->setObjectName(QStringLiteral("shop_loc_add"));
            addRow->setEnabled(m_c.canAdd());
            card->addChild(addRow);
        }
        children << card;
    }
    return new AppFormBody(gapBetween(children, 12));
}

// Built from the inside out: the record, a swipe wrapper if the location may be deleted, then the
// named holder. handleOut must not be null; it receives the drag handle, a child of the row, or
// null when arranging is off.
QWidget* ShopLocListView::row(const ShopLocation& l, QWidget** handleOut) {
    const ThemeColor& colors = presentThemeColor();
    const bool arrange = m_c.canArrange();
    const QString id = l.locationid;
    *handleOut = nullptr;

    auto* leading = new QWidget;
    auto* lead = new QHBoxLayout(leading);
    lead->setContentsMargins(0, 0, 0, 0);
    if (arrange) {
        auto* handle = new QLabel(leading);
        handle->setObjectName(QStringLiteral("shop_loc_drag_") + id);
        handle->setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, colors.onSurfaceFaint(), 22, devicePixelRatioF()));
        handle->setAccessibleName(zk::tr(QStringLiteral("shopm_drag")));
        handle->setCursor(Qt::OpenHandCursor);
        lead->addWidget(handle);
        *handleOut = handle;
    } else {
        leading->setFixedWidth(4);
    }

    auto* title = new QWidget;
    auto* line = new QHBoxLayout(title);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    QLabel* name = shopFormLine(m_c.name(l), "", 1, 14);
    name->setObjectName(QStringLiteral("shop_loc_name_") + id);
    // The minimum of 1 lets a long name shrink below its text width, and the Maximum policy stops
    // a short one from growing, so the badge stays right beside the name and the stretch takes the
    // rest.
    name->setMinimumWidth(1);
    name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    line->addWidget(name, 0);
    if (!m_c.personal()) {
        auto* kind = new AppBadge(shopLocationKindText(l.kind), BadgeTone::neutral, std::nullopt, title);
        kind->setObjectName(QStringLiteral("shop_loc_badge_") + id);
        line->addWidget(kind, 0);
    }
    line->addStretch(1);

    AppRecordRowArgs a;
    a.leading = leading;
    a.leadingGap = 8;
    a.title = title;
    const QString place = l.place.line();
    if (!place.isEmpty()) {
        QLabel* below = shopFormLine(place, "muted", 1, 12);
        below->setObjectName(QStringLiteral("shop_loc_line_") + id);
        a.subtitle = below;
    }
    // The location is captured by value, since the state's list may be replaced while this row
    // still exists.
    a.onTap = [this, l] { m_c.open(l); };
    a.chevron = true;
    a.padding = QMargins(12, 10, 12, 10);
    auto* record = new AppRecordRow(std::move(a));
    QWidget* inner = record;
    if (m_c.canDelete(l)) {
        AppSwipeDeleteArgs swipe;
        swipe.child = record;
        swipe.time = m_time;
        swipe.onDelete = [this, l] { m_c.remove(l); };
        inner = new AppSwipeDelete(std::move(swipe));
    }
    // The id goes on an outer holder, so the row is found under the same name whether or not it is
    // wrapped for swiping.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shop_loc_") + id);
    auto* h = new QVBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(inner);
    return holder;
}

}  // namespace zk
