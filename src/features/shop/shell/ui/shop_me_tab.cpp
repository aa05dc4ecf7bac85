/*
 * Builds the page's bar, header and entries holder once, and afterwards swaps just the group of
 * rows inside that holder. rebuildEntries() runs at construction and again when the feature gate
 * reports a change. The header and the notice settings come through m_parts and the cart action
 * through onCart; a missing one is left out or does nothing. m_parts is kept as a pointer, so when
 * given it must outlive the tab.
 */
#include "features/shop/shell/ui/shop_me_tab.h"

#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/list_builders.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_me_tab_detail {

QWidget* row(AppIcon icon, const QString& label, const QString& key, std::function<void()> onTap) {
    const QColor c = presentThemeColor().primary();
    QWidget* r = ListBuilders::buildListItem(AppIcons::icon(icon, c), label, c, nullptr, false, std::move(onTap));
    r->setObjectName(key);
    return r;
}

}  // namespace shop_me_tab_detail

ShopMeTab::ShopMeTab(const ShopShellParts* parts, std::function<void()> onCart, QWidget* parent)
    : QWidget(parent), m_parts(parts), m_onCart(std::move(onCart)) {
    setObjectName(QStringLiteral("shop_me_tab"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar gets a bare pointer to the title, so the title has to live as long as the bar: it is
    // freed by the bar's destroyed signal, not at the end of this constructor.
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("my")));
    AppbarArgs bar;
    bar.title = title;
    bar.homeRoute = routePath(RouteId::home);
    auto* appbar = new AppbarWidget(std::move(bar), this);
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    appbar->setObjectName(QStringLiteral("shop_me_appbar"));
    if (QToolButton* back = appbar->backButton()) back->setObjectName(QStringLiteral("shop_me_back"));
    col->addWidget(appbar);

    auto* body = new AppFormBody({}, QMargins(16, 16, 16, 16), this);
    if (m_parts && m_parts->meHeader)
        if (QWidget* header = m_parts->meHeader(nullptr)) body->addChild(header);
    // A holder of its own keeps the rows below the header when the group is replaced.
    auto* entries = new QWidget;
    m_entries = new QVBoxLayout(entries);
    m_entries->setContentsMargins(0, 0, 0, 0);
    body->addChild(entries);
    col->addWidget(body, 1);
    FeatureGate::watch(this, [this] { rebuildEntries(); });
    // Makes the first group without waiting for the gate to change.
    rebuildEntries();
}

void ShopMeTab::rebuildEntries() {
    namespace d = shop_me_tab_detail;
    // m_group clears itself once the old widget is gone, so after the shop was switched off a
    // later call finds null here and skips the removal.
    if (m_group) {
        m_group->hide();
        m_group->deleteLater();
    }
    // The rows exist only while the shop is on; without rows the group shows nothing.
    if (!FeatureGate::isOn(QStringLiteral("shop_preview"))) return;
    // The cart row holds a copy of the callback rather than this. It may be empty, and calling an
    // empty std::function throws, hence the test in the tap.
    std::function<void()> onCart = m_onCart;
    QList<QWidget*> rows;
    rows << d::row(AppIcon::cart, zk::tr(QStringLiteral("shopc_cart_title")), QStringLiteral("shop_me_cart"), [onCart] {
        if (onCart) onCart();
    });
    rows << d::row(AppIcon::storefront, zk::tr(QStringLiteral("shopm_mine")), QStringLiteral("shop_me_mine"),
                   [] { openRoute(RouteId::shopMine); });
    rows << d::row(AppIcon::favorite, zk::tr(QStringLiteral("shopfav_title")), QStringLiteral("shop_me_fav"),
                   [] { openRoute(RouteId::shopFav); });
    rows << d::row(AppIcon::listAlt, zk::tr(QStringLiteral("shopo_orders_title")), QStringLiteral("shop_me_orders"),
                   [] { openRoute(RouteId::shopOrders); });
    rows << d::row(AppIcon::localOffer, zk::tr(QStringLiteral("spromo_mine_title")), QStringLiteral("shop_me_coupons"),
                   [] { openRoute(RouteId::shopCoupons); });
    // The test at build time lets the tap call prefs unchecked; the copy stays callable even if
    // m_parts changes later.
    if (m_parts && m_parts->openNoticePrefs) {
        std::function<void()> prefs = m_parts->openNoticePrefs;
        rows << d::row(AppIcon::notifications, zk::tr(QStringLiteral("shop_me_notice")), QStringLiteral("shop_me_notice"),
                       [prefs] { prefs(); });
    }
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("shop_me_group"));
    auto* col = new QVBoxLayout(group);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_me_group")), true, false, group));
    col->addWidget(appDividedCard(rows, QStringLiteral("shop_me_rows"), QMargins(), 56, group));
    m_entries->addWidget(group);
    m_group = group;
}

}  // namespace zk
