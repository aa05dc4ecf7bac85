// The peer's pricing calls by raw posts, in process, over the demo of
// scripts/run.sh: price lists kept by version with the field at fault named,
// a location-limited staff member's narrow reach, item rows that follow their
// list until given a price, rules that keep what they were sent, a simulation
// whose line the storefront's quote, cart and checkout give too, and the
// second staff member's edits.
#include "peer/shop_peer.h"
#include "peer/test_peer.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::peer {
namespace {

const QString kStore = QStringLiteral("1001");
const QString kBuyer = QStringLiteral("61000002");
// The demo seed gives this person the product permission at places 2 and 3 only, and none for the
// whole store.
const QString kStaff = QStringLiteral("61000009");

// Gives "" for a missing key, a null and a value that is no string, so a chain of lookups can end
// here without a check. A number sent where text is expected also reads as "" and fails a
// comparison with the text.
std::string str(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// Each test gets its own peer and shop with the demo seeded anew, so lists, rules and rows changed
// by one test do not reach another. Most calls go through post() as the owner; a test names
// another sn to act as the buyer, the staff member or a guest.
class ShopPricePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before anything else, since post() can only reach handlers that are installed.
        shop.install(peer);
        // Friday 10:00 in Kuala Lumpur.
        shop.prices.nowMs = [] {
            return QDateTime(QDate(2026, 3, 27), QTime(10, 0), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch();
        };
        shop.prices.seedDemo(kStaff);
        // The demo's ids are looked up by title and spec instead of being written down here. A
        // fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // ids being filled.
        for (const Json& p : listIn(
                 post("/shop/product/list", Json{{"tab", "all"}, {"keyword", "House blend"}, {"limit", 50}}), "items"))
            house = QString::fromStdString(str(p, "productid"));
        ASSERT_FALSE(house.isEmpty());
        for (const Json& s : listIn(post("/shop/product/skus", Json{{"productid", toStd(house)}}), "skus"))
            (str(s, "spec") == "S" ? small : medium) = QString::fromStdString(str(s, "skuid"));
        // The loop above puts the SKU with spec "S" into small and any other into medium, which is
        // enough for a product that has just S and M.
        ASSERT_FALSE(small.isEmpty());
        ASSERT_FALSE(medium.isEmpty());
        const Json lists = post("/shop/pricelist/list", Json::object())["value"]["lists"];
        ASSERT_EQ(lists.size(), 3u);
        // Taken by position: the reply gives the list bound to Mid Valley alone first and the
        // shared one of the kiosks second. The third is not needed by name.
        mall = QString::fromStdString(str(lists[0], "plid"));
        kiosks = QString::fromStdString(str(lists[1], "plid"));
    }

    // The reply map of a post as sn ("" a guest); merchantid 1001 unless the body names one.
    Json post(const QString& path, Json body, const QString& sn = QString::fromLatin1(ShopMerchantPeer::kOwnerSn)) {
        // The body is a copy, so the added merchantid does not show in the caller's object. A body
        // that names another store keeps it, as the case of store 4040 needs.
        if (!body.contains("merchantid")) body["merchantid"] = toStd(kStore);
        SealedCall call;
        call.body = body;
        // The session is filled in directly, without a sign-in.
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        // An unknown path fails the test here but still returns an empty object, so the caller's
        // lookups give empty values instead of stopping the run.
        const SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        EXPECT_TRUE(handler) << path.toStdString();
        return handler ? handler(call).map : Json::object();
    }
    static std::string key(const Json& reply) { return str(reply, "key"); }
    // A list of the reply's value, by value, so a loop over it outlives the reply.
    static Json listIn(const Json& reply, const char* name) {
        // Falls back to an empty object and then an empty array, so a loop over a refused reply
        // simply has no turns. A test that must not pass that way checks the reply or the number
        // of rows itself.
        return reply.value("value", Json::object()).value(name, Json::array());
    }
    // A reply without a state counts as a failure.
    static bool ok(const Json& reply) { return reply.value("state", 0) >= 1; }

    // Sends a valid save with the given changes laid over it, where a change may also add a key
    // such as locations. plid "0" with version "0" makes a new list; otherwise version is the one
    // last read. Unless changes name the list, it is saved as "Weekend", so a save that must not
    // rename has to send the stored name.
    Json listSave(const QString& plid, const std::string& version, Json changes,
                  const QString& sn = QString::fromLatin1(ShopMerchantPeer::kOwnerSn)) {
        Json body{{"plid", toStd(plid)}, {"version", version}, {"name", "Weekend"},
                  {"adjust_bp", 9000},   {"round_to", "5"},    {"state", 1}};
        for (auto it = changes.begin(); it != changes.end(); ++it) body[it.key()] = it.value();
        return post("/shop/pricelist/save", body, sn);
    }
    // Reads the peer's own record, past session and permissions, so it shows what was really kept
    // after a refused save. A list that is gone gives an empty object.
    Json storedList(const QString& plid) { return shop.prices.list(kStore, plid).value_or(Json::object()); }
    // A new rule for the house blend: 90 % from 2 pieces on. Changes replace whole top-level
    // values, so a changed name or action has to be given complete; nothing inside it is merged
    // with the default.
    Json ruleBody(Json changes) {
        Json body{{"ruleid", "0"},
                  {"version", "0"},
                  {"name", Json{{"zh", ""}, {"en", "From 2"}, {"ms", ""}}},
                  {"scope", Json{{"products", Json::array({toStd(house)})}}},
                  {"conds", Json::array({Json{{"t", "qty"}, {"min", "2"}, {"max", ""}}})},
                  {"action", Json{{"a", "pct"}, {"bp", 9000}}},
                  {"priority", 100},
                  {"excl", ""},
                  {"stop", false},
                  {"floor", "0"},
                  {"start_ms", 0},
                  {"end_ms", 0},
                  {"state", 1},
                  {"seq", 0}};
        for (auto it = changes.begin(); it != changes.end(); ++it) body[it.key()] = it.value();
        return body;
    }
    // Only the price part of the storefront's quote, asked as the buyer. A reply without one gives
    // null, on which str() returns "".
    Json quote(const QString& skuid, const char* qty, const char* locationid, const QString& sn = kBuyer) {
        return post(
            "/shop/product/quote",
            Json{{"locationid", locationid}, {"productid", toStd(house)}, {"skuid", toStd(skuid)}, {"qty", qty}},
            sn)["value"]["price"];
    }

    TestPeer peer;
    ShopPeer shop;
    QString house, small, medium, mall, kiosks;
};

TEST_F(ShopPricePeerTest, PriceListsKeepVersionsAndNameTheFieldAtFault) {
    // The name is trimmed and the repeated place "2" is kept once. A new list starts at version 1
    // with no item rows.
    const Json made = listSave("0", "0", Json{{"name", " Weekend "}, {"locations", {"2", "2", "4"}}});
    ASSERT_TRUE(ok(made)) << made.dump();
    const QString plid = QString::fromStdString(str(made["value"], "plid"));
    EXPECT_EQ(storedList(plid), (Json{{"plid", toStd(plid)},
                                      {"name", "Weekend"},
                                      {"adjust_bp", 9000},
                                      {"round_to", "5"},
                                      {"state", 1},
                                      {"version", "1"},
                                      {"locations", {"2", "4"}},
                                      {"rows", 0}}));
    // This save takes the list to version 2, so the next one, still naming version 1, is refused
    // and leaves 9900 in place.
    EXPECT_TRUE(ok(listSave(plid, "1", Json{{"adjust_bp", 9900}})));
    EXPECT_EQ(key(listSave(plid, "1", Json{{"adjust_bp", 5000}})), "shop.conflict");
    EXPECT_EQ(storedList(plid).value("adjust_bp", 0), 9900);
    EXPECT_EQ(storedList(plid)["locations"], (Json{"2", "4"})) << "a save without locations keeps them";

    struct Case {
        Json change;
        const char* path;
    };
    // All of these name the current version 2, so the refusal can only come from the field. They
    // sit just past the limits: 4999 and 30001 for the adjustment, 33 characters for the name. A
    // name of blanks is empty once trimmed, and place 9 does not exist in this store, so one wrong
    // place refuses the whole set.
    const Case bad[] = {
        {{{"name", "  "}}, "name"},
        {{{"name", std::string(33, 'x')}}, "name"},
        {{{"name", "Tab\there"}}, "name"},
        {{{"adjust_bp", 4999}}, "adjust_bp"},
        {{{"adjust_bp", 30001}}, "adjust_bp"},
        {{{"adjust_bp", "x"}}, "adjust_bp"},
        {{{"round_to", "0"}}, "round_to"},
        {{{"round_to", "0.5"}}, "round_to"},
        {{{"state", 2}}, "state"},
        {{{"locations", {"2", "9"}}}, "locations"},
    };
    for (const Case& c : bad) {
        const Json r = listSave(plid, "2", c.change);
        EXPECT_EQ(key(r), "shop.bad_price") << c.change.dump();
        EXPECT_EQ(str(r["value"], "path"), c.path) << c.change.dump();
    }
    // The upper edges themselves are accepted: 32 characters and 30000. It also names version 2,
    // which only works because none of the refused saves raised it.
    EXPECT_TRUE(ok(listSave(
        plid, "2", Json{{"name", std::string(32, 'x')}, {"adjust_bp", 30000}, {"round_to", "1"}, {"state", 0}})));
    EXPECT_EQ(storedList(plid).value("version", ""), "3") << "only the good save counted";

    EXPECT_EQ(key(post("/shop/pricelist/delete", Json{{"plid", toStd(plid)}, {"version", "2"}})), "shop.conflict");
    EXPECT_TRUE(ok(post("/shop/pricelist/delete", Json{{"plid", toStd(plid)}, {"version", "3"}})));
    // Gone is outdated too: the editor reloads and finds it gone.
    EXPECT_EQ(key(post("/shop/pricelist/delete", Json{{"plid", toStd(plid)}, {"version", "3"}})), "shop.conflict");
    EXPECT_EQ(key(listSave(plid, "3", Json::object())), "shop.conflict");
    EXPECT_FALSE(shop.prices.list(kStore, plid).has_value()) << "a save of a deleted list makes none";
}

TEST_F(ShopPricePeerTest, ALocationStaffMemberReachesOnlyListsOfTheirPlaces) {
    // Staff at Mid Valley and the Orchard kiosk read the lists touching those; the client hides shared ones.
    QStringList seen;
    // Of the three lists in the store only the two touching places 2 and 3 come back, in the same
    // order the owner sees them.
    for (const Json& l : listIn(post("/shop/pricelist/list", Json::object(), kStaff), "lists"))
        seen << QString::fromStdString(str(l, "plid"));
    EXPECT_EQ(seen, (QStringList{mall, kiosks}));
    // The permissions for the whole store are empty; "product" is held per place. A check that
    // looked only at perms would take this person for one without any rights.
    const Json mine = post("/shop/manage/get", Json::object(), kStaff)["value"]["my"];
    EXPECT_EQ(mine, (Json{{"rel", 2},
                          {"perms", Json::array()},
                          {"locations", {"2", "3"}},
                          {"perms_by_location", Json{{"2", {"product"}}, {"3", {"product"}}}}}));
    // Places are not narrowed: all four come back, although the person works at two.
    EXPECT_EQ(post("/shop/location/list", Json::object(), kStaff)["value"]["locations"].size(), 4u);

    // Adjustment and rounding of the list bound to Mid Valley alone, saved with that place.
    EXPECT_TRUE(ok(listSave(mall, "1", Json{{"name", "Mid Valley"}, {"locationid", "2"}}, kStaff)));
    EXPECT_EQ(storedList(mall).value("adjust_bp", 0), 9000);
    EXPECT_EQ(storedList(mall)["locations"], Json::array({"2"}));
    struct Case {
        const char* what;
        QString plid;
        Json change;
    };
    // Each case breaks one condition of the save that just passed. The shared list is refused even
    // though place 3 is one of theirs, since a change to it would also reach the other places
    // bound to it.
    const Case refused[] = {
        {"a shared list", kiosks,
         Json{{"name", "Kiosks and stalls"}, {"adjust_bp", 11000}, {"round_to", "50"}, {"locationid", "3"}}},
        {"another's place", mall, Json{{"name", "Mid Valley"}, {"locationid", "4"}}},
        {"no place", mall, Json{{"name", "Mid Valley"}}},
        {"a rename", mall, Json{{"name", "Mine now"}, {"locationid", "2"}}},
        {"switching it off", mall, Json{{"name", "Mid Valley"}, {"state", 0}, {"locationid", "2"}}},
        {"a binding", mall, Json{{"name", "Mid Valley"}, {"locations", {"2", "3"}}, {"locationid", "2"}}},
        {"a new list", QStringLiteral("0"), Json{{"locationid", "2"}}},
    };
    // The versions are the current ones: 2 for the mall list after the save above, 1 for the
    // untouched kiosks and 0 for a new list. An outdated one could be answered with a conflict and
    // hide whether the permission was checked.
    for (const Case& c : refused)
        EXPECT_EQ(key(listSave(c.plid,
                               c.plid == mall     ? "2"
                               : c.plid == kiosks ? "1"
                                                  : "0",
                               c.change, kStaff)),
                  "shop.no_permission")
            << c.what;
    EXPECT_EQ(storedList(mall).value("version", ""), "2");
    // One body serves all the paths, though it lacks the fields some of them need. The answer is
    // still the missing permission, so that check comes before the fields are looked at.
    for (const char* path : {"/shop/pricelist/delete", "/shop/pricerule/list", "/shop/pricerule/save",
                             "/shop/price/simulate", "/shop/paymethod/delete"})
        EXPECT_EQ(key(post(path, Json{{"plid", toStd(mall)}, {"version", "2"}}, kStaff)), "shop.no_permission") << path;

    // Items of their list, saved with the place.
    EXPECT_TRUE(ok(post("/shop/pricelist/items", Json{{"plid", toStd(mall)}, {"after", ""}, {"limit", 100}}, kStaff)));
    // The right to save rows depends on the place sent along: the same row is refused without
    // locationid and accepted with "2".
    const Json row{{"skuid", toStd(medium)}, {"price", "1000"}, {"points", nullptr}};
    EXPECT_EQ(key(post("/shop/pricelist/items_save", Json{{"plid", toStd(mall)}, {"items", {row}}}, kStaff)),
              "shop.no_permission");
    EXPECT_TRUE(ok(post("/shop/pricelist/items_save",
                        Json{{"plid", toStd(mall)}, {"items", {row}}, {"locationid", "2"}}, kStaff)));
    // Someone who does not work for the store cannot even read the lists.
    EXPECT_EQ(key(post("/shop/pricelist/list", Json::object(), QStringLiteral("61000010"))), "shop.no_permission");
}

TEST_F(ShopPricePeerTest, ItemRowsFollowTheirListUntilGivenAPrice) {
    // Asks the peer anew on each call, so it shows the rows as they stand after the last save. A
    // SKU that is not among them gives null.
    auto rowOf = [&](const QString& skuid) {
        for (const Json& r :
             listIn(post("/shop/pricelist/items",
                         Json{{"plid", toStd(mall)}, {"productid", toStd(house)}, {"after", ""}, {"limit", 100}}),
                    "items"))
            if (str(r, "skuid") == skuid.toStdString()) return r;
        return Json();
    };
    // follow is what the list alone would give, and it is reported even when the row has a price
    // of its own: 990 × 95 % is 940.5, or 94.05 units of 10, so 940. The 890 is the price that
    // counts.
    EXPECT_EQ(rowOf(small), (Json{{"skuid", toStd(small)},
                                  {"productid", toStd(house)},
                                  {"title", "House blend"},
                                  {"spec_label", "S"},
                                  {"base", "990"},
                                  {"follow", "940"},
                                  {"price", "890"},
                                  {"points", nullptr}}));
    EXPECT_EQ(str(rowOf(medium), "follow"), "1190");  // 11.875 to the nearest 0.10
    EXPECT_TRUE(rowOf(medium)["price"].is_null());
    EXPECT_EQ(str(quote(medium, "1", "2"), "line"), "1190");

    // The row sets both price and points. Points are kept as a plain number, so "007" comes back
    // as "7".
    const Json own{{"skuid", toStd(medium)}, {"price", "1000"}, {"points", "007"}};
    const Json saved = post("/shop/pricelist/items_save", Json{{"plid", toStd(mall)}, {"items", {own}}});
    ASSERT_TRUE(ok(saved)) << saved.dump();
    // The count covers rows with something of their own: the seeded one of S and now M.
    EXPECT_EQ(saved["value"].value("rows", 0), 2);
    EXPECT_EQ(str(rowOf(medium), "price"), "1000");
    EXPECT_EQ(str(rowOf(medium), "points"), "7");
    EXPECT_EQ(str(quote(medium, "1", "2"), "line"), "1000");
    EXPECT_EQ(quote(medium, "1", "2")["points"], (Json{{"per_unit", "7"}, {"line", "7"}}));

    // A cleared row follows the list again.
    ASSERT_TRUE(ok(post("/shop/pricelist/items_save",
                        Json{{"plid", toStd(mall)},
                             {"items", {Json{{"skuid", toStd(medium)}, {"price", nullptr}, {"points", nullptr}}}}})));
    EXPECT_TRUE(rowOf(medium)["price"].is_null());
    EXPECT_EQ(str(quote(medium, "1", "2"), "line"), "1190");
    EXPECT_EQ(storedList(mall).value("rows", 0), 1);

    // One bad row keeps the whole save out.
    struct Case {
        Json row;
        const char* path;
    };
    // The path names the row by its index in the sent array. The faulty row comes second, after a
    // good one, so it is items[1]. Prices are whole numbers in the smallest money unit, so "12.50"
    // is refused just as "-1" is.
    const Case bad[] = {
        {Json{{"skuid", "999999"}, {"price", "1"}}, "items[1].skuid"},
        {Json{{"skuid", toStd(medium)}, {"price", "12.50"}}, "items[1].price"},
        {Json{{"skuid", toStd(medium)}, {"price", "-1"}}, "items[1].price"},
        {Json{{"skuid", toStd(medium)}, {"points", std::string(16, '9')}}, "items[1].points"},
    };
    for (const Case& c : bad) {
        const Json r =
            post("/shop/pricelist/items_save",
                 Json{{"plid", toStd(mall)}, {"items", {Json{{"skuid", toStd(small)}, {"price", "1"}}, c.row}}});
        EXPECT_EQ(str(r["value"], "path"), c.path) << c.row.dump();
        // The good first row asked for a price of 1. Finding 890 still there shows that no row is
        // written before all have been checked.
        EXPECT_EQ(str(rowOf(small), "price"), "890") << c.row.dump();
    }

    // Pages by cursor.
    const Json first =
        post("/shop/pricelist/items", Json{{"plid", toStd(mall)}, {"after", ""}, {"limit", 10}})["value"];
    EXPECT_EQ(first["items"].size(), 10u);
    // The cursor goes back unchanged as "after" to get the next page; an empty "after" starts from
    // the beginning.
    EXPECT_EQ(str(first, "next"), "o10");
    const Json second =
        post("/shop/pricelist/items", Json{{"plid", toStd(mall)}, {"after", "o10"}, {"limit", 10}})["value"];
    EXPECT_NE(second["items"][0], first["items"][0]);
    EXPECT_EQ(key(post("/shop/pricelist/items", Json{{"plid", "1"}})), "shop.not_found");
}

TEST_F(ShopPricePeerTest, RulesKeepWhatTheyWereSentAndRefuseWhatCannotHold) {
    // A kind the server does not know, with a nested array to show that its content survives
    // whole. Saving it is allowed, but the engine never lets such a condition hold, so the rule
    // gives no price change.
    const Json moon{{"t", "moon"}, {"phase", "full"}, {"n", Json::array({1, 2})}};
    const Json tier{{"t", "tier"}, {"types", {1, 3}}, {"rank_min", 0}, {"rank_max", 0}};
    // A start of 5 with an end of 0 is a period that stays open, not one that ends before it
    // begins.
    Json body =
        ruleBody(Json{{"conds", {tier, moon}}, {"excl", "vip"}, {"stop", true}, {"start_ms", 5}, {"end_ms", 0}});
    const Json made = post("/shop/pricerule/save", body);
    ASSERT_TRUE(ok(made)) << made.dump();
    const std::string ruleid = str(made["value"], "ruleid");
    Json listed;
    for (const Json& r : listIn(post("/shop/pricerule/list", Json::object()), "rules"))
        if (str(r, "ruleid") == ruleid) listed = r;
    QStringList keys;
    // The keys are compared in order, which needs Json to keep the order of insertion; sorted keys
    // would begin with "action". name_text is added by the server right after name and is not part
    // of what was sent.
    for (auto it = listed.begin(); it != listed.end(); ++it) keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys, (QStringList{"ruleid", "version", "name", "name_text", "scope", "conds", "action", "priority",
                                 "excl", "stop", "floor", "start_ms", "end_ms", "state", "seq"}));
    EXPECT_EQ(listed["conds"], (Json{tier, moon})) << "an unknown condition keeps its keys";
    EXPECT_EQ(str(listed, "name_text"), "From 2");
    EXPECT_EQ(str(listed, "version"), "1");
    // The rule was sent with seq 0, and the server gave it a number of its own. That number
    // settles ties between rules of equal priority.
    const Json seq = listed["seq"];
    EXPECT_GT(seq.get<qint64>(), 0);

