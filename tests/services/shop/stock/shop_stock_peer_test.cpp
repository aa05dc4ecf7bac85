// The stock client against the test peer, in process, as the owner of store
// 1001: pools of every mode kept by version, adjustments in the log and on the
// storefront, pools in use refused with their counts, a slot week on London's
// wall clock across the spring change, the sold-out board, and a product save
// that brings its SKUs' new pools along.
#include "core/text/shop_money.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "services/shop/product/shop_product_api.h"
#include "support/test_util.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_stock_peer_test_detail {

const QString kStore = QStringLiteral("1001");
// Paths that post() hands to the merchant peer once the three paths() lists have not matched.
const QStringList kMerchantPaths = {"/shop/product/list", "/shop/product/get", "/shop/product/meta",
                                    "/shop/product/check", "/shop/product/save"};

// Milliseconds since the epoch for a UTC wall time. Tests for other zones have to shift the hour
// themselves: utc(2026, 3, 29, 8) is 09:00 in London, already on summer time.
qint64 utc(int y, int mo, int d, int h, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
}

ShopLabels en(const QString& text) { return ShopLabels({{QStringLiteral("en"), text}}); }

// Segments count minutes from midnight, so 540 to 720 is 09:00 to 12:00 on each of the weekdays 1
// to 7. The slot test gets three starts a day from it, at 9, 10 and 11.
ShopSlotRule morningsDaily(const QString& cap) {
    ShopSlotRule r;
    for (int d = 1; d <= 7; ++d) r.week[d] = {ShopSeg{540, 720}};
    r.cap = cap;
    return r;
}

class ShopStockPeerTest : public ::testing::Test {
protected:
    // The peer asks for the time through this lambda, so a test moves the clock just by assigning
    // now.
    ShopStockPeerTest() { shop.stock.nowMs = [this] { return now; }; }

