/*
 * Shows one level of menu sections as a list that can be reordered by dragging, with an add row
 * beneath. The controller's top() tells whether this is the upper level, whose rows also show a
 * child count and a rename button. Dragging, swiping, tapping and adding all call the controller,
 * and its state change brings a queued redraw() that rebuilds every row. The view never moves or
 * removes a row itself.
 */
#include "features/shop/manage/ui/shop_sec_view.h"

#include "core/translator.h"
#include "features/shop/manage/shop_sec_controller.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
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
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

ShopSecView::ShopSecView(ShopSecController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    setObjectName(QStringLiteral("shop_sec_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopSecState&) { schedule(); });
    redraw();
}

void ShopSecView::schedule() {
    // Drawn after the change's own signal returns: a row may be deleting itself from its own event.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset ahead of the drawing, so that a change raised during it isn't swallowed.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopSecView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
}

QWidget* ShopSecView::body() {
    const ShopSecState& s = m_c.state().get();
    // No list yet means the error page after a failure and the busy logo otherwise. A list that is
    // set but empty passes on and leaves the hint and the add row.
    if (!s.all) {
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [this] { m_c.retry(); };
            auto* error = new AppErrorState(std::move(a));
            error->setObjectName(QStringLiteral("shop_sec_error"));
            return error;
        }
        AppLogoBusyArgs b;
        b.caption = zk::tr(QStringLiteral("loading"));
        return new AppLogoBusy(std::move(b));
    }
    QList<QWidget*> children;
    QLabel* hint =
        shopFormLine(zk::tr(m_c.top() ? QStringLiteral("shopm_sec_hint_top") : QStringLiteral("shopm_sec_hint_sub")),
                     "muted", 2, 12);
    hint->setObjectName(QStringLiteral("shop_sec_hint"));
    children << hint;

    // The rows are added in exactly this order, and reorder() gets positions from the list, so
    // skipping or sorting entries here would make those positions point at other sections.
    const QList<ShopSection> rows = m_c.rows();
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4));
    card->setObjectName(QStringLiteral("shop_sec_card"));
    card->column()->setSpacing(0);
    // Without sections both the list and its divider are left out, so the add row doesn't stand
    // under a stray line.
    if (!rows.isEmpty()) {
        auto* list = new AppReorderList([this](int from, int to) { m_c.reorder(from, to); });
        list->setObjectName(QStringLiteral("shop_sec_list"));
        for (const ShopSection& sec : rows) {
            // row() returns the whole row and hands out its drag handle separately, because
            // addRow() needs both.
            QWidget* handle = nullptr;
            QWidget* r = row(sec, &handle);
            list->addRow(r, handle);
        }
        card->addChild(list);
        card->addChild(new AppDivider(1, 16, 16));
    }
    AppActionRowArgs add;
    add.label = zk::tr(QStringLiteral("shopm_sec_add"));
    add.icon = AppIcon::plus;
    add.tone = AppActionTone::primary;
    // An add that isn't allowed leaves the handler empty, and the row is disabled as well.
    if (m_c.canAdd()) add.onTap = [this] { m_c.add(); };
    auto* addRow = new AppActionRow(std::move(add));
    addRow->setObjectName(QStringLiteral("shop_sec_add"));
    addRow->setEnabled(m_c.canAdd());
    card->addChild(addRow);
    children << card;
    return new AppFormBody(gapBetween(children, 12));
}

// Builds a section's row from the inside out: the record with its handle and name, the swipe
// wrapper around it, then a holder carrying the object name. handleOut must not be null, as it is
// written without a test. The handle belongs to the returned row and is deleted with it.
QWidget* ShopSecView::row(const ShopSection& sec, QWidget** handleOut) {
    const ThemeColor& colors = presentThemeColor();
    const QString id = sec.sectionid;

    auto* leading = new QWidget;
    auto* lead = new QHBoxLayout(leading);
    lead->setContentsMargins(0, 0, 0, 0);
    auto* handle = new QLabel(leading);
    handle->setObjectName(QStringLiteral("shop_sec_drag_") + id);
    // Drawn at the screen's pixel ratio, so the icon stays sharp on scaled displays.
    handle->setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, colors.onSurfaceFaint(), 22, devicePixelRatioF()));
    handle->setAccessibleName(zk::tr(QStringLiteral("shopm_drag")));
    handle->setCursor(Qt::OpenHandCursor);
    lead->addWidget(handle);
    *handleOut = handle;

    QLabel* name = shopFormLine(m_c.name(sec), "", 1, 14);
    name->setObjectName(QStringLiteral("shop_sec_name_") + id);

    AppRecordRowArgs a;
    a.leading = leading;
    a.leadingGap = 8;
    a.title = name;
    // Only the upper level gets the child count and the rename button; below it a row has just its
    // name, the tap and the swipe.
    if (m_c.top()) {
        QLabel* kids = shopFormLine(
            zk::tr(QStringLiteral("shopm_sec_kids"), {{QStringLiteral("n"), QString::number(m_c.kids(sec))}}), "muted",
            1, 12);
        kids->setObjectName(QStringLiteral("shop_sec_kids_") + id);
        a.subtitle = kids;
        auto* rename = new QToolButton;
        rename->setObjectName(QStringLiteral("shop_sec_rename_") + id);
        rename->setIcon(AppIcons::icon(AppIcon::edit, colors.muted(), 20));
        rename->setToolTip(zk::tr(QStringLiteral("shopm_sec_rename")));
        rename->setAutoRaise(true);
        // sec is a reference into the caller's list, which ends with body(), so the handlers here
        // capture a copy of the section.
        connect(rename, &QToolButton::clicked, this, [this, sec] { m_c.rename(sec); });
        a.trailing = rename;
    }
    a.onTap = [this, sec] { m_c.open(sec); };
    a.chevron = true;
    a.padding = QMargins(12, 10, 12, 10);
    auto* record = new AppRecordRow(std::move(a));
    AppSwipeDeleteArgs swipe;
    swipe.child = record;
    // Copied, not moved: every row of every redraw needs the time source again.
    swipe.time = m_time;
    swipe.onDelete = [this, sec] { m_c.remove(sec); };
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shop_sec_") + id);
    auto* h = new QVBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new AppSwipeDelete(std::move(swipe)));
    return holder;
}

}  // namespace zk
