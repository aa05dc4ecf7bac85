// The category page's state against the demo marketplace without a window:
// the product query it sends for the filter and the buyer's place, the
// attribute loader, and what a change of country resets.
#include "features/shop/browse/shop_browse_controller.h"

#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/shop_peer_fixture.h"

namespace zk::test {

class ShopBrowseControllerTest : public ShopPeerFixture {
protected:
    ShopBrowseControllerTest() {
        ShopCategoryPorts ports;
        ports.send = sender();
        // The device store is just a member: what the repository writes is what it reads back, and
        // until the first write it reads nullopt.
        ports.readDevice = [this] { return device; };
        ports.writeDevice = [this](const Json& v) { device = v; };
        ports.localeCode = [] { return QStringLiteral("en_US"); };
        categories = std::make_unique<ShopCategoryRepo>(std::move(ports));
    }
    // Returns a controller that has finished its first load, so tests can look at the tree and the
    // meta straight away.
    std::unique_ptr<ShopBrowseController> make() {
        ShopBrowseDeps deps;
        deps.api = &api;
        deps.categories = categories.get();
        deps.metas = &metas;
        deps.cache = &cache;
        // Read through lambdas at each call, so a test moves the buyer by assigning country or
        // near. A new near shows in the next query by itself; a new country is announced through
        // placeChanges.
        deps.place.country = [this] { return country; };
        deps.place.near = [this] { return near; };
        deps.place.changes = &placeChanges;
        auto c = std::make_unique<ShopBrowseController>(std::move(deps), QStringLiteral("111"));
        c->start();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return the controller.
        EXPECT_TRUE(spinUntil([&] { return !c->busy(); }));
        return c;
    }

    std::optional<Json> device;
    std::unique_ptr<ShopCategoryRepo> categories;
    // Shares the fixture's cache with the controller, so an entry a test puts there is found as if
    // it had been loaded.
    ShopMetaRepo metas{&api, &cache};
    QString country = QStringLiteral("MY");
    std::optional<ShopNear> near;
    Rx<int> placeChanges{0};
};

TEST_F(ShopBrowseControllerTest, TheQueryFollowsTheFilterMetaAndPlace) {
    auto c = make();
    ASSERT_TRUE(c->tree());
    // Mixes values that can be sent with ones that must be dropped: an empty attribute list, a
    // price that is no number, and a distance while the buyer has no position.
    ShopBrowseFilter f = ShopBrowseFilter{}
                             .withAttr("roast", {2})
                             .withAttr("organic", {})
                             .withPrices("12.5", "x")
                             .withDistance(5)
                             .withDelivery({"pickup", "express"})
                             .withSort("distance")
                             .withWholesale(true);
    c->setFilter(f);
    ShopProductQuery q = c->query("111");
    EXPECT_EQ(q.attrs, (QMap<QString, QStringList>{{"roast", {"2"}}})) << "empty lists left out";
    // The two delivery names travel as one number, 5 for pickup with express.
    EXPECT_EQ(q.deliveries, 5);
    EXPECT_EQ(q.country, "MY");
    EXPECT_EQ(q.category, "111");
    EXPECT_EQ(q.distanceKm, 0) << "no position, no distance";
    EXPECT_TRUE(c->sortFallback());
    EXPECT_EQ(q.sort, "default") << "distance without a position";
    EXPECT_EQ(q.limit, 20);
    // The price is sent only if the loaded meta has a currency, so both cases are accepted: 12.5
    // becomes 1250, a hundred times the typed amount, or stays empty.
    const bool priced = !c->meta().currency.isEmpty();
    EXPECT_EQ(q.priceMin, priced ? QString("1250") : QString()) << c->meta().currency.toStdString();
    EXPECT_EQ(q.priceMax, QString()) << "unparseable";
    // The filter asks for wholesale, but the query carries it just when the meta offers it.
    EXPECT_EQ(q.wholesale, c->meta().wholesale);

    // The filter is not set again: it kept the distance and the sort while the query left them
    // out, so both return as soon as there is a position.
    near = ShopNear::of("3.139", "101.687", 2);
    q = c->query("111");
    EXPECT_FALSE(c->sortFallback());
    EXPECT_EQ(q.sort, "distance");
    EXPECT_EQ(q.distanceKm, 5);

    // An empty currency offers no price and sends none.
    ShopBrowseMeta none = ShopBrowseMeta::fromJson(Json::object());
    // Cached before the switch, so the new country's meta is there at once and the checks below
    // need no waiting.
    cache.put(ShopMetaRepo::kZone, QStringLiteral("XX"), none);
    // The country changes before the signal, since the controller asks for it through the lambda
    // when told of a change.
    country = QStringLiteral("XX");
    placeChanges.set(1);
    EXPECT_FALSE(c->filterSpec().price);
    EXPECT_EQ(c->filter(), ShopBrowseFilter{}) << "a new country clears the filter";
    EXPECT_EQ(c->generation(), 1);
    // The country change has cleared the filter, so prices are set again to show that it is the
    // missing currency that keeps them out.
    c->setFilter(ShopBrowseFilter{}.withPrices("10", "20"));
    EXPECT_TRUE(c->query("111").priceMin.isEmpty());
}

TEST_F(ShopBrowseControllerTest, AttributesOfTheChosenLeaf) {
    auto c = make();
    // Kept in a local because food and coffee below are references into this list.
    const QList<ShopBrowseEntry> entries = c->entries();
    ASSERT_FALSE(entries.isEmpty());
    const ShopBrowseEntry& food = entries[0];
    ASSERT_FALSE(food.children.isEmpty());
    const ShopBrowseEntry& coffee = food.children[0];
    ASSERT_FALSE(coffee.children.isEmpty());

    const int before = sentTo("/shop/category/template");
    // Three outcomes are told apart: no leaf gives nullopt, a leaf without a template gives an
    // empty list with no request, and a leaf with one gives its fields in order.
    EXPECT_FALSE(await(c->attrs({food, std::nullopt, std::nullopt}))) << "no leaf yet";
    const auto tea = await(c->attrs({food, coffee, coffee.children[1]}));
    ASSERT_TRUE(tea);
    EXPECT_TRUE(tea->isEmpty()) << "a leaf without a template";
    EXPECT_EQ(sentTo("/shop/category/template"), before) << "asked nothing";
    const auto beans = await(c->attrs({food, coffee, coffee.children[0]}));
    ASSERT_TRUE(beans);
    QStringList keys;
    for (const ShopField& f : *beans) keys.append(f.key);
    EXPECT_EQ(keys, (QStringList{"origin", "roast", "organic"}));
}

TEST_F(ShopBrowseControllerTest, ASwitchedOffShopDropsTheTree) {
    // Set before make, which already runs the first load and waits for it to end.
    shop.featureOff = true;
    auto c = make();
    EXPECT_TRUE(c->featureOff());
    EXPECT_FALSE(c->tree());
}

}  // namespace zk::test
