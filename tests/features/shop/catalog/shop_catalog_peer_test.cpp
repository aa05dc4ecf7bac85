// The catalogue pages against the test peer, in process, as the owner of the
// demo store: every road of the search (a category, a keyword, a barcode typed
// through the scan page's manual entry, the form and tier filter) with paging
// that drops a repeated entry; a second visit within 300 s served by the cache;
// adding 45 products in chunks of 20 (a failed second chunk reported as
// partial); the product page's add and its stale entry; the submit page's
// refusals landing on their fields; withdrawing and resubmitting; the route's
// arguments of a "shop_catalog" push focusing the submission.
#include "features/shop/catalog/shop_catalog_add_controller.h"
#include "features/shop/catalog/shop_catalog_controller.h"
#include "features/shop/catalog/shop_catalog_detail_controller.h"
#include "features/shop/catalog/shop_catalog_mine_controller.h"
#include "features/shop/catalog/shop_catalog_submit_controller.h"

#include "core/keep_captures.h"
#include "peer/shop_peer.h"
#include "core/text/shop_money.h"
#include "platform/host_facts.h"
#include "repositories/shop/catalog/shop_catalog_api.h"
#include "routing/scan_picker.h"
#include "services/shop/catalog/shop_catalog_resident.h"
#include "services/shop/catalog/catalog_test_texts.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zk::shop_catalog_peer_test {

// Runs the catalogue's controllers against a peer in the same process. Each request of the api
// goes through post(), which looks up the peer's handler by path and calls it directly, so a test
// can read the effect in shop.catalog or shop.merchant once the task is awaited. page() builds the
// search controller on answers the test sets beforehand and on an add sheet that confirms itself.
// Messages land in two lists: toasts holds what the controllers say, shown the keys of results the
// api reports itself. Time for the cache moves only when a test advances the clock.
const QString kStore = QStringLiteral("1001");

// Turns a plain value into a task, for dependencies a user would answer. The value is taken by
// copy so that the coroutine frame owns it.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

class ShopCatalogPeerTest : public ::testing::Test {
protected:
    // Has to come before the first request: post() finds handlers only once the shop has
    // registered them with the peer.
    void SetUp() override { shop.install(peer); }

    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        // Handlers are looked up by the full path, prefix included. A path nobody registered gives
        // an empty handler and becomes a failed result with the key no.handler, so a mistyped path
        // shows up as a refusal.
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }

    // The currency and language matter to the tests: a price typed as 12.50 is stored as 1250, and
    // the English title is the one a submission may not lack.
    ShopManage store() const {
        ShopManage s;
        s.merchantid = kStore;
        s.currency = QStringLiteral("MYR");
        s.lang = QStringLiteral("en");
        s.my.rel = 1;
        return s;
    }

    ShopCatalogResultsDeps resultsDeps() {
        ShopCatalogResultsDeps d;
        d.cache = &cache;
        // The first page goes through the cache by this loader, while further pages, asked with a
        // cursor by next, go straight to the api.
        d.loader = [this](QString m, ShopCatalogQuery q) { return ShopCatalogResident::loader(&api, m, q); };
        d.next = [this](QString m, ShopCatalogQuery q, QString after) { return api.search(m, q, after); };
        return d;
    }

    ShopCatalogAddDeps addDeps() {
        ShopCatalogAddDeps d;
        d.sections = [](QString) { return ready(QList<ShopSection>{}); };
        d.use = [this](QString m, QList<ShopCatalogUseItem> items) { return api.use(m, items); };
        return d;
    }

    // The add sheet as the user confirms it with the price typed.
    QCoro::Task<std::optional<QList<ShopCatalogUseResult>>> addAll(ShopManage s, QList<ShopCatalogItem> items,
                                                                   QString price) {
        ShopCatalogAddController sheet(addDeps(), std::move(s), std::move(items));
        sheet.price().setText(price);
        // Stays empty unless the sheet emits closeWith, so an empty answer means the sheet
        // remained open and nothing was added.
        std::optional<QList<ShopCatalogUseResult>> out;
        QObject frame;  // dies before the locals the lambdas below write, and ends their connections
        QObject::connect(&sheet, &ShopCatalogAddController::closeWith, &frame,
                         [&out](QList<ShopCatalogUseResult> r) { out = r; });
        // The sheet is a local of this coroutine; awaiting the submission here keeps it alive
        // until the requests are done.
        co_await sheet.submitTask();
        co_return out;
    }

    std::unique_ptr<ShopCatalogController> page() {
        ShopCatalogDeps d;
        d.results = resultsDeps();
        // These lambdas read the fixture's members when called, so a test can change the answer
        // between two tasks on the same page.
        d.scan = [this] { return ready(scanned); };
        d.promptBarcode = [this] { return ready(typed); };
        d.pickFilter = [this](QPair<QString, QString>) { return ready(filter); };
        d.addSheet = [this](ShopManage s, QList<ShopCatalogItem> items) {
            return addAll(std::move(s), std::move(items), "12.50");
        };
        // Marks the store's cached searches stale after an add, so the reload that follows does
        // not show the old page.
        d.changed = [this](QString m) { ShopCatalogResident::changed(cache, m); };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        // When the scan answers with this very value, the controller asks promptBarcode for a
        // typed code instead of searching for it.
        d.manualAnswer = ScanPicker::scanPickManual();
        return std::make_unique<ShopCatalogController>(std::move(d), store());
    }

    // The results of a query, loaded.
    std::unique_ptr<ShopCatalogResults> loaded(ShopCatalogController& c, const ShopCatalogQuery& q) {
        auto r = c.makeResults(q);
        // With false a fresh cached page may answer; true always asks the peer. The load is
        // awaited, so the results are settled when returned.
        test::await(r->load(false));
        return r;
    }

    static QStringList idsOf(const ShopCatalogResults& r) {
        QStringList out;
        // A load that brought no page gives an empty list, the same as a page without items. Tests
        // that loop over the ids therefore assert first that there are some, or the loop would
        // pass without checking anything.
        if (r.state().get().page)
            for (const ShopCatalogItem& i : r.state().get().page->items) out << i.catalogid;
        return out;
    }

    // The id must exist in the peer's catalogue, since the lookup is dereferenced unchecked.
    const peer::CatalogPeer::Entry& entry(const QString& id) { return *shop.catalog.entry(id); }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    // Declared before the cache, which keeps its address.
    test::ManualClock clock;
    ResidentCache cache{&clock};
    // The second function receives results the api reports itself. A test that finds shown empty
    // has proved that the page dealt with the refusal on its own.
    ShopCatalogApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                       [this](const Result& r) { shown << r.key(); }};
    test::CatalogTexts texts;
    // For this and the two answers below, an empty optional stands for a user who cancelled.
    std::optional<QString> scanned;
    std::optional<QString> typed;
    std::optional<QPair<QString, QString>> filter;
    QStringList toasts;
    QStringList shown;
};

