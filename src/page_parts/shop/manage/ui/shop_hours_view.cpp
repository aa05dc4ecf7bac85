/*
 * Draws the opening-hours page from the controller's state and sends edits back to the controller,
 * keeping no copy of the hours itself. A state change queues one redraw, which throws the old
 * widgets away and builds the body anew, so row handlers and indices match the state they were
 * drawn from. A newly raised error queues a further step that scrolls its notice into view. The
 * outer page adds the bar with back and save, and ties the controller's life to the body.
 */
#include "page_parts/shop/manage/ui/shop_hours_view.h"

#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/manage/shop_hours_controller.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/kit_animation.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/gap_between.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_hours_view_detail {

// Returns the widget it names, so a new widget can be keyed inside a larger expression.
QWidget* keyed(QWidget* w, const QString& key) {
    w->setObjectName(key);
    return w;
}

// A title beside a switch; the switch carries the key.
QWidget* switchRow(const QString& key, const QString& title, bool on, bool enabled,
                   std::function<void(bool)> onToggle) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->addWidget(shopFormLine(title, "", 2, 14), 1);
    auto* sw = new AppSwitch(on);
    sw->setObjectName(key);
    sw->setEnabled(enabled);
    // The callback is called without a check for empty, so callers must pass a real one.
    QObject::connect(sw, &AppSwitch::clicked, sw, [onToggle = std::move(onToggle)](bool v) { onToggle(v); });
    h->addWidget(sw);
    return row;
}

}  // namespace shop_hours_view_detail

namespace shvd = shop_hours_view_detail;

