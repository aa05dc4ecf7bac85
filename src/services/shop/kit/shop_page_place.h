// What the storefront pages take of the buyer's place, of navigation and of
// the shared card list, as plain functions their register step fills: pages
// and their tests read the place without holding its owner, open routes
// through a function a test can record, and draw the card list without
// including its view.
#pragma once

#include "models/shop/common/shop_query.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/places/shop_places.h"
#include "services/shop/kit/shop_view_mode.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace zk {

class ShopCardListModel;
struct ShopCategoryTree;

// The buyer's place as the storefront pages read it: the country, the
// rounded position when known, and its changes (run fn on each, while ctx lives).
struct ShopPagePlace {
    std::function<QString()> country;
    std::function<std::optional<ShopNear>()> near;
    std::function<void(QObject* ctx, std::function<void()> fn)> onChange;
};

// The port over the buyer's browse place (it must outlive the pages).
inline ShopPagePlace shopPagePlaceOf(ShopPlaces* places) {
    ShopPagePlace p;
    p.country = [places] { return places->country(); };
    p.near = [places] { return places->near(); };
    p.onChange = [places](QObject* ctx, std::function<void()> fn) {
        places->changes().changes(ctx, [fn = std::move(fn)](const int&) { fn(); });
    };
    return p;
}

// Opens a route; the app's navigation when not given.
using ShopOpenRoute = std::function<void(RouteId id, const RouteQuery& query)>;

// The card list over a page's model: the cards in a mode, the page's header
// above them and its footer below (the list takes both), a tap by row.
struct ShopCardListArgs {
    ShopCardListModel* model = nullptr;
    ShopViewMode mode = ShopViewMode::thumb;
    bool noImage = false;
    const ShopCategoryTree* tree = nullptr;
    QWidget* header = nullptr;
    QWidget* footer = nullptr;
    std::function<void(int row)> onTap;
};
using ShopCardListBuild = std::function<QAbstractScrollArea*(ShopCardListArgs args, QWidget* parent)>;

}  // namespace zk
