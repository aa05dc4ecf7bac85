/*
 * Drives ShopSearchViewState against a demo peer, with a clock the tests move by hand. open()
 * wires the fakes for place, history, saved mode and dialog into a new state and runs onInit; a
 * test then acts on it and reads both its observable values and the requests recorded in sent.
 * States opened within one test share the cache, the history store and the saved mode, so a later
 * one sees what an earlier one left. Setting holding keeps replies back, which lets a test choose
 * when, and in which order, they arrive.
 */
#include "features/shop/search/shop_search_view_state.h"

#include "core/controller/dialogs.h"
#include "services/shop/kit/shop_mem_store.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/shop_peer_fixture.h"

#include <QSet>

namespace zk::test {

namespace shop_search_view_state_test_detail {

struct FakePlace {
    QString country = QStringLiteral("MY");
    std::optional<ShopNear> near;
    // The number itself means nothing; a new value is the signal that the country or the near
    // point has moved.
    Rx<int> changes{0};

    // The lambdas hold this and read the fields at call time, so a state sees later edits. The
    // fake must outlive the state, which it does as a fixture member while states are locals of
    // the tests.
    ShopPagePlace port() {
        ShopPagePlace p;
        p.country = [this] { return country; };
        p.near = [this] { return near; };
        p.onChange = [this](QObject* ctx, std::function<void()> fn) {
            changes.changes(ctx, [fn = std::move(fn)](const int&) { fn(); });
        };
        return p;
    }
    // Both fields are written before the counter is bumped, so a listener that reads the port on
    // the signal finds the new country and the new near point together.
    void move(QString c, std::optional<ShopNear> n) {
        country = std::move(c);
        near = std::move(n);
        changes.set(changes.get() + 1);
    }
};

}  // namespace shop_search_view_state_test_detail

class ShopSearchViewStateTest : public ShopPeerFixture {
protected:
    // noImage and repo are copied into the deps here, so a test must set them before calling
    // open(). savedMode, confirmAnswer and the place are read through this and may change while
    // the state lives.
    std::unique_ptr<ShopSearchViewState> open(ShopSearchArgs args = {}) {
        ShopSearchDeps deps;
        deps.api = &api;
        deps.metas = &metas;
        deps.repo = repo;
        deps.cache = &cache;
        deps.place = place.port();
        // Each history is made over the same mem store and the same "guest" id, which is why a
        // state opened later finds the texts of an earlier one.
        deps.history = [this] { return ShopSearchHistory([] { return QStringLiteral("guest"); }, mem.storeOf()); };
        deps.readMode = [this] { return savedMode; };
        deps.writeMode = [this](ShopViewMode m) { savedMode = m; };
        deps.noImage = noImage;
        // Answers without waiting, so clearHistory is through by the time the next line of a test
        // looks. The title is noted first, so refused dialogs are counted too.
        deps.confirm = [this](ConfirmDialogArgs a) -> QCoro::Task<bool> {
            asked.append(a.title);
            co_return confirmAnswer;
        };
        deps.time = time.source();
        auto s = std::make_unique<ShopSearchViewState>(std::move(deps), std::move(args));
        s->onInit();
        return s;
    }
    // A meta for the country in the cache, so no request asks for it.
    void metaFor(const QString& country, ShopBrowseMeta meta) { cache.put(ShopMetaRepo::kZone, country, std::move(meta)); }
    static QStringList titles(const QList<ShopProductItem>& items) {
        QStringList out;
        for (const auto& p : items) out.append(p.title);
        return out;
    }
    // Walks from the newest request back, so repeated searches give the latest body. A path that
    // was not asked gives a null Json.
    Json lastBody(const QString& path) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->path == path) return it->body;
        return Json();
    }
    const QString kProducts = QStringLiteral("/shop/search/products");
    const QString kStores = QStringLiteral("/shop/search/stores");

    shop_search_view_state_test_detail::FakePlace place;
    ShopMemStore mem;
    // Takes the addresses of the base fixture's members, which are built before this one.
    ShopMetaRepo metas{&api, &cache};
    std::optional<ShopViewMode> savedMode;
    // Not owned. A test that points it at a local must not open a state with it after that local
    // is gone.
    ShopCategoryRepo* repo = nullptr;
    bool noImage = false;
    bool confirmAnswer = true;
    QStringList asked;
};