    // An edit that sends seq 0 again must not move the rule among its equals, so the number from
    // the first save has to stay. The save raises the version to 2, and sending the same body once
    // more is a conflict.
    body["ruleid"] = ruleid;
    body["version"] = "1";
    body["seq"] = 0;
    EXPECT_TRUE(ok(post("/shop/pricerule/save", body)));
    EXPECT_EQ(shop.prices.rule(kStore, QString::fromStdString(ruleid)).value_or(Json())["seq"], seq)
        << "the server keeps its sequence";
    EXPECT_EQ(key(post("/shop/pricerule/save", body)), "shop.conflict");

    struct Case {
        const char* what;
        Json change;
        const char* path;  // "" when it saves
    };
    // Nine different kinds, so the refusal is for their number and not for a repeated kind.
    // Unknown kinds alone would be accepted.
    Json nine = Json::array();
    for (int i = 0; i < 9; ++i) nine.push_back(Json{{"t", "x" + std::to_string(i)}});
    // Every case is a new rule with one change, so the ones that save do not affect the others.
    // Pairs show the edges: 100000 saves and 100001 does not; an end of 5 after a start of 5 is
    // empty, but 0 leaves it open. A week segment may pass midnight but not last longer than a
    // day: 1541 − 100 is 1441 minutes, one more than the 1440 of a day, while 1320 to 1560 is just
    // 240.
    const Case cases[] = {
        {"pct 100000", {{"action", {{"a", "pct"}, {"bp", 100000}}}}, ""},
        {"pct 100001", {{"action", {{"a", "pct"}, {"bp", 100001}}}}, "action"},
        {"pct 0", {{"action", {{"a", "pct"}, {"bp", 0}}}}, "action"},
        {"set 0", {{"action", {{"a", "set"}, {"price", "0"}}}}, ""},
        {"minus -1", {{"action", {{"a", "minus"}, {"amount", "-1"}}}}, "action"},
        {"a kind of its own", {{"action", {{"a", "foo"}, {"bp", 100}}}}, "action"},
        {"points of 16 digits", {{"action", {{"a", "points_set"}, {"points", std::string(16, '1')}}}}, "action"},
        {"no name", {{"name", {{"zh", " "}, {"en", ""}, {"ms", ""}}}}, "name"},
        {"33 characters", {{"name", {{"zh", ""}, {"en", "From 2"}, {"ms", std::string(33, 'x')}}}}, "name"},
        {"no products", {{"scope", {{"products", Json::array()}}}}, "scope"},
        {"priority 9999", {{"priority", 9999}}, ""},
        {"priority 10000", {{"priority", 10000}}, "priority"},
        {"a capital group", {{"excl", "Vip"}}, "excl"},
        {"17 letters", {{"excl", std::string(17, 'a')}}, "excl"},
        {"an empty floor", {{"floor", ""}}, ""},
        {"a floor of text", {{"floor", "x"}}, "floor"},
        {"5 to 5", {{"start_ms", 5}, {"end_ms", 5}}, "period"},
        {"5 to open", {{"start_ms", 5}, {"end_ms", 0}}, ""},
        {"nine conditions", {{"conds", nine}}, "conds"},
        {"two of a kind", {{"conds", {Json{{"t", "login"}}, Json{{"t", "login"}}}}}, "conds"},
        {"2.5 to 2.25", {{"conds", {Json{{"t", "qty"}, {"min", "2.5"}, {"max", "2.25"}}}}}, "conds"},
        {"a tier without types", {{"conds", {Json{{"t", "tier"}, {"types", Json::array()}}}}}, "conds"},
        {"22:00 to 02:00", {{"conds", {Json{{"t", "week"}, {"seg", {Json{{"d", 5}, {"s", 1320}, {"e", 1560}}}}}}}}, ""},
        {"past a day", {{"conds", {Json{{"t", "week"}, {"seg", {Json{{"d", 5}, {"s", 100}, {"e", 1541}}}}}}}}, "conds"},
        {"a place elsewhere", {{"conds", {Json{{"t", "location"}, {"ids", {"9"}}}}}}, "conds"},
        {"channel 3", {{"conds", {Json{{"t", "channel"}, {"ch", {3}}}}}}, "conds"},
        {"dates the wrong way",
         {{"conds", {Json{{"t", "date"}, {"from", "2024-05-02"}, {"to", "2024-05-01"}}}}},
         "conds"},
    };
    for (const Case& c : cases) {
        const Json r = post("/shop/pricerule/save", ruleBody(c.change));
        if (*c.path == '\0')
            EXPECT_TRUE(ok(r)) << c.what << " " << r.dump();
        else
            EXPECT_EQ(str(r["value"], "path"), c.path) << c.what << " " << r.dump();
    }
    // The rule stands at version 2 after its one edit. Deleting by version 1 is refused, and so is
    // deleting it a second time.
    EXPECT_EQ(key(post("/shop/pricerule/delete", Json{{"ruleid", ruleid}, {"version", "1"}})), "shop.conflict");
    EXPECT_TRUE(ok(post("/shop/pricerule/delete", Json{{"ruleid", ruleid}, {"version", "2"}})));
    EXPECT_EQ(key(post("/shop/pricerule/delete", Json{{"ruleid", ruleid}, {"version", "2"}})), "shop.conflict");
}

