#include "features/shop/shell/ui/shop_me_tab.h"

#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "widgets/ui/app_form_body.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

ShopMeTab::ShopMeTab(const ShopShellParts* parts, std::function<void()> onCart, QWidget* parent)
    : QWidget(parent), m_parts(parts), m_onCart(std::move(onCart)) {
    setObjectName(QStringLiteral("shop_me_tab"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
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
    auto* entries = new QWidget;
    m_entries = new QVBoxLayout(entries);
    m_entries->setContentsMargins(0, 0, 0, 0);
    body->addChild(entries);
    col->addWidget(body, 1);
    FeatureGate::watch(this, [this] { rebuildEntries(); });
    rebuildEntries();
}

void ShopMeTab::rebuildEntries() {
    if (m_group) {
        m_group->hide();
        m_group->deleteLater();
    }
    if (!m_parts || !m_parts->entryGroup || !m_parts->entryRow) return;
    QList<QWidget*> rows;
    if (FeatureGate::isOn(QStringLiteral("shop_preview"))) {
        const auto& row = m_parts->entryRow;
        std::function<void()> onCart = m_onCart;
        rows << row(AppIcon::cart, QStringLiteral("shopc_cart_title"), QStringLiteral("shop_me_cart"), [onCart] {
            if (onCart) onCart();
        });
        rows << row(AppIcon::storefront, QStringLiteral("shopm_mine"), QStringLiteral("shop_me_mine"),
                    [] { openRoute(RouteId::shopMine); });
        rows << row(AppIcon::premium, QStringLiteral("shopfav_title"), QStringLiteral("shop_me_fav"),
                    [] { openRoute(RouteId::shopFav); });
        rows << row(AppIcon::listAlt, QStringLiteral("shopo_orders_title"), QStringLiteral("shop_me_orders"),
                    [] { openRoute(RouteId::shopOrders); });
        rows << row(AppIcon::localOffer, QStringLiteral("spromo_mine_title"), QStringLiteral("shop_me_coupons"),
                    [] { openRoute(RouteId::shopCoupons); });
        if (m_parts->openNoticePrefs) {
            std::function<void()> prefs = m_parts->openNoticePrefs;
            rows << row(AppIcon::notifications, QStringLiteral("shop_me_notice"), QStringLiteral("shop_me_notice"),
                        [prefs] { prefs(); });
        }
    }
    QWidget* group = m_parts->entryGroup(QStringLiteral("shop_me_group"), rows);
    if (!group) return;
    group->setObjectName(QStringLiteral("shop_me_group"));
    m_entries->addWidget(group);
    m_group = group;
}

}  // namespace zk