    // Takes the place of the network for both clients: it wraps the body, adds the session and
    // language, and asks the matching peer directly. The parameters are taken by value because a
    // coroutine keeps its own copies of those, while references could outlive what they refer to.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        Json map;
        // The first list that holds the path wins, and shop.answer takes whatever is left, so it
        // has to stay last.
        if (peer::ShopStockPeer::paths().contains(path)) map = shop.stock.answer(path, call).map;
        else if (peer::ShopManagePeer::paths().contains(path)) map = shop.manage.answer(path, call).map;
        else if (peer::ShopProductPeer::paths().contains(path)) map = shop.productEdit.answer(path, call).map;
        else if (kMerchantPaths.contains(path)) map = shop.merchant.answer(path, call).map;
        else map = shop.answer(path, call).map;
        co_return Result::fromMap(map);
    }

    // A new pool at the location, saved; its id.
    QString made(ShopStockItem pool) {
        // The check is an EXPECT because gtest's fatal assertions only work in functions that
        // return void, and this one returns the id.
        const Result r = await(stock.save(kStore, pool));
        EXPECT_TRUE(r.isSuccess()) << r.key().toStdString() << " " << shopStockErrPath(r).toStdString();
        return QString::fromStdString(r.value().value_or(Json())["stockid"].get<std::string>());
    }
    // Leaves the mode at its default, which the first test reads back as 1, the counted kind.
    // Callers that want another mode set it on the copy they get.
    static ShopStockItem plain(const QString& locationid, const QString& qty, const QString& showLeft = "0") {
        ShopStockItem p;
        p.locationid = locationid;
        p.name = "Beans";
        p.qty = qty;
        p.showLeft = showLeft;
        return p;
    }

    // A published coffee product of the owner's store with sizes S and M.
    ShopProductEdit sizedCoffee() {
        const ShopProductMeta meta = await(products.meta(kStore, QString()));
        ShopProductEdit p(kStore, meta.limits, meta.caps);
        p.title = en("House blend");
        p.category = QStringLiteral("111");
        p.attrs = Json{{"roast", 2}};
        p.media = {ShopMedia::fromJson(Json{{"k", "shop_priv/1001/a.jpg"}, {"t", 1}, {"w", 800}, {"h", 800}})};
        // Before the save, the dimension and its values are known only by references drawn from
        // numbers. The SKUs below point at them through ref(), so the dimension must be complete
        // before the SKUs are built.
        ShopSpecDim size = ShopSpecDim::make(numbers, QStringLiteral("0"), en("Size"));
        for (const char* name : {"S", "M"}) {
            size.values.append(ShopSpecValue::make(numbers));
            size.values.last().name = en(name);
        }
        p.specs = {size};
        // Cleared so that the edit ends up with exactly two SKUs, S at index 0 and M at index 1.
        // The tests address them by these positions.
        p.skus.clear();
        for (int i = 0; i < 2; ++i) {
            ShopSku sku;
            sku.spec = {{size.ref(), size.values[i].ref()}};
            sku.price = *ShopMoney::parse(i == 0 ? "9.90" : "12.50", "MYR");
            p.skus.append(sku);
        }
        return p;
    }
    // Publishes p and writes the ids the server gave back into it, so p.productid and the skuids
    // can be used afterwards. A failed ASSERT leaves only this function, which is why callers wrap
    // it in ASSERT_NO_FATAL_FAILURE.
    void saveAndApply(ShopProductEdit& p) {
        const Result r = await(products.save(p, "publish"));
        ASSERT_TRUE(r.isSuccess()) << r.key().toStdString();
        const ShopSaveResult saved = ShopSaveResult::fromJson(r.value().value_or(Json()));
        p.productid = saved.productid;
        p.applySaved(saved);
    }
    // Reads the stock hint a shopper would get for the SKU at this index. It goes through post()
    // and not the stock client, so it shows what the peer really holds after a change.
    Json skuHint(const QString& productid, int sku) {
        const Json detail = await(post("/shop/product/detail", Json{{"merchantid", toStd(kStore)}, {"productid", toStd(productid)}}))
                                .value()
                                .value_or(Json());
        return detail["skus"][size_t(sku)]["stock"];
    }

    // Declared first because members are built in order of declaration and sn below copies a value
    // out of it.
    peer::ShopPeer shop;
    qint64 now = utc(2026, 3, 27, 2);  // 10:00 in Kuala Lumpur
    QString sn = shop.merchant.ownerSn;
    ShopLocalNumbers numbers;
    // Failures the clients pass on to be shown. Refusals a page handles itself, such as
    // shop.conflict, must not land here, while shop.busy does.
    QList<Result> shown;
    // One entry for each time the stock client reports products whose stock has changed, holding
    // their ids.
    QList<QStringList> stale;
    // The three callbacks are the transport, the report of changed products and the report of
    // failures. They capture this, so the client must not outlive the fixture.
    ShopStockApi stock{[this](QString path, Json body) { return post(std::move(path), std::move(body)); },
                       [this](const QString&, const QStringList& ids) { stale.append(ids); },
                       [this](const Result& r) { shown.append(r); }};
    ShopProductApi products{[this](QString path, Json body) { return post(std::move(path), std::move(body)); }, &numbers,
                            [this](const Result& r) { shown.append(r); }};
};

}  // namespace shop_stock_peer_test_detail

using shop_stock_peer_test_detail::kStore;
using shop_stock_peer_test_detail::ShopStockPeerTest;
using shop_stock_peer_test_detail::utc;

