/*
 * Builds the store capabilities page and shows it above the current shell. openShopCaps creates a
 * price client, a controller and a view, then waits on the navigator until the page is closed.
 * capsDeps turns the client, the sheets and the navigator into the callbacks the controller works
 * with.
 */
#include "app/startup/ui/register_shop_caps_ui.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/editing/shop_caps_controller.h"
#include "features/shop/editing/ui/shop_caps_view.h"
#include "page_parts/shop/editing/ui/shop_cap_pack_diff_sheet.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "widgets/dict_service.h"
#include "widgets/kit_ports.h"

#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_caps_ui_detail {

// The callbacks share the client through the shared_ptr, so it lives until the last of them is
// gone. The navigator is a raw pointer and must outlive the controller.
ShopCapsDeps capsDeps(std::shared_ptr<ShopPriceApi> api, RootNavigator* nav) {
    ShopCapsDeps d;
    d.caps = [api](QString m) { return api->caps(std::move(m)); };
    d.save = [api](QString m, QString version, QSet<QString> on) {
        return api->saveCaps(std::move(m), std::move(version), std::move(on));
    };
    d.packDiff = [api](QString m) { return api->packDiff(std::move(m)); };
    d.adopt = [api](QString m, QString version, QString to) {
        return api->adoptPack(std::move(m), std::move(version), std::move(to));
    };
    d.diffSheet = [](ShopPackDiff diff, ShopCapNameOf nameOf, bool mayAdopt) {
        return ShopCapPackDiffSheet::open(ShopCapPackDiffArgs{std::move(diff), std::move(nameOf), mayAdopt});
    };
    d.inUseSheet = [](QString capName, QStringList products) { ShopCapsView::showInUse(capName, products); };
    d.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    d.confirmLeave = &shopConfirmLeave;
    // Pops whatever is on top of the root navigator, so it must be called while this page is the
    // top one.
    d.close = [nav] { nav->pop(); };
    return d;
}

}  // namespace register_shop_caps_ui_detail

QCoro::Task<> openShopCaps(ShopServices* shop, TimeSource time, ShopManage store) {
    namespace d = register_shop_caps_ui_detail;
    RootNavigator* nav = rootNavigator();
    // With no navigator or no shop the call completes at once and nothing is shown.
    if (!nav || !shop) co_return;
    auto api = std::make_shared<ShopPriceApi>(ShopPriceApi::over(&shop->repository()));
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shop_caps_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* c = new ShopCapsController(d::capsDeps(std::move(api), nav), std::move(store));
    c->updateTitle(zk::tr(QStringLiteral("shopcap_title")));
    ShopCapsViewParts parts;
    parts.time = std::move(time);
    parts.categoryName = [](const QString& id) { return shopCategoryName(kitPort(kitPorts().dicts), id); };
    column->addWidget(new ShopCapsView(*c, std::move(parts), holder));
    c->setParent(holder);  // after the view: the view's widgets go first
    // Started once the view is attached, so the view is there for the first state changes.
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_caps"), {}, holder, {});
}

}  // namespace zk
