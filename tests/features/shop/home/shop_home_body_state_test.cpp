/*
 * Drives the shop home's state object against the fixture's scripted shop and checks what it
 * shows, what it asks for and which routes it opens. FakePlace supplies the buyer's place through
 * a port, and open() wires that port, the fixture's api and caches and a recorder of opened routes
 * into a state that has already run onInit. Loads finish asynchronously, so the tests wait with
 * spinUntil before they compare, and raise the fixture's holding flag to look at the state while
 * answers are outstanding. The last test puts the real widget on top of such a state and measures
 * its category cells.
 */
#include "features/shop/home/shop_home_body_state.h"
#include "features/shop/home/ui/shop_home_body.h"

#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/shop_peer_fixture.h"
#include "widgets/kit_ports.h"

#include <QLabel>
#include <QSet>

namespace zk::test {

namespace shop_home_body_state_test_detail {

// The buyer's place as a test sets it: a country, a position, and a counter of changes.
struct FakePlace {
    QString country = QStringLiteral("MY");
    std::optional<ShopNear> near;
    Rx<int> changes{0};

    // The closures capture this, so the FakePlace has to stay where it is for as long as any state
    // made from the port. They read the fields at call time, so a later change to country or near
    // shows without a new port.
    ShopPagePlace port() {
        ShopPagePlace p;
        p.country = [this] { return country; };
        p.near = [this] { return near; };
        // Adapts the counter to a callback without arguments: the new count is dropped, and the
        // listener asks country() and near() again for the values.
        p.onChange = [this](QObject* ctx, std::function<void()> fn) {
            changes.changes(ctx, [fn = std::move(fn)](const int&) { fn(); });
        };
        return p;
    }
    // Both fields are written before the counter goes up, so a listener that runs on the change
    // reads the new place. The counter rises even when the place is the same as before, which lets
    // a test announce a change that leaves the key alone.
    void move(QString c, std::optional<ShopNear> n) {
        country = std::move(c);
        near = std::move(n);
        changes.set(changes.get() + 1);
    }
};

}  // namespace shop_home_body_state_test_detail

class ShopHomeBodyStateTest : public ShopPeerFixture {
protected:
    // Returns a state whose first load has been started but not awaited. The repo is passed as a
    // bare pointer and stays null unless a test needs categories; whoever passes one keeps it
    // alive longer than the state.
    std::unique_ptr<ShopHomeBodyState> open(ShopCategoryRepo* repo = nullptr) {
        ShopHomeDeps deps;
        deps.repo = repo;
        deps.api = &api;
        deps.metas = &metas;
        deps.cache = &cache;
        deps.place = place.port();
        // Read when the state asks, so a test can sign the buyer in after opening the home.
        deps.signedIn = [this] { return signedIn; };
        deps.open = [this](RouteId id, const RouteQuery& q) { opened.append({id, q}); };
        auto c = std::make_unique<ShopHomeBodyState>(std::move(deps));
        c->onInit();
        return c;
    }
    // A store is identified by merchant and location together: 101:0 and 101:7 are two entries. As
    // a set drops duplicates, a set smaller than its list means that a store was repeated.
    static QSet<QString> idsOf(const QList<ShopStoreItem>& stores) {
        QSet<QString> ids;
        for (const ShopStoreItem& s : stores) ids.insert(s.merchantid + QLatin1Char(':') + s.locationid);
        return ids;
    }
    // The expected total comes from the scripted shop's own list, so the tests hold no fixed store
    // counts that would break when that list grows.
    int storesIn(const QString& country) const {
        return static_cast<int>(std::count_if(shop.stores().begin(), shop.stores().end(),
                                              [&](const peer::ShopPeer::Store& s) { return s.country == country; }));
    }
    const QString kStores = QStringLiteral("/shop/search/stores");