TEST_F(ShopStockPeerTest, PoolsOfEveryModeAreMadeAndEditedByVersion) {
    ShopStockItem none = plain("2", "0");
    none.mode = 0;
    ShopStockItem periodic = plain("2", "10");
    periodic.mode = 2;
    periodic.reset = ShopStockReset{"week", 300, {1, 5}, "add", "12"};
    ShopStockItem slots = plain("2", "0");
    slots.mode = 3;
    slots.slot = shop_stock_peer_test_detail::morningsDaily("");
    slots.rgid = "61";
    // The order of making matters: the list comes newest first, so the modes 0, 1, 2, 3 made here
    // are read back as 3, 2, 1, 0, and the indexes below rest on that.
    for (const ShopStockItem& p : {none, plain("2", "7.5"), periodic, slots}) made(p);

    const ShopStockPage page = await(stock.list(kStore, "", "2"));
    QList<qint64> modes;
    for (const ShopStockItem& p : page.items) modes << p.mode;
    EXPECT_EQ(modes, (QList<qint64>{3, 2, 1, 0})) << "newest first";
    EXPECT_EQ(page.items[2].qty, "7.5");
    EXPECT_EQ(page.items[1].reset->days, (QList<qint64>{1, 5}));
    EXPECT_GT(page.items[1].nextResetMs, now);
    EXPECT_EQ(page.items[0].rgid, "61");
    // The mode filter: of the four pools made at location 2, only one has mode 3.
    EXPECT_EQ(await(stock.list(kStore, "", "2", 3)).items.size(), 1);
    EXPECT_GT(page.count, 4) << "the demo SKUs' own pools count too";
    EXPECT_EQ(page.max, 100);

    // Index 2 is the plain pool with 7.5 left. Setting lowAt to 8 puts its quantity under the
    // threshold, so it must come back as low.
    ShopStockItem mine = page.items[2];
    mine.name = "Beans, new crop";
    mine.lowAt = "8";
    ASSERT_TRUE(await(stock.save(kStore, mine)).isSuccess());
    const ShopStockItem saved = await(stock.get(kStore, mine.stockid));
    EXPECT_EQ(saved.name, "Beans, new crop");
    EXPECT_TRUE(saved.low);
    EXPECT_EQ(saved.qty, "7.5") << "a save never sets a saved pool's quantity";
    // mine still carries the version read before the first save, and that save moved the stored
    // one on.
    EXPECT_EQ(await(stock.save(kStore, mine)).key(), "shop.conflict") << "the old version is stale now";
    EXPECT_TRUE(await(stock.list(kStore, "", "2", std::nullopt, true)).items.size() == 1) << "the low filter";

    // The same slot pool that was accepted with rgid 61 is refused without one, and the error path
    // names the field.
    ShopStockItem noCapacity = slots;
    noCapacity.rgid = "0";
    EXPECT_EQ(shopStockErrPath(await(stock.save(kStore, noCapacity))), "rgid");
    EXPECT_TRUE(shown.isEmpty()) << "the pages map these keys themselves";
}

TEST_F(ShopStockPeerTest, AnotherStaffMembersPoolSaveOrRebindingMeanwhileShows) {
    const QString stockid = made(plain("2", "5"));
    const QString other = made(plain("2", "5"));
    // Read before the other save, so this copy holds the version that is about to go stale.
    const ShopStockItem mine = await(stock.get(kStore, stockid));
    ASSERT_TRUE(shop.stock.otherStaffSavesPool(stockid, [](Json& p) {
        p["name"] = "Their beans";
        p["oversell"] = true;
    }));
    EXPECT_EQ(await(stock.save(kStore, mine)).key(), "shop.conflict");
    const ShopStockItem theirs = await(stock.get(kStore, stockid));
    EXPECT_EQ(theirs.name, "Their beans");
    EXPECT_TRUE(theirs.oversell);
    EXPECT_EQ(theirs.qty, "5");
    // Versions travel as text, so they are compared as numbers: one save by someone else raises
    // the version by exactly one.
    EXPECT_EQ(theirs.version.toLongLong(), mine.version.toLongLong() + 1);

    ASSERT_TRUE(await(stock.bind(kStore, "2", 2, "40", {{stockid, "1"}})).isSuccess());
    // The other binding replaces the whole group of items, from one pool to two, and the next read
    // must show both in order.
    ASSERT_TRUE(shop.stock.otherStaffBinds(kStore, "2", 2, "40", {{stockid, "1"}, {other, "3"}}));
    EXPECT_EQ(await(stock.bindGroup(kStore, "2", 2, "40")),
              (QList<ShopStockBindItem>{{stockid, "1"}, {other, "3"}}));
}

