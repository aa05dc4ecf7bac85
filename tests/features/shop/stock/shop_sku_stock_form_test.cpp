// The SKU stock sheet's rules by way (what a reopened sheet starts from, which
// pools a SKU may draw from, what a confirmation records), the sale-limit
// check the editor runs before saving, and the pool picker's paging.
#include "features/shop/stock/shop_sku_stock_form.h"
#include "features/shop/stock/shop_stock_edit_slots.h"

#include "support/test_util.h"

#include <QDate>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::test {

namespace shop_sku_stock_form_test_detail {

// Builds product 1001 with only the given capabilities switched on and no sale limits. It writes
// to skus[0] at once, so a new product must already hold a SKU. The id 77 is what the bind cases
// below compare with.
ShopProductEdit productWith(const QStringList& caps) {
    QList<ShopCapEffective> on;
    for (const QString& code : caps) on.append({code, true});
    ShopProductEdit p(QStringLiteral("1001"), ShopProductLimits{}, on);
    p.skus[0].skuid = QStringLiteral("77");
    return p;
}

// Stock as the product already has it: one item on stock 501 and no pending change. An empty
// ShopSkuStock stands for the opposite case.
ShopSkuStock saved() {
    ShopSkuStock s;
    s.op = QStringLiteral("dedicated");
    s.items = {ShopSkuStockItem{QStringLiteral("501"), QString(), 1, QStringLiteral("12"), QStringLiteral("1")}};
    return s;
}

// Says who draws from a pool: src 1 is a SKU and src 2 an option, so the same srcid can name two
// different things. Location "0" is the store itself.
ShopStockBind bind(qint64 src, const char* srcid, const char* locationid) {
    ShopStockBind b;
    b.src = src;
    b.srcid = QString::fromLatin1(srcid);
    b.locationid = QString::fromLatin1(locationid);
    return b;
}

ShopExc exc(const char* date) {
    ShopExc e;
    e.date = QString::fromLatin1(date);
    return e;
}

}  // namespace shop_sku_stock_form_test_detail

// Without the stock_pool capability a pool may be picked only if nothing but this very SKU, at the
// store, draws from it. With the capability, binds of others no longer matter.
TEST(ShopSkuStockFormTest, WhichPoolsASkuMayDrawFrom) {
    namespace d = shop_sku_stock_form_test_detail;
    struct Case {
        const char* name;
        bool poolCap;
        qint64 total;
        QList<ShopStockBind> binds;
        bool ok;
    };
    // The accepted bind is src 1, srcid 77, location 0. The three rows after it each change one of
    // these parts and are refused. A pool with bindsTotal 1 and an empty list is refused too, so
    // the count has to be weighed and not just the binds listed.
    const Case cases[] = {
        {"unbound", false, 0, {}, true},
        {"only this SKU at the store", false, 1, {d::bind(1, "77", "0")}, true},
        {"this SKU at another location", false, 1, {d::bind(1, "77", "4")}, false},
        {"another SKU", false, 1, {d::bind(1, "78", "0")}, false},
        {"an option with the same id", false, 1, {d::bind(2, "77", "0")}, false},
        {"this SKU and another", false, 2, {d::bind(1, "77", "0"), d::bind(1, "78", "0")}, false},
        {"counted as one, listed as none", false, 1, {}, false},
        {"shared pools allowed", true, 2, {d::bind(1, "78", "0"), d::bind(2, "9", "0")}, true},
    };
    for (const Case& c : cases) {
        ShopProductEdit p = d::productWith(c.poolCap ? QStringList{"stock", "stock_pool"} : QStringList{"stock"});
        // The form works on the product it is given, and later tests read its result from
        // p.skus[0], so the product must outlive the form.
        const ShopSkuStockForm form(p, 0);
        ShopStockItem pool;
        pool.bindsTotal = c.total;
        pool.binds = c.binds;
        EXPECT_EQ(form.canShare(pool), c.ok) << c.name;
    }
}

