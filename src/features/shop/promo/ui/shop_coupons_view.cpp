/*
 * Draws the buyer's coupons from the controller's state and passes taps, tab changes and scrolling
 * back to it. The constructor builds the fixed frame of app bar, tab strip and scroll area;
 * rebuild() then fills the rows from the state alone, and a change in the controller requests a
 * redraw. The view keeps no copy of the coupons, so what a row shows must come from the state. The
 * controller is held by reference and by plain pointers in the callbacks, so it has to outlive the
 * view.
 */
#include "features/shop/promo/ui/shop_coupons_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/code_key.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/promo/shop_coupons_controller.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_coupons_view_detail {

QWidget* lines(const QString& text, double points, int max, bool muted, bool bold, QWidget* parent) {
    auto* l = new ClampedLabel(text, max, parent);
    QFont f = KitTextScale::sized(l->font(), points);
    if (bold) f.setWeight(QFont::Bold);
    l->setFont(f);
    if (muted) l->setColor(presentThemeColor().soft());
    return l;
}

ElidedLabel* oneLine(const QString& text, double points, bool muted, bool bold, QWidget* parent, const QString& key = {}) {
    auto* l = new ElidedLabel(text, parent);
    QFont f = KitTextScale::sized(l->font(), points);
    if (bold) f.setWeight(QFont::Bold);
    l->setFont(f);
    if (muted) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().soft());
        l->setPalette(pal);
    }
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// The keys count from 1 while tab indexes count from 0: tab 0 takes its label from
// "spromo_mine_tab_1".
QStringList tabLabels() {
    QStringList out;
    for (int i = 1; i <= ShopCouponsController::kTabs; ++i) out << zk::tr(QStringLiteral("spromo_mine_tab_") + QString::number(i));
    return out;
}

}  // namespace shop_coupons_view_detail

