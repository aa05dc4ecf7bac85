/*
 * Draws the platform coupon list and rebuilds it from the controller's state, keeping no copy of
 * the rows itself. A state change goes through schedule(), which queues one redraw(); that throws
 * away the old body, and body() then picks a busy view, a failure view or a list built from
 * card(). The title bar and tab strip are built once and outlive these rebuilds. Clicks, pull to
 * refresh and scroll distance go back to the controller, whose next state change starts the circle
 * again.
 */
#include "features/shop/pcoupon/ui/admin_shop_pcoupon_view.h"

#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

AdminShopPCouponView::AdminShopPCouponView(AdminShopPCouponController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_title(zk::tr(QStringLiteral("spromo_admin_title"))) {
    setObjectName(QStringLiteral("admin_pcoupon_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AdminShopPCouponController* c = &m_c;
    QToolButton* add =
        AppbarWidget::iconButton(AppIcons::themed(AppIcon::plus), zk::tr(QStringLiteral("spromo_admin_add")), nullptr);
    add->setObjectName(QStringLiteral("admin_pcoupon_add"));
    connect(add, &QToolButton::clicked, this, [c] { c->add(); });
    AppbarArgs bar;
    bar.title = &m_title;
    bar.trailing = add;
    col->addWidget(new AppbarWidget(std::move(bar), this));
    m_tabs = new AppTabStrip(AdminShopPCouponController::tabLabels(), m_c.state().get().tab,
                             [c](int i) { c->selectTab(i); });
    m_tabs->setObjectName(QStringLiteral("admin_pcoupon_tabs"));
    m_tabs->setFixedHeight(AppTabStrip::height(this));
    col->addWidget(m_tabs);
    m_area = new QVBoxLayout;
    m_area->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_area, 1);
    m_c.state().changes(this, [this](const AdminShopPCouponState&) { schedule(); });
    // The first draw runs directly rather than through the queue. It uses m_tabs and m_area, so
    // both must exist by this point.
    redraw();
}

// Folds a burst of state changes into one redraw: the first sets m_pending and posts the call, and
// later ones return until it has run. Queuing also matters because handlers inside the body, such
// as a row tap or the scroll bar's signal, can change the state; redrawing at once would tear down
// the widget whose handler is still running.
void AdminShopPCouponView::schedule() {
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before redraw(), not after, so a state change raised during the redraw, for
            // example by the scroll restore reporting its position, still posts another one.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

// Replaces the whole body while holding the reader's place. The offset is read from the old list
// before it is cleared, and stays 0 if a busy or failure view was showing.
void AdminShopPCouponView::redraw() {
    int scrollAt = 0;
    if (auto* list = findChild<AppFormBody*>(QStringLiteral("admin_pcoupon_list")))
        scrollAt = list->verticalScrollBar()->value();
    m_tabs->setIndex(m_c.state().get().tab);
    shopFormClear(m_area);
    m_area->addWidget(body(), 1);
    if (auto* list = findChild<AppFormBody*>(QStringLiteral("admin_pcoupon_list"))) {
        // A scroll bar limits setValue() to its current range. The new content has not been laid
        // out yet, so it is sized first to let the range grow before the old offset is set.
        list->widget()->adjustSize();
        list->verticalScrollBar()->setValue(scrollAt);
    }
}

QWidget* AdminShopPCouponView::body() {
    const AdminShopPCouponState& s = m_c.state().get();
    AdminShopPCouponController* c = &m_c;
    // The order of these checks decides what is shown. Loading or failing takes over the page only
    // while there are no rows; once rows exist they stay visible during a reload, and an error
    // becomes a compact block above them.
    if (s.loading && s.rows.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* b = new AppLogoBusy(std::move(busy));
        b->setObjectName(QStringLiteral("admin_pcoupon_busy"));
        return b;
    }
    // Captures the state by reference, which is fine only because it is called within body(). The
    // retry handler runs later, so it captures just the controller pointer.
    auto failArgs = [&s, c](bool compact) {
        AppLoadFailStateArgs fail;
        fail.error = s.failure;
        fail.message = s.error.value_or(QString());
        fail.onRetry = [c] { c->reload(); };
        fail.compact = compact;
        fail.retryKey = QStringLiteral("admin_pcoupon_retry");
        return fail;
    };
    if (s.error && s.rows.isEmpty()) {
        auto* fail = new AppLoadFailState(failArgs(false));
        fail->setObjectName(QStringLiteral("admin_pcoupon_error"));
        return fail;
    }
    QList<QWidget*> children;
    if (s.error) {
        auto* fail = new AppLoadFailState(failArgs(true));
        fail->setObjectName(QStringLiteral("admin_pcoupon_error"));
        children << fail;
    }
    // With an error present the empty notice is left out, since no rows then does not mean there
    // are no coupons.
    if (s.rows.isEmpty() && !s.error) {
        auto* empty = new AppEmptyState(AppIcon::localOffer, zk::tr(QStringLiteral("spromo_admin_empty")));
        empty->setObjectName(QStringLiteral("admin_pcoupon_empty"));
        children << empty;
    }
    for (const ShopPCoupon& coupon : s.rows) children << card(coupon);
    if (s.loadingMore) {
        auto* more = new QWidget;
        more->setObjectName(QStringLiteral("admin_pcoupon_more"));
        auto* row = new QHBoxLayout(more);
        row->setContentsMargins(0, 12, 0, 12);
        row->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
        children << more;
    }
    auto* list = new AppFormBody(children);
    list->setObjectName(QStringLiteral("admin_pcoupon_list"));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new PullRefresh(list, [c] { return c->load(false); });
    QScrollBar* bar = list->verticalScrollBar();
    // Reports the distance left to the end: with a maximum of 1200 and a value of 900 it passes
    // 300.
    auto near = [bar, c] { c->scrolled(bar->maximum() - bar->value()); };
    connect(bar, &QScrollBar::valueChanged, list, near);
    // A range change is reported too, because a list too short to scroll never changes its value
    // and would otherwise not tell the controller that its end is in view.
    connect(bar, &QScrollBar::rangeChanged, list, near);
    return list;
}

// Lays out one coupon from the texts cardOf() prepares. The object names come from the card's key
// and the coupon's id, so they stay the same across redraws.
QWidget* AdminShopPCouponView::card(const ShopPCoupon& coupon) {
    const AdminShopPCouponCard k = AdminShopPCouponController::cardOf(coupon);
    auto* texts = new QWidget;
    auto* col = new QVBoxLayout(texts);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* head = new QWidget;
    auto* wrap = new WrapLayout(head, 6, 4);
    QLabel* name = shopFormLine(k.name, "", 1, 14);
    QFont f = name->font();
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    wrap->addWidget(name);
    wrap->addWidget(new AppBadge(k.kindLabel, BadgeTone::neutral));
    auto* state = new AppBadge(k.stateLabel, k.running ? BadgeTone::success : BadgeTone::neutral);
    state->setObjectName(QStringLiteral("admin_pcoupon_state_") + coupon.pcouponid);
    wrap->addWidget(state);
    col->addWidget(head);
    col->addWidget(shopFormLine(k.rule, "muted", 2));
    col->addWidget(shopFormLine(k.period, "muted", 2));
    // A coupon without a budget text gets no line at all, rather than a blank one.
    if (!k.budget.isEmpty()) col->addWidget(shopFormLine(k.budget, "muted", 1));
    AppRecordRowArgs a;
    a.title = texts;
    a.chevron = false;
    a.padding = QMargins(0, 0, 0, 0);
    AdminShopPCouponController* c = &m_c;
    // The coupon is captured by value because the reference points into the state's rows, which
    // may be replaced before the tap comes.
    a.onTap = [c, coupon] { c->open(coupon); };
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(k.key + QStringLiteral("_tap"));
    auto* card = new AppFormCard({row});
    card->setObjectName(k.key);
    return card;
}

}  // namespace zk