// The starting way comes from the pending change first. Only without one does saved stock decide,
// giving "keep" if there is some and "none" if not.
TEST(ShopSkuStockFormTest, AReopenedSheetStartsFromThePendingChangeAndOffersTheWaysOfItsStock) {
    namespace d = shop_sku_stock_form_test_detail;
    // The quantities 8, 2, 1, 6 and 4 all differ, so a value read back into the wrong field shows
    // up in the checks further down.
    ShopSkuStockEdit periodic;
    periodic.op = "new";
    periodic.fresh.mode = 2;
    periodic.fresh.qty = "8";
    periodic.fresh.showLeft = "2";
    periodic.fresh.lowAt = "1";
    periodic.fresh.reset = ShopStockReset{"week", 300, {1, 5}, "add", "6"};
    periodic.fresh.oversell = true;
    periodic.fresh.shipDays = 4;
    ShopSkuStockEdit slot;
    slot.op = "new";
    slot.fresh.mode = 3;
    // The optional rule has to be filled before its capacity is set, since writing through an
    // empty optional is undefined.
    slot.fresh.slot = ShopSlotRule{};
    slot.fresh.slot->cap = "9";
    // Its mode stays at the default, which must open as "fixed": only mode 2 gives "periodic" and
    // mode 3 "slot" here.
    ShopSkuStockEdit plain;
    plain.op = "new";
    ShopSkuStockEdit pool;
    pool.op = "pool";
    pool.stockid = "612";
    pool.name = "Beans";
    pool.factor = "2.5";
    ShopSkuStockEdit none;
    none.op = "none";
    struct Case {
        const char* name;
        bool hasStock;
        std::optional<ShopSkuStockEdit> pending;
        const char* way;
    };
    // The last two rows have saved stock as well as a pending change, and the pending one wins: a
    // pending drop opens as "none", not as "keep".
    const Case cases[] = {
        {"no stock", false, std::nullopt, "none"},
        {"saved stock", true, std::nullopt, "keep"},
        {"pending periodic pool", false, periodic, "periodic"},
        {"pending slot pool", false, slot, "slot"},
        {"pending plain pool", false, plain, "fixed"},
        {"pending pool", true, pool, "pool"},
        {"pending drop", true, none, "none"},
    };
    for (const Case& c : cases) {
        ShopProductEdit p = d::productWith({"stock", "stock_slot"});
        // Without stock the SKU still gets an empty ShopSkuStock, because the pending change is
        // stored inside it.
        ShopSkuStock stock = c.hasStock ? d::saved() : ShopSkuStock{};
        stock.pending = c.pending;
        p.skus[0].stock = stock;
        const ShopSkuStockForm form(p, 0);
        EXPECT_EQ(form.way, c.way) << c.name;
    }

    // The loop above compares only the way; here the fields must come back too. This product lacks
    // stock_slot, which a periodic pool does not need.
    ShopProductEdit p = d::productWith({"stock"});
    p.skus[0].stock = ShopSkuStock{};
    p.skus[0].stock->pending = periodic;
    const ShopSkuStockForm reopened(p, 0);
    EXPECT_EQ(reopened.qty, "8");
    EXPECT_EQ(reopened.showLeft, "2");
    EXPECT_EQ(reopened.lowAt, "1");
    EXPECT_EQ(reopened.reset.per, "week");
    EXPECT_EQ(reopened.reset.n, "6");
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(reopened.reset.days, (QList<qint64>{1, 5}));
    EXPECT_TRUE(reopened.oversell);
    EXPECT_EQ(reopened.shipDays, 4);
    // The fields are read when a form is built, so the changed pending edit is checked through a
    // second form.
    p.skus[0].stock->pending = pool;
    const ShopSkuStockForm picked(p, 0);
    EXPECT_EQ(std::tuple(picked.poolId, picked.poolName, picked.factor), std::tuple("612", "Beans", "2.5"));

    // Keeps the order of the ways, so the checks below also fix the order in which they are
    // offered.
    auto waysOf = [](const ShopSkuStockForm& form) {
        QStringList out;
        for (const ShopSkuStockWay& w : form.ways()) out << w.value;
        return out;
    };
    // "slot" appears only with stock_slot, between "periodic" and "pool". Once stock is saved,
    // "keep" comes first and the three ways that create a pool are gone, even with stock_slot on.
    ShopProductEdit bare = d::productWith({"stock"});
    EXPECT_EQ(waysOf(ShopSkuStockForm(bare, 0)), (QStringList{"none", "fixed", "periodic", "pool"}));
    ShopProductEdit slots = d::productWith({"stock", "stock_slot"});
    EXPECT_EQ(waysOf(ShopSkuStockForm(slots, 0)), (QStringList{"none", "fixed", "periodic", "slot", "pool"}));
    slots.skus[0].stock = d::saved();
    EXPECT_EQ(waysOf(ShopSkuStockForm(slots, 0)), (QStringList{"keep", "none", "pool"}))
        << "a SKU with stock cannot get a new pool of its own";
}