// A merchant adds "from 2 pieces at 90 %": the simulation of 2 × M shows the
// rule's row, and the storefront's quote, cart and checkout ask 22.50 too.
TEST_F(ShopPricePeerTest, TheSimulationAndTheStorefrontGiveOneLine) {
    ASSERT_TRUE(ok(post("/shop/pricerule/save", ruleBody(Json::object()))));
    // Posted by the owner but priced for the buyer described under "as": signed in, type 1, not
    // pro. That buyer does not meet the seeded member rule, so only the new rule gets a row.
    const Json simBody{{"productid", toStd(house)},
                       {"skuid", toStd(medium)},
                       {"locationid", ""},
                       {"qty", "2"},
                       {"options", Json::array()},
                       {"combo", Json::array()},
                       {"inputs", Json::array()},
                       {"channel", 1},
                       {"as", Json{{"guest", false}, {"type", 1}, {"rank", 0}, {"pro", false}}},
                       {"at_ms", 0},
                       {"use_date", ""}};
    // 1250 × 90 % is 1125, and 2 × 1125 is 2250. This result is the measure for the quote, the
    // cart and the checkout below.
    const Json sim = post("/shop/price/simulate", simBody)["value"]["price"];
    ASSERT_EQ(sim["rules"].size(), 1u) << sim.dump();
    EXPECT_EQ(str(sim["rules"][0], "name"), "From 2");
    EXPECT_EQ(str(sim["rules"][0], "before"), "1250");
    EXPECT_EQ(str(sim["rules"][0], "after"), "1125");
    EXPECT_EQ(str(sim, "line"), "2250");
    EXPECT_EQ(str(sim, "currency"), "MYR");

    // The quote names the online shop as "0" where the simulation sent an empty location; both
    // must come to the same rules and line.
    const Json q = quote(medium, "2", "0");
    EXPECT_EQ(q["rules"], sim["rules"]);
    EXPECT_EQ(str(q, "line"), "2250");
    // One piece does not reach the minimum of 2, so the plain SKU price remains.
    EXPECT_EQ(str(quote(medium, "1", "0"), "line"), "1250");

    const Json added =
        post("/shop/cart/add",
             Json{{"locationid", "0"}, {"productid", toStd(house)}, {"skuid", toStd(medium)}, {"qty", "2"}}, kBuyer);
    ASSERT_TRUE(ok(added)) << added.dump();
    // Stays null when the SKU is not in any group of the cart, and the comparison below then
    // fails.
    Json line;
    for (const Json& g : listIn(post("/shop/cart/list", Json::object(), kBuyer), "groups"))
        for (const Json& i : g["items"])
            if (i["ref"].value("skuid", "") == medium.toStdString()) line = i["quote"];
    EXPECT_EQ(line, (Json{{"currency", "MYR"}, {"unit", "1125"}, {"line", "2250"}}));

    // "buy_now" brings its own item, so this prices the two pieces without using the cart line
    // added above.
    const Json preview = post("/shop/checkout/preview",
                              Json{{"buy_now", Json{{"merchantid", toStd(kStore)},
                                                    {"locationid", "0"},
                                                    {"productid", toStd(house)},
                                                    {"skuid", toStd(medium)},
                                                    {"qty", "2"}}}},
                              kBuyer)["value"];
    EXPECT_EQ(str(preview["stores"][0]["lines"][0]["line"], "amount"), "2250") << preview.dump();

    // One piece on the product page and the cards keeps the SKU's price; Mid Valley's list goes first.
    const Json detail =
        post("/shop/product/detail", Json{{"productid", toStd(house)}, {"locationid", "1"}}, kBuyer)["value"];
    // Pages and cards price a single piece, so the rule from 2 pieces on must not show. Index 1 is
    // M, as the SKUs come in the order S, M.
    EXPECT_EQ(detail["skus"][1]["price"], (Json{{"unit_price", "1250"}}));
    EXPECT_EQ(detail["price_range"], (Json{{"min", "990"}, {"max", "1250"}, {"currency", "MYR"}}));
    const Json mallDetail =
        post("/shop/product/detail", Json{{"productid", toStd(house)}, {"locationid", "2"}}, kBuyer)["value"];
    // S has its own 890 in the Mid Valley list, and M follows it to 1190, so the two ends come
    // from different sources.
    EXPECT_EQ(mallDetail["price_range"], (Json{{"min", "890"}, {"max", "1190"}, {"currency", "MYR"}}));
    const Json card =
        post("/shop/cards",
             Json{{"items", {Json{{"kind", 1}, {"merchantid", toStd(kStore)}, {"productid", toStd(house)}}}}})["value"];
    EXPECT_EQ(card["items"][0]["card"]["price"],
              (Json{{"from", "990"}, {"currency", "MYR"}, {"unit", "piece"}, {"to", "1250"}}));
    const Json atMall = quote(medium, "2", "2");
    EXPECT_EQ(str(atMall["base"], "src"), "list");
    EXPECT_EQ(str(atMall, "line"), "2142");  // 11.90, then 90 %: 10.71 each

    // The seeded member rule holds for a pro buyer only.
    shop.prices.buyers.insert(kBuyer, ShopPriceBuyer{false, 2, 3, true});
    const Json pro = quote(medium, "2", "0");
    EXPECT_EQ(pro["rules"].size(), 2u);
    EXPECT_EQ(str(pro, "line"), "2138");  // 12.50 × 95 % = 11.88 (half up), then 90 %: 10.69 each
}