ShopCouponsView::ShopCouponsView(ShopCouponsController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    namespace d = shop_coupons_view_detail;
    setObjectName(QStringLiteral("shop_coupons_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.homeRoute = routePath(RouteId::home);
    auto* appbar = new AppbarWidget(std::move(bar), content);
    appbar->setObjectName(QStringLiteral("shop_coupons_back"));
    m_column->addWidget(appbar);
    ShopCouponsController* c = &controller;
    m_tabs = new AppTabStrip(d::tabLabels(), controller.state().tab, [c](int i) { c->setTab(i); }, true, {}, m_time);
    m_tabs->setObjectName(QStringLiteral("shop_coupons_tabs"));
    m_column->addWidget(m_tabs);

    m_scroll = new QScrollArea(content);
    m_scroll->setObjectName(QStringLiteral("shop_coupons_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setContentsMargins(16, 8, 16, 24);
    m_rows->setSpacing(12);
    // The rows' layout is already set on the host here; QScrollArea needs that, as a layout added
    // after setWidget() would leave the content invisible.
    m_scroll->setWidget(rowsHost);
    m_column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { nearEnd(); });
    // The range is watched as well as the value: when new rows do not fill the viewport, the bar
    // cannot move and valueChanged would not fire, yet the next page may be needed.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { nearEnd(); });
    new PullRefresh(m_scroll, [c] { return c->refresh(); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.changes().changes(this, [this](int) { m_redraw.request(); });
    // The first drawing is done directly, so the page has its content before any change is
    // reported.
    rebuild();
}

void ShopCouponsView::nearEnd() {
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // What is left to scroll is maximum minus value: 1000 and 900 leave 100. Content shorter than
    // the viewport leaves 0 and so counts as near the end. This can run many times during one
    // scroll, and each time more() is called.
    if (bar->maximum() - bar->value() >= kMoreDistance) return;
    m_c.more();
}

// The order of the cases matters: the switched-off feature wins over everything, then come the
// full-page loading and error displays, which stand alone, and last the normal list, where a
// spinner or an error is just one row among others.
void ShopCouponsView::rebuild() {
    namespace d = shop_coupons_view_detail;
    const ShopCouponsState& s = m_c.state();
    if (s.featureOff) {
        // The panel is built once and takes the place of tabs and list; later calls find m_off set
        // and change nothing. Nothing here brings the tabs back, so the state is final for this
        // view.
        if (!m_off) {
            m_tabs->hide();
            m_scroll->hide();
            m_off = shopFeatureOffPanel(QStringLiteral("shop_coupons_off"));
            m_column->addWidget(m_off, 1);
        }
        return;
    }
    m_tabs->setIndex(s.tab);
    // The rows are dropped and made anew on each call, so anything set on a row widget is lost
    // unless the state holds it, as it does for a claim in progress.
    clearLayoutLater(m_rows);
    QWidget* host = m_rows->parentWidget();
    ShopCouponsController* c = &m_c;
    // Platform coupons count on every tab, although only tab 0 draws them. Once some are loaded,
    // loading or failing on another tab shows below the section title instead of filling the page.
    const bool nothing = s.items.isEmpty() && s.platform.isEmpty();
    if (s.loading && nothing) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_time;
        auto* logo = new AppLogoBusy(std::move(busy), host);
        logo->setObjectName(QStringLiteral("shop_coupons_loading"));
        m_rows->addStretch(1);
        m_rows->addWidget(logo, 0, Qt::AlignHCenter);
        m_rows->addStretch(1);
        return;
    }
    if (s.error && nothing) {
        AppErrorStateArgs args;
        args.message = *s.error;
        // The retry callback captures the controller, not the view or the state reference, as the
        // error widget is replaced by the next rebuild.
        args.onRetry = [c] { c->retry(); };
        auto* error = new AppErrorState(std::move(args), host);
        error->setObjectName(QStringLiteral("shop_coupons_error"));
        m_rows->addWidget(error);
        m_rows->addStretch(1);
        return;
    }
    if (s.tab == 0 && !s.platform.isEmpty()) {
        m_rows->addWidget(new AppFormSection(zk::tr(QStringLiteral("spromo_mine_platform")), false, true, host));
        auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8), host);
        card->setObjectName(QStringLiteral("shop_coupons_platform"));
        for (const ShopPCoupon& p : s.platform) card->addChild(platformRow(p, card));
        m_rows->addWidget(card);
    }
    // The last flag is true only when this section is the first in the column: on tab 0 with
    // platform coupons their section stands above and has passed true already.
    m_rows->addWidget(new AppFormSection(d::tabLabels().value(s.tab), false, s.tab != 0 || s.platform.isEmpty(), host));
    // Reached with an empty list only if platform coupons exist, since otherwise the full-page
    // loading display has returned above.
    if (s.loading && s.items.isEmpty()) {
        auto* spin = new AppInlineSpinner(m_time, host);
        m_rows->addWidget(spin, 0, Qt::AlignHCenter);
    }
    // An error takes precedence over the empty note, so a failed load is not presented as having
    // no coupons. Coupons already loaded are still drawn below the error.
    if (s.error) {
        AppErrorStateArgs args;
        args.message = *s.error;
        args.onRetry = [c] { c->retry(); };
        args.compact = true;
        auto* error = new AppErrorState(std::move(args), host);
        error->setObjectName(QStringLiteral("shop_coupons_error"));
        m_rows->addWidget(error);
    } else if (!s.loading && s.items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::localOffer, zk::tr(QStringLiteral("spromo_mine_empty")), host);
        empty->setObjectName(QStringLiteral("shop_coupons_empty"));
        m_rows->addWidget(empty);
    }
    for (const ShopMyCoupon& coupon : s.items) m_rows->addWidget(couponTile(coupon, host));
    // The spinner goes after the coupons, where the next page will be appended; it vanishes with
    // the rebuild that follows loadingMore turning false.
    if (s.loadingMore) {
        auto* more = new AppInlineSpinner(m_time, host);
        more->setObjectName(QStringLiteral("shop_coupons_more"));
        m_rows->addWidget(more, 0, Qt::AlignHCenter);
    }
    // The stretch takes up the spare height, so a short list stays at the top instead of spreading
    // over the viewport.
    m_rows->addStretch(1);
}

QWidget* ShopCouponsView::platformRow(const ShopPCoupon& coupon, QWidget* parent) {
    namespace d = shop_coupons_view_detail;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("shop_pcoupon_") + coupon.pcouponid);
    auto* v = new QVBoxLayout(row);
    v->setContentsMargins(0, 6, 0, 6);
    v->setSpacing(2);
    v->addWidget(d::lines(coupon.name, 14, 2, false, true, row));
    v->addWidget(d::lines(ShopCouponsController::ruleText(coupon), 12, 2, true, false, row));
    v->addWidget(d::lines(zk::tr(QStringLiteral("spromo_points_only")), 12, 2, true, false, row));
    // Only kind 1 has to be claimed by the buyer and gets a button; any other kind shows a note in
    // its place.
    if (coupon.kind == 1) {
        // The id is copied for the click handler, because the coupon is a reference into the state
        // and may be gone by the time of the click.
        const QString id = coupon.pcouponid;
        auto* claim = new QPushButton(row);
        claim->setObjectName(QStringLiteral("shop_pcoupon_claim_") + id);
        claim->setProperty("variant", QStringLiteral("elevated"));
        claim->setMinimumWidth(96);
        // The busy set is kept per coupon id, so one claim in progress disables its own button and
        // leaves the others usable. The button has no text then, as the spinner is laid out inside
        // it.
        const bool busy = m_c.state().busy.contains(id);
        claim->setEnabled(!busy);
        if (busy) {
            auto* spin = new QHBoxLayout(claim);
            spin->setContentsMargins(0, 0, 0, 0);
            spin->addWidget(new AppInlineSpinner(m_time, claim), 0, Qt::AlignCenter);
        } else {
            claim->setText(zk::tr(QStringLiteral("spromo_claim")));
        }
        ShopCouponsController* c = &m_c;
        QObject::connect(claim, &QPushButton::clicked, this, [c, id] { c->claimTapped(id); });
        v->addSpacing(4);
        v->addWidget(claim, 0, Qt::AlignLeft);
    } else {
        v->addWidget(d::oneLine(zk::tr(QStringLiteral("spromo_auto_join")), 12, true, false, row));
    }
    return row;
}

