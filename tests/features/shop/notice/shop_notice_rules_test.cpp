// The notice records' reading rules, the client's bodies and silence, the
// badge's sum and its epoch check, the first-page merge and the id order, and
// the landing table with the pushed data it reads.
#include "features/shop/notice/notice_script.h"
#include "models/shop/common/shop_notice.h"
#include "models/shop/common/shop_query.h"
#include "repositories/shop/common/shop_notice_api.h"
#include "services/shop/notice/shop_notice_badge.h"
#include "services/shop/notice/shop_notice_land.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::test {

namespace shop_notice_rules_test_detail {

// Checks the parts of the shop notice client that need no page: record parsing, request bodies,
// the badge sum, the page merge, id order and landing targets. Most of these rules are held in
// tables, where a row names its case and that name is printed when the row fails. The API and
// badge tests send real client calls into a NoticeScript, which answers from its script and
// records what was sent. Tests share no state; each builds its own script and client.
ShopNoticePage pageOf(std::initializer_list<int> ids, const char* next) {
    ShopNoticePage p;
    for (int id : ids) {
        ShopNoticeItem i;
        i.noticeid = QString::number(id);
        p.items.append(i);
    }
    p.next = QString::fromLatin1(next);
    return p;
}

// Keeps the page's order, so the merge test checks where a row lands and not just that it is
// present.
QList<int> idsOf(const ShopNoticePage& p) {
    QList<int> out;
    for (const auto& i : p.items) out << i.noticeid.toInt();
    return out;
}

}  // namespace shop_notice_rules_test_detail

using namespace shop_notice_rules_test_detail;