TEST_F(ShopStockPeerTest, AdjustmentsWriteTheLogAndTheStorefrontShowsWhatIsLeft) {
    ShopProductEdit p = sizedCoffee();
    ASSERT_NO_FATAL_FAILURE(saveAndApply(p));
    const QString skuid = p.skus[0].skuid;
    const QString stockid = made(plain("0", "10", "5"));
    // The product id at the end tells the client whose storefront data goes stale, which is why
    // the bind counts as one of the four entries in stale.
    ASSERT_TRUE(await(stock.bind(kStore, "0", 1, skuid, {{stockid, "1"}}, p.productid)).isSuccess());
    EXPECT_EQ(shop.stock.boundPools(kStore, "0", 1, skuid), (QStringList{stockid}));
    EXPECT_EQ(skuHint(p.productid, 0), (Json{{"in_stock", true}})) << "10 is above show_left";

    // Reads the pool again before each call, because an adjustment needs the current version and
    // the one before it may have changed that.
    const auto adjust = [&](const char* op, const char* qty, const char* note) {
        const ShopStockItem pool = await(stock.get(kStore, stockid));
        return await(stock.adjust(kStore, stockid, pool.version, op, qty, note, {p.productid}));
    };
    // With show_left at 5 the storefront gives a number only at or below it: 10 showed none, 3 and
    // then 5 are shown, and at 0 the SKU is out of stock.
    ASSERT_TRUE(adjust("set", "3", "counted").isSuccess());
    EXPECT_EQ(skuHint(p.productid, 0)["left"], "3");
    ASSERT_TRUE(adjust("add", "2", "").isSuccess());
    EXPECT_EQ(skuHint(p.productid, 0)["left"], "5");
    ASSERT_TRUE(adjust("add", "-5", "broken bags").isSuccess());
    EXPECT_EQ(skuHint(p.productid, 0)["in_stock"], false);
    EXPECT_EQ(stale.size(), 4) << "the bind and each adjustment";

    const ShopStockLogPage log = await(stock.log(kStore, stockid, std::nullopt));
    QStringList rows;
    // The last three values go in through one arg() call, so a percent sign in a note would not be
    // taken for a placeholder.
    for (const ShopStockLog& l : log.items)
        rows << QString("%1 %2 %3 %4").arg(l.reason).arg(l.deltaText(), l.qtyAfter, l.note);
    // Newest first, each row as reason, change, quantity after it and note. Setting 10 to 3 is
    // logged as -7 under reason 1, the two additions under reason 2, and the making of the pool as
    // +10 under reason 6. An empty note leaves a blank at the end.
    EXPECT_EQ(rows, (QStringList{"2 -5 0 broken bags", "2 +2 5 ", "1 -7 3 counted", "6 +10 10 "}));
    EXPECT_EQ(log.items[0].actorSn, sn);
    EXPECT_EQ(log.items[0].actorName, "Store owner");
    EXPECT_EQ(log.items[0].createMs, now);
    EXPECT_FALSE(log.more);
    EXPECT_EQ(await(stock.log(kStore, stockid, 1)).items.size(), 1);
    // The cursor is the id of the second row and is itself left out: of four rows the two older
    // ones remain, beginning with the set to 3.
    const ShopStockLogPage older = await(stock.log(kStore, stockid, std::nullopt, log.items[1].logid));
    ASSERT_EQ(older.items.size(), 2);
    EXPECT_EQ(older.items[0].reason, 1);

    ASSERT_TRUE(adjust("set", "4", "").isSuccess());
    // Of the 4 in the pool 3 are now held, so setting it to 2 would promise more than there is,
    // and the error points at qty.
    shop.stock.hold(stockid, "3");
    const Result below = adjust("set", "2", "");
    EXPECT_EQ(below.key(), "shop.bad_stock");
    EXPECT_EQ(shopStockErrPath(below), "qty");
    // Four rows from before plus the set to 4.
    EXPECT_EQ(await(stock.log(kStore, stockid, std::nullopt)).items.size(), 5) << "a refused adjustment logs nothing";
}