TEST_F(ShopPricePeerTest, SimulationsAndSkuReadsRefuseWhatIsNotThere) {
    // A body that would pass as it stands; each case changes one key, so the refusal belongs to
    // that key.
    const Json base{{"productid", toStd(house)}, {"skuid", toStd(medium)}, {"locationid", ""}, {"qty", "1"}};
    struct Case {
        Json change;
        const char* key;
    };
    // A quantity has at most three decimals, so 1.2345 is refused and not rounded, and zero is no
    // quantity. A missing product and a missing SKU have different keys, so a caller can tell
    // which of the two is gone.
    const Case cases[] = {
        {{{"productid", "1"}}, "shop.not_found"},
        {{{"skuid", "1"}}, "shop.sku_gone"},
        {{{"qty", "0"}}, "shop.bad_qty"},
        {{{"qty", "1.2345"}}, "shop.bad_qty"},
        {{{"locationid", "9"}}, "shop.bad_price"},
        {{{"options", {Json{{"optid", "999"}, {"n", 1}}}}}, "shop.pick_invalid"},
        {{{"merchantid", "4040"}}, "shop.not_found"},
    };
    for (const Case& c : cases) {
        Json body = base;
        for (auto it = c.change.begin(); it != c.change.end(); ++it) body[it.key()] = it.value();
        EXPECT_EQ(key(post("/shop/price/simulate", body)), c.key) << c.change.dump();
    }
    // A guest is told to sign in, not that a permission is missing.
    EXPECT_EQ(key(post("/shop/price/simulate", base, QString())), "shop.login_required");
    EXPECT_EQ(post("/shop/product/skus", Json{{"productid", toStd(house)}})["value"]["skus"],
              (Json{Json{{"skuid", toStd(small)}, {"spec", "S"}, {"state", 1}},
                    Json{{"skuid", toStd(medium)}, {"spec", "M"}, {"state", 1}}}));
    EXPECT_EQ(key(post("/shop/product/skus", Json{{"productid", "1"}})), "shop.not_found");
    // Comes last, since with the switch on a call that worked before is answered with
    // "feature.off".
    shop.featureOff = true;
    EXPECT_EQ(key(post("/shop/pricelist/list", Json::object())), "feature.off");
}