TEST(ShopNoticeRecords, ReadLooselyTypedValuesByTheirRules) {
    // holds is a predicate on the parsed notice, so a row states the one field it is about and
    // need not spell out a whole expected record.
    struct Case {
        const char* what;
        Json json;
        std::function<bool(const ShopNoticeItem&)> holds;
    };
    // Numbers and ids are read loosely, flags strictly. A srcid of 0, as number or text, means
    // none and reads empty; an at_ms of 1700000000123.9 loses its fraction, and text that is no
    // integer gives 0. unread takes a real true alone, so 1 and the text true stay read. The
    // 20-digit id stays text because it is beyond a signed 64-bit integer.
    const QList<Case> cases{
        {"srcid 0 as a number", Json{{"srcid", 0}}, [](const auto& i) { return i.srcid.isEmpty(); }},
        {"srcid \"0\" as a text", Json{{"srcid", "0"}}, [](const auto& i) { return i.srcid.isEmpty(); }},
        {"srcid missing", Json::object(), [](const auto& i) { return i.srcid.isEmpty(); }},
        {"srcid 9001", Json{{"srcid", 9001}}, [](const auto& i) { return i.srcid == "9001"; }},
        {"merchantid as a number", Json{{"land", {{"merchantid", 123}}}},
         [](const auto& i) { return i.land.merchantid == "123"; }},
        {"land that is no object", Json{{"land", "x"}}, [](const auto& i) { return i.land == ShopNoticeLandTo{}; }},
        {"at_ms with a fraction", Json{{"at_ms", 1700000000123.9}},
         [](const auto& i) { return i.atMs == 1700000000123; }},
        {"at_ms as digits", Json{{"at_ms", "42"}}, [](const auto& i) { return i.atMs == 42; }},
        {"at_ms as no integer", Json{{"at_ms", "soon"}}, [](const auto& i) { return i.atMs == 0; }},
        {"unread as the text true", Json{{"unread", "true"}}, [](const auto& i) { return !i.unread; }},
        {"unread as 1", Json{{"unread", 1}}, [](const auto& i) { return !i.unread; }},
        {"unread true", Json{{"unread", true}}, [](const auto& i) { return i.unread; }},
        {"title null", Json{{"title", nullptr}}, [](const auto& i) { return i.title.isEmpty(); }},
        {"a 20-digit id stays text", Json{{"noticeid", "18000000000000000001"}},
         [](const auto& i) { return i.noticeid == "18000000000000000001"; }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds(ShopNoticeItem::fromJson(c.json))) << c.what;
    const ShopNoticeItem unread = ShopNoticeItem::fromJson(Json{{"noticeid", "5"}, {"unread", true}, {"title", "t"}});
    // asRead returns a copy with the mark cleared; the title is compared to show that the other
    // content comes along.
    const ShopNoticeItem read = unread.asRead();
    EXPECT_FALSE(read.unread);
    EXPECT_EQ(read.title, unread.title);
    // The count arrives as the text 7 and is read as a number, while the malformed latest is
    // dropped without spoiling the rest of the digest.
    const ShopNoticeCatDigest digest =
        ShopNoticeCatDigest::fromJson(Json{{"cat", "promo"}, {"unread", "7"}, {"latest", 3}});
    EXPECT_EQ(digest.unread, 7);
    EXPECT_FALSE(digest.latest.has_value()) << "a latest that is no object is none";
}

TEST(ShopNoticeApiCalls, SendTheBodiesAndSilenceEachCallNeeds) {
    NoticeScript server;
    // Malformed on purpose: the second element is a bare 3 and next is a number. The page must
    // come out with one notice and the text cursor 9.
    server.replies["/shop/notice/list"] =
        noticeOk(Json{{"items", Json::array({Json{{"noticeid", "9"}}, 3})}, {"next", 9}});
    server.replies["/shop/notice/read"] = noticeOk(Json::object());
    server.replies["/shop/notice/delete"] = noticeOk(Json::object());
    // mute is a proper list and mutable a plain text, so one reply shows both that a good list is
    // read and that a wrong type gives an empty one.
    server.replies["/shop/notice/prefs"] = noticeOk(Json{{"mute", Json::array({"bcast"})}, {"mutable", "bcast"}});
    ShopNoticeApi api([&](QString path, Json body, bool silent) { return server.post(path, body, silent); });

    // With neither a category nor ids there is nothing to mark. The exception comes through the
    // awaited task, and the empty call list shows that it is raised before the post.
    EXPECT_THROW(await(api.read()), std::invalid_argument);
    EXPECT_TRUE(server.calls.isEmpty()) << "a read of nothing is refused before anything is sent";

    // Both a category and an id are given, but the body expected below holds the ids alone: when
    // ids are named, the category is left out.
    await(api.read(QStringLiteral("order"), {QStringLiteral("77")}));
    const ShopNoticePage page = await(api.list(QStringLiteral("promo")));
    EXPECT_EQ(page.items.size(), 1) << "elements that are no maps are skipped";
    EXPECT_EQ(page.next, "9");
    await(api.list(QStringLiteral("promo"), QStringLiteral("46")));
    await(api.remove({QStringLiteral("5")}));
    const ShopNoticePrefs prefs = await(api.prefs());
    EXPECT_EQ(prefs.mute, QStringList{QStringLiteral("bcast")});
    EXPECT_TRUE(prefs.mutableCats.isEmpty()) << "a list that is no list reads empty";
    // An empty list is a write that clears the mutes, while a call with no argument is a read. The
    // first sends an empty mute list inside set, the second an empty object.
    await(api.prefs(QStringList{}));

    // One entry for each call above, in the order they were made. The bodies are compared as
    // dumped text, so the order of the keys counts, and before is absent when no cursor was given.
    // Reads and the read mark are silent; the deletion and the preferences write are not, so their
    // refusals can be shown.
    const QList<std::pair<const char*, bool>> sent{
        {R"({"ids":["77"]})", true},
        {R"({"cat":"promo","limit":30})", true},
        {R"({"cat":"promo","before":"46","limit":30})", true},
        {R"({"ids":["5"]})", false},
        {R"({})", true},
        {R"({"set":{"mute":[]}})", false},
    };
    // Stops the test when the numbers differ, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ(server.calls.size(), sent.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(server.calls[i].body.dump(), sent[i].first) << server.calls[i].path.toStdString();
        EXPECT_EQ(server.calls[i].silent, sent[i].second) << server.calls[i].path.toStdString();
    }

    server.replies["/shop/notice/get"] = noticeFail("shop.notice_gone");
    try {
        await(api.get(QStringLiteral("1")));
        // Reached when get returns normally; without this line a refusal that failed to throw
        // would pass unnoticed.
        ADD_FAILURE() << "a refusal throws";
    } catch (const ShopNoticeFailure& f) {
        EXPECT_EQ(f.key(), "shop.notice_gone");
        EXPECT_STREQ(f.what(), "ShopNoticeFailure(shop.notice_gone)");
    }
    // The key feature.off is raised as its own exception type, so callers can tell a switched-off
    // feature from an ordinary refusal.
    server.replies["/shop/notice/digest"] = noticeFail("feature.off");
    EXPECT_THROW(await(api.digest()), ShopFeatureOffError);
}