TEST_F(ShopStockPeerTest, APoolInUseIsNeitherDeletedNorUnboundAndBindingsAreChecked) {
    ShopProductEdit p = sizedCoffee();
    ASSERT_NO_FATAL_FAILURE(saveAndApply(p));
    const QString skuid = p.skus[1].skuid;
    const QString here = made(plain("2", "6"));
    const QString there = made(plain("3", "6"));
    // The factor goes in with blanks and a trailing zero and comes back as 2.5, so callers should
    // compare with the normalised text.
    ASSERT_TRUE(await(stock.bind(kStore, "2", 1, skuid, {{here, " 2.50 "}}, p.productid)).isSuccess());
    EXPECT_EQ(await(stock.bindGroup(kStore, "2", 1, skuid)), (QList<ShopStockBindItem>{{here, "2.5"}}));
    shop.stock.hold(here, "2");

    const ShopStockItem pool = await(stock.get(kStore, here));
    // A pool read by id also lists what it is bound to, with the SKU's label and the product's
    // title, so a page can tell what keeps the pool in use.
    ASSERT_EQ(pool.binds.size(), 1);
    EXPECT_EQ(pool.binds[0].label, "M");
    EXPECT_EQ(pool.binds[0].title, "House blend");
    const Result del = await(stock.deletePool(kStore, here, pool.version));
    EXPECT_EQ(del.key(), "shop.stock_in_use");
    // The refusal carries both reasons: the number of bindings as a number and the held quantity
    // as text.
    EXPECT_EQ(shopStockErrArgs(del).value("binds"), 1);
    EXPECT_EQ(shopStockErrArgs(del).value("held"), "2");
    // An empty list means unbind, and that too is refused while 2 are held.
    EXPECT_EQ(await(stock.bind(kStore, "2", 1, skuid, {})).key(), "shop.stock_in_use");

    const struct {
        QList<ShopStockBindItem> items;
        const char* path;
    } refused[] = {
        {{{there, "1"}}, "items[0].stockid"},             // a pool of another location
        {{{here, "1"}, {here, "1"}}, "items[1].stockid"},  // twice
        {{{here, "0"}}, "items[0].factor"},
    };
    // The path carries the index of the item at fault. For a pool named twice that is the second
    // mention, items[1].
    for (const auto& r : refused) EXPECT_EQ(shopStockErrPath(await(stock.bind(kStore, "2", 1, skuid, r.items))), r.path);
    EXPECT_EQ(shop.stock.boundPools(kStore, "2", 1, skuid), (QStringList{here})) << "refused binds change nothing";

    // The order counts: the hold has to go before the pool can be unbound, and the binding before
    // it can be deleted.
    shop.stock.hold(here, "0");
    ASSERT_TRUE(await(stock.bind(kStore, "2", 1, skuid, {})).isSuccess());
    EXPECT_TRUE(await(stock.bindGroup(kStore, "2", 1, skuid)).isEmpty());
    EXPECT_EQ(await(stock.deletePool(kStore, here, "0")).key(), "shop.conflict");
    // pool.version was read before the hold was released and the pool unbound, and it is still
    // accepted, so neither step raises the pool's version.
    ASSERT_TRUE(await(stock.deletePool(kStore, here, pool.version)).isSuccess());
    // Reading a pool that is gone throws, unlike the writes, which return a Result with a key.
    EXPECT_THROW(await(stock.get(kStore, here)), ShopManageError);
}