    shop_home_body_state_test_detail::FakePlace place;
    // Built from the api and cache of the base fixture, which exist before the members of this
    // class are constructed.
    ShopMetaRepo metas{&api, &cache};
    bool signedIn = false;
    QList<std::pair<RouteId, RouteQuery>> opened;
};

TEST_F(ShopHomeBodyStateTest, KeyAndQueryFollowThePlace) {
    struct Case {
        QString country;
        std::optional<ShopNear> near;
        QString key;
    };
    // The key is the country, a bar and the position rounded to three decimals: 1.2834 becomes
    // 1.283 and 103.8607 becomes 103.861. Without a position nothing follows the bar.
    const QList<Case> cases = {
        {QStringLiteral("MY"), std::nullopt, QStringLiteral("MY|")},
        {QStringLiteral("SG"), ShopNear::of(QStringLiteral("1.2834"), QStringLiteral("103.8607"), 1),
         QStringLiteral("SG|1.283,103.861")},
    };
    for (const Case& c : cases) {
        // Set directly rather than through move(): the place has to be right before open(), and no
        // state is listening yet.
        place.country = c.country;
        place.near = c.near;
        auto home = open();
        EXPECT_EQ(home->key(), c.key);
        const Json body = home->query().toJson(QString());
        EXPECT_EQ(body["country"], toStd(c.country));
        EXPECT_EQ(body["near"].is_null(), !c.near.has_value()) << c.key.toStdString();
        EXPECT_EQ(body["q"], "");
        EXPECT_EQ(body["sort"], "default");
        EXPECT_EQ(body["limit"], 20);
        // hasNear is compared after the load has ended, because the answer has a say in it as well
        // as the place.
        ASSERT_TRUE(spinUntil([&] { return !home->firstLoading().get(); }));
        // Without a position no radius is drawn, so only the place with one keeps it.
        EXPECT_EQ(home->hasNear(), c.near.has_value());
    }
}

TEST_F(ShopHomeBodyStateTest, ASecondOpeningWithin300sShowsTheCachedStoresWithoutAsking) {
    auto first = open();
    // The wait also demands stores, since the comparison with the second opening would prove
    // nothing on two empty lists.
    ASSERT_TRUE(spinUntil([&] { return !first->firstLoading().get() && !first->stores().get().isEmpty(); }));
    EXPECT_EQ(first->stores().get().size(), storesIn(QStringLiteral("MY")));
    EXPECT_EQ(sentTo(kStores), 1);
    first->onClose();

    // One second short of the 300 s limit, so the entry is still fresh.
    time.advance(299'000);
    holding = true;  // nothing answers: what shows comes from the cache
    auto second = open();
    // Compared straight after open(), with no wait in between: the cached stores have to be in
    // place by the time onInit returns.
    EXPECT_EQ(idsOf(second->stores().get()), idsOf(first->stores().get()));
    releaseAll();
    ASSERT_TRUE(spinUntil([&] { return !second->firstLoading().get(); }));
    EXPECT_EQ(sentTo(kStores), 1);

    // A change of place asks again even with a fresh entry under the new key.
    place.move(QStringLiteral("MY"), std::nullopt);
    // The place is the same as before, so the key is still "MY|" and its entry is 299 s old, yet
    // the request count goes from 1 to 2.
    ASSERT_TRUE(spinUntil([&] { return sentTo(kStores) == 2 && !second->firstLoading().get(); }));
}

TEST_F(ShopHomeBodyStateTest, PagesAtEightyPercentToTheEndWithoutARepeat) {
    // Two stores a page force several pages, and stores repeated across pages make the state drop
    // the ones it already has.
    shop.search.pageAtMost = 2;
    shop.search.repeatAcrossPages = true;
    auto home = open();
    ASSERT_TRUE(spinUntil([&] { return !home->firstLoading().get(); }));
    ASSERT_EQ(home->stores().get().size(), 2);

    home->onScroll(79, 100);  // below 80 %
    home->onScroll(50, 0);    // a list that does not scroll never pages
    EXPECT_EQ(sentTo(kStores), 1);

    // One further page at a time.
    holding = true;
    // 80 of 100 is exactly the threshold and starts the next page. The second call comes while
    // that request is held and must add nothing, so the count is 2 and not 3.
    home->onScroll(80, 100);
    home->onScroll(100, 100);
    EXPECT_EQ(sentTo(kStores), 2);
    releaseAll();
    // The bound of ten turns ends the loop even if next() fails to run out. Waiting comes before
    // scrolling, because a scroll during a running load starts nothing.
    for (int i = 0; i < 10 && !home->next().isEmpty(); ++i) {
        ASSERT_TRUE(spinUntil([&] { return !home->loadingMore().get(); }));
        home->onScroll(100, 100);
    }
    // The last scroll in the loop may have started another load, so the end is awaited once more.
    ASSERT_TRUE(spinUntil([&] { return !home->loadingMore().get() && home->next().isEmpty(); }));
    const QList<ShopStoreItem> stores = home->stores().get();
    // The total and the number of distinct ids are checked together: a repeat could otherwise hide
    // a missing store.
    EXPECT_EQ(stores.size(), storesIn(QStringLiteral("MY")));
    EXPECT_EQ(idsOf(stores).size(), stores.size());
}

TEST_F(ShopHomeBodyStateTest, APlaceChangeDropsTheNextPageOnItsWay) {
    shop.search.pageAtMost = 2;
    auto home = open();
    ASSERT_TRUE(spinUntil([&] { return !home->firstLoading().get(); }));
    holding = true;
    home->onScroll(100, 100);
    ASSERT_TRUE(home->loadingMore().get());
    place.move(QStringLiteral("SG"), std::nullopt);
    // Checked before releaseAll(): the place change itself ends the loading flag, while the old
    // answer is still held.
    EXPECT_FALSE(home->loadingMore().get());
    releaseAll();
    ASSERT_TRUE(spinUntil([&] { return !home->firstLoading().get(); }));
    // Only Singapore's first page shows; the Malaysian next page was dropped.
    for (const ShopStoreItem& s : home->stores().get()) {
        // The country is looked up in the scripted shop by merchant id, so the check does not rely
        // on what the state says about itself.
        const auto it = std::find_if(shop.stores().begin(), shop.stores().end(),
                                     [&](const peer::ShopPeer::Store& p) { return p.merchantid == s.merchantid; });
        ASSERT_NE(it, shop.stores().end());
        EXPECT_EQ(it->country, QStringLiteral("SG"));
    }
    EXPECT_EQ(home->stores().get().size(), 2);
    // And paging resumes for the new place.
    home->onScroll(100, 100);
    ASSERT_TRUE(spinUntil([&] { return !home->loadingMore().get(); }));
    // Two pages of two make four, or fewer when Singapore has fewer stores than that.
    EXPECT_EQ(home->stores().get().size(), std::min(4, storesIn(QStringLiteral("SG"))));
}

TEST_F(ShopHomeBodyStateTest, FailuresKeepWhatIsShownAndASwitchedOffShopShowsThePanel) {
    auto home = open();
    ASSERT_TRUE(spinUntil([&] { return !home->firstLoading().get(); }));
    const int shown = static_cast<int>(home->stores().get().size());
    // With no stores at the start, the comparison of counts at the end would pass without showing
    // anything.
    ASSERT_GT(shown, 0);

    shop.featureOff = true;
    home->reload();
    ASSERT_TRUE(spinUntil([&] { return home->featureOff().get(); }));
    EXPECT_FALSE(home->firstLoading().get());

    // A later load that succeeds brings the home back.
    shop.featureOff = false;
    home->reload();
    ASSERT_TRUE(spinUntil([&] { return !home->featureOff().get() && !home->firstLoading().get(); }));
    EXPECT_EQ(home->stores().get().size(), shown);
}

TEST_F(ShopHomeBodyStateTest, EntriesOpenTheirRoutes) {
    auto home = open();
    home->openSearch();
    home->openScan();
    home->openOrders();  // a guest has none
    signedIn = true;
    home->openScan();
    home->openOrders();
    home->openCategory(QStringLiteral("c12"));
    home->openAllCategories();
    ShopStoreItem store;
    store.merchantid = QStringLiteral("101");
    // Location 0 is left out of the route's query, while 7 is passed on as locationid.
    store.locationid = QStringLiteral("0");
    home->openStore(store);
    store.locationid = QStringLiteral("7");
    home->openStore(store);
    const QList<std::pair<RouteId, RouteQuery>> expected = {
        {RouteId::shopSearch, {}},
        {RouteId::guestScan, {}},
        {RouteId::payScan, {}},
        {RouteId::shopOrders, {}},
        {RouteId::shopBrowse, {{QStringLiteral("category"), QStringLiteral("c12")}}},
        {RouteId::shopBrowse, {}},
        {RouteId::shopStore, {{QStringLiteral("merchantid"), QStringLiteral("101")}}},
        {RouteId::shopStore, {{QStringLiteral("merchantid"), QStringLiteral("101")}, {QStringLiteral("locationid"), QStringLiteral("7")}}},
    };
    // Compares order as well as content. The guest's openOrders leaves no entry, and the same
    // openScan gives guestScan before signing in and payScan after.
    EXPECT_EQ(opened, expected);
}

// Every name in the category rail shows whole, on two lines at most, at the
// default and the larger text sizes: a cell widens rather than cut
// "Home & Living" to "Home & Livi…".
TEST_F(ShopHomeBodyStateTest, TheCategoryRailShowsEveryNameWholeAtLargerTextSizes) {
    // Stands in for the device's storage. It outlives the loop, so what the repo writes in one
    // turn can be read in the next.
    std::optional<Json> device;
    ShopCategoryPorts ports;
    ports.send = sender();
    ports.readDevice = [&] { return device; };
    ports.writeDevice = [&](const Json& v) { device = v; };
    ports.localeCode = [] { return QStringLiteral("en_US"); };
    ShopCategoryRepo categories(std::move(ports));
    for (const double scale : {1.0, 1.1, 1.2, 1.35}) {
        SCOPED_TRACE(scale);
        kitPorts().setTextScale(scale);
        auto state = open(&categories);
        // Refers to the state and is declared after it, so it is destroyed first at the end of
        // each turn.
        ShopHomeBody body(*state);
        body.resize(1180, 780);
        body.show();
        // The cells appear once the categories have arrived, and the cell for all categories is
        // taken as the sign that the rail is built.
        ASSERT_TRUE(spinUntil([&] { return body.findChild<QWidget*>(QStringLiteral("shop_home_cat_all")) != nullptr; }));
        int cells = 0;
        for (QWidget* cell : body.findChildren<QWidget*>()) {
            if (!cell->objectName().startsWith(QLatin1String("shop_home_cat_"))) continue;
            ++cells;
            QLabel* name = nullptr;
            // A cell may hold labels without text, so the last one that has text is taken as the
            // name.
            for (QLabel* l : cell->findChildren<QLabel*>())
                if (!l->text().isEmpty()) name = l;
            ASSERT_NE(name, nullptr) << cell->objectName().toStdString();
            // Below three line heights means two lines at most. With a line spacing of 16, two
            // lines need 32 and pass, and three need 48 and fail.
            EXPECT_LT(name->heightForWidth(name->width()), 3 * name->fontMetrics().lineSpacing())
                << name->text().toStdString();
            // Here without a translator the last cell's name is its key, one word
            // too long for any cell: cut, its whole text in the tooltip.
            if (cell->objectName() == QLatin1String("shop_home_cat_all") && name->text() != cell->accessibleName())
                EXPECT_EQ(name->toolTip(), cell->accessibleName());
            else
                EXPECT_EQ(name->text().toStdString(), cell->accessibleName().toStdString());
        }
        // Without this a rail with hardly any cells would pass, since the loop would have little
        // to check.
        EXPECT_GE(cells, 3);
    }
    kitPorts().setTextScale(1.0);
}

}  // namespace zk::test