TEST(ShopNoticeBadgeCount, SumsTheUnreadOnlyForTheEpochItWasAskedIn) {
    NoticeScript server;
    // Four elements, two of which count: 3 for order and 5 for promo. Adding the -1 of ship would
    // give 7 in place of 8, the more flag does not change the sum, and the text element is
    // skipped.
    server.replies["/shop/notice/digest"] = noticeOk(
        Json{{"cats", Json::array({Json{{"cat", "order"}, {"unread", 3}}, Json{{"cat", "ship"}, {"unread", -1}},
                                   Json{{"cat", "promo"}, {"unread", 5}, {"more", true}}, "x"})}});
    ShopNoticeApi api([&](QString path, Json body, bool silent) { return server.post(path, body, silent); });
    int epoch = 4;
    QList<int> sunk;
    // The badge gets the epoch through a callback, so it can read it when asking and compare it
    // again once the answer is there. Results go to a sink that records each call, which makes an
    // unwanted update visible even when its value is the same.
    ShopNoticeBadge badge(
        &api, [&] { return epoch; }, [&](int n) { sunk << n; });
    await(badge.refresh());
    EXPECT_EQ(sunk, QList<int>{8}) << "3 and 5; a negative count adds nothing";

    // The session was reset while the digest was on its way.
    server.holding = true;
    auto pending = badge.refresh();
    // Shows that the request is already out before the epoch moves from 4 to 5. If the call had
    // not started yet, it would read the new epoch and its answer would rightly count.
    ASSERT_EQ(server.held.size(), 1);
    ++epoch;
    server.releaseAll();
    await(std::move(pending));
    // The late digest sums to 8 again, so comparing the last value would prove nothing; a second
    // entry in the list would give it away.
    EXPECT_EQ(sunk, QList<int>{8}) << "an answer of the old epoch sets nothing";

    server.replies["/shop/notice/digest"] = noticeFail("shop.busy");
    await(badge.refresh());
    EXPECT_EQ(sunk, QList<int>{8}) << "a failure keeps the badge";
}

TEST(ShopNoticeMerge, KeepsTheCachedTailOnlyWhereTheFreshPageOverlapsIt) {
    struct Case {
        const char* what;
        ShopNoticePage old, fresh;
        QList<int> ids;
        const char* next;
    };
    // Where the pages meet, as at 50, the older rows 49 to 46 are kept together with the cached
    // cursor 46. Between 58 and 50 there may be notices nobody has fetched, so the cached rows go
    // and paging continues from 58. An empty fresh cursor means nothing older exists, which drops
    // 49 and 48 despite the overlap at 50. An empty fresh page empties the list, and with no older
    // rows to keep the cursor is 51.
    const QList<Case> cases{
        {"overlap", pageOf({50, 49, 48, 47, 46}, "46"), pageOf({52, 51, 50}, "50"), {52, 51, 50, 49, 48, 47, 46}, "46"},
        {"no overlap", pageOf({50, 49, 48, 47, 46}, "46"), pageOf({60, 59, 58}, "58"), {60, 59, 58}, "58"},
        {"the fresh page reaches the end", pageOf({50, 49, 48}, "48"), pageOf({51, 50}, ""), {51, 50}, ""},
        {"an empty fresh page", pageOf({50, 49}, "49"), pageOf({}, "x"), {}, "x"},
        {"nothing older left", pageOf({52, 51}, "51"), pageOf({53, 52, 51}, "51"), {53, 52, 51}, "51"},
    };
    for (const Case& c : cases) {
        const ShopNoticePage merged = mergeShopNotice(c.old, c.fresh);
        EXPECT_EQ(idsOf(merged), c.ids) << c.what;
        EXPECT_EQ(merged.next, QString::fromLatin1(c.next)) << c.what;
    }
    // Ids are compared by value although they are text: plain text order would put 99 after 100.
    EXPECT_LT(shopNoticeIdCmp(QStringLiteral("99"), QStringLiteral("100")), 0);
    EXPECT_LT(shopNoticeIdCmp(QStringLiteral("100"), QStringLiteral("101")), 0);
    // Both ids are beyond a signed 64-bit integer, so a comparison that parsed them into one would
    // fail here. With 20 digits against 19, the first is the greater.
    EXPECT_GT(shopNoticeIdCmp(QStringLiteral("18000000000000000001"), QStringLiteral("9999999999999999999")), 0);
    EXPECT_EQ(shopNoticeIdCmp(QStringLiteral("42"), QStringLiteral("42")), 0);
}