TEST_F(ShopStockPeerTest, ASlotWeekKeepsLondonsWallClockAcrossTheSpringChange) {
    ShopStockItem pool = plain("4", "0");
    pool.mode = 3;
    pool.slot = shop_stock_peer_test_detail::morningsDaily("3");
    // An exception day without segments closes that day, although the weekly rule has a morning
    // for it.
    pool.slot->exc = {ShopExc{"2026-03-28", {}}};
    const QString stockid = made(pool);

    ShopStockSlots week = await(stock.slots(kStore, stockid, "2026-03-27"));
    EXPECT_EQ(week.tz, "Europe/London");
    EXPECT_EQ(week.today, "2026-03-27");
    EXPECT_EQ(week.offsetMin, 0);
    // The week runs from 27 March to 2 April, seven days less the closed one.
    ASSERT_EQ(week.slots.size(), 6 * 3) << "three mornings a day, the 28th closed";
    QSet<int> hours;
    // Read back on the location's wall clock. With one fixed offset for the whole week, the
    // mornings from the 29th on would start at 8 and the set would hold a fourth hour.
    for (const ShopStockSlot& s : week.slots) hours.insert(week.wall(s.startMs).time().hour());
    EXPECT_EQ(hours, (QSet<int>{9, 10, 11}));
    // Slots 0 to 2 belong to the 27th and the 28th has none, so index 3 is the first one after the
    // clocks change.
    EXPECT_EQ(week.slots[3].startMs, utc(2026, 3, 29, 8)) << "09:00 in summer time";
    EXPECT_EQ(week.slots[3].left, "3");

    // A device a day ahead still gets the location's today.
    now = utc(2026, 3, 28, 23, 30);
    // At 23:30 UTC it is still the 28th in London, though already the 29th in Kuala Lumpur.
    EXPECT_EQ(await(stock.slots(kStore, stockid, "2026-03-29")).today, "2026-03-28");
    // The offset belongs to the day asked for, not to now: the clock still stands before the
    // change, yet the week from the 30th reports 60 minutes.
    EXPECT_EQ(await(stock.slots(kStore, stockid, "2026-03-30")).offsetMin, 60);

    const qint64 first = week.slots[0].startMs;
    // With 2 booked, a cap of 1 is refused and a cap of 5 leaves 3.
    shop.stock.book(stockid, first, "2");
    EXPECT_EQ(shopStockErrPath(await(stock.slotSave(kStore, stockid, first, "1", QString("1"), std::nullopt))), "cap");
    ASSERT_TRUE(await(stock.slotSave(kStore, stockid, first, "1", QString("5"), std::nullopt)).isSuccess());
    // The save of the cap raised the slot's version from 1 to 2, so 1 is refused here and 2
    // accepted next.
    EXPECT_EQ(await(stock.slotSave(kStore, stockid, first, "1", std::nullopt, true)).key(), "shop.conflict");
    ASSERT_TRUE(await(stock.slotSave(kStore, stockid, first, "2", std::nullopt, true)).isSuccess());
    // Cap and closed were saved by separate calls, each passing nullopt for the other. Reading
    // both back proves that nullopt leaves a value alone, and the two saves bring the version to
    // 3.
    week = await(stock.slots(kStore, stockid, "2026-03-27"));
    const ShopStockSlot& changed = week.slots[0];
    EXPECT_TRUE(changed.closed);
    EXPECT_TRUE(changed.custom);
    EXPECT_EQ(changed.cap, "5");
    EXPECT_EQ(changed.left, "3");
    EXPECT_EQ(changed.version, "3");

    ShopStockItem saved = await(stock.get(kStore, stockid));
    // The cap of the weekly rule is checked against bookings as well, not only the cap of a single
    // slot.
    saved.slot->cap = "1";
    const Result refused = await(stock.save(kStore, saved));
    EXPECT_EQ(refused.key(), "shop.bad_stock");
    EXPECT_EQ(shopStockErrPath(refused), "slot.cap") << "below what is booked";
}