// A confirmation either replaces the pending change, or clears it when there is nothing to send,
// or returns a message and leaves everything as it was. The saved op and items stay the same in
// all cases.
TEST(ShopSkuStockFormTest, ConfirmingRecordsOneChangeByWayOrStaysWithItsMessage) {
    namespace d = shop_sku_stock_form_test_detail;
    struct Case {
        const char* name;
        bool hasStock;
        const char* way;
        // Stands for what the user types after choosing the way. An empty function leaves the
        // fields as choose() left them.
        std::function<void(ShopSkuStockForm&)> fill;
        std::optional<QString> error;
        std::optional<Json> sent;  // the pending change as the save sends it; none: no change
    };
    // "keep" and "none without stock" send nothing, so they must also clear the earlier pending
    // change. "none" with saved stock has something to drop and is sent.
    const Case cases[] = {
        {"keep", true, "keep", {}, std::nullopt, std::nullopt},
        {"drop saved stock", true, "none", {}, std::nullopt, Json{{"op", "none"}}},
        {"none without stock", false, "none", {}, std::nullopt, std::nullopt},
        {"pool not chosen", true, "pool", {}, "shopstk_err_pick_pool", std::nullopt},
        {"pool with factor 0", true, "pool",
         [](ShopSkuStockForm& f) {
             f.poolId = "612";
             f.factor = "0";
         },
         "shopstk_err_factor", std::nullopt},
        {"pool with an unreadable factor", true, "pool",
         [](ShopSkuStockForm& f) {
             // A factor with four decimals gets the same message as 0 and is not rounded to 1 or
             // 1.001.
             f.poolId = "612";
             f.factor = "1.0005";
         },
         "shopstk_err_factor", std::nullopt},
        {"pool", true, "pool",
         [](ShopSkuStockForm& f) {
             // Spaces and trailing zeros are removed before sending: " 2.50 " goes out as "2.5".
             f.poolId = "612";
             f.factor = " 2.50 ";
         },
         std::nullopt, Json{{"op", "pool"}, {"stockid", "612"}, {"factor", "2.5"}}},
        {"plain pool sold beyond its stock", false, "fixed",
         [](ShopSkuStockForm& f) {
             // Ship days are capped, so 999 is sent as 365. The low mark is not filled in and goes
             // out as "0", while reset and slot are null because a fixed pool has neither.
             f.qty = "10";
             f.showLeft = "5";
             f.oversell = true;
             f.setShipDays(999);
         },
         std::nullopt,
         Json{{"op", "new"},
              {"new",
               {{"mode", 1}, {"qty", "10"}, {"reset", nullptr}, {"slot", nullptr}, {"oversell", true},
                {"ship_days", 365}, {"show_left", "5"}, {"low_at", "0"}}}}},
        {"sold beyond its stock with ship days that do not read", false, "fixed",
         [](ShopSkuStockForm& f) {
             // The refused text must not fall back to the 3 entered before it. The -1 has to
             // survive until confirm(), which then stops with the field message.
             f.oversell = true;
             f.setShipDays(3);
             f.setShipDays(-1);  // what the field reports for a text it refuses
         },
         "shopstk_err_field", std::nullopt},
        {"oversell off keeps no ship days", false, "fixed",
         [](ShopSkuStockForm& f) {
             // The 3 days are entered first and oversell is turned off afterwards, so confirm()
             // has to drop them: ship_days is sent as 0.
             f.setShipDays(3);
             f.oversell = false;
         },
         std::nullopt,
         Json{{"op", "new"},
              {"new",
               {{"mode", 1}, {"qty", "0"}, {"reset", nullptr}, {"slot", nullptr}, {"oversell", false},
                {"ship_days", 0}, {"show_left", "0"}, {"low_at", "0"}}}}},
        {"periodic pool refilling nothing", false, "periodic", {}, "shopstk_err_reset_n", std::nullopt},
        {"slot pool without a capacity", false, "slot",
         [](ShopSkuStockForm& f) { f.slot.follow = true; },
         "shopstk_err_slot_cap_required", std::nullopt},
        {"slot pool with a fractional capacity", false, "slot",
         [](ShopSkuStockForm& f) {
             // With follow on, as in the other slot rows, the rows differ only in the capacity. An
             // empty one has its own message, while "1.5" and the seven digits of "1234567" share
             // another.
             f.slot.follow = true;
             f.slot.cap = "1.5";
         },
         "shopstk_err_slot_cap", std::nullopt},
        {"slot pool with a capacity past six digits", false, "slot",
         [](ShopSkuStockForm& f) {
             f.slot.follow = true;
             f.slot.cap = "1234567";
         },
         "shopstk_err_slot_cap", std::nullopt},
    };
    for (const Case& c : cases) {
        // All ways and overselling are switched on, so a refusal in these cases comes from the
        // values entered and not from a missing capability.
        ShopProductEdit p = d::productWith({"stock", "stock_slot", "oversell"});
        ShopSkuStock before = c.hasStock ? d::saved() : ShopSkuStock{};
        ShopSkuStockEdit earlier;  // any earlier pending change is replaced; this one seeds no field
        earlier.op = "none";
        // Marks the earlier change. If it is still "1" after a refusal, the pending edit was not
        // touched.
        earlier.stockid = "1";
        before.pending = earlier;
        // Stores a copy, so before keeps the old values to compare with after the form has changed
        // the product.
        p.skus[0].stock = before;
        ShopSkuStockForm form(p, 0);
        // The pending drop makes the form open as "none", so the way has to be chosen first. The
        // fields are filled after that, so that they are the last thing written before confirm().
        form.choose(QString::fromLatin1(c.way));
        if (c.fill) c.fill(form);
        const std::optional<QString> error = form.confirm();
        // The message is returned and also kept in the form, and the two must agree, including
        // when there is none.
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(form.error, c.error) << c.name;
        // Refers to the SKU inside the product, since confirm() writes its result there.
        const ShopSkuStock& after = *p.skus[0].stock;
        if (c.error) {
            EXPECT_EQ(after.pending->stockid, "1") << c.name << ": a refused confirmation changes nothing";
            continue;
        }
        EXPECT_EQ(after.op, before.op) << c.name;
        EXPECT_EQ(after.items.size(), before.items.size()) << c.name;
        // Has to stop the test on a mismatch, because the next line reads through the optional and
        // would otherwise reach into an empty one.
        ASSERT_EQ(after.pending.has_value(), c.sent.has_value()) << c.name;
        if (c.sent) EXPECT_EQ(after.pending->toJson(), *c.sent) << c.name;
    }

    // Choosing another way clears the message.
    ShopProductEdit p = d::productWith({"stock"});
    // No pool has been picked, so confirm() fails and leaves a message for the next choose() to
    // clear.
    ShopSkuStockForm form(p, 0);
    form.choose("pool");
    ASSERT_TRUE(form.confirm());
    form.choose("fixed");
    EXPECT_FALSE(form.error);
}