TEST_F(ShopPricePeerTest, AnotherStaffMembersEditMeetsTheNextSaveAsAConflict) {
    // Changes the record directly, as another person's save would, and raises its version. The
    // version 1 that this test still holds is now outdated.
    ASSERT_TRUE(shop.prices.otherStaffSavesList(kStore, mall, [](Json& l) { l["name"] = "Mid Valley mall"; }));
    EXPECT_EQ(storedList(mall).value("version", ""), "2");
    EXPECT_EQ(key(listSave(mall, "1", Json{{"name", "Mid Valley"}})), "shop.conflict");
    // The refused save must leave the other person's name in place.
    EXPECT_EQ(str(storedList(mall), "name"), "Mid Valley mall");

    const Json made = post("/shop/pricerule/save", ruleBody(Json::object()));
    const QString ruleid = QString::fromStdString(str(made["value"], "ruleid"));
    ASSERT_TRUE(shop.prices.otherStaffSavesRule(kStore, ruleid, [](Json& r) { r["priority"] = 7; }));
    // First the body as it was before the other edit, which is refused. Taking over the new
    // version and priority, as an editor does after reloading, makes the same save pass.
    Json body = ruleBody(Json{{"ruleid", toStd(ruleid)}, {"version", "1"}});
    EXPECT_EQ(key(post("/shop/pricerule/save", body)), "shop.conflict");
    body["version"] = "2";
    body["priority"] = 7;
    EXPECT_TRUE(ok(post("/shop/pricerule/save", body)));

    ASSERT_TRUE(shop.prices.otherStaffDeletesList(kStore, mall));
    // Version 2 was the last one the list had, and the save is still a conflict, because there is
    // no list left to compare it with.
    EXPECT_EQ(key(listSave(mall, "2", Json::object())), "shop.conflict");
    // With the list gone there is nothing to edit and the result is false, so no edit function is
    // needed here.
    EXPECT_FALSE(shop.prices.otherStaffSavesList(kStore, mall, nullptr));
    ASSERT_TRUE(shop.prices.otherStaffDeletesRule(kStore, ruleid));
    EXPECT_FALSE(shop.prices.rule(kStore, ruleid).has_value());
}

}  // namespace
}  // namespace zk::peer