TEST_F(ShopStockPeerTest, TheSoldOutBoardMarksUntilTheEndOfTheDayAndAFailureChangesNothing) {
    ShopProductEdit p = sizedCoffee();
    ASSERT_NO_FATAL_FAILURE(saveAndApply(p));
    const QString m = p.skus[1].skuid;
    // Fails the next call to this path only; the same call goes through further down.
    shop.stock.failNext.insert("/shop/soldout/set", "shop.busy");
    EXPECT_EQ(await(stock.setSoldout(kStore, "0", {{true, 1, m}}, {p.productid})).key(), "shop.busy");
    EXPECT_EQ(shown.size(), 1) << "any other failure is shown";
    // The last argument asks for products with something sold out. It picks products, not rows:
    // once M is marked, the board below still lists both sizes.
    EXPECT_TRUE(await(stock.soldouts(kStore, "0", "House", true)).items.isEmpty());

    ASSERT_TRUE(await(stock.setSoldout(kStore, "0", {{true, 1, m}}, {p.productid})).isSuccess());
    // Midnight at the start of the 28th in Kuala Lumpur is 16:00 UTC on the 27th, six hours after
    // the local 10:00 a test starts at is not enough, so the end must be worked out in the zone.
    const qint64 midnight = QDateTime(QDate(2026, 3, 28), QTime(0, 0), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch();
    const ShopSoldoutPage board = await(stock.soldouts(kStore, "0", "House", true));
    ASSERT_EQ(board.items.size(), 1);
    ASSERT_EQ(board.items[0].rows.size(), 2);
    EXPECT_FALSE(board.items[0].rows[0].soldout);
    EXPECT_TRUE(board.items[0].rows[1].soldout);
    EXPECT_EQ(board.items[0].rows[1].label, "M");
    EXPECT_EQ(board.items[0].rows[1].untilMs, midnight);
    EXPECT_EQ(skuHint(p.productid, 1), (Json{{"in_stock", false}, {"soldout_until_ms", midnight}}));

    // Exactly at the end time the mark is already over, so the limit is exclusive.
    now = midnight;
    EXPECT_TRUE(await(stock.soldouts(kStore, "0", "House", true)).items.isEmpty()) << "the mark ends with the day";
}

TEST_F(ShopStockPeerTest, AProductSaveBringsItsSkusPendingPoolsAlong) {
    ShopProductEdit p = sizedCoffee();
    // Both SKUs ask for a new pool before the product has an id. The change only waits in pending,
    // and the product save has to make the pools and bind them.
    for (ShopSku& sku : p.skus) {
        ShopSkuStockEdit change;
        change.op = "new";
        change.fresh.qty = "10";
        change.fresh.showLeft = "5";
        // The stock record has to exist before a pending change can be put into it.
        sku.stock = ShopSkuStock{};
        sku.stock->pending = change;
    }
    ASSERT_NO_FATAL_FAILURE(saveAndApply(p));
    const ShopProductEdit stored = await(products.get(kStore, p.productid));
    ASSERT_EQ(stored.skus.size(), 2);
    ASSERT_TRUE(stored.skus[0].stock);
    // The request said new, but what is stored reads dedicated: op names the wish in a pending
    // edit and the kind of binding in a saved SKU.
    EXPECT_EQ(stored.skus[0].stock->op, "dedicated");
    const QString poolS = stored.skus[0].stock->items[0].stockid;
    const ShopStockItem s = await(stock.get(kStore, poolS));
    EXPECT_TRUE(s.dedicated);
    EXPECT_EQ(s.qty, "10");
    EXPECT_EQ(s.showLeft, "5");
    // Only the pool of S changes. Its 3 is below show_left and appears on the storefront, while M,
    // with 10 in its own pool, keeps a hint without a number.
    ASSERT_TRUE(await(stock.adjust(kStore, poolS, s.version, "set", "3", "", {p.productid})).isSuccess());
    EXPECT_EQ(skuHint(p.productid, 0)["left"], "3");
    EXPECT_EQ(skuHint(p.productid, 1), (Json{{"in_stock", true}}));
    EXPECT_EQ(await(products.get(kStore, p.productid)).skus[0].stock->items[0].qty, "3") << "the record follows the pool";

    // Starts from a fresh read, so the save differs from the stored product only in M's stock.
    ShopProductEdit again = await(products.get(kStore, p.productid));
    ShopSkuStockEdit none;
    none.op = "none";
    again.skus[1].stock->pending = none;
    ASSERT_TRUE(await(products.save(again, "publish")).isSuccess());
    EXPECT_EQ(await(products.get(kStore, p.productid)).skus[1].stock->op, "none");
}

}  // namespace zk::test