// Past exceptions go only against the store's own date; without it none goes,
// so a device a day ahead never drops the exception of the store's today.
TEST(ShopSkuStockFormTest, ASlotPoolDropsPastExceptionsOnlyAgainstTheStoresToday) {
    namespace d = shop_sku_stock_form_test_detail;
    // Confirms a slot pool with exceptions on three days in a row and returns the dates that stay
    // in the pending change. The store's date is the only thing that varies.
    auto sentDates = [](const std::optional<QDate>& storeToday) {
        ShopProductEdit p = d::productWith({"stock", "stock_slot"});
        ShopSkuStockForm form(p, 0);
        // Set before choose(), whose result tells the caller whether the store's date still has to
        // be loaded: true while it is unknown, false once it is there.
        form.storeToday = storeToday;
        EXPECT_EQ(form.choose("slot"), !storeToday.has_value()) << "the store's today is loaded while unknown";
        form.slot.follow = true;
        form.slot.cap = "4";
        form.slot.exc = {d::exc("2026-03-27"), d::exc("2026-03-28"), d::exc("2026-03-29")};
        // Turned on although the way is "slot", to show that confirm() clears it instead of
        // copying the field.
        form.oversell = true;
        EXPECT_FALSE(form.confirm());
        const ShopStockNew& n = p.skus[0].stock->pending->fresh;
        EXPECT_EQ(n.mode, 3);
        // A slot pool has its amount in the rule's capacity, here "4", so the plain quantity stays
        // "0".
        EXPECT_EQ(n.qty, "0");
        EXPECT_FALSE(n.oversell) << "a slot pool is never oversold";
        QStringList dates;
        for (const ShopExc& e : n.slot->exc) dates << e.date;
        return dates;
    };
    // With the 28th as today only the 27th is past. Today's own exception is kept, so the
    // comparison must be strictly earlier.
    EXPECT_EQ(sentDates(QDate(2026, 3, 28)), (QStringList{"2026-03-28", "2026-03-29"}));
    EXPECT_EQ(sentDates(std::nullopt), (QStringList{"2026-03-27", "2026-03-28", "2026-03-29"}));
}