TEST_F(ShopSearchViewStateTest, TheTextIsTrimmedJoinedByOneBlankAndLowered) {
    // The second row mixes a tab, a newline and the wide U+3000 blank: all count as blanks, inner
    // runs shrink to one and outer ones go. Blanks alone give an empty text.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("  Teh   TARIK  "), QStringLiteral("teh tarik")},
        {QStringLiteral("\tkopi\n o\u3000"), QStringLiteral("kopi o")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("乌龙茶"), QStringLiteral("乌龙茶")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(shopSearchNorm(in), out) << in.toStdString();
}

TEST_F(ShopSearchViewStateTest, TypingSearchesOnce300msAfterTheLastChange) {
    auto s = open();
    s->onChanged(QStringLiteral("  Oolong "));
    // The first change would fire at 300, but the second at 299 restarts the wait. At 598 still
    // nothing is sent, and the last millisecond, 599, sets off the single search.
    time.advance(299);
    s->onChanged(QStringLiteral("  Oolong   TEA "));
    time.advance(299);
    EXPECT_EQ(sentTo(kProducts), 0);
    time.advance(1);
    ASSERT_TRUE(spinUntil([&] { return sentTo(kProducts) == 1 && !s->firstLoading().get(); }));
    EXPECT_EQ(lastBody(kProducts)["q"], "oolong tea");
    EXPECT_FALSE(s->products().get().isEmpty());
    // Typing is not submitting: nothing went into the history.
    EXPECT_TRUE(s->history().get().isEmpty());
}

TEST_F(ShopSearchViewStateTest, SubmittedTextsLeadTheHistoryOnceEachAtMostTwenty) {
    auto s = open();
    s->onSubmitted(QStringLiteral("Tea"));
    s->onSubmitted(QStringLiteral("coffee"));
    // Texts are compared in their normal form, so " TEA " is "tea" again: it moves to the front
    // and adds no second entry.
    s->onSubmitted(QStringLiteral(" TEA "));
    EXPECT_EQ(s->history().get(), (QStringList{QStringLiteral("tea"), QStringLiteral("coffee")}));
    // With tea and coffee this makes 27 texts. The oldest fall off, which leaves q24 down to q5.
    for (int i = 0; i < 25; ++i) s->onSubmitted(QStringLiteral("q%1").arg(i));
    EXPECT_EQ(s->history().get().size(), 20);
    EXPECT_EQ(s->history().get().first(), QStringLiteral("q24"));
    s->removeHistory(QStringLiteral("q24"));
    EXPECT_EQ(s->history().get().first(), QStringLiteral("q23"));

    // Clearing asks first; a refusal keeps the list.
    confirmAnswer = false;
    s->clearHistory();
    // 19 because removing q24 does not bring back a text that fell off the end.
    EXPECT_EQ(s->history().get().size(), 19);
    confirmAnswer = true;
    s->clearHistory();
    EXPECT_TRUE(s->history().get().isEmpty());
    EXPECT_EQ(asked.size(), 2);
    // A fresh state reads the store again, so the clearing must have been written there and not
    // just to the first state's list.
    EXPECT_TRUE(open()->history().get().isEmpty());
}

TEST_F(ShopSearchViewStateTest, ClearingTheFieldReturnsToIdleAndDropsTheReplyOnItsWay) {
    auto s = open();
    holding = true;
    s->onSubmitted(QStringLiteral("tea"));
    EXPECT_TRUE(s->active());
    EXPECT_TRUE(s->firstLoading().get());
    s->onChanged(QString());  // the clear button
    // Passes the typing delay, so a search wrongly started by the empty text would have been sent
    // by now and would show in the count below.
    time.advance(300);
    EXPECT_FALSE(s->active());
    EXPECT_FALSE(s->firstLoading().get());
    // The reply to "tea" arrives only now, with the page already idle. It must not fill the list.
    releaseAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(s->products().get().isEmpty());
    EXPECT_EQ(sentTo(kProducts), 1);
}

TEST_F(ShopSearchViewStateTest, PickingAHistoryTextSearchesItAtOnce) {
    auto s = open();
    s->onSubmitted(QStringLiteral("tea"));
    // Empties the field and leaves the results, so the pick below has to start a search of its
    // own.
    s->onSubmitted(QString());
    s->pickHistory(QStringLiteral("tea"));
    EXPECT_EQ(s->input().value(), QStringLiteral("tea"));
    EXPECT_EQ(s->queryText().get(), QStringLiteral("tea"));
    EXPECT_EQ(sentTo(kProducts), 1);  // the second run of "tea" came from the fresh cache
    EXPECT_FALSE(s->products().get().isEmpty());
}

TEST_F(ShopSearchViewStateTest, TheRouteDecidesWhetherTheFirstSearchRuns) {
    struct Case {
        ShopSearchArgs args;
        int products, stores;
    };
    // The three parts are text, tab and category. The stores tab searches with nothing else given,
    // the product tab needs a text or a category, and an unknown tab name counts as products.
    const QList<Case> cases = {
        {{}, 0, 0},
        {{QString(), QStringLiteral("stores"), QString()}, 0, 1},
        {{QStringLiteral("  Tea "), QString(), QString()}, 1, 0},
        {{QString(), QStringLiteral("anything"), QStringLiteral("112")}, 1, 0},
    };
    for (const Case& c : cases) {
        // Counts are per case. The cache goes too, since a first page kept from an earlier case
        // would answer without a request.
        sent.clear();
        cache.clearAll(ResidentClearReason::session);
        auto s = open(c.args);
        ASSERT_TRUE(spinUntil([&] { return !s->firstLoading().get(); }));
        // Gives a search that should not have run the chance to show up before the counts are
        // read.
        QCoreApplication::processEvents();
        EXPECT_EQ(sentTo(kProducts), c.products) << c.args.q.toStdString() << c.args.tab.toStdString();
        EXPECT_EQ(sentTo(kStores), c.stores) << c.args.tab.toStdString();
        EXPECT_EQ(s->active(), c.products + c.stores > 0);
    }
}

TEST_F(ShopSearchViewStateTest, StoresLoseTheProductOnlyFilterPartsAndSearchWithoutAText) {
    ShopBrowseMeta meta;
    meta.currency = QStringLiteral("MYR");
    meta.storeSorts = {QStringLiteral("default"), QStringLiteral("distance")};
    metaFor(QStringLiteral("MY"), meta);
    auto s = open();
    ShopBrowseFilter f;
    f.attrs.insert(QStringLiteral("origin"), {1});
    // Prices are typed in whole currency units and sent as strings in hundredths for MYR: "10"
    // becomes "1000" and "20.5" becomes "2050".
    f.priceLow = QStringLiteral("10");
    f.priceHigh = QStringLiteral("20.5");
    f.wholesale = true;
    f.openNow = true;
    s->applyFilter(f);
    ASSERT_TRUE(spinUntil([&] { return sentTo(kProducts) == 1 && !s->firstLoading().get(); }));
    Json body = lastBody(kProducts);
    EXPECT_EQ(body["price_min"], "1000");
    EXPECT_EQ(body["price_max"], "2050");
    EXPECT_EQ(body["attrs"]["origin"], Json::array({"1"}));
    EXPECT_EQ(body["wholesale"], true);

    // Tab 1 is the stores. The switch changes the filter itself, not just the request, so attrs,
    // prices and wholesale are gone from filter() while openNow, which stores know too, stays and
    // is sent.
    s->switchTab(1);
    ASSERT_TRUE(spinUntil([&] { return sentTo(kStores) == 1 && !s->firstLoading().get(); }));
    EXPECT_TRUE(s->filter().get().attrs.isEmpty());
    EXPECT_TRUE(s->filter().get().priceLow.isEmpty() && s->filter().get().priceHigh.isEmpty());
    EXPECT_FALSE(s->filter().get().wholesale);
    EXPECT_TRUE(s->filter().get().openNow);
    EXPECT_FALSE(s->stores().get().isEmpty());
    EXPECT_EQ(lastBody(kStores)["open_now"], true);
}

TEST_F(ShopSearchViewStateTest, AFilterStartsASearchOnlyWithAnActiveGroup) {
    auto s = open();
    s->applyFilter(ShopBrowseFilter());
    // No value means the sheet was closed without a choice, unlike an empty filter, which is a
    // choice of nothing.
    s->applyFilter(std::nullopt);  // dismissed
    EXPECT_EQ(sentTo(kProducts), 0);
    EXPECT_FALSE(s->active());

    // From here on this local hides the fixture's open().
    ShopBrowseFilter open;
    open.openNow = true;
    s->applyFilter(open);
    ASSERT_TRUE(spinUntil([&] { return sentTo(kProducts) == 1; }));
    // The buyer asked for results: an empty filter and text keep them showing.
    s->applyFilter(ShopBrowseFilter());
    EXPECT_TRUE(s->active());
    EXPECT_EQ(sentTo(kProducts), 2);
}

TEST_F(ShopSearchViewStateTest, AReplyToAnOlderSearchIsNeverShown) {
    auto s = open();
    holding = true;
    s->onSubmitted(QStringLiteral("coffee"));
    s->onSubmitted(QStringLiteral("tea"));
    // held keeps the order of sending: 0 is coffee, 1 is tea. The loop below indexes both, so a
    // wrong size must stop the test.
    ASSERT_EQ(held.size(), 2);
    // The newer reply first, then the older one.
    for (int i : {1, 0}) {
        held[i]->addResult(true);
        held[i]->finish();
        // Each reply is fully delivered before the next is released. Coffee therefore lands last
        // and would overwrite tea if the state took whatever came in.
        ASSERT_TRUE(spinUntil([&] { return held[i]->future().isFinished(); }));
        QCoreApplication::processEvents();
    }
    held.clear();
    holding = false;
    ASSERT_TRUE(spinUntil([&] { return !s->firstLoading().get(); }));
    QCoreApplication::processEvents();
    ASSERT_FALSE(s->products().get().isEmpty());
    for (const QString& t : titles(s->products().get())) EXPECT_TRUE(t.contains(QStringLiteral("tea"), Qt::CaseInsensitive)) << t.toStdString();
}

TEST_F(ShopSearchViewStateTest, ATooShortTextShowsTheHintNotTheError) {
    auto s = open();
    s->onSubmitted(QStringLiteral("k"));
    ASSERT_TRUE(spinUntil([&] { return !s->firstLoading().get(); }));
    EXPECT_TRUE(s->tooShort().get());
    EXPECT_FALSE(s->failed().get());
    // The next text clears it.
    s->onSubmitted(QStringLiteral("kopi"));
    EXPECT_FALSE(s->tooShort().get());
}

TEST_F(ShopSearchViewStateTest, SortsFallBackToDefaultWithoutAPlaceOrAnOffer) {
    ShopBrowseMeta meta;
    meta.storeSorts = {QStringLiteral("default"), QStringLiteral("distance")};
    meta.distances = {1, 5};
    metaFor(QStringLiteral("MY"), meta);
    struct Case {
        QString sort;
        bool near;
        QString products, stores;
    };
    const QList<Case> cases = {
        {QStringLiteral("distance"), false, QStringLiteral("default"), QStringLiteral("default")},
        {QStringLiteral("distance"), true, QStringLiteral("distance"), QStringLiteral("distance")},
        {QStringLiteral("sales"), false, QStringLiteral("sales"), QStringLiteral("default")},
    };
    for (const Case& c : cases) {
        place.near = c.near ? ShopNear::of(QStringLiteral("3.139"), QStringLiteral("101.687"), 1) : std::nullopt;
        auto s = open();
        ShopBrowseFilter f;
        f.sort = c.sort;
        // 5 is among the distances the meta offers, so a 0 in the product query can come only from
        // the missing near point.
        f.distance = 5;
        s->applyFilter(f);
        // The flag speaks of the missing place alone; it stays false when the stores merely do not
        // offer "sales".
        EXPECT_EQ(s->sortFallback(), c.sort == QLatin1String("distance") && !c.near);
        EXPECT_EQ(s->productQuery().sort, c.products) << c.sort.toStdString();
        EXPECT_EQ(s->storeQuery().sort, c.stores) << c.sort.toStdString();
        EXPECT_EQ(s->productQuery().distanceKm, c.near ? 5 : 0);
    }
}

TEST_F(ShopSearchViewStateTest, ACountryChangeClearsPricesThenCorrectsAgainstTheNewMeta) {
    ShopBrowseMeta my;
    my.currency = QStringLiteral("MYR");
    my.distances = {1, 5};
    my.sorts = {QStringLiteral("default"), QStringLiteral("sales")};
    metaFor(QStringLiteral("MY"), my);
    ShopBrowseMeta sg;
    sg.currency = QStringLiteral("SGD");
    sg.distances = {3};
    sg.sorts = {QStringLiteral("default")};
    sg.wholesale = false;
    metaFor(QStringLiteral("SG"), sg);
    auto s = open();
    // Every value here fits the MY meta and none fits SG: 5 is not in {3}, "sales" is not listed
    // and wholesale is off. The price is dropped since an amount typed in one currency says
    // nothing in another.
    ShopBrowseFilter f;
    f.priceLow = QStringLiteral("5");
    f.distance = 5;
    f.sort = QStringLiteral("sales");
    f.wholesale = true;
    s->applyFilter(f);
    place.move(QStringLiteral("SG"), std::nullopt);
    // The correction needs the new meta, so the filter is read only after that has arrived.
    ASSERT_TRUE(spinUntil([&] { return s->meta().get().currency == QLatin1String("SGD"); }));
    const ShopBrowseFilter now = s->filter().get();
    EXPECT_TRUE(now.priceLow.isEmpty());
    EXPECT_EQ(now.distance, 0);
    EXPECT_EQ(now.sort, QStringLiteral("default"));
    EXPECT_FALSE(now.wholesale);
    ASSERT_TRUE(spinUntil([&] { return lastBody(kProducts)["country"] == "SG"; }));
}

TEST_F(ShopSearchViewStateTest, PagesToTheEndWithoutARepeatAndComesBackFromTheFirstPageCache) {
    shop.search.pageAtMost = 7;
    // Makes the peer send some items again on later pages, so the key check below really tests
    // that the state drops repeats.
    shop.search.repeatAcrossPages = true;
    auto s = open();
    s->onSubmitted(QStringLiteral("tea"));
    ASSERT_TRUE(spinUntil([&] { return !s->firstLoading().get(); }));
    const QList<ShopProductItem> first = s->products().get();
    ASSERT_EQ(first.size(), 7);
    // The next page loads from 80 of 100 on; 79 is just short of it.
    s->onScroll(79, 100);
    EXPECT_EQ(sentTo(kProducts), 1);
    // The bound of 40 ends the loop if the cursor should never run empty; the check after it then
    // fails.
    for (int i = 0; i < 40 && !s->next().isEmpty(); ++i) {
        s->onScroll(80, 100);
        ASSERT_TRUE(spinUntil([&] { return !s->loadingMore().get(); }));
    }
    EXPECT_TRUE(s->next().isEmpty());
    QSet<QString> keys;
    for (const ShopProductItem& p : s->products().get()) keys.insert(p.key());
    EXPECT_EQ(keys.size(), s->products().get().size());
    // Hides the fixture's list of dialog titles; here it is the number of product requests so far.
    const int asked = sentTo(kProducts);
    EXPECT_GT(asked, 2);

    // Another text, then back: the first page shows again without a request.
    s->onSubmitted(QStringLiteral("coffee"));
    s->onSubmitted(QStringLiteral("tea"));
    // The one more request is coffee's. Going back to tea shows just its first seven items, not
    // the later pages that had been loaded.
    EXPECT_EQ(sentTo(kProducts), asked + 1);
    EXPECT_EQ(titles(s->products().get()), titles(first));
    // A stale page shows at once and is refreshed.
    time.advance(301'000);
    s->onSubmitted(QStringLiteral("tea"));
    EXPECT_EQ(titles(s->products().get()), titles(first));
    ASSERT_TRUE(spinUntil([&] { return sentTo(kProducts) == asked + 2; }));
}

TEST_F(ShopSearchViewStateTest, TheViewModeFollowsTheSaverTheChoiceAndTheCategory) {
    ShopCategoryTree tree;
    tree.version = QStringLiteral("1");
    tree.lang = QStringLiteral("en");
    ShopCategoryNode large;
    large.id = QStringLiteral("c3");
    large.viewMode = 3;
    tree.tree = {large};
    ShopCategoryPorts ports;
    ports.send = sender();
    ports.readDevice = [json = tree.toJson()]() -> std::optional<Json> { return json; };
    ports.writeDevice = [](const Json&) {};
    ports.localeCode = [] { return QStringLiteral("en_US"); };
    ShopCategoryRepo categories(std::move(ports));
    repo = &categories;
    holding = true;  // the tree on the device is what the page knows
    struct Case {
        bool noImage;
        std::optional<ShopViewMode> saved;
        QString category;
        ShopViewMode mode;
    };
    // The order of precedence, strongest first: no images forces text, then the saved choice, then
    // the category's own mode (3 is large), then thumb. "c9" is not in the tree, so it ends at
    // thumb like no category at all.
    const QList<Case> cases = {
        {true, ShopViewMode::large, QStringLiteral("c3"), ShopViewMode::text},
        {false, ShopViewMode::text, QStringLiteral("c3"), ShopViewMode::text},
        {false, std::nullopt, QStringLiteral("c3"), ShopViewMode::large},
        {false, std::nullopt, QStringLiteral("c9"), ShopViewMode::thumb},
        {false, std::nullopt, QString(), ShopViewMode::thumb},
    };
    for (const Case& c : cases) {
        noImage = c.noImage;
        savedMode = c.saved;
        auto s = open({QString(), QString(), c.category});
        EXPECT_EQ(s->mode(), c.mode) << c.category.toStdString();
    }
    // Lets the held requests finish while categories, a local of this test, is still alive; the
    // states opened below then go without it.
    releaseAll();
    repo = nullptr;
    noImage = false;
    savedMode = ShopViewMode::large;
    auto s = open();
    // The cycle runs large, text, thumb. The first step is checked through savedMode, which shows
    // that a choice is also written out.
    s->cycleMode();
    EXPECT_EQ(savedMode, ShopViewMode::text);
    s->cycleMode();
    EXPECT_EQ(s->mode(), ShopViewMode::thumb);
}

TEST_F(ShopSearchViewStateTest, ASwitchedOffShopShowsThePanel) {
    shop.featureOff = true;
    // The route's text starts a search on opening, so the page meets the switched-off shop without
    // a further step by the test.
    auto s = open({QStringLiteral("tea"), QString(), QString()});
    ASSERT_TRUE(spinUntil([&] { return s->featureOff().get(); }));
}

}  // namespace zk::test
