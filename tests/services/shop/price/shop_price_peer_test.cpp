// The pricing client against the test peer, in process, over the demo store of
// scripts/run.sh: a simulation of 2 units under a "from 2" rule shows the
// rule's row and the storefront's quote for 2 gives the same line; a cleared
// item price follows the list again; a location-limited user finds only the
// list bound to one of their places and saves it with that place; another
// staff member's change meets the next save as a conflict, and a list deleted
// meanwhile is gone from the reload. The bodies the peer keeps are the
// client's, key for key.
#include "models/shop/common/shop_manage.h"
#include "models/shop/cart/shop_cart_add.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "services/shop/browse/shop_browse_api.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_price_peer_test_detail {

const QString kStore = QStringLiteral("1001");
// The buyer and the staff member differ from the owner in nothing but this number, which post()
// puts into the call's session.
const QString kBuyer = QStringLiteral("61000002");
const QString kStaff = QStringLiteral("61000009");

// gtest builds a new fixture for each test, so lists, rules and recorded bodies start from the
// seeded store again and the tests can run in any order.
class ShopPriceApiPeerTest : public ::testing::Test {
protected:
    // Prepares the peer first, then finds the ids the tests need through the client itself,
    // starting from names. A failed ASSERT here keeps the test body from running, so no test works
    // with empty ids.
    void SetUp() override {
        shop.install(peer);
        // A fixed moment, a Friday at 10:00, keeps rules that look at the clock from changing with
        // the day the test runs. Naming the time zone makes it the same instant on every machine.
        shop.prices.nowMs = [] { return QDateTime(QDate(2026, 3, 27), QTime(10, 0), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch(); };
        shop.prices.seedDemo(kStaff);
        const ShopPriceProductPage page = await(prices.productPage(kStore, QString(), QStringLiteral("House blend")));
        ASSERT_EQ(page.items.size(), 1);
        house = page.items.first().first;
        const QList<QPair<QString, QString>> skus = await(prices.productSkus(kStore, house));
        ASSERT_EQ(skus.size(), 2);
        EXPECT_EQ(skus[0].second, QStringLiteral("S"));
        medium = skus[1].first;
        const QList<ShopPriceList> lists = await(prices.lists(kStore));
        ASSERT_EQ(lists.size(), 3);
        // Kept as a copy with the version it had after seeding. Once a test has changed the list
        // on the peer, saving this copy again would meet a conflict.
        mall = lists.first();
    }

    // Takes the place of the network: the peer's handler for the path is called directly, with sn
    // as the caller. The parameters are taken by value so that the coroutine owns them for as long
    // as it runs.
    QCoro::Task<Result> post(QString path, Json body, QString sn) {
        peer::SealedCall call;
        // Adds the host's platform to the body; bare() below takes it off again before bodies are
        // compared.
        call.body = withHostPlatform(body);
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        // A path without a handler comes back as a failed result with its own key, so it shows in
        // the test's message and an empty handler is not called.
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }
    // Gives a client that acts as one user. The lambda copies sn because it lives on inside the
    // client, and it holds this, so a client must not outlive the fixture.
    ShopPriceApi apiAs(const QString& sn) {
        return ShopPriceApi([this, sn](QString path, Json body, bool) { return post(std::move(path), std::move(body), sn); });
    }
    // Walks the pages of a list until it meets the SKU. The empty cursor asks for the first page,
    // and an empty next ends the search with a default item. Such an item has no price either, so
    // the tests look at follow too before they take a missing price as an answer.
    ShopPriceItem rowOf(const QString& plid, const QString& skuid) {
        for (QString after;;) {
            const ShopPriceItemPage page = await(prices.items(kStore, plid, after));
            for (const ShopPriceItem& item : page.items)
                if (item.skuid == skuid) return item;
            if (page.next.isEmpty()) return {};
            after = page.next;
        }
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    // Acts as the store's owner. Members are initialized in the order they are declared, so peer
    // and shop exist before the clients that reach them.
    ShopPriceApi prices = apiAs(QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn));
    ShopBrowseApi browse{[this](QString path, Json body) { return post(std::move(path), std::move(body), kBuyer); }};
    QString house, medium;
    ShopPriceList mall;
};

TEST_F(ShopPriceApiPeerTest, TwoUnitsUnderAFromTwoRuleCostTheSameInTheSimulationAndTheStorefront) {
    ShopPriceRule rule;
    rule.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("From 2 pieces")}});
    rule.scope = ShopPriceRule::scopeOf(QStringLiteral("products"), {house});
    // copyWith fills in the lower bound and leaves the upper one blank, which is an open end: 2
    // units or more.
    rule.conds = {ShopPriceCond::blank(QStringLiteral("qty")).copyWith(Json{{"min", "2"}})};
    // The value is the share that remains, in hundredths of a percent: 9000 is 90 %, so 1250
    // becomes 1125.
    rule.action = ShopPriceAction{QStringLiteral("pct"), QStringLiteral("9000")};
    const Result saved = await(prices.saveRule(kStore, rule));
    ASSERT_TRUE(saved.isSuccess()) << saved.key().toStdString();

    ShopSimQuery query;
    query.productid = house;
    query.skuid = medium;
    query.qty = QStringLiteral("2");
    const std::optional<ShopPriceBreakdown> sim = await(prices.simulate(kStore, query));
    ASSERT_TRUE(sim.has_value());
    EXPECT_EQ(sim->line, QStringLiteral("2250"));  // 2 × 12.50 at 90 %
    // The seeded store has rules of its own, but the new one alone applies to this product. A
    // second entry would mean that another rule had a part in the price.
    ASSERT_EQ(sim->raw["rules"].size(), 1u);
    EXPECT_EQ(sim->raw["rules"][0].value("name", ""), "From 2 pieces");
    EXPECT_EQ(sim->raw["rules"][0].value("after", ""), "1125");

    ShopCartAddReq req;
    req.merchantid = kStore;
    req.productid = house;
    req.skuid = medium;
    req.qty = QStringLiteral("2");
    // This goes out through browse, in the buyer's session, while the simulation ran in the
    // owner's. Equal lines and equal rule rows show that both come to the same price in the same
    // steps.
    const std::optional<Json> quoted = await(browse.productQuote(req.quoteJson()));
    ASSERT_TRUE(quoted.has_value());
    const ShopPriceBreakdown quote = ShopPriceBreakdown::fromJson(*quoted);
    EXPECT_EQ(quote.line, sim->line);
    EXPECT_EQ(quote.raw["rules"], sim->raw["rules"]);

    // One unit is below the rule; an unknown SKU simulates to nothing.
    query.qty = QStringLiteral("1");
    EXPECT_EQ(await(prices.simulate(kStore, query))->line, QStringLiteral("1250"));
    query.skuid = QStringLiteral("1");
    EXPECT_FALSE(await(prices.simulate(kStore, query)).has_value());
}