// Limits that are set must not contradict each other: the one per order may not exceed the one per
// day, and neither may exceed the total. The scope is remembered even when no limit is stored.
TEST(ShopSkuStockFormTest, TheEditorRefusesContradictingSaleLimitsAndKeepsTheChosenScope) {
    namespace d = shop_sku_stock_form_test_detail;
    struct Case {
        const char* perOrder;
        const char* perDay;
        const char* total;
        std::optional<QString> error;
    };
    // 0 means no limit, so 5 per order with 0 per day is no conflict, though 5 is more than 0.
    // With 3/0/2 the order is still compared with the total, although the day between them is
    // open. Texts that do not read as whole numbers give one common message.
    const Case cases[] = {
        {"5", "3", "0", "shopstk_err_limit_order_day"},
        {"5", "0", "0", std::nullopt},
        {"0", "3", "2", "shopstk_err_limit_day_total"},
        {"3", "0", "2", "shopstk_err_limit_order_total"},
        {"1.5", "x", "0", "shopstk_err_limit_bad"},
    };
    for (const Case& c : cases) {
        ShopProductEdit p = d::productWith({"limit"});
        // The limit is a copy. Changes to it reach the product only through shopSetSaleLimit.
        ShopSaleLimit limit = shopSaleLimitOf(p);
        limit.perOrder = c.perOrder;
        limit.perDay = c.perDay;
        limit.total = c.total;
        shopSetSaleLimit(p, limit);
        EXPECT_EQ(shopLimitError(p), c.error) << c.perOrder << "/" << c.perDay << "/" << c.total;
    }
    ShopProductEdit none = d::productWith({"limit"});
    EXPECT_FALSE(shopLimitError(none)) << "no limit, nothing to check";

    // A limit of only zeros is stored as none, yet the scope chosen stays on the product.
    ShopProductEdit p = d::productWith({"limit"});
    ShopSaleLimit limit = shopSaleLimitOf(p);
    EXPECT_EQ(limit.scope, "product");
    limit.scope = "sku";
    shopSetSaleLimit(p, limit);
    // at() throws if the key is missing, so "limit" must be present and hold null.
    EXPECT_TRUE(p.sale.at("limit").is_null());
    EXPECT_EQ(shopSaleLimitOf(p).scope, "sku");
    // Searching for sku with the closing quote finds the value "sku" but not keys such as "skus"
    // or "skuid", which a product may well contain.
    const Json form = p.toWrite("draft");
    EXPECT_EQ(form.dump().find("sku\""), std::string::npos) << "the remembered scope is never sent";
    // The same copy still has scope "sku", so one limit above 0 is enough to store the whole
    // object, with the unset limits written as "0".
    limit.perDay = "4";
    shopSetSaleLimit(p, limit);
    EXPECT_EQ(p.sale.at("limit"), (Json{{"scope", "sku"}, {"per_day", "4"}, {"per_order", "0"}, {"total", "0"}}));
    limit.perDay = "0";
    shopSetSaleLimit(p, limit);
    EXPECT_TRUE(p.sale.at("limit").is_null()) << "all back to 0 stores none";
    // A fresh product starts at "product" again, so the scope is remembered with each product and
    // not in shared state.
    ShopProductEdit other = d::productWith({"limit"});
    EXPECT_EQ(shopSaleLimitOf(other).scope, "product") << "another product remembers nothing";
}