// The controller is held by reference and has to outlive the view's use of it.
ShopHoursView::ShopHoursView(ShopHoursController& controller, ShopSegPicker pick, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_pick(std::move(pick)), m_time(std::move(time)) {
    setObjectName(QStringLiteral("shop_hours_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Taking the current number first means that an error already present when the view opens is
    // shown but not scrolled to.
    m_errorRaised = m_c.state().get().errorRaised;
    m_c.state().changes(this, [this](const ShopHoursState&) { schedule(); });
    redraw();
}

ShopHoursView::~ShopHoursView() = default;

// Folds a burst of changes into one redraw: three changes before the event loop runs again queue a
// single call, since the second and third find m_pending set.
void ShopHoursView::schedule() {
    // Drawn after the change's own signal returns: a row may be changing from its own click.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so that a change made during the redraw queues another one
            // instead of being lost.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

// Rebuilds the whole column rather than patching it. Widget pointers taken before this call must
// not be used after it.
void ShopHoursView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
    // Compares the number of the raised error, not its text, so the same message raised again
    // scrolls again, while a redraw for some other reason leaves the scroll position alone.
    const quint64 raised = m_c.state().get().errorRaised;
    if (raised == m_errorRaised) return;
    m_errorRaised = raised;
    // After the frame that lays the notice out.
    QPointer<ShopHoursView> guard = this;
    QMetaObject::invokeMethod(
        this,
        [guard] {
            if (guard) guard->revealError();
        },
        Qt::QueuedConnection);
}

// Finds the form and the notice by type and name at the time of the call, as a redraw replaces
// both.
void ShopHoursView::revealError() {
    auto* form = findChild<AppFormBody*>();
    auto* notice = findChild<QWidget*>(QStringLiteral("shop_hours_err"));
    // No form exists while loading or after a failed load, and the notice is gone if the error was
    // cleared in the meantime.
    if (!form || !notice || !form->widget()) return;
    QScrollBar* bar = form->verticalScrollBar();
    const int from = bar->value();
    // Measured in the coordinates of the scrolled content, which the scroll bar's value also uses,
    // less 16 pixels so that the notice does not touch the top edge.
    const int top = notice->mapTo(form->widget(), QPoint(0, 0)).y() - 16;
    // Keeps the target reachable: a notice at y 10 gives -6, which becomes 0 on a bar that starts
    // at 0.
    const int to = std::clamp(top, bar->minimum(), bar->maximum());
    if (from == to) return;
    // The bar belongs to a form that a redraw may delete while the animation still runs, hence the
    // guarded pointer.
    QPointer<QScrollBar> target = bar;
    // Moves linearly with v between the two positions: from 100 to 300, v = 0.5 sets 200.
    // Assigning m_scroll also drops the animation of an earlier reveal.
    m_scroll = std::make_unique<KitAnimation>(m_time, 250, [target, from, to](double v) {
        if (target) target->setValue(from + static_cast<int>((to - from) * v));
    });
    m_scroll->animateTo(1.0, 250, KitAnimation::Curve::easeOut);
}

// Picks one of three screens from the state. Failure is looked at only while nothing is loaded, so
// a loaded page stays on its form and reports problems through s.error.
QWidget* ShopHoursView::body() {
    const ShopHoursState& s = m_c.state().get();
    if (!s.loaded) {
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [this] { m_c.retry(); };
            return shvd::keyed(new AppErrorState(std::move(a)), QStringLiteral("shop_hours_error"));
        }
        AppLogoBusyArgs b;
        b.caption = zk::tr(QStringLiteral("loading"));
        return new AppLogoBusy(std::move(b));
    }
    const bool ro = m_c.readOnly();
    QList<QWidget*> children;
    QLabel* tz =
        shopFormLine(zk::tr(QStringLiteral("shopm_hours_tz"), {{QStringLiteral("tz"), m_c.zone()}}), "muted", 2, 13);
    tz->setObjectName(QStringLiteral("shop_hours_tz"));
    children << tz;
    if (ro) {
        AppNoticeArgs n;
        n.icon = AppIcon::lock;
        n.message = zk::tr(m_c.store().locked() ? QStringLiteral("shopm_readonly_locked")
                                                : QStringLiteral("shopm_readonly_noperm"));
        children << shvd::keyed(new AppNotice(std::move(n)), QStringLiteral("shop_hours_locked"));
    }
    if (!s.error.isEmpty()) {
        AppNoticeArgs n;
        n.icon = AppIcon::error;
        n.message = s.error;
        n.danger = true;
        children << shvd::keyed(new AppNotice(std::move(n)), QStringLiteral("shop_hours_err"));
    }
    // A source that cannot be followed gets no switch at all. The plan below depends on
    // s.edit.follow alone.
    if (m_c.source().followable()) {
        children << new AppFormCard({shvd::switchRow(QStringLiteral("shop_hours_follow"), m_c.source().followLabel(),
                                                     s.edit.follow, !ro, [this](bool on) { m_c.setFollow(on); })},
                                    QMargins(16, 8, 16, 8));
    }
    if (!s.edit.follow) children << plan();
    if (m_c.source().offersRest()) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopm_rest")));
        children << restCard();
    }
    auto* form = new AppFormBody(gapBetween(children, 12));
    return form;
}

// Builds the weekly editors, the exception cards and the add row under one holder, so that body()
// can include or leave out the whole plan as a single child.
QWidget* ShopHoursView::plan() {
    const ShopHoursState& s = m_c.state().get();
    const bool ro = m_c.readOnly();
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // Days run from 1 to 7, and the same number goes into the week lookup, the translation key,
    // the object names and setDay.
    for (int d = 1; d <= 7; ++d) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopm_week_") + QString::number(d))));
        ShopTimeSegmentsArgs a;
        a.segments = s.edit.week.value(d);
        // The week wraps round: day 1 gets the segments of day 7 as its previous day, and day 4
        // gets those of day 3.
        a.previousDay = s.edit.week.value(d == 1 ? 7 : d - 1);
        a.enabled = !ro;
        a.keyPrefix = QStringLiteral("shop_hours_d") + QString::number(d);
        a.pick = m_pick;
        a.onChanged = [this, d](QList<ShopSeg> segs) { m_c.setDay(d, std::move(segs)); };
        auto* card = new AppFormCard({new ShopTimeSegments(std::move(a))}, QMargins(16, 8, 16, 8));
        card->setObjectName(QStringLiteral("shop_hours_day_") + QString::number(d));
        col->addWidget(card);
    }
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopm_exc"))));
    for (int i = 0; i < s.edit.exc.size(); ++i) col->addWidget(excCard(i));
    AppActionRowArgs add;
    add.label = zk::tr(QStringLiteral("shopm_exc_add"));
    add.icon = AppIcon::plus;
    add.tone = AppActionTone::primary;
    // The tap handler is left empty when no exception can be added, in step with the disabled row
    // below.
    if (m_c.canAddExc()) add.onTap = [this] { m_c.addExc(); };
    auto* addRow = new AppActionRow(std::move(add));
    addRow->setObjectName(QStringLiteral("shop_hours_exc_add"));
    addRow->setEnabled(m_c.canAddExc());
    auto* addCard = new AppFormCard({addRow}, QMargins(0, 0, 0, 0));
    col->addWidget(addCard);
    return holder;
}