TEST_F(ShopPriceApiPeerTest, AClearedItemPriceFollowsTheListAgain) {
    // The list takes 95 % of 1250, which is 1187.5, and rounds to tens, giving 1190. follow is
    // that computed price; price is empty as long as the item has none of its own.
    EXPECT_EQ(rowOf(mall.plid, medium).follow, QStringLiteral("1190"));
    EXPECT_FALSE(rowOf(mall.plid, medium).price.has_value());
    ASSERT_TRUE(await(prices.saveItems(kStore, mall.plid, {ShopPriceItemRow{medium, QStringLiteral("1000"), QStringLiteral("12")}}, {}))
                    .isSuccess());
    const ShopPriceItem own = rowOf(mall.plid, medium);
    EXPECT_EQ(own.price, std::optional<QString>(QStringLiteral("1000")));
    EXPECT_EQ(own.points, std::optional<QString>(QStringLiteral("12")));
    // The count covers items with values of their own. It goes from 1 to 2 here and has to be back
    // at 1 after the clearing, so a cleared item does not stay behind as an empty row.
    EXPECT_EQ(await(prices.lists(kStore)).first().rows, 2);

    // Both values absent travel as JSON null, which clears them. A "0" would be a price of its
    // own.
    ASSERT_TRUE(await(prices.saveItems(kStore, mall.plid, {ShopPriceItemRow{medium, std::nullopt, std::nullopt}}, {})).isSuccess());
    const ShopPriceItem follows = rowOf(mall.plid, medium);
    EXPECT_FALSE(follows.price.has_value());
    EXPECT_FALSE(follows.points.has_value());
    EXPECT_EQ(follows.follow, QStringLiteral("1190"));
    EXPECT_EQ(await(prices.lists(kStore)).first().rows, 1);
}

