// The product preview's rules and loads over injected replies: the selected
// SKU, its price and stock line, the after-sale text; the cached detail shown
// without a request, "shop.not_found" dropping the product and its pictures, a
// failed reload keeping what is shown, and pending pictures asking for one
// reload at a time.
#include "features/shop/editing/shop_product_preview_controller.h"

#include "core/cache/resident_cache.h"
#include "core/text/shop_money.h"
#include "core/waker.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/product/shop_product_resident.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_product_preview_test {

// Two sizes of one colour: S sold out, M in stock with 3 left and its own price.
Json sized() {
    // Ids come both as numbers and as strings on purpose: "dimid" is 11 in one dimension and "12"
    // in the other, and the M SKU's spec holds 2 and 9 where the S SKU holds "1" and "9". The
    // tests look SKUs up with string picks, so parsing has to bring both forms to the same text.
    // The bare "odd" among the sizes is no object, and parsing has to get past it.
    return Json{
        {"merchantid", "7"},
        {"productid", "5"},
        {"title", "Kopi"},
        {"price_range", Json{{"min", "350"}, {"max", "450"}, {"currency", "MYR"}}},
        {"stock", Json{{"in_stock", true}}},
        {"qty", Json{{"scale", 0}, {"min", "2"}, {"max", "0"}, {"step", "1"}}},
        {"specs", Json::array({Json{{"dimid", 11}, {"name", "Size"},
                                    {"values", Json::array({Json{{"valid", 1}, {"name", "S"}}, Json{{"valid", 2}, {"name", "M"}}, "odd"})}},
                               Json{{"dimid", "12"}, {"name", "Colour"}, {"values", Json::array({Json{{"valid", "9"}, {"name", "Red"}}})}}})},
        {"skus", Json::array({Json{{"spec", Json{{"11", "1"}, {"12", "9"}}}, {"price", Json{{"unit_price", "350"}}},
                                   {"stock", Json{{"in_stock", false}}}},
                              Json{{"spec", Json{{"11", 2}, {"12", 9}}}, {"price", Json{{"unit_price", "450"}}},
                                   {"stock", Json{{"in_stock", true}, {"left", "3"}}}}})}};
}

// Uses the same fromJson as read() below, so the rule tests and the load tests work on equally
// parsed details.
ShopProductDetail detailOf(Json value) { return ShopProductDetail::fromJson(value); }

