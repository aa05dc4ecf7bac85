// What the storefront pages take of the buyer's place and of navigation, as
// plain functions their register step fills: pages and their tests read the
// place without holding its owner, and open routes through a function a test
// can record.
#pragma once

#include "models/shop/shop_query.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

// The buyer's place as the storefront pages read it: the country, the
// rounded position when known, and its changes (run fn on each, while ctx lives).
struct ShopPagePlace {
    std::function<QString()> country;
    std::function<std::optional<ShopNear>()> near;
    std::function<void(QObject* ctx, std::function<void()> fn)> onChange;
};

// Opens a route; the app's navigation when not given.
using ShopOpenRoute = std::function<void(RouteId id, const RouteQuery& query)>;

}  // namespace zk