TEST_F(ShopPriceApiPeerTest, ALocationLimitedUserFindsOnlyTheListBoundToOneOfTheirPlaces) {
    // Asked in the staff member's session, because the answer carries the caller's own standing,
    // and that decides which places they may price for.
    const Result store = await(post(QStringLiteral("/shop/manage/get"), Json{{"merchantid", toStd(kStore)}}, kStaff));
    const ShopMy my = ShopManage::fromJson(store.value().value_or(Json())).my;
    const std::optional<QStringList> places = my.locationsWith(QStringLiteral("product"));
    // Without a value the user would not be limited to places, and the rest of the test would
    // prove nothing.
    ASSERT_TRUE(places.has_value());
    EXPECT_EQ(*places, (QStringList{"2", "3"}));

    ShopPriceApi staff = apiAs(kStaff);
    QStringList visible;
    // exclusive() is asked before first(), so the first location is read only from a list that
    // passed it.
    for (const ShopPriceList& l : await(staff.lists(kStore)))
        if (l.exclusive() && places->contains(l.locations.first())) visible << l.name;
    EXPECT_EQ(visible, QStringList{"Mid Valley"}) << "the kiosks' list is shared with a place of someone else";

    ShopPriceList edited = mall;
    edited.adjustBp = 9000;
    edited.roundTo = QStringLiteral("5");
    // The third argument is the place the staff member acts for. No locations are given, so the
    // body must not have that key at all, and the list stays bound to "2" as checked below.
    ASSERT_TRUE(await(staff.saveList(kStore, edited, QStringLiteral("2"))).isSuccess());
    EXPECT_FALSE(shop.prices.writeBodies.last().contains("locations"));
    const ShopPriceList now = await(prices.lists(kStore)).first();
    EXPECT_EQ(now.adjustBp, 9000);
    EXPECT_EQ(now.locations, QStringList{"2"});
    // Binding places is the store-wide staff's.
    EXPECT_EQ(await(staff.saveList(kStore, now, QStringLiteral("2"), QStringList{"2", "3"})).key(), QStringLiteral("shop.no_permission"));
    // now was loaded after the staff member's save and has the current version; mall would be out
    // of date by this point. The same binding that was refused a moment ago goes through for the
    // owner.
    ASSERT_TRUE(await(prices.saveList(kStore, now, {}, QStringList{"2", "3"})).isSuccess());
    EXPECT_EQ(await(prices.lists(kStore)).first().locations, (QStringList{"2", "3"}));
}

TEST_F(ShopPriceApiPeerTest, AnotherStaffMembersChangeAndDeleteMeetTheNextSaveAsAConflict) {
    // The change is made on the peer's side, past this client, so mall keeps the version from
    // before it.
    ASSERT_TRUE(shop.prices.otherStaffSavesList(kStore, mall.plid, [](Json& l) { l["name"] = "Mid Valley mall"; }));
    ShopPriceList mine = mall;
    mine.adjustBp = 8000;
    // The refused save must leave nothing behind; the reload below still finds the other person's
    // name.
    EXPECT_EQ(await(prices.saveList(kStore, mine, {}, mine.locations)).key(), QStringLiteral("shop.conflict"));
    // The fresh copy's version with this user's adjustment keeps the other's name.
    ShopPriceList fresh = await(prices.lists(kStore)).first();
    EXPECT_EQ(fresh.name, QStringLiteral("Mid Valley mall"));
    // Only this user's own field is put onto the fresh copy. Sending mine with a newer version
    // would write the old name over the other one.
    fresh.adjustBp = mine.adjustBp;
    ASSERT_TRUE(await(prices.saveList(kStore, fresh, {}, fresh.locations)).isSuccess());
    const ShopPriceList both = await(prices.lists(kStore)).first();
    EXPECT_EQ(both.name, QStringLiteral("Mid Valley mall"));
    EXPECT_EQ(both.adjustBp, 8000);

    ASSERT_TRUE(shop.prices.otherStaffDeletesList(kStore, mall.plid));
    // A deleted list answers with the same key as a changed one, so the reload is what tells the
    // two apart: there the list is missing.
    EXPECT_EQ(await(prices.saveList(kStore, both, {}, both.locations)).key(), QStringLiteral("shop.conflict"));
    for (const ShopPriceList& l : await(prices.lists(kStore))) EXPECT_NE(l.plid, mall.plid);
}

