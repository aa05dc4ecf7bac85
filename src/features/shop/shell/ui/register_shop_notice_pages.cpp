/*
 * Registers the broadcast route and hands back two openers that push plain pages above the caller
 * through one shared helper. Without an api it registers nothing and both openers stay empty, so a
 * caller has to test them before calling.
 */
#include "features/shop/shell/ui/register_shop_notice_pages.h"

#include "core/router/route.h"
#include "features/shop/shell/ui/shop_bcast_view.h"
#include "features/shop/shell/ui/shop_notice_list_view.h"
#include "features/shop/shell/ui/shop_notice_prefs_view.h"
#include "core/ready_task.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"

namespace zk {

namespace register_shop_notice_pages_detail {

// Pushes page above the caller; completes when it is closed.
QCoro::Task<> pushAbove(QObject* context, const QString& name, QWidget* page) {
    RootNavigator* nav = nearestNavigator(context);
    if (!nav) {
        // The page was made without a parent, so with no navigator to take it this is where it has
        // to be freed; the caller gets a task that is already complete.
        delete page;
        return readyTask();
    }
    return mapTask(nav->pushPlain(name, {}, page, {}), [](const std::any&) {});
}

}  // namespace register_shop_notice_pages_detail

ShopNoticePages registerShopNoticePages(ShopNoticePagesDeps deps) {
    namespace d = register_shop_notice_pages_detail;
    ShopNoticePages out;
    if (!deps.api) return out;
    PageSpec spec;
    // The lambda keeps its own copy of deps, since it can run after this function has returned.
    spec.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ShopBcastView(deps, page.param(QStringLiteral("noticeid")), parent);
    };
    AppPages::setPage(RouteId::shopBcast, std::move(spec));
    out.openList = [deps](QObject* context, ShopMsgCat cat, bool hasUnread) {
        return d::pushAbove(context, QStringLiteral("shop_notice_list"), new ShopNoticeListView(deps, cat, hasUnread));
    };
    out.openPrefs = [deps](QObject* context) {
        return d::pushAbove(context, QStringLiteral("shop_notice_prefs"), new ShopNoticePrefsView(deps));
    };
    return out;
}

}  // namespace zk
