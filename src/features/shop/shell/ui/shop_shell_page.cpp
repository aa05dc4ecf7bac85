/*
 * Creates the shell view in two forms: a routed page whose starting tab comes from the query, and
 * an embedded body with its tab fixed.
 */
#include "features/shop/shell/ui/shop_shell_page.h"

#include "features/shop/shell/ui/shop_shell_view.h"
#include "routing/app_pages.h"

namespace zk {

void registerShopShellPage(const ShopShellParts* parts) {
    PageSpec entry;
    entry.page = [parts](const RoutePage& page, QWidget* parent) -> QWidget* {
        ShopShellArgs args;
        args.parts = parts;
        args.routeTab = page.query.value(QStringLiteral("tab"));
        return new ShopShellView(std::move(args), parent);
    };
    AppPages::setPage(RouteId::shopHome, std::move(entry));
}

QWidget* makeShopShellEmbedded(const ShopShellParts* parts, QWidget* parent) {
    ShopShellArgs args;
    args.parts = parts;
    args.embedded = true;
    args.tab = 0;
    // A test given here outranks the one in parts, and also keeps the shell from watching
    // loggedInFlag.
    args.loggedIn = [] { return false; };
    return new ShopShellView(std::move(args), parent);
}

}  // namespace zk
