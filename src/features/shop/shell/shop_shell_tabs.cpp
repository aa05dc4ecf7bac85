/*
 * Maps the shop's tab indices to names and routes and back, with out-of-range indices and unknown
 * names treated as the home tab; the position of a name in the list is its tab index.
 */
#include "features/shop/shell/shop_shell_tabs.h"

#include "routing/app_pages.h"
#include "routing/routes.h"

namespace zk {

const QStringList& ShopShellTabs::names() {
    static const QStringList list = {QStringLiteral("home"), QStringLiteral("msg"), QStringLiteral("cart"),
                                     QStringLiteral("me")};
    return list;
}

QString ShopShellTabs::routeOf(int tab) {
    const QString base = routePath(RouteId::shopHome);
    // The range check comes before at(), which needs a valid index; tab 2 gives the base route
    // plus "?tab=cart".
    if (tab <= kHome || tab >= kCount) return base;
    return base + QStringLiteral("?tab=") + names().at(tab);
}

int ShopShellTabs::tabOf(const std::optional<QString>& name) {
    if (!name) return kHome;
    const qsizetype i = names().indexOf(*name);
    return i < 0 ? kHome : int(i);
}

std::optional<QString> ShopShellTabs::loginTarget(int tab) {
    if (tab <= kHome || tab >= kCount) return std::nullopt;
    return Routes::loginThen(routeOf(tab));
}

int ShopShellTabs::startTab(int asked, bool loggedIn) {
    if (asked < kHome || asked >= kCount) return kHome;
    // Tab 2 gives 0 for a guest and 2 after login.
    return asked != kHome && !loggedIn ? kHome : asked;
}

}  // namespace zk
