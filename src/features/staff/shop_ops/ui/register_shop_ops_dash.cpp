/*
 * Returns a factory for the dashboard page. Each call makes a new controller from the captured
 * deps, hands the view a second factory for its statistics body, and ties the controller's life to
 * the view.
 */
#include "features/staff/shop_ops/ui/register_shop_ops_dash.h"

#include "features/staff/shop_ops/ui/shop_ops_dash_view.h"
#include "services/staff/shop_ops/ui/shop_stats_body.h"

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsDashPage(ShopOpsDashDeps deps) {
    return [deps](QWidget* parent) -> QWidget* {
        auto* c = new ShopOpsDashController(deps);
        ShopOpsDashViewParts parts;
        parts.body = [](const ShopStats& stats, std::function<QCoro::Task<>()> refresh, QWidget* bodyParent) -> QWidget* {
            ShopStatsBodyOptions o;
            o.refresh = std::move(refresh);
            o.keyPrefix = QStringLiteral("shopops_dash");
            o.showBuyers = false;
            o.showMedians = true;
            return new ShopStatsBody(stats, std::move(o), bodyParent);
        };
        auto* view = new ShopOpsDashView(*c, std::move(parts), parent);
        // The page owns its controller: closing it drops a reply still on its way.
        c->setParent(view);
        // Started last, so whatever it sets off finds the view built and the ownership settled.
        c->start();
        return view;
    };
}

}  // namespace zk