TEST(ShopNoticeLanding, TheTableAndItsFallbacks) {
    // The arguments follow the field order of ShopNoticeLandTo, which is filled by position: kind,
    // merchantid, orderid, refid.
    auto land = [](const char* kind, const char* merchantid, const char* orderid, const char* refid) {
        return ShopNoticeLandTo{QString::fromLatin1(kind), QString::fromLatin1(merchantid),
                                QString::fromLatin1(orderid), QString::fromLatin1(refid)};
    };
    using P = QMap<QString, QString>;
    struct Case {
        const char* what;
        ShopNoticeLandReq request;
        ShopNoticeTarget target;
    };
    // A known key decides the target, and an empty or unknown one leaves it to the kind. An id
    // must be plain digits with no sign or leading zero, 20 at most: 12 is accepted, 012 and +5
    // are not. An order without a usable order id falls back to the order list; the other bad ids
    // here fall back to the shop's home. refid serves as the product id or the category depending
    // on the target, and a broadcast takes its id from the notice itself.
    const QList<Case> cases{
        {"an order with an empty id", {"shop_order", land("", "12", "", ""), "1"}, {RouteId::shopOrders, {}}},
        {"an order",
         {"shop_benefit", land("", "12", "34", ""), "1"},
         {RouteId::shopOrder, P{{"merchantid", "12"}, {"orderid", "34"}}}},
        {"an unknown key leaves it to the kind",
         {"nope", land("shop_product", "5", "", "77"), "1"},
         {RouteId::shopProduct, P{{"merchantid", "5"}, {"productid", "77"}}}},
        {"the key wins over the kind",
         {"shop_my_coupon", land("shop_product", "5", "", "77"), "1"},
         {RouteId::shopCoupons, {}}},
        {"a store with a leading zero", {"shop_store", land("", "012", "", ""), "1"}, {RouteId::shopHome, {}}},
        {"a store", {"shop_store_new", land("", "12", "", ""), "1"}, {RouteId::shopStore, P{{"merchantid", "12"}}}},
        {"a broadcast of a bad id", {"shop_bcast", {}, "abc"}, {RouteId::shopHome, {}}},
        {"a broadcast", {"shop_bcast", {}, "42"}, {RouteId::shopBcast, P{{"noticeid", "42"}}}},
        {"a category", {"", land("shop_category", "", "", "8"), "1"}, {RouteId::shopBrowse, P{{"category", "8"}}}},
        {"a product of 21 digits",
         {"shop_product", land("", "5", "", "123456789012345678901"), "1"},
         {RouteId::shopHome, {}}},
        {"a product of 20 digits",
         {"shop_product", land("", "5", "", "12345678901234567890"), "1"},
         {RouteId::shopProduct, P{{"merchantid", "5"}, {"productid", "12345678901234567890"}}}},
        {"a signed id", {"shop_store", land("", "+5", "", ""), "1"}, {RouteId::shopHome, {}}},
        {"nothing known", {"", {}, "1"}, {RouteId::shopHome, {}}},
    };
    for (const Case& c : cases) {
        const ShopNoticeTarget t = shopNoticeTarget(c.request);
        // The path and the parameters are checked apart, so a row with the right route but a lost
        // or swapped id still fails.
        EXPECT_EQ(t.path(), c.target.path()) << c.what;
        EXPECT_EQ(t.parameters, c.target.parameters) << c.what;
    }

    // Pushed data names its target id in one of several fields. refid is 0 and productid is empty,
    // so both are passed over and promoid 31 becomes the refid. The numeric noticeid 9 turns into
    // text.
    const auto promo = shopNoticeFromPush(Json{{"noticeid", 9},
                                               {"cat", "promo"},
                                               {"key", "shop_product"},
                                               {"merchantid", "5"},
                                               {"refid", "0"},
                                               {"productid", ""},
                                               {"promoid", "31"}});
    ASSERT_TRUE(promo.has_value());
    EXPECT_EQ(promo->noticeid, "9");
    EXPECT_EQ(promo->key, "shop_product");
    EXPECT_EQ(promo->land.refid, "31");
    EXPECT_EQ(promo->land.merchantid, "5");
    // A push gives no notice when its category is unknown, its id is 0 or the data is not an
    // object; the caller gets an empty optional, not a half-filled record.
    EXPECT_FALSE(shopNoticeFromPush(Json{{"noticeid", "9"}, {"cat", "news"}}).has_value());
    EXPECT_FALSE(shopNoticeFromPush(Json{{"noticeid", "0"}, {"cat", "order"}}).has_value());
    EXPECT_FALSE(shopNoticeFromPush(Json::array()).has_value());
}

}  // namespace zk::test