// Stock moves to the single SKUs only when three things meet: the specs capability, a dimension,
// and a value in it. The test adds them one by one.
TEST(ShopSkuStockFormTest, TheStockSectionStandsAsideOnlyForOptionsWithValues) {
    namespace d = shop_sku_stock_form_test_detail;
    ShopLocalNumbers numbers;
    ShopProductEdit p = d::productWith({"stock", "specs"});
    EXPECT_FALSE(shopStockPerSku(p));
    p.specs = {ShopSpecDim::make(numbers)};
    EXPECT_FALSE(shopStockPerSku(p)) << "a dimension without values yet";
    p.specs[0].values.append(ShopSpecValue::make(numbers));
    EXPECT_TRUE(shopStockPerSku(p));
    // Takes over the same dimension and value, so the missing capability is the only difference
    // from the product that just passed.
    ShopProductEdit noSpecs = d::productWith({"stock"});
    noSpecs.specs = p.specs;
    EXPECT_FALSE(shopStockPerSku(noSpecs)) << "without the options capability";
}

namespace shop_sku_stock_form_test_detail {

// Mode 3 is a slot pool, the kind the picker can be told to leave out; modes 1 and 2 are kept.
ShopStockItem pool(const QString& id, qint64 mode) {
    ShopStockItem p;
    p.stockid = id;
    p.mode = mode;
    return p;
}

// Pages of pools by cursor; a held page answers once released.
struct PoolPages {
    QMap<QString, ShopStockPage> pages;  // cursor -> page
    QStringList asked;                   // "query@cursor"
    QSet<QString> holdQuery;
    // Holds cursors, unlike holdQuery, which holds search texts. A test can therefore let the
    // first page load and fail only the next one.
    QSet<QString> failAt;
    RxNotifier released;

    // The texts are taken by value, since the coroutine may wait and must not depend on its
    // caller's strings.
    QCoro::Task<ShopStockPage> fetch(QString query, QString after) {
        // Noted before any wait or failure, so asked also counts requests that are still held or
        // that fail.
        asked << query + QStringLiteral("@") + after;
        // Waits for the next signal only. One sent before this point is missed, so a test must
        // start the load before it emits released.
        if (holdQuery.contains(query)) co_await qCoro(&released, &RxNotifier::changed);
        if (failAt.contains(after)) throw std::runtime_error("load failed");
        // An unknown cursor gives an empty page with no next cursor. With a search text the pools
        // are renamed to it, so a test can see which search an entry came from.
        ShopStockPage page = pages.value(after);
        if (!query.isEmpty())
            for (ShopStockItem& p : page.items) p.name = query;
        co_return page;
    }
    ShopStockPickController::Fetch port() {
        // Captures this, so the PoolPages must outlive the controller. The tests declare it first
        // for that reason.
        return [this](QString query, QString after) { return fetch(std::move(query), std::move(after)); };
    }
};

QStringList ids(const ShopStockPickController& c) {
    QStringList out;
    for (const ShopStockItem& p : c.state().get().items) out << p.stockid;
    return out;
}

}  // namespace shop_sku_stock_form_test_detail