// Builds the card of the exception at position i. The index serves as its identity in names and
// handlers, which holds only until the list changes: after removing item 0, the former item 1 is
// drawn again as item 0.
QWidget* ShopHoursView::excCard(int i) {
    const ShopExc e = m_c.state().get().edit.exc.value(i);
    const bool ro = m_c.readOnly();
    const bool past = m_c.isPast(e);
    const QString n = QString::number(i);
    QList<QWidget*> rows;

    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QLabel* date = shopFormLine(e.date, "", 1, 14);
    date->setObjectName(QStringLiteral("shop_hours_exc_date_") + n);
    h->addWidget(date);
    if (past) {
        auto* badge = new AppBadge(zk::tr(QStringLiteral("shopm_exc_past")), BadgeTone::neutral);
        badge->setObjectName(QStringLiteral("shop_hours_exc_past_") + n);
        h->addWidget(badge);
    }
    h->addStretch(1);
    // Deleting needs only write access, so a past exception can still be removed although its
    // switch and segments are disabled.
    QToolButton* del = shopFormDelete(QStringLiteral("shop_hours_exc_del_") + n, [this, i] { m_c.removeExc(i); });
    del->setEnabled(!ro);
    h->addWidget(del);
    rows << head;

    // Closed is not a separate flag here: an exception without segments is a closed day. The
    // editor is therefore shown only when there is at least one segment.
    const bool closed = e.seg.isEmpty();
    rows << shvd::switchRow(QStringLiteral("shop_hours_exc_closed_") + n, zk::tr(QStringLiteral("shopm_exc_closed")),
                            closed, !ro && !past, [this, i](bool on) { m_c.setExcClosed(i, on); });
    if (!closed) {
        ShopTimeSegmentsArgs a;
        a.segments = e.seg;
        // The day before an exception comes from the controller by date, not from the neighbouring
        // card, since exceptions need not be on consecutive days.
        a.previousDay = m_c.weekBefore(e.date);
        a.enabled = !ro && !past;
        a.keyPrefix = QStringLiteral("shop_hours_x") + n;
        a.pick = m_pick;
        a.onChanged = [this, i](QList<ShopSeg> segs) { m_c.setExcSegs(i, std::move(segs)); };
        rows << new ShopTimeSegments(std::move(a));
    }
    auto* card = new AppFormCard(rows, QMargins(16, 8, 16, 8));
    card->setObjectName(QStringLiteral("shop_hours_exc_") + n);
    return card;
}

QWidget* ShopHoursView::restCard() {
    const ShopHoursState& s = m_c.state().get();
    // A running rest request blocks both starting and ending, so a second tap cannot send another
    // one.
    const bool usable = !m_c.readOnly() && !s.restBusy;
    auto* card = new AppFormCard({}, QMargins(16, 0, 16, 0));
    card->column()->setSpacing(0);
    QLabel* text = shopFormLine(m_c.restText(), "muted", 2, 12);
    text->setObjectName(QStringLiteral("shop_hours_rest_text"));
    AppRecordRowArgs tile;
    tile.titleText = zk::tr(QStringLiteral("shopm_rest"));
    tile.subtitle = text;
    if (usable) tile.onTap = [this] { m_c.startRest(); };
    tile.chevron = true;
    auto* row = new AppRecordRow(std::move(tile));
    row->setObjectName(QStringLiteral("shop_hours_rest"));
    row->setEnabled(usable);
    card->addChild(row);
    // The end row depends on an active rest alone; while busy or read-only it stays visible but
    // disabled.
    if (m_c.restActive()) {
        card->addChild(new AppDivider(1, 0, 0));
        AppActionRowArgs end;
        end.label = zk::tr(QStringLiteral("shopm_rest_end"));
        end.icon = AppIcon::close;
        end.padding = QMargins(0, 12, 0, 12);
        if (usable) end.onTap = [this] { m_c.endRest(); };
        auto* endRow = new AppActionRow(std::move(end));
        endRow->setObjectName(QStringLiteral("shop_hours_rest_end"));
        endRow->setEnabled(usable);
        card->addChild(endRow);
    }
    return card;
}

// Wraps the view in a page with its app bar. The controller must not be null, as its title is read
// straight away.
QWidget* shopHoursPage(ShopHoursController* c, ShopSegPicker pick, TimeSource time) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shop_hours_host"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new Rx<QString>(c->source().title());
    // QWidget deletes its children before QObject emits destroyed, so the title outlives the bar
    // that was given a pointer to it.
    QObject::connect(page, &QObject::destroyed, [title] { delete title; });
    auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("shop_hours_save"));
    save->setProperty("variant", QStringLiteral("text"));
    // With the controller as context object, the connection ends when the controller is destroyed.
    QObject::connect(save, &QPushButton::clicked, c, [c] { c->save(); });
    QPointer<ShopHoursController> guard = c;
    c->state().subscribe(save, [save, guard](const ShopHoursState&) {
        // Whether saving is possible is asked of the controller on each notification, not worked
        // out from the state passed in.
        if (guard) save->setEnabled(guard->canSave());
    });
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = [guard] {
        if (guard) guard->back();
    };
    bar.trailing = save;
    col->addWidget(new AppbarWidget(std::move(bar), page));
    auto* body = new ShopHoursView(*c, std::move(pick), std::move(time), page);
    // Hands ownership to the body, so callers must not delete the controller themselves.
    c->setParent(body);
    col->addWidget(body, 1);
    return page;
}

}  // namespace zk