// The body as the peer got it, without the host's platform.
std::string bare(Json body) {
    // body is a copy, so the peer's record keeps its platform. The result is compared as text,
    // which makes the order of the keys count along with their values.
    body.erase("platform");
    return body.dump();
}

TEST_F(ShopPriceApiPeerTest, ThePeerGetsTheClientsBodiesKeyForKey) {
    // The rule is read from three fields, and the saved body shows what the client adds: id and
    // version "0", the empty languages, the scope "all", priority 100 and the rest. The geo
    // condition has to come through with its unknown keys untouched.
    ShopPriceRule rule = ShopPriceRule::fromJson(Json{
        {"name", Json{{"en", "Near"}}},
        {"conds", Json::array({Json{{"t", "qty"}, {"min", "2"}, {"max", ""}}, Json{{"t", "geo"}, {"radius_m", 500}, {"at", Json{{"lat", "3.1"}}}}})},
        {"action", Json{{"a", "minus"}, {"amount", "150"}}}});
    ASSERT_TRUE(await(prices.saveRule(kStore, rule)).isSuccess());
    EXPECT_EQ(bare(shop.prices.writeBodies.last()),
              R"({"merchantid":"1001","ruleid":"0","version":"0","name":{"zh":"","en":"Near","ms":""},"scope":{"all":true},)"
              R"("conds":[{"t":"qty","min":"2","max":""},{"t":"geo","radius_m":500,"at":{"lat":"3.1"}}],)"
              R"("action":{"a":"minus","amount":"150"},"priority":100,"excl":"","stop":false,"floor":"0","start_ms":0,)"
              R"("end_ms":0,"state":1,"seq":0})");
    const QList<ShopPriceRule> rules = await(prices.rules(kStore));
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules.last().conds, rule.conds) << "the condition the server cannot check keeps its keys";

    // An unchanged list is saved with its locations, so the body has every field the client sends
    // for a list, among them the version the list was loaded with.
    ASSERT_TRUE(await(prices.saveList(kStore, mall, {}, mall.locations)).isSuccess());
    EXPECT_EQ(bare(shop.prices.writeBodies.last()),
              "{\"merchantid\":\"1001\",\"plid\":\"" + mall.plid.toStdString() +
                  R"(","version":"1","name":"Mid Valley","adjust_bp":9500,"round_to":"10","state":1,"locations":["2"]})");

    // Cleared values have to be sent as null. Leaving the keys out would not show the peer that
    // something is to be cleared.
    ASSERT_TRUE(await(prices.saveItems(kStore, mall.plid, {ShopPriceItemRow{medium, std::nullopt, std::nullopt}}, {})).isSuccess());
    EXPECT_EQ(bare(shop.prices.writeBodies.last()), "{\"merchantid\":\"1001\",\"plid\":\"" + mall.plid.toStdString() +
                                                        "\",\"items\":[{\"skuid\":\"" + medium.toStdString() +
                                                        R"(","price":null,"points":null}]})");

    // Only some fields are set. Quantity "1", channel 1 and the empty lists in the expected body
    // are the client's defaults.
    ShopSimQuery query;
    query.productid = house;
    query.skuid = medium;
    query.locationid = QStringLiteral("2");
    query.as.pro = true;
    // The same instant as the peer's fixed clock, 27 March 2026 at 10:00 in Kuala Lumpur, in
    // milliseconds.
    query.atMs = 1774576800000;
    ASSERT_TRUE(await(prices.simulate(kStore, query)).has_value());
    EXPECT_EQ(bare(shop.prices.simulateBodies.last()),
              "{\"merchantid\":\"1001\",\"productid\":\"" + house.toStdString() + "\",\"skuid\":\"" + medium.toStdString() +
                  R"(","locationid":"2","qty":"1","options":[],"combo":[],"inputs":[],"channel":1,)"
                  R"("as":{"guest":false,"type":1,"rank":0,"pro":true},"at_ms":1774576800000,"use_date":""})");
}

}  // namespace shop_price_peer_test_detail

}  // namespace zk::test
