/*
 * Builds the shop home over one ShopServices, either as a bare body or as a page with an app bar.
 * Both ways gather the same deps in shopHomeDeps, make a state from them and end in a widget that
 * owns that state. The page way runs onInit before any widget exists, because the widgets read the
 * state while they are built. The services are held by pointer, so they must outlive every home
 * made here.
 */
#include "features/shop/home/ui/register_shop_home_page.h"

#include "core/controller/base_binding.h"
#include "features/shop/home/ui/shop_home_body.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/shop/media/shop_no_image_pref.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_card_list_build.h"
#include "services/shop/kit/ui/shop_category_icon.h"
#include "services/shop/places/ui/shop_location_bar.h"

#include <QVBoxLayout>

namespace zk {

ShopHomeDeps shopHomeDeps(ShopServices& shop, std::function<bool()> signedIn, TimeSource time) {
    ShopHomeDeps deps;
    deps.api = &shop.browse();
    deps.repo = &shop.categories();
    deps.metas = &shop.meta();
    deps.cache = shop.deps().resident;
    // The builders set below run later, when the home fills a section, so they capture plain
    // pointers by value.
    ShopPlaces* places = &shop.places();
    deps.place = shopPagePlaceOf(places);
    deps.views.locationBar = [places](QWidget* parent) -> QWidget* { return new ShopLocationBar(places, shopPlacePageOpener(), parent); };
    deps.signedIn = std::move(signedIn);
    deps.noImage = shopNoImageInitial();
    // noImage is read once, here, while autoNoImage asks again at each call.
    deps.autoNoImage = [] { return shopAutoNoImage(); };
    deps.time = std::move(time);
    UrlMediaCache* icons = shop.shopIcons();
    deps.views.categoryIcon = [icons](const QString& name, const QString& url, int size, QWidget* parent) -> QWidget* {
        ShopCategoryIconArgs args;
        args.name = name;
        args.url = url;
        args.size = size;
        args.cache = icons;
        return new ShopCategoryIcon(std::move(args), parent);
    };
    deps.views.cardList = shopCardListBuild(shop);
    return deps;
}

QWidget* makeShopHomeBodyOver(ShopServices& shop, std::function<bool()> signedIn, TimeSource time, QWidget* parent) {
    return makeShopHomeBody(shopHomeDeps(shop, std::move(signedIn), std::move(time)), parent);
}

namespace register_shop_home_page_detail {

// Owns the state its page shows and closes it before the page goes.
class OwnedHomePage : public QWidget {
public:
    OwnedHomePage(std::unique_ptr<ShopHomeBodyState> state, QWidget* parent) : QWidget(parent), m_state(std::move(state)) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new ShopHomePage(*m_state, this));
    }
    ~OwnedHomePage() override {
        m_state->onClose();
        // Members are destroyed before QWidget's destructor deletes the children. The page inside
        // refers to *m_state, so it is deleted here, while the state is still alive.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

private:
    std::unique_ptr<ShopHomeBodyState> m_state;
};

}  // namespace register_shop_home_page_detail

QWidget* makeShopHomePageOver(ShopServices& shop, std::function<bool()> signedIn, TimeSource time, QWidget* parent) {
    auto state = std::make_unique<ShopHomeBodyState>(shopHomeDeps(shop, std::move(signedIn), std::move(time)));
    state->onInit();
    return new register_shop_home_page_detail::OwnedHomePage(std::move(state), parent);
}

}  // namespace zk