TEST_F(ShopCatalogPeerTest, EverySearchRoadFindsItsEntriesAndPagingDropsARepeat) {
    auto c = page();
    // A category of the tree: everything under it, from the first page of 30.
    const QString category = entry("5001").category;
    // The list holds the first page only, so the loop below checks up to 30 entries.
    auto browsing = loaded(*c, c->browseQuery(category));
    ASSERT_FALSE(idsOf(*browsing).isEmpty());
    for (const QString& id : idsOf(*browsing)) EXPECT_EQ(entry(id).category, category) << id.toStdString();

    // A keyword, trimmed: titles of any language and subtitles.
    c->submitted(QStringLiteral("  oolong  "));
    EXPECT_EQ(c->state().get().query.keyword, "oolong");
    auto tea = loaded(*c, c->state().get().query);
    EXPECT_EQ(idsOf(*tea), QStringList({"5001", "5021", "5041"}));
    EXPECT_EQ(shop.catalog.searchBodies.last()["keyword"], "oolong");

    // A barcode typed through the scan page's manual entry.
    scanned = ScanPicker::scanPickManual();
    typed = QStringLiteral(" ABC-123 ");
    // The scan answers with the manual marker, so the typed code is used. Its outer spaces are
    // trimmed, and the barcode replaces the keyword oolong instead of joining it.
    test::await(c->barcodeTask());
    EXPECT_EQ(c->state().get().query.barcode, "ABC-123");
    EXPECT_EQ(c->state().get().query.keyword, "");
    EXPECT_EQ(c->searchText().value(), "ABC-123") << "the field shows the code";
    auto code = loaded(*c, c->state().get().query);
    EXPECT_EQ(idsOf(*code), QStringList({"5005"}));
    c->submitted(QStringLiteral("ABC-123"));
    EXPECT_EQ(c->state().get().query.barcode, "ABC-123") << "submitting the code shown keeps the barcode search";
    typed = QStringLiteral("12 34");
    // A space inside the code is refused, unlike the outer ones trimmed above.
    test::await(c->barcodeTask());
    EXPECT_EQ(c->state().get().query.barcode, "ABC-123") << "a bad code leaves the query";
    EXPECT_EQ(toasts.last(), "shopcat_barcode_bad");
    // The scan still answers with the manual marker, so it is the prompt that is cancelled here,
    // not the scan.
    typed.reset();
    const int before = int(toasts.size());
    test::await(c->barcodeTask());
    EXPECT_EQ(toasts.size(), before) << "a cancelled prompt does nothing";
    c->edited(QString());
    EXPECT_FALSE(c->state().get().query.searching()) << "clearing the field browses again";

    // Form and tier narrow both roads.
    filter = QPair<QString, QString>{"1", "1"};
    test::await(c->filterTask());
    EXPECT_EQ(c->state().get().query.form, "1");
    EXPECT_EQ(c->state().get().query.tier, "1");
    // Clearing the field left neither keyword nor barcode, so form and tier alone narrow this
    // search.
    auto narrowed = loaded(*c, c->state().get().query);
    ASSERT_FALSE(idsOf(*narrowed).isEmpty());
    for (const QString& id : idsOf(*narrowed)) {
        EXPECT_EQ(entry(id).form, 1) << id.toStdString();
        EXPECT_EQ(entry(id).tier, 1) << id.toStdString();
    }

    // Every entry in pages of 30, the second repeating the first one's last: 60 entries, none twice.
    shop.catalog.overlapFirstPage = true;
    auto all = loaded(*c, ShopCatalogQuery{});
    ASSERT_EQ(idsOf(*all).size(), 30);
    EXPECT_EQ(all->state().get().page->next, "c29");
    // With the overlap the first page gives 30 ids, the second 29 new ones because it starts with
    // an id already listed, and the third the last one: 30 + 29 + 1 = 60.
    test::await(all->loadMoreTask());
    test::await(all->loadMoreTask());
    const QStringList ids = idsOf(*all);
    EXPECT_EQ(ids.size(), 60);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 60);
    EXPECT_EQ(all->state().get().page->next, "");
    const int posts = shop.catalog.posts("/shop/catalog/search");
    // An empty cursor marks the end of the list, so the call must return without a request.
    test::await(all->loadMoreTask());
    EXPECT_EQ(shop.catalog.posts("/shop/catalog/search"), posts) << "no cursor: nothing more to ask";
}

