#include "layout/ui/pay_bottom_bar_widget.h"

#include "routing/navigation.h"
#include "core/feature_gate/feature_gate.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/list_builders.h"

#include <QDebug>
#include <QHBoxLayout>

namespace zk {

namespace pay_bottom_bar_detail {
struct Tab {
    QString route;
    AppIcon icon;
    QString labelKey;
    QString feature;  // "" when always shown
};
const QList<Tab>& tabs() {
    static const QList<Tab> all = {
        {QStringLiteral("/pay/pay_home"), AppIcon::home, QStringLiteral("pay_home"), QString()},
        {QStringLiteral("/pay/pay_bill"), AppIcon::bill, QStringLiteral("balance_bill_title"), QStringLiteral("balance")},
        {QStringLiteral("/pay/pay_wallet"), AppIcon::wallet, QStringLiteral("wallet"), QStringLiteral("wallet")},
        {QStringLiteral("/pay/pay_me"), AppIcon::person, QStringLiteral("my"), QString()},
    };
    return all;
}

// Tabs switch in place inside the pay area; from elsewhere they open on top.
void openTab(const QString& route) {
    Router* r = tryFind<Router>();
    if (!r) return;
    try {
        const QString current = locationPath(r->currentLocation());
        if (current == route) return;
        if (current.startsWith(QLatin1String("/pay/"))) {
            r->replace(route);
        } else {
            r->open(route);
        }
    } catch (const std::exception& e) {
        qWarning() << "pay tabs: cannot open" << route << e.what();
    }
}
}  // namespace pay_bottom_bar_detail

PayBottomBarWidget::PayBottomBarWidget(bool scanShown, QWidget* parent) : QWidget(parent), m_scanShown(scanShown) {
    setObjectName(QStringLiteral("pay_bottom_bar"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 4, 8, 4);
    m_row->setSpacing(0);
    if (Router* r = routeNotifier()) connect(r, &Router::changed, this, &PayBottomBarWidget::rebuild);
    FeatureGate::watch(this, [this] { rebuild(); });
    rebuild();
}

void PayBottomBarWidget::setCenterWidget(QWidget* centre) {
    m_centre = centre;
    if (m_centre) m_centre->setParent(this);
    rebuild();
}

QStringList PayBottomBarWidget::tabRoutes() const { return m_routes; }
QString PayBottomBarWidget::selectedRoute() const { return m_selected; }

void PayBottomBarWidget::rebuild() {
    while (QLayoutItem* it = m_row->takeAt(0)) {
        // The centre widget stays this bar's child; the tabs are made anew.
        if (QWidget* w = it->widget(); w && w != m_centre) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    m_routes.clear();
    QList<QPair<QString, int>> prefixes;
    for (const auto& tab : pay_bottom_bar_detail::tabs()) {
        if (!tab.feature.isEmpty() && !FeatureGate::isOn(tab.feature)) continue;
        prefixes.append({tab.route, static_cast<int>(m_routes.size())});
        m_routes << tab.route;
    }
    const int selected = tabOfRoute(prefixes, locationPath(currentRouteName()));
    m_selected = selected >= 0 ? m_routes.value(selected) : QString();
    const int half = (static_cast<int>(m_routes.size()) + 1) / 2;
    int index = 0;
    for (const auto& tab : pay_bottom_bar_detail::tabs()) {
        if (!m_routes.contains(tab.route)) continue;
        if (index == half && m_scanShown && m_centre) m_row->addWidget(m_centre, 0, Qt::AlignCenter);
        const bool isSel = index == selected;
        auto* item = ListBuilders::buildBottomNavItem(
            AppIcons::icon(tab.icon, Qt::black), zk::tr(tab.labelKey),
            [route = tab.route] { pay_bottom_bar_detail::openTab(route); }, isSel, false, this);
        item->setObjectName(QStringLiteral("pay_tab_") + tab.route.section(QLatin1Char('/'), -1));
        m_row->addWidget(item, 1);
        ++index;
    }
    if (index <= half && m_scanShown && m_centre) m_row->addWidget(m_centre, 0, Qt::AlignCenter);
    if (m_centre) m_centre->setVisible(m_scanShown);
}

}  // namespace zk