QWidget* ShopCouponsView::couponTile(const ShopMyCoupon& coupon, QWidget* parent) {
    namespace d = shop_coupons_view_detail;
    // Kinds 2 and 3 belong to the platform and have no store to open, so they get the badge and no
    // tap. A store coupon without a merchant id cannot be tapped either.
    const bool platform = coupon.kind == 2 || coupon.kind == 3;
    const bool tappable = !platform && !coupon.merchantid.isEmpty();
    std::function<void()> onTap;
    if (tappable) {
        ShopCouponsController* c = &m_c;
        // The coupon is captured by value: the tile can be tapped after the state's list, which
        // the parameter refers to, has changed.
        onTap = [c, coupon] { c->open(coupon); };
    }
    // For a coupon that cannot be tapped the callback is an empty std::function.
    auto* tile = new AppTapRow(std::move(onTap), parent);
    tile->setObjectName(QStringLiteral("shop_coupon_") + coupon.couponid);
    auto* outer = new QVBoxLayout(tile);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12), tile);
    // The card covers the whole tile and would take the clicks itself; with this attribute the
    // mouse events of the card and its children go to the tile below.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(card);
    auto* head = new QWidget(card);
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // The title alone has a stretch factor, so it takes the width the badges leave and is elided
    // when that is too little.
    h->addWidget(d::oneLine(shopMyCouponTitle(coupon), 14, false, true, head), 1);
    if (platform) h->addWidget(new AppBadge(zk::tr(QStringLiteral("spromo_platform")), BadgeTone::primary, std::nullopt, head));
    if (coupon.state != 1) {  // every state but usable, an unknown one too, wears its badge
        auto* badge = new AppBadge(zk::tr(ShopCouponState::labelKey(coupon.state)), BadgeTone::neutral, std::nullopt, head);
        badge->setObjectName(QStringLiteral("shop_coupon_state_") + coupon.couponid);
        h->addWidget(badge);
    }
    card->addChild(head);
    // The store is optional, and one without a name would only add a blank line.
    if (coupon.store && !coupon.store->name.isEmpty()) card->addChild(d::oneLine(coupon.store->name, 12, true, false, card));
    card->addChild(d::lines(ShopCouponsController::ruleText(coupon), 12, 2, true, false, card));
    // An expiry of 0 or less means there is no time to show, so the line is left out instead of
    // giving a date around 1970.
    if (coupon.expireMs > 0)
        card->addChild(d::oneLine(zk::tr(QStringLiteral("spromo_expire_at"), {{QStringLiteral("time"), localTimeText(coupon.expireMs)}}),
                                  12, true, false, card, QStringLiteral("shop_coupon_expire_") + coupon.couponid));
    if (tappable) tile->setCursor(Qt::PointingHandCursor);
    return tile;
}

}  // namespace zk