TEST_F(ShopCatalogPeerTest, ASecondVisitWithin300SecondsAsksNothing) {
    auto c = page();
    const ShopCatalogQuery tea = ShopCatalogQuery{}.copyWith(QStringLiteral("tea"));
    // The results object is dropped at once. Whatever answers the next visit without a request
    // must come from the cache, not from a controller still holding the page.
    loaded(*c, tea);
    const int first = shop.catalog.posts("/shop/catalog/search");
    ASSERT_EQ(first, 1);
    // The clock counts milliseconds: 299 s lies just inside the 300 s a page stays fresh.
    clock.advance(299'000);
    auto again = loaded(*c, tea);
    EXPECT_EQ(shop.catalog.posts("/shop/catalog/search"), first) << "the cache answered";
    EXPECT_FALSE(idsOf(*again).isEmpty());
    test::await(again->load(true));
    EXPECT_EQ(shop.catalog.posts("/shop/catalog/search"), first + 1) << "pulling down asks past the cache";
    // The latest request was the forced one just above, and 301 s after it the page is too old by
    // any count.
    clock.advance(301'000);
    loaded(*c, tea);
    EXPECT_EQ(shop.catalog.posts("/shop/catalog/search"), first + 2) << "an old page is asked again";
    // No time has passed since the last load, so only this mark can cause the request that
    // follows.
    ShopCatalogResident::changed(cache, kStore);
    loaded(*c, tea);
    EXPECT_EQ(shop.catalog.posts("/shop/catalog/search"), first + 3) << "an add marks the store's searches stale";
}

TEST_F(ShopCatalogPeerTest, FortyFiveProductsGoInChunksAndAFailedSecondChunkIsPartial) {
    auto c = page();
    auto all = loaded(*c, ShopCatalogQuery{});
    // One page holds 30 entries, so a second is needed before 45 can be picked.
    test::await(all->loadMoreTask());
    QCoreApplication::processEvents();
    QStringList ids = idsOf(*all).mid(0, 45);
    ASSERT_EQ(ids.size(), 45);
    c->selection().enter();
    for (const QString& id : ids) c->selection().toggle(id);
    c->selection().toggle(QStringLiteral("9999"));  // never shown on the page: not sent

    test::await(c->addSelectedTask());
    // 45 splits into 20 + 20 + 5.
    EXPECT_EQ(shop.catalog.useChunks, QList<int>({20, 20, 5}));
    EXPECT_EQ(toasts.last(), "shopcat_added_n");
    EXPECT_EQ(shop.catalog.used.value(kStore).size(), 45);
    EXPECT_EQ(c->selection().ids(), QStringList({"9999"})) << "the added ones leave the selection";
    EXPECT_EQ(c->state().get().generation, 1) << "the results load again";
    // The used map leads from a catalogue id to the id of the product made from it.
    const std::optional<Json> made = shop.merchant.record(kStore, shop.catalog.used.value(kStore).value("5001"));
    ASSERT_TRUE(made);
    EXPECT_EQ((*made)["state"], 0) << "a draft";
    EXPECT_EQ((*made)["origin"]["kind"], "catalog");
    // The sheet's 12.50 as a whole number of the currency's smallest unit.
    EXPECT_EQ((*made)["skus"][0]["price"], "1250");

    // Again, the second request failing: the sheet closes with the first chunk's 20.
    shop.catalog.useChunks.clear();
    // Counts use requests from here on: the first goes through and the second fails.
    shop.catalog.failUseCall = 2;
    // Leaving selection mode drops the leftover 9999. Otherwise the count checked below would be
    // 26, not 25.
    c->selection().exit();
    c->selection().enter();
    for (const QString& id : ids) c->selection().toggle(id);
    test::await(c->addSelectedTask());
    // The failed chunk is recorded by the peer too, so two entries mean one success, one failure,
    // and no third request for the last 5.
    EXPECT_EQ(shop.catalog.useChunks, QList<int>({20, 20})) << "nothing after the failed chunk";
    EXPECT_EQ(shown.last(), "shop.busy") << "the client showed why";
    EXPECT_EQ(toasts.last(), "shopcat_added_part");
    // 45 chosen less the 20 of the first chunk.
    EXPECT_EQ(c->selection().count(), 25) << "what failed stays selected";

    // The first chunk failing keeps the sheet open: nothing comes back.
    shop.catalog.useChunks.clear();
    shop.catalog.failUseCall = 1;
    // One item makes one chunk. With no chunk successful there is nothing to hand back, so
    // closeWith is not emitted.
    const std::optional<QList<ShopCatalogUseResult>> none =
        test::await(addAll(store(), {all->state().get().page->items[0]}, ""));
    EXPECT_FALSE(none);
}

TEST_F(ShopCatalogPeerTest, TheAddSheetPricesPerSkuAndRefusesBadAmounts) {
    const ShopCatalogDetail three = test::await(api.get(kStore, "5004"));
    ASSERT_EQ(three.skus.size(), 3);
    // The sheet gets either a list of items or, as here, one entry's detail. Only the detail
    // carries SKUs, and with few of them each has its own price field.
    ShopCatalogAddController sheet(addDeps(), store(), {}, three);
    EXPECT_TRUE(sheet.perSku());
    ASSERT_TRUE(sheet.skuPrice("1:1"));
    EXPECT_EQ(sheet.skuPrice("1:1")->value(), "8.90") << "filled with the reference price";
    // The comma is read as a thousands separator and must stand in the right place: 1,5 is
    // refused, while 1,000.50 further down passes.
    sheet.skuPrice("1:2")->setText("1,5");
    sheet.skuPrice("1:3")->clear();
    test::await(sheet.submitTask());
    EXPECT_EQ(sheet.state().get().errors.value("1:2"), "shopcat_err_price") << "a decimal comma is refused";
    // One bad price holds back the whole request, though the other two SKUs are in order.
    EXPECT_EQ(shop.catalog.posts("/shop/catalog/use"), 0) << "nothing is sent";
    sheet.skuPrice("1:2")->setText("1,000.50");
    test::await(sheet.submitTask());
    ASSERT_EQ(shop.catalog.posts("/shop/catalog/use"), 1);
    const std::optional<Json> made = shop.merchant.record(kStore, shop.catalog.used.value(kStore).value("5004"));
    ASSERT_TRUE(made);
    // The prices in order: 8.90 left as filled gives 890, 1,000.50 gives 100050, and the cleared
    // one falls back to its reference.
    EXPECT_EQ((*made)["skus"][0]["price"], "890");
    EXPECT_EQ((*made)["skus"][1]["price"], "100050");
    EXPECT_EQ((*made)["skus"][2]["price"], "1090") << "a cleared SKU takes the reference price";

    const ShopCatalogDetail many = test::await(api.get(kStore, "5021"));
    ASSERT_EQ(many.skus.size(), 21);
    // 21 SKUs are more than the sheet offers single fields for, so one price, filled with the
    // entry's reference price, covers them all.
    ShopCatalogAddController tooMany(addDeps(), store(), {}, many);
    EXPECT_TRUE(tooMany.tooMany());
    EXPECT_FALSE(tooMany.perSku());
    EXPECT_EQ(tooMany.priceLabel(), QStringLiteral("shopcat_add_price_all (MYR)"));
    EXPECT_EQ(tooMany.price().value(), ShopMoney::input(many.item.refPrice, "MYR"));
}

TEST_F(ShopCatalogPeerTest, TheProductPageAddsOrReloadsAStaleEntry) {
    ShopCatalogDetailDeps d;
    d.get = [this](QString m, QString c) { return api.get(m, c); };
    // The lambda is itself a coroutine, so its captured this lives in the closure and not in the
    // coroutine frame; the closure must outlast every suspension. The addSheet in page() only
    // returns another coroutine's task and does not need the wrapper.
    d.addSheet = keepCaptures([this](ShopManage s,
                        ShopCatalogDetail detail) -> QCoro::Task<std::optional<QList<ShopCatalogUseResult>>> {
        ShopCatalogAddController sheet(addDeps(), std::move(s), {}, std::move(detail));
        std::optional<QList<ShopCatalogUseResult>> out;
        QObject frame;  // dies before the locals the lambdas below write, and ends their connections
        QObject::connect(&sheet, &ShopCatalogAddController::closeWith, &frame,
                         [&out](QList<ShopCatalogUseResult> r) { out = r; });
        co_await sheet.submitTask();
        co_return out;
    });
    // Declared before the controller, whose dependencies write to both by reference.
    QStringList changed, editors;
    d.changed = [&](QString m) { changed << m; };
    d.openEditor = [&](ShopManage, QString productid) { editors << productid; };
    d.toast = [this](QString text, MessageType) { toasts << text; };
    ShopCatalogDetailController c(std::move(d), store(), QStringLiteral("5002"));
    test::await(c.load());
    ASSERT_TRUE(c.state().get().detail);
    EXPECT_TRUE(c.canAdd());
    EXPECT_FALSE(c.canReport()) << "no report sheet yet";

    shop.catalog.bumpVer("5002");  // the platform changed the entry since it was shown
    // The sheet sends the version the page had read, and the peer refuses it as outdated. The
    // sheet still closes with a result, and the controller sees from it that the product was not
    // made.
    test::await(c.addTask());
    EXPECT_EQ(toasts.last(), "shopcat_use_failed");
    EXPECT_TRUE(editors.isEmpty());
    EXPECT_EQ(c.state().get().detail->item.ver, entry("5002").ver) << "the entry was read again";

    // The same action works now because the reload brought the new version. The editor opens on
    // the product just made, not on the catalogue entry.
    test::await(c.addTask());
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors[0], shop.catalog.used.value(kStore).value("5002"));
    EXPECT_EQ(changed, QStringList({kStore}));
    EXPECT_EQ(toasts.last(), "shopcat_added_one");

    // Only get is set: a page whose entry is not found has to manage without the other
    // dependencies.
    ShopCatalogDetailDeps gone;
    gone.get = [this](QString m, QString) { return api.get(m, "4999"); };
    ShopCatalogDetailController missing(std::move(gone), store(), QStringLiteral("4999"));
    test::await(missing.load());
    EXPECT_TRUE(missing.state().get().notFound);
    EXPECT_FALSE(missing.canAdd());
}

// Adds a product that can be submitted and a submit page wired to the same peer.
class ShopCatalogSubmitPeerTest : public ShopCatalogPeerTest {
protected:
    void SetUp() override {
        ShopCatalogPeerTest::SetUp();
        shop.merchant.record(kStore, "0");  // the merchant's products are taken over from the seed
        for (const peer::ShopPeer::Product& p : shop.products()) {
            if (p.merchantid != kStore) continue;
            const std::optional<Json> r = shop.merchant.record(kStore, p.productid);
            // The first product that passes all these checks is taken, so that a refusal in a test
            // comes from the form and not from the product's own state.
            if (r && (*r)["state"] == 1 && (*r)["audit"] == 0 && (*r)["ban"] == 0 && (*r)["hold_locs"].empty()) {
                productid = p.productid;
                break;
            }
        }
        // A fatal failure in SetUp keeps the test body from running with an empty product id.
        ASSERT_FALSE(productid.isEmpty());
    }

    static Json productBody(const QString& m, const QString& p) {
        Json j = Json::object();
        j["merchantid"] = toStd(m);
        j["productid"] = toStd(p);
        return j;
    }
    QCoro::Task<ShopProductEdit> productOf(QString m, QString p) {
        auto asking = post(QStringLiteral("/shop/product/get"), productBody(m, p));
        const Result r = co_await asking;
        // A refusal travels as an exception, so the controller gets either a product or a throw,
        // never a half-filled product.
        if (!r.isSuccess()) throw ShopManageError(r);
        co_return ShopProductEdit::fromJson(r.value().value_or(Json()), numbers);
    }

    // Gives back a page already loaded. The default catalogid of 0 with no version makes a new
    // entry; passing both submits an existing one again.
    std::unique_ptr<ShopCatalogSubmitController> submitPage(ShopManage s, QString catalogid = "0",
                                                            QString version = {}) {
        ShopCatalogSubmitDeps d;
        d.product = [this](QString m, QString p) { return productOf(std::move(m), std::move(p)); };
        d.preview = [this](QString m, QString p, QString l) { return api.submitPreview(m, p, l); };
        d.submit = [this](ShopCatalogSubmit s) { return api.submit(s); };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.editDesc = [this](QString, QList<ShopDescBlock>, ShopProductLimits, QMap<QString, ShopMedia>) {
            return ready(descAnswer);
        };
        // Takes the args out of a refusal for the controller's message. A refusal without a value,
        // with a value that is no object, or without args gives none.
        d.errArgs = [](const Result& r) -> std::optional<Json> {
            if (!r.value() || !r.value()->is_object() || !r.value()->contains("args")) return std::nullopt;
            return (*r.value())["args"];
        };
        auto c = std::make_unique<ShopCatalogSubmitController>(
            std::move(d), ShopCatalogSubmitArgs{std::move(s), productid, catalogid, version, false});
        // Connected before the load and without a context object; the lambda writes to a fixture
        // member, which outlives the page a test holds.
        QObject::connect(c.get(), &ShopCatalogSubmitController::closeWith, [this](bool done) { closed << done; });
        c->start();
        test::await(c->load(false));
        return c;
    }

    QString productid;
    QList<bool> closed;
    std::optional<QList<ShopDescBlock>> descAnswer;
    ShopLocalNumbers numbers;
};

TEST_F(ShopCatalogSubmitPeerTest, RefusalsLandOnTheirFieldsAndATidySubmissionSendsNulls) {
    auto c = submitPage(store());
    ASSERT_TRUE(c->preview());
    ASSERT_GT(c->preview()->liveRev, 0);
    c->setAcknowledged(true);

    // The blocked word in the English title: the server names the field.
    c->titles()->of("en")->setText(QStringLiteral("Contraband tea"));
    test::await(c->submitTask());
    EXPECT_EQ(c->state().get().errors.keys(), QStringList({"title"}));
    EXPECT_TRUE(c->state().get().errors.value("title").contains("not allowed"));
    // In the subtitle, on the subtitle only.
    c->titles()->of("en")->setText(QStringLiteral("Tea"));
    c->subtitles()->of("zh")->setText(QStringLiteral("contraband"));
    test::await(c->submitTask());
    // Comparing the whole key list shows that the title's error from the round before is gone, not
    // merely joined by a new one.
    EXPECT_EQ(c->state().get().errors.keys(), QStringList({"subtitle"}));
    c->subtitles()->of("zh")->clear();

    // The store language's title cleared: refused here, nothing sent.
    const int sent = int(shop.catalog.submitBodies.size());
    // The store's language is English, so a Chinese title alone does not do.
    c->titles()->of("en")->clear();
    c->titles()->of("zh")->setText(QStringLiteral("茶"));
    test::await(c->submitTask());
    EXPECT_EQ(c->state().get().errors.value("title"), "shopcat_err_title");
    EXPECT_EQ(shop.catalog.submitBodies.size(), sent);

    // A bad barcode: refused here too; letters, digits and hyphens pass.
    c->titles()->of("en")->setText(QStringLiteral("Tea"));
    const QString sku = c->preview()->skus.first().skuid;
    c->barcode(sku)->setText(QStringLiteral("AB_12"));
    test::await(c->submitTask());
    // The underscore fails the check. The error's key carries the SKU id, so that it lands on that
    // SKU's field.
    EXPECT_EQ(c->state().get().errors.value("barcodes." + sku), "shopcat_barcode_bad");
    c->barcode(sku)->setText(QStringLiteral("ABC-77"));

    // A picture the platform refuses: the notice above the form.
    shop.catalog.badMediaOnce = true;
    // The peer refuses once only, so the next submission is not affected. No field is to blame,
    // hence no field error.
    test::await(c->submitTask());
    EXPECT_EQ(c->state().get().topError, "shopcat_err_media");
    EXPECT_TRUE(c->state().get().errors.isEmpty());

    // A version conflict: the edits stay, the preview is fresh.
    shop.catalog.conflictOnce = true;
    test::await(c->submitTask());
    EXPECT_EQ(toasts.last(), "shopm_conflict_merged");
    EXPECT_EQ(c->titles()->of("en")->value(), "Tea");
    EXPECT_EQ(c->barcode(sku)->value(), "ABC-77");
    EXPECT_TRUE(c->state().get().acknowledged);
    EXPECT_TRUE(shown.isEmpty()) << "the page explains its keys; the client showed none";

    test::await(c->submitTask());
    EXPECT_EQ(closed, QList<bool>({true}));
    EXPECT_EQ(toasts.last(), "shopcat_submitted");
    const Json body = shop.catalog.submitBodies.last();
    EXPECT_FALSE(body.contains("version")) << "a new entry";
    // The Chinese subtitle typed and cleared earlier is back to what it was and does not count as
    // a change.
    EXPECT_TRUE(body["subtitle"].is_null()) << "an unchanged subtitle goes as null";
    EXPECT_TRUE(body["desc"].is_null());
    EXPECT_EQ(body["barcodes"], (Json{{toStd(sku), "ABC-77"}}));
    EXPECT_EQ(body["ack_platform"], true);
    EXPECT_EQ(shop.catalog.submissions().first().state, 4) << "waiting for review";

    // Untouched: every text null and no barcode.
    closed.clear();
    // A second page on the same product, with no text touched, shows what is sent by default.
    auto quiet = submitPage(store());
    quiet->setAcknowledged(true);
    test::await(quiet->submitTask());
    const Json plain = shop.catalog.submitBodies.last();
    EXPECT_TRUE(plain["title"].is_null());
    EXPECT_TRUE(plain["subtitle"].is_null());
    EXPECT_EQ(plain["barcodes"], Json::object());
}

TEST_F(ShopCatalogSubmitPeerTest, ABlockedDescriptionNamesTheDescriptionAndALockedStoreSendsNothing) {
    auto c = submitPage(store());
    c->setAcknowledged(true);
    c->titles()->of("en")->setText(QStringLiteral("Fine tea"));
    c->barcode(c->preview()->skus.first().skuid)->setText(QStringLiteral("AB_1"));
    test::await(c->submitTask());
    // The bad barcode stops the submission before the changed title goes out.
    ASSERT_FALSE(c->state().get().errors.isEmpty()) << "the local check first";
    c->barcode(c->preview()->skus.first().skuid)->clear();
    // The English description edited on the description page, holding the blocked word.
    descAnswer = QList<ShopDescBlock>{ShopDescBlock{"p", "Contraband inside", std::nullopt}};
    // The description editor answers with descAnswer; an empty answer would mean the user
    // cancelled.
    test::await(c->editDescTask(QStringLiteral("en")));
    ASSERT_TRUE(c->editedDesc());
    EXPECT_EQ(c->blockCount("en"), 1);
    EXPECT_TRUE(c->state().get().dirty);
    test::await(c->submitTask());
    EXPECT_EQ(c->state().get().errors.keys(), QStringList({"desc"})) << "every other field error cleared";
    EXPECT_EQ(shop.catalog.submitBodies.last()["desc"]["en"][0]["text"], "Contraband inside");
    descAnswer = QList<ShopDescBlock>{ShopDescBlock{"p", "Fine inside", std::nullopt}};
    test::await(c->editDescTask(QStringLiteral("en")));
    test::await(c->submitTask());
    ASSERT_EQ(closed, QList<bool>({true}));

    // Submitting that entry again carries its version; a refusal names the title.
    closed.clear();
    // A copy of the entry just submitted. Its catalogue id and version are what mark the next
    // submission as a further one of the same entry.
    const peer::CatalogPeer::Submission made = shop.catalog.submissions().first();
    auto again = submitPage(store(), made.catalogid, QString::number(made.version));
    again->setAcknowledged(true);
    again->titles()->of("en")->setText(QStringLiteral("Fine tea 2"));
    shop.catalog.blockedWord = QStringLiteral("fine");
    // The blocked word is lower case and the title says Fine, so the peer's match ignores case.
    // The error names the title only.
    test::await(again->submitTask());
    EXPECT_EQ(again->state().get().errors.keys(), QStringList({"title"}));
    EXPECT_EQ(shop.catalog.submitBodies.last()["version"], toStd(QString::number(made.version)));
    EXPECT_TRUE(closed.isEmpty());

    // A locked store asks nothing.
    ShopManage locked = store();
    locked.state = 3;
    ShopCatalogSubmitDeps never;
    // Both loaders throw when called, so a request made despite the lock would not pass unnoticed.
    never.product = [](QString, QString) -> QCoro::Task<ShopProductEdit> { throw std::logic_error("asked"); };
    never.preview = [](QString, QString, QString) -> QCoro::Task<ShopCatalogSubmitPreview> {
        throw std::logic_error("asked");
    };
    ShopCatalogSubmitController refused(std::move(never), ShopCatalogSubmitArgs{locked, productid, "0", {}, false});
    refused.start();
    // Checked straight after start() with nothing awaited: a locked store is settled at once and
    // never shows as loading.
    EXPECT_FALSE(refused.allowed());
    EXPECT_FALSE(refused.state().get().loading);
}

TEST_F(ShopCatalogPeerTest, SubmissionsAreWithdrawnAndResubmittedAndAPushFocusesOne) {
    ShopCatalogMineDeps d;
    d.mine = [this](QString m, QString after) { return api.mine(m, after); };
    d.withdraw = [this](QString m, QString c, QString v) { return api.withdraw(m, c, v); };
    // Needed because the controller is built without a store below and has to load it by the
    // merchant id in the arguments.
    d.loadStore = [this](QString) { return ready(std::optional<ShopManage>(store())); };
    QList<std::tuple<QString, QString, QString, bool>> resubmitted;
    d.submit = [&](ShopManage, QString p, QString c, QString v, bool manual) {
        resubmitted.append({p, c, v, manual});
        // True means the submit page ended with a submission; it is what makes the list load
        // again.
        return ready(true);
    };
    d.toast = [this](QString text, MessageType) { toasts << text; };
    shop.catalog.seedSubmissions(kStore);
    // A copy that keeps the entries as seeded, while the peer's own list changes during the test.
    const QList<peer::CatalogPeer::Submission> seeded = shop.catalog.submissions();
    ASSERT_GE(seeded.size(), 5);
    const QString focus = seeded.at(3).catalogid;

    // As the route builds it from a push's arguments: the store loaded, the submission focused.
    ShopCatalogMineController c(d, std::nullopt, QString(),
                                Json{{"merchantid", toStd(kStore)}, {"catalogid", toStd(focus)}});
    // The arguments are read on construction, before any load.
    EXPECT_EQ(c.merchantid(), kStore);
    EXPECT_EQ(c.focus(), focus);
    test::await(c.load());
    ASSERT_TRUE(c.state().get().page);
    ASSERT_TRUE(c.store());
    EXPECT_EQ(c.state().get().focusTries, 1) << "the view scrolls to it";
    c.markFocused();
    // A later load finds the focus already dealt with and must not make the view scroll again.
    test::await(c.load());
    EXPECT_EQ(c.state().get().focusTries, 1) << "once";

    // Searches the page as it is at the time of the call and returns a copy, so it has to be
    // called again after each task. An unknown id gives an empty entry. The page must be loaded,
    // since it is dereferenced unchecked.
    const auto find = [&c](const QString& id) {
        for (const ShopCatalogMine& m : c.state().get().page->items)
            if (m.item.catalogid == id) return m;
        return ShopCatalogMine{};
    };
    const ShopCatalogMine shared = find(seeded.at(0).catalogid);
    ASSERT_TRUE(shared.canWithdraw);
    EXPECT_EQ(shared.state, 2);
    // The list is updated in place: the find below sees the new state without a load by the test.
    test::await(c.withdrawTask(shared));
    const ShopCatalogMine withdrawn = find(shared.item.catalogid);
    EXPECT_EQ(withdrawn.state, 5);
    EXPECT_FALSE(withdrawn.canWithdraw);
    EXPECT_TRUE(withdrawn.canResubmit);
    EXPECT_EQ(withdrawn.version, "4") << "the reply's version";
    EXPECT_EQ(toasts.last(), "shopcat_withdrawn");

    // An entry changed meanwhile: told, read again.
    const ShopCatalogMine review = find(seeded.at(3).catalogid);
    shop.catalog.submissions()[3].version += 1;
    // The copy in review still has the version before the increment, so the peer refuses the
    // withdrawal. The page says so and reads the entry again, which brings the peer's version.
    test::await(c.withdrawTask(review));
    EXPECT_EQ(toasts.last(), "shopcat_state_changed");
    EXPECT_EQ(find(review.item.catalogid).version, QString::number(shop.catalog.submissions()[3].version));
    EXPECT_TRUE(shown.isEmpty()) << "the conflict is the page's to tell";

    // Resubmitting an unlisted one goes to manual review; the list loads again after it.
    const ShopCatalogMine unlisted = find(seeded.at(2).catalogid);
    EXPECT_EQ(unlisted.note(), "Taken off the catalogue: the pictures show another brand");
    // Counted just before resubmitting, so the last check proves one load and no more.
    const int loads = shop.catalog.posts("/shop/catalog/mine");
    test::await(c.resubmitTask(unlisted));
    ASSERT_EQ(resubmitted.size(), 1);
    EXPECT_EQ(std::get<0>(resubmitted[0]), unlisted.srcProductid);
    EXPECT_EQ(std::get<1>(resubmitted[0]), unlisted.item.catalogid);
    // The fourth value is the manual flag, set here because the entry had been taken off the
    // catalogue.
    EXPECT_TRUE(std::get<3>(resubmitted[0]));
    EXPECT_EQ(shop.catalog.posts("/shop/catalog/mine"), loads + 1);
}

}  // namespace zk::shop_catalog_peer_test