TEST(ShopPreviewRulesTest, TheSelectedSkuItsPriceAndItsStockLine) {
    const ShopProductDetail d = detailOf(sized());
    struct Case {
        const char* name;
        QMap<QString, QString> picks;
        std::optional<QString> price;  // none: no SKU selected
    };
    // Both dimensions have to match one SKU. 11=2 with 12=9 is the M SKU at 450. Size 2 alone
    // selects nothing, although a single SKU would fit, and 11=3 picks every dimension but names a
    // size that no SKU has.
    const Case cases[] = {
        {"every dimension picked", {{"11", "2"}, {"12", "9"}}, QStringLiteral("450")},
        {"the other size", {{"11", "1"}, {"12", "9"}}, QStringLiteral("350")},
        {"one dimension unpicked", {{"11", "2"}}, std::nullopt},
        {"no match", {{"11", "3"}, {"12", "9"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Json> sku = shopPreviewSku(d, c.picks);
        EXPECT_EQ(sku.has_value(), c.price.has_value()) << c.name;
        // The expected text goes through the same formatter as the code under test, so this checks
        // which amount is chosen and not how money is written. The SKU's price holds no currency;
        // MYR comes from the product's price range.
        const QString expected = c.price ? ShopMoney::text(*c.price, "MYR") : ShopMoney::range("350", "450", "MYR");
        EXPECT_EQ(shopPreviewPrice(d, sku), expected) << c.name;
    }
    // The SKU's own hint, else the product's; "left" and sold out are drawn in the danger colour.
    const std::optional<Json> m = shopPreviewSku(d, {{"11", "2"}, {"12", "9"}});
    EXPECT_EQ(shopPreviewHint(d, m)->left, "3");
    EXPECT_FALSE(shopPreviewHintFaint(shopPreviewHint(d, m)));
    // Without a SKU the hint is the product's own stock, which says in stock and gives no "left",
    // so it is drawn faint.
    EXPECT_TRUE(shopPreviewHintFaint(shopPreviewHint(d, std::nullopt)));
    // The S SKU is sold out while the product as a whole is in stock: the SKU's hint has to win,
    // or this line would turn faint.
    EXPECT_FALSE(shopPreviewHintFaint(shopPreviewHint(d, shopPreviewSku(d, {{"11", "1"}, {"12", "9"}}))));

    // One copy is changed step by step, and each check below builds on the changes before it.
    Json flat = sized();
    flat["specs"] = Json::array();
    // Index 0 is the SKU that empty picks select once there are no dimensions. The empty price has
    // to sit there for the fallback to 350 to 450 to be seen.
    flat["skus"][0]["price"]["unit_price"] = "";
    EXPECT_EQ(shopPreviewPrice(detailOf(flat), shopPreviewSku(detailOf(flat), {})), ShopMoney::range("350", "450", "MYR"))
        << "without dimensions the first SKU, whose empty unit price shows the range";
    // With neither dimensions nor SKUs, empty picks have nothing to select, so the "first SKU"
    // rule must cope with an empty list.
    flat["skus"] = Json::array();
    EXPECT_FALSE(shopPreviewSku(detailOf(flat), {}).has_value());
    // The maximum is still 450 here; a missing minimum alone empties the line, and no half range
    // is shown.
    flat["price_range"]["min"] = "";
    EXPECT_EQ(shopPreviewPrice(detailOf(flat), std::nullopt), "") << "no minimum, no price line";
}

TEST(ShopPreviewRulesTest, TheAftersaleText) {
    struct Case {
        Json aftersale;
        QString text;
    };
    // The expected texts are message keys. Policy 2 with 15 days adds the policy to the key as
    // "_2" and joins the note after a dot, while policy 1 with "7" days uses the key without a
    // suffix. A missing policy and the unreadable "x" both fall back to policy 0, and an empty
    // note adds no dot.
    const Case cases[] = {
        {Json{{"policy", "2"}, {"days", 15}, {"note", "Unopened only"}}, "shopp_as_days_text_2 · Unopened only"},
        {Json{{"policy", 1}, {"days", "7"}}, "shopp_as_days_text"},
        {Json::object(), "shopp_as_policy_0"},
        {Json{{"policy", "x"}, {"note", ""}}, "shopp_as_policy_0"},
    };
    for (const Case& c : cases) EXPECT_EQ(shopPreviewAftersale(c.aftersale), c.text) << c.aftersale.dump();
}

// The scripted server behind the controllers. Tests change its fields between loads, and read()
// looks at them in the order gate, off, fail, answer.
struct Server {
    int asked = 0;
    // Called anew for every successful read, so a test can swap the product before it loads.
    std::function<Json()> answer = [] { return sized(); };
    std::optional<Result> fail;  // a read that fails with this
    bool off = false;
    std::shared_ptr<Waker> gate;
};

// Takes a pointer so that a held read sees the fields as they are when it is released. The count
// goes up before the wait, which lets a test see that a request is out while its reply is still
// held back.
QCoro::Task<ShopProductDetail> read(Server* s) {
    ++s->asked;
    if (s->gate) co_await s->gate->next();
    // Checked before fail, so with both set the feature-off error is the one thrown.
    if (s->off) throw ShopFeatureOffError();
    if (s->fail) throw ShopManageError(*s->fail);
    co_return ShopProductDetail::fromJson(s->answer());
}

// Controllers made within one test share the fixture's cache and server. That is how a second
// controller can show what the first one loaded, and how one counter covers them both.
class ShopProductPreviewTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopProductPreviewController> make() {
        ShopPreviewDeps d;
        // The ids are checked on every request, so a controller that swapped store and product
        // would fail in whichever test loads.
        d.preview = [this](QString mid, QString pid) {
            EXPECT_EQ(mid, "7");
            EXPECT_EQ(pid, "5");
            return read(&server);
        };
        d.cache = &cache;
        d.uiLang = [] { return QStringLiteral("en"); };
        d.forget = [this](const ShopMediaRef& ref) { forgotten.append(ref); };
        d.absorb = [this](const ShopMediaRef&, const QList<ShopMedia>&) { ++absorbed; };
        return std::make_unique<ShopProductPreviewController>(std::move(d), "7", "5");
    }
    // The key doubles as the message; the tests tell failures apart by the key.
    Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", key}}); }

    // Declared before the cache, which takes its address while being constructed. No test here
    // moves the clock, so cached details do not age.
    test::ManualClock clock;
    ResidentCache cache{&clock};
    Server server;
    QList<ShopMediaRef> forgotten;
    int absorbed = 0;
};

TEST_F(ShopProductPreviewTest, TheFirstLoadPicksTheFirstSkuInStockAndTheMinimumAndACachedOneAsksNothing) {
    auto c = make();
    EXPECT_EQ(c->key(), "7:5::en") << "store-wide, without the public mark";
    c->start();
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().detail.has_value() && !c->state().get().loading; }));
    const ShopPreviewState& s = c->state().get();
    // S comes first but is sold out, so the picks are those of the M SKU: size 2, colour 9. The
    // quantity starts at the product's minimum, "2", and not at 1.
    EXPECT_EQ(s.picks, (QMap<QString, QString>{{"11", "2"}, {"12", "9"}}));
    EXPECT_EQ(s.qty, "2");
    EXPECT_EQ(absorbed, 1);
    c->pick("11", "1");
    c->setQty("5");
    // With true the load goes to the server although the detail was cached a moment ago: the count
    // goes from 1 to 2.
    test::await(c->load(true));
    EXPECT_EQ(c->state().get().picks.value("11"), "1") << "picks are kept across reloads";
    EXPECT_EQ(c->state().get().qty, "5");
    EXPECT_EQ(server.asked, 2);

    // Reopened within the cache's life: shown at once, no request.
    auto again = make();
    again->start();
    // Checked straight after start(), without running the event loop, so the cached detail has to
    // be in the state by the time start() returns.
    EXPECT_TRUE(again->state().get().detail.has_value());
    ASSERT_TRUE(test::spinUntil([&] { return !again->state().get().loading; }));
    EXPECT_EQ(server.asked, 2);
    // A save drops the product's details: the next preview asks again.
    ShopProductResident::changed(cache, "7", QStringLiteral("5"));
    auto afterSave = make();
    afterSave->start();
    // Waiting for loading to end is not enough, since that could also hold before a request has
    // gone out; the third request is part of the condition.
    ASSERT_TRUE(test::spinUntil([&] { return server.asked == 3 && !afterSave->state().get().loading; }));
}