TEST(ShopSkuStockFormTest, ThePickerSkipsUpToFivePagesOfSlotPoolsAndDropsRepeats) {
    namespace d = shop_sku_stock_form_test_detail;
    d::PoolPages source;
    // Seven pages of slot pools, then a plain one: the picker gives up after five more.
    for (int i = 0; i < 8; ++i) {
        // The first page is stored under the empty cursor and page i under "c" and its number.
        // Each names the one after it, so page 0 leads to "c1".
        const QString at = i == 0 ? QString() : QStringLiteral("c%1").arg(i);
        ShopStockPage page;
        page.items = {d::pool(QStringLiteral("s%1").arg(i), 3)};
        if (i == 7) page.items = {d::pool("p7", 1)};
        page.next = QStringLiteral("c%1").arg(i + 1);
        source.pages.insert(at, page);
    }
    // The last argument says whether slot pools may be listed. With false, pages made up of them
    // come out empty and the picker reads on.
    ShopStockPickController c(source.port(), {}, false);
    await(c.load(true));
    // One first page and five more make six requests. The sixth is "c5", whose next cursor "c6" is
    // kept for the following load.
    EXPECT_EQ(source.asked, (QStringList{"@", "@c1", "@c2", "@c3", "@c4", "@c5"}));
    EXPECT_TRUE(c.state().get().items.isEmpty());
    EXPECT_TRUE(c.state().get().loaded);
    EXPECT_EQ(c.state().get().next, "c6") << "more stays offered";
    // Goes on from "c6" with a new allowance: that page holds only s6 and is skipped, then "c7"
    // brings p7.
    await(c.load(false));
    EXPECT_EQ(d::ids(c), (QStringList{"p7"}));

    // With slot pools allowed the first page is kept; a repeat on the next page is dropped.
    d::PoolPages mixed;
    mixed.pages.insert(QString(), ShopStockPage{{d::pool("1", 3), d::pool("2", 1)}, "n1", 0, 0});
    // Pool 2 repeats one from the page before and pool 3 appears twice within this page, so both
    // kinds of repeat are covered.
    mixed.pages.insert("n1", ShopStockPage{{d::pool("2", 1), d::pool("3", 2), d::pool("3", 2)}, QString(), 0, 0});
    ShopStockPickController all(mixed.port(), {}, true);
    await(all.load(true));
    await(all.load(false));
    EXPECT_EQ(d::ids(all), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(all.state().get().next.isEmpty());

    // A failed next page keeps the list; the retry asks that page again.
    d::PoolPages flaky;
    flaky.pages = mixed.pages;
    // Only the second page fails. The first load succeeds, so there is a list that the failure
    // could wrongly clear.
    flaky.failAt = {"n1"};
    ShopStockPickController f(flaky.port(), {}, true);
    await(f.load(true));
    await(f.load(false));
    EXPECT_TRUE(f.state().get().failed);
    EXPECT_EQ(d::ids(f), (QStringList{"1", "2"}));
    flaky.failAt.clear();
    // Returns without a task to await, so the test runs the event loop until loading ends.
    f.retry();
    ASSERT_TRUE(spinUntil([&] { return !f.state().get().loading; }));
    EXPECT_EQ(d::ids(f), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(flaky.asked.last(), "@n1");
}

TEST(ShopSkuStockFormTest, ASearchWhileAPageLoadsListsOnlyTheNewSearch) {
    namespace d = shop_sku_stock_form_test_detail;
    d::PoolPages source;
    source.pages.insert(QString(), ShopStockPage{{d::pool("1", 1)}, "n1", 0, 0});
    // Holds the load without a search text, the one start() makes. The search for beans is not
    // held and answers first.
    source.holdQuery = {QString()};
    ShopStockPickController c(source.port(), {}, true);
    c.start();
    ASSERT_TRUE(c.state().get().loading);
    c.more();  // not while a load runs
    // Must start a load although one is still running, unlike more(). The spaces are trimmed
    // before the text is sent.
    c.search("  beans ");
    ASSERT_TRUE(spinUntil([&] { return c.state().get().loaded; }));
    EXPECT_EQ(c.query(), "beans");
    // The older request answers only now, after the new list is in place, which is the order that
    // could overwrite it.
    Q_EMIT source.released.changed();
    // Two requests in all also prove that more() sent none while the first load ran.
    ASSERT_TRUE(spinUntil([&] { return source.asked.size() == 2 && !c.state().get().loading; }));
    // Gives the late answer a chance to be handled; without this the checks could pass before it
    // arrived.
    QCoreApplication::processEvents();
    ASSERT_EQ(c.state().get().items.size(), 1);
    EXPECT_EQ(c.state().get().items[0].name, "beans") << "the older answer was dropped";
    EXPECT_EQ(source.asked, (QStringList{"@", "beans@"}));
}

}  // namespace zk::test