TEST_F(ShopProductPreviewTest, NoSkuInStockLeavesThePicksEmpty) {
    server.answer = [] {
        Json v = sized();
        // Index 1 is M, the one SKU that sized() has in stock.
        v["skus"][1]["stock"]["in_stock"] = false;
        return v;
    };
    auto c = make();
    test::await(c->load());
    EXPECT_TRUE(c->state().get().picks.isEmpty());
    EXPECT_FALSE(c->selectedSku().has_value());
    // Sold out does not mean unselectable: picking both dimensions by hand still finds the M SKU
    // at 450.
    c->pick("11", "2");
    c->pick("12", "9");
    EXPECT_EQ(c->selectedSku()->value("price", Json::object()).value("unit_price", ""), "450");
}

// The steps build on each other: a product is shown first, a passing failure must leave it, and
// "shop.not_found" must then remove it.
TEST_F(ShopProductPreviewTest, NotFoundDropsTheProductAndItsPicturesOtherFailuresKeepIt) {
    auto c = make();
    test::await(c->load());
    server.fail = failure("shop.busy");
    test::await(c->load(true));
    EXPECT_TRUE(c->state().get().detail.has_value()) << "a failed reload keeps the product shown";
    EXPECT_TRUE(c->state().get().failed);
    EXPECT_TRUE(forgotten.isEmpty());

    server.fail = failure("shop.not_found");
    test::await(c->load(true));
    EXPECT_FALSE(c->state().get().detail.has_value());
    EXPECT_TRUE(c->state().get().gone);
    // Exactly one call, so neither the first load nor the "shop.busy" failure asked for pictures
    // to be dropped.
    ASSERT_EQ(forgotten.size(), 1);
    EXPECT_EQ(forgotten[0], (ShopMediaRef{false, "7", "5", "", false, true}));

    server.fail.reset();
    // The product is already marked gone here; a switched-off feature has to replace that mark and
    // not add to it.
    server.off = true;
    test::await(c->load(true));
    EXPECT_TRUE(c->state().get().featureOff);
    EXPECT_FALSE(c->state().get().gone);
}

TEST_F(ShopProductPreviewTest, PendingPicturesAskForOneReloadAtATime) {
    auto c = make();
    test::await(c->load());
    // Set after the first load, which has to be answered at once, so that the reload below stays
    // open.
    server.gate = std::make_shared<Waker>();
    c->pendingRefresh();
    c->pendingRefresh();
    // read() counts and reaches the gate without a pause between, so once the count is 2 the
    // request is waiting there and notify() can release it.
    ASSERT_TRUE(test::spinUntil([&] { return server.asked == 2; }));
    server.gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().loading; }));
    EXPECT_EQ(server.asked, 2) << "two pictures that time out together reload once";
    // Without a gate the third read is answered at once. It shows that the guard against double
    // reloads is lifted when a reload ends.
    server.gate.reset();
    c->pendingRefresh();
    ASSERT_TRUE(test::spinUntil([&] { return server.asked == 3; })) << "a later one reloads again";
}

}  // namespace shop_product_preview_test
}  // namespace zk
