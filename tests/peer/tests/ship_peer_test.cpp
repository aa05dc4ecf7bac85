// The peer's shipping templates by raw posts, in process: saves by version
// and the store's limit, the checks a save meets, the products that use a
// template, the simulation's pricing case by case, and the checkout taking its
// delivery fee from the same pricing.
#include "peer/address_peer.h"
#include "peer/shop_peer.h"
#include "peer/test_peer.h"
#include "support/test_util.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zk::peer::ship_peer_test {

// The owner of this store is the default caller of the posts below, and products A and B are both
// read and saved under it.
const QString kStore = QStringLiteral("1001");
const QString kOwner = QString::fromLatin1(ShopMerchantPeer::kOwnerSn);
const QString kBuyer = QStringLiteral("61000002");
const QString kProductA = QStringLiteral("1001001");
const QString kProductB = QStringLiteral("1001002");

// Lets a test compare a field without knowing its JSON type: a string comes back bare and other
// types as their dump, so the number 2 gives "2" and null gives "null". A missing key and a
// non-object both give "", so expecting "" does not tell an absent field from an empty one. The
// contains check has to come first, because indexing a const object by a key it lacks is
// undefined.
std::string str(const Json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    return j[key].is_string() ? j[key].get<std::string>() : j[key].dump();
}
QString qstr(const Json& j, const char* key) {
    return QString::fromStdString(str(j, key));
}
// A reply that carries no key gives "", so comparing with a named refusal also fails when the call
// went through.
std::string key(const Json& reply) {
    return str(reply, "key");
}
// A reply without a state counts as 0 and so as refused, which covers the empty object that post
// returns when no handler is found.
bool ok(const Json& reply) {
    return reply.value("state", 0) >= 1;
}
// A reply without a value gives an empty object, so reading a field of a refusal through str
// yields "" and the expectation fails in place of an exception.
Json value(const Json& reply) {
    return reply.value("value", Json::object());
}

// Save bodies as the app's template records write them (the records' tests hold them to it).
Json golden(const char* name) {
    QFile f(test::dataPath(QStringLiteral("shop_ship/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    // The parse is told not to throw, so an unreadable or broken file gives a discarded value
    // here, and it is the indexing on the next line that throws.
    Json body = Json::parse(f.readAll().toStdString(), nullptr, false);
    // The saved bodies lack this field. It is sent along as part of the request, and the first
    // test checks that it does not end up in the stored template.
    body["platform"] = "linux";
    return body;
}
Json expressBody() {
    return golden("peer_save_express.json");
}
Json localBody() {
    return golden("peer_save_local.json");
}

struct Market {
    // Members are built in this order, so the peer exists before the shop's routes are installed
    // on it. The shop then keeps a plain pointer to book, so a Market has to stay where it was
    // built: a copy's shop would still point at the first one's addresses.
    TestPeer peer;
    ShopPeer shop;
    AddressPeer book;

    Market() {
        shop.install(peer);
        shop.ships.addresses = &book;
    }

    // Calls the handler directly with an already opened body, so no sealing or network takes part.
    // The sn becomes the session's user, and an empty one means nobody is logged in. A path
    // without a handler fails the test but still returns an empty object, so the caller carries on
    // and reads it as a refusal.
    Json post(const QString& path, const Json& body, const QString& sn = kOwner) {
        SealedCall call;
        call.body = body;
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        const SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        EXPECT_TRUE(handler) << path.toStdString();
        return handler ? handler(call).map : Json::object();
    }
    // The store is filled in only when the body names none, which lets a test post for another
    // store, as the one that asks for store 999 does. The body is taken by value, so the caller's
    // copy stays without the added field and can be posted again.
    Json ship(const char* what, Json body, const QString& sn = kOwner) {
        if (!body.contains("merchantid")) body["merchantid"] = toStd(kStore);
        return post(QStringLiteral("/shop/") + QString::fromLatin1(what), body, sn);
    }
    // Reads the template through the same list call a client would use, as the owner. A template
    // that is gone gives an empty object, whose fields all read as "".
    Json listed(const QString& tplid) {
        // The array is copied into a named value because value returns a temporary: looping
        // straight over its "tpls" would walk memory already freed.
        const Json tpls = value(ship("shiptpl/list", Json::object()))["tpls"];
        for (const Json& t : tpls)
            if (qstr(t, "tplid") == tplid) return t;
        return Json::object();
    }
    // The product as its editor reads it, changed by edit and saved as the editor would.
    Json editProduct(const QString& productid, const std::function<void(Json&)>& edit) {
        // The whole record goes out and comes back, so fields that edit leaves alone return as
        // they were read, among them an earlier choice of template. The store and the intent are
        // set after edit runs and so cannot be changed by it.
        Json got = value(post(QStringLiteral("/shop/product/get"),
                              Json{{"merchantid", toStd(kStore)}, {"productid", toStd(productid)}}));
        edit(got);
        got["merchantid"] = toStd(kStore);
        got["intent"] = "draft";
        return post(QStringLiteral("/shop/product/save"), got);
    }
    QString skuOf(const QString& productid) {
        // Looks into the merchant peer's own record, without a post, and takes the first SKU. An
        // unknown product falls through the empty object to an empty id.
        return qstr(shop.merchant.record(kStore, productid).value_or(Json::object())["skus"][0], "skuid");
    }
};

TEST(ShipPeer, TemplatesKeepVersionsAndTheStoreLimit) {
    Market m;
    // Lowered so that two saves fill the store.
    m.shop.ships.maxPerStore = 2;
    Json first = expressBody();
    first["name"] = "  Standard post ";
    const Json saved = m.ship("shiptpl/save", first);
    ASSERT_TRUE(ok(saved)) << saved.dump();
    const QString id = qstr(value(saved), "tplid");
    EXPECT_EQ(str(value(saved), "version"), "1");
    EXPECT_EQ(str(value(saved), "name"), "Standard post") << "trimmed";
    EXPECT_FALSE(value(saved).contains("platform"));

    Json list = value(m.ship("shiptpl/list", Json::object()));
    EXPECT_EQ(list["max"], 2);
    ASSERT_EQ(list["tpls"].size(), 1u);
    EXPECT_EQ(list["tpls"][0]["in_use"], 0);
    // Postcode bounds are held as text: as numbers they would lose the leading zero, and with it
    // the length that a postcode is matched by.
    EXPECT_EQ(list["tpls"][0]["rules"]["regions"][1]["match"][0]["z"], Json::array({"018900", "018999"}));
    // The null has to survive the save as null. It means the free rule holds everywhere, while an
    // empty list of regions is something the checks refuse in a fee rule.
    EXPECT_EQ(list["tpls"][0]["free"][0]["match"], nullptr);

    // Each save moves the version on; the one held before is outdated.
    Json body = expressBody();
    // A body with a tplid edits that template and must carry the version it was read at; without
    // one, the same call creates a new template.
    body["tplid"] = toStd(id);
    body["version"] = "1";
    body["name"] = "Post";
    ASSERT_TRUE(ok(m.ship("shiptpl/save", body)));
    EXPECT_EQ(str(m.listed(id), "version"), "2");
    // The body still says version 1 while the store is at 2, so this save is refused before its
    // new name is taken over.
    body["name"] = "Stale";
    EXPECT_EQ(key(m.ship("shiptpl/save", body)), "shop.conflict");
    EXPECT_EQ(str(m.listed(id), "name"), "Post") << "a refused save changes nothing";

    // Another staff member saved it meanwhile.
    ASSERT_TRUE(m.shop.ships.editMeanwhile(kStore, id, [](Json& r) { r["name"] = "Theirs"; }));
    // The other person's edit moved the template from 2 to 3, so 2 is outdated for the save and
    // for the delete alike. Once 3 is sent the save passes and makes it 4.
    body["version"] = "2";
    EXPECT_EQ(key(m.ship("shiptpl/save", body)), "shop.conflict");
    EXPECT_EQ(key(m.ship("shiptpl/delete", Json{{"tplid", toStd(id)}, {"version", "2"}})), "shop.conflict");
    body["version"] = "3";
    ASSERT_TRUE(ok(m.ship("shiptpl/save", body)));

    // The store's limit holds for new templates only.
    ASSERT_TRUE(ok(m.ship("shiptpl/save", localBody())));
    // With the local template just saved the store holds two, so this third is refused, and the
    // reply carries the limit for the client to show.
    const Json full = m.ship("shiptpl/save", localBody());
    EXPECT_EQ(key(full), "shop.quota_full");
    EXPECT_EQ(value(full)["max"], 2);
    // This save takes the template from 4 to 5, the version that the delete below has to name.
    body["version"] = "4";
    EXPECT_TRUE(ok(m.ship("shiptpl/save", body))) << "editing one at the limit";

    ASSERT_TRUE(ok(m.ship("shiptpl/delete", Json{{"tplid", toStd(id)}, {"version", "5"}})));
    // The same delete again answers not found and not conflict: whether the template exists is
    // settled before its version is compared.
    EXPECT_EQ(key(m.ship("shiptpl/delete", Json{{"tplid", toStd(id)}, {"version", "5"}})), "shop.not_found");
    body["version"] = "5";
    EXPECT_EQ(key(m.ship("shiptpl/save", body)), "shop.not_found") << "a deleted template is not saved again";
    // What is left is the one local template; the refused saves added nothing.
    EXPECT_EQ(value(m.ship("shiptpl/list", Json::object()))["tpls"].size(), 1u);
}

TEST(ShipPeer, OnlyStaffReadAndOnlyTheOwnerOrProductStaffWrite) {
    Market m;
    const QString located = QStringLiteral("61000077");
    // Staff tied to a single location of the store: enough to read its templates, not enough to
    // save one.
    m.shop.prices.addLocationStaff(located, kStore, {QStringLiteral("2")});
    EXPECT_EQ(key(m.ship("shiptpl/list", Json::object(), QString())), "shop.login_required");
    EXPECT_EQ(key(m.ship("shiptpl/list", Json::object(), kBuyer)), "shop.no_permission");
    EXPECT_TRUE(ok(m.ship("shiptpl/list", Json::object(), located)));
    EXPECT_EQ(key(m.ship("shiptpl/save", expressBody(), located)), "shop.no_permission");
    // The caller owns a store, just not this one, and the answer is that the store is not found,
    // not that permission is lacking.
    EXPECT_EQ(key(m.ship("shiptpl/list", Json{{"merchantid", "999"}})), "shop.not_found");
    // Even the owner, whose list call would otherwise pass, gets this refusal once the feature is
    // off.
    m.shop.featureOff = true;
    EXPECT_EQ(key(m.ship("shiptpl/list", Json::object())), "feature.off");
    // The one save posted here was refused for lack of permission and is still recorded, so
    // saveBodies counts the bodies that arrived, not the templates stored.
    EXPECT_EQ(m.shop.ships.saveBodies.size(), 1u);
}

TEST(ShipPeer, SavesAreCheckedFieldByField) {
    struct Case {
        // One wrong save: local picks which valid body to start from, edit spoils it, and field is
        // the part of the template the refusal must name. An edit should break a single rule, or
        // an earlier check may answer with another field.
        const char* what;
        bool local;
        std::function<void(Json&)> edit;
        const char* field;
    };
    const Case cases[] = {
        {"blank name", false, [](Json& b) { b["name"] = "   "; }, "name"},
        {"33 characters", false, [](Json& b) { b["name"] = std::string(33, 'x'); }, "name"},
        {"a tab in the name", false, [](Json& b) { b["name"] = "a\tb"; }, "name"},
        {"kind 3", false, [](Json& b) { b["kind"] = 3; }, "kind"},
        {"calc 3", false, [](Json& b) { b["calc"] = 3; }, "calc"},
        {"a unit count of 0", false, [](Json& b) { b["rules"]["default"]["first"] = "0"; }, "default"},
        {"a fee with a point", false, [](Json& b) { b["rules"]["default"]["fee"] = "1.5"; }, "default"},
        {"a fee past 64 bits", false, [](Json& b) { b["rules"]["default"]["add_fee"] = "9223372036854775808"; },
         "default"},
        {"a rule without regions", false, [](Json& b) { b["rules"]["regions"][0]["match"] = Json::array(); },
         "regions"},
        {"a postcode range backwards", false,
         [](Json& b) {
             b["rules"]["regions"][1]["match"][0]["z"] = Json::array({"018999", "018900"});
         },
         "regions"},
        {"postcode bounds of two lengths", false,
         [](Json& b) {
             // These bounds rise both as numbers and as text, so the differing lengths, four
             // digits and five, are the only ground for refusing them.
             b["rules"]["regions"][1]["match"][0]["z"] = Json::array({"1000", "19999"});
         },
         "regions"},
        {"a node the tree lacks", false,
         [](Json& b) {
             b["rules"]["deny"] = Json::array({Json{{"r", "1115"}}});
         },
         "deny"},
        {"a denied region in a rule", false,
         [](Json& b) {
             // A region cannot be priced by a rule and denied as well. The refusal names the deny
             // list, not the rule.
             b["rules"]["deny"] = Json::array({Json{{"r", "1110"}}});
         },
         "deny"},
        {"only without rules", false,
         [](Json& b) {
             // With only set, places outside the rules get no delivery, so a template without
             // rules would deliver nowhere.
             b["rules"]["only"] = true;
             b["rules"]["regions"] = Json::array();
         },
         "only"},
        {"21 free rules", false,
         [](Json& b) {
             // One more than the 20 accepted further down. Each rule is valid by itself, so it is
             // the count that is refused.
             b["free"] = Json::array();
             for (int i = 0; i < 21; ++i) b["free"].push_back(Json{{"match", nullptr}, {"amount", "1"}, {"qty", ""}});
         },
         "free"},
        {"a free amount with letters", false, [](Json& b) { b["free"][0]["amount"] = "12a"; }, "free"},
        {"a minimum order of -1", false, [](Json& b) { b["min_order"] = "-1"; }, "min_order"},
        {"packing per box", false, [](Json& b) { b["pack"]["per"] = "box"; }, "pack"},
        {"packing per item without a fee", false,
         [](Json& b) {
             // An empty fee is wrong here because packing is charged; with an empty per the fee is
             // not looked at, as the edge cases after the loop show.
             b["pack"] = Json{{"per", "item"}, {"fee", ""}};
         },
         "pack"},
        {"a place the store lacks", true, [](Json& b) { b["rules"]["from"] = "9"; }, "from"},
        {"radius 99", true,
         [](Json& b) {
             // The single tier ends at 99 too. Left at the old bounds, the tiers would no longer
             // match the radius, and the refusal could come from them instead.
             b["rules"]["radius_m"] = 99;
             b["rules"]["tiers"] = Json::array({Json{{"to_m", 99}, {"fee", "0"}}});
         },
         "radius_m"},
        {"tiers not rising", true,
         [](Json& b) {
             // Two tiers that end at the same 2000 m leave no distance for the second, so bounds
             // must rise strictly.
             b["rules"]["tiers"] = Json::array({Json{{"to_m", 2000}, {"fee", "1"}}, Json{{"to_m", 2000}, {"fee", "2"}},
                                                Json{{"to_m", 5000}, {"fee", "3"}}});
         },
         "tiers"},
        {"the last tier short of the radius", true, [](Json& b) { b["rules"]["radius_m"] = 6000; }, "tiers"},
        {"11 tiers", true,
         [](Json& b) {
             // The bounds run from 400 to 4400 and the radius is set to match, so rising order and
             // last bound are both right and only the number of tiers is wrong.
             b["rules"]["tiers"] = Json::array();
             for (int i = 1; i <= 11; ++i) b["rules"]["tiers"].push_back(Json{{"to_m", i * 400}, {"fee", "1"}});
             b["rules"]["radius_m"] = 4400;
         },
         "tiers"},
        {"a local free rule with regions", true,
         [](Json& b) {
             // Local delivery is priced by distance, so a free rule there has no regions to name;
             // its match has to stay empty of them.
             b["free"][0]["match"] = Json::array({Json{{"c", "MY"}}});
         },
         "free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new market for each case makes the check for an empty list mean that this very save
        // stored nothing.
        Market m;
        Json body = c.local ? localBody() : expressBody();
        c.edit(body);
        const Json refused = m.ship("shiptpl/save", body);
        EXPECT_EQ(key(refused), "shop.bad_tpl");
        EXPECT_EQ(str(value(refused), "field"), c.field);
        EXPECT_TRUE(value(m.ship("shiptpl/list", Json::object()))["tpls"].empty());
    }

    // What passes at the edges: 32 characters, 20 free rules, 10 tiers, a packing fee ignored while there is no
    // packing.
    Market m;
    Json body = expressBody();
    // Each of these characters takes three bytes in UTF-8, so the name is 96 bytes long and still
    // passes: the limit counts characters, not bytes.
    body["name"] = QString(32, QChar(0x5feb)).toStdString();
    body["free"] = Json::array();
    for (int i = 0; i < 20; ++i) body["free"].push_back(Json{{"match", nullptr}, {"amount", ""}, {"qty", "3"}});
    body["pack"] = Json{{"per", ""}, {"fee", "abc"}};
    const Json saved = m.ship("shiptpl/save", body);
    ASSERT_TRUE(ok(saved)) << saved.dump();
    // The unusable fee is not refused but replaced by "0", so the stored template holds a readable
    // number.
    EXPECT_EQ(value(saved)["pack"], (Json{{"per", ""}, {"fee", "0"}}));
    Json local = localBody();
    local["rules"]["tiers"] = Json::array();
    // Ten tiers end at 10000, 20000 and so on up to 100000, and the radius set below equals the
    // last of them, as the check on tiers demands.
    for (int i = 1; i <= 10; ++i) local["rules"]["tiers"].push_back(Json{{"to_m", i * 10000}, {"fee", "1"}});
    local["rules"]["radius_m"] = 100000;
    EXPECT_TRUE(ok(m.ship("shiptpl/save", local)));

    // A saved template keeps its kind.
    Json kind = localBody();
    // The id and version are right, so neither a conflict nor a missing template can be the
    // reason: a local body may not replace an express template.
    kind["tplid"] = str(value(saved), "tplid");
    kind["version"] = "1";
    EXPECT_EQ(str(value(m.ship("shiptpl/save", kind)), "field"), "kind");
}

TEST(ShipPeer, ProductsThatNameATemplateKeepItInUse) {
    Market m;
    const QString id = qstr(value(m.ship("shiptpl/save", expressBody())), "tplid");
    Json weight = expressBody();
    weight["calc"] = 2;
    const QString byWeight = qstr(value(m.ship("shiptpl/save", weight)), "tplid");
    ASSERT_FALSE(id.isEmpty());

    // The editor's save carries the choice under "ship".
    for (const QString& p : {kProductA, kProductB}) {
        // A template is named separately for express and local delivery, and "0" means none for
        // that way.
        const Json saved = m.editProduct(p, [&](Json& r) { r["ship"] = Json{{"express", toStd(id)}, {"local", "0"}}; });
        ASSERT_TRUE(ok(saved)) << saved.dump();
    }
    EXPECT_EQ(m.listed(id)["in_use"], 2);
    // The version sent is current, so what blocks the delete is the use alone; n is the number of
    // products that would lose their template.
    const Json refused = m.ship("shiptpl/delete", Json{{"tplid", toStd(id)}, {"version", "1"}});
    EXPECT_EQ(key(refused), "shop.tpl_in_use");
    EXPECT_EQ(value(refused)["n"], 2);

    // Switched off, the products' editors warn; by weight, SKUs without a weight warn.
    Json off = expressBody();
    off["tplid"] = toStd(id);
    off["version"] = "1";
    // This save turns the template off without touching the products that name it, and moves it to
    // version 2, which the last delete has to send.
    off["state"] = 2;
    ASSERT_TRUE(ok(m.ship("shiptpl/save", off)));
    // Reads the product again on each call, since the warnings follow from the template's present
    // state and the SKUs' weights at that moment.
    auto warns = [&m](const QString& productid) {
        return value(m.post(QStringLiteral("/shop/product/get"),
                            Json{{"merchantid", toStd(kStore)}, {"productid", toStd(productid)}}))["ship_warn"];
    };
    EXPECT_EQ(warns(kProductA), Json::array({"express_disabled"}));
    // Moving B to the weight template also takes it off the first one, which is why that one's
    // count is down to 1 further on.
    ASSERT_TRUE(ok(m.editProduct(kProductB, [&](Json& r) { r["ship"]["express"] = toStd(byWeight); })));
    EXPECT_EQ(warns(kProductB), Json::array({"weight_missing"}));
    ASSERT_TRUE(ok(m.editProduct(kProductB, [&](Json& r) {
        // The weight goes on all of the product's SKUs, after which the warning is gone.
        for (Json& k : r["skus"]) k["weight_g"] = 250;
    })));
    EXPECT_EQ(warns(kProductB), Json::array());
    EXPECT_EQ(m.listed(id)["in_use"], 1);

    // With A's choice back to none no product uses the template, and the delete refused before now
    // goes through.
    ASSERT_TRUE(ok(m.editProduct(kProductA, [&](Json& r) { r["ship"]["express"] = "0"; })));
    EXPECT_TRUE(ok(m.ship("shiptpl/delete", Json{{"tplid", toStd(id)}, {"version", "2"}})));
}

// One simulation: the template product A names (none for ""), A's SKU weight
// (-1 as seeded), the lines ("A" or "B" as product), the destination, and
// what comes back.
struct SimCase {
    const char* what;
    const char* tpl;
    // 1 asks for express and 2 for local. It is independent of the template's kind, so a case can
    // ask for a way that the product names no template for.
    qint64 delivery;
    const char* lines;
    const char* dest;
    qint64 gramsA;
    bool ok;
    // The total in the smallest money unit, as text; a refusal is expected to report "0".
    const char* fee;
    const char* key;  // or the group's "match" when ok
    // Stays empty for refusals that give no closer reason, such as a bad price or a missed minimum
    // order.
    const char* why;
    bool free = false;
};

// Rules are tried in order and the first match prices the goods, so the range of SG postcodes has
// to stand before the rule for all of SG. Three items at 018950 cost 1200 for the first two and
// 400 for the third, 1600 in all. At 019000 the country's rule takes over: 2000 for the first and
// 700 for one step of two, 2700.
const char* const kItems = R"({"name":"Items","kind":1,"calc":1,"state":1,
    "rules":{"default":{"first":"1","fee":"800","add":"1","add_fee":"200"},
      "regions":[{"match":[{"r":"1110"},{"r":"1111"}],"first":"1","fee":"1500","add":"1","add_fee":"500"},
                 {"match":[{"c":"SG","z":["018900","018999"]}],"first":"2","fee":"1200","add":"1","add_fee":"400"},
                 {"match":[{"c":"SG"}],"first":"1","fee":"2000","add":"2","add_fee":"700"}],
      "deny":[{"r":"1103"},{"c":"CN"}],"only":false},
    "free":[],"min_order":"0","pack":{"per":"","fee":"0"}})";

// Returns the bytes by value: the test must keep them in named variables, because its case table
// holds plain pointers into them.
QByteArray itemsWith(const std::function<void(Json&)>& edit) {
    Json t = Json::parse(kItems);
    edit(t);
    return QByteArray::fromStdString(t.dump());
}

TEST(ShipPeer, TheSimulationPricesByTheTemplates) {
    const QByteArray only = itemsWith([](Json& t) { t["rules"]["only"] = true; });
    const QByteArray off = itemsWith([](Json& t) { t["state"] = 2; });
    // Four items of 300 g weigh 1200 g. The first 1000 g cost 1000 and the 200 g beyond count as
    // one started step of 500 g for 300, giving 1300.
    const QByteArray grams = itemsWith([](Json& t) {
        t["calc"] = 2;
        t["rules"]["default"] = Json{{"first", "1000"}, {"fee", "1000"}, {"add", "500"}, {"add_fee", "300"}};
    });
    // Free delivery drops the shipping fee but not the packing, so goods of 5000 still pay 100. At
    // 4999 the three items pay 1200 and 100, 1300 together.
    const QByteArray freeAmount = itemsWith([](Json& t) {
        t["free"] = Json::array({Json{{"match", nullptr}, {"amount", "5000"}, {"qty", ""}}});
        t["pack"] = Json{{"per", "order"}, {"fee", "100"}};
    });
    const QByteArray freeQty = itemsWith([](Json& t) {
        t["free"] = Json::array({Json{{"match", nullptr}, {"amount", ""}, {"qty", "3"}}});
    });
    // A free rule with neither amount nor quantity has no threshold: the region alone decides. The
    // reply still names the region rule as the match, though the fee is 0.
    const QByteArray freeSabah = itemsWith([](Json& t) {
        t["free"] = Json::array({Json{{"match", Json::array({Json{{"r", "1110"}}})}, {"amount", ""}, {"qty", ""}}});
    });
    // An amount is for the whole line, not per item: three items at 1999 are refused, whereas 1999
    // apiece would be well over 2000.
    const QByteArray minOrder = itemsWith([](Json& t) { t["min_order"] = "2000"; });
    // Packing is charged for each of the three items: 1200 for delivery and 3 times 50 make 1350.
    const QByteArray perItem = itemsWith([](Json& t) { t["pack"] = Json{{"per", "item"}, {"fee", "50"}}; });
    // The fee fits into 64 bits by itself, but the two further items of a3 double it to 18 *
    // 10^18, past the limit of about 9.22 * 10^18. The answer must be a bad price, not a wrapped
    // number.
    const QByteArray huge = itemsWith([](Json& t) { t["rules"]["default"]["add_fee"] = "9000000000000000000"; });
    // A tier's bound belongs to that tier: 2000 m still costs 300 and 2001 m costs 600. Past 5000
    // m there is no delivery.
    const char* local = R"({"name":"Rider","kind":2,"calc":1,"state":1,
        "rules":{"from":"1","radius_m":5000,"tiers":[{"to_m":2000,"fee":"300"},{"to_m":5000,"fee":"600"}]},
        "free":[],"min_order":"0","pack":{"per":"","fee":"0"}})";

    // Three items at the default fee cost 800 for the first and 2 times 200 for the others, 1200,
    // the figure that many cases below start from.
    const char* a3 = R"([{"p":"A","qty":"3","amount":"1000"}])";
    // This region has no rule of its own and is not denied, so it falls to the default fee, or to
    // a refusal when the template serves only its rules' regions.
    const char* my = R"({"country":"MY","region1_id":"1114","postcode":"50450"})";
    // Part of an item is rounded up: 1.5 counts as 2 and costs 800 and 200. A country is matched
    // in either letter case and a postcode without its outer blanks, but "18950" is not padded to
    // six digits and so misses the range. A node counts only within its own country: HK with 1110
    // pays the default fee, not that region's.
    const SimCase cases[] = {
        {"the default fee, first and further items", kItems, 1, a3, my, -1, true, "1200", "default", ""},
        {"a part of an item counts whole", kItems, 1, R"([{"p":"A","qty":"1.5","amount":"1000"}])", my, -1, true,
         "1000", "default", ""},
        {"a rule by node", kItems, 1, a3, R"({"country":"my","region1_id":"1111","postcode":""})", -1, true, "2500",
         "region", ""},
        {"a node of another country", kItems, 1, a3, R"({"country":"HK","region1_id":"1110","postcode":""})", -1, true,
         "1200", "default", ""},
        {"the first rule that takes the postcode", kItems, 1, a3,
         R"({"country":"SG","region1_id":"0","postcode":" 018950 "})", -1, true, "1600", "region", ""},
        {"a postcode past the range: the country's rule", kItems, 1, a3,
         R"({"country":"SG","region1_id":"0","postcode":"019000"})", -1, true, "2700", "region", ""},
        {"a postcode of another length", kItems, 1, a3, R"({"country":"SG","region1_id":"0","postcode":"18950"})", -1,
         true, "2700", "region", ""},
        {"a denied node", kItems, 1, a3, R"({"country":"MY","region1_id":"1103","postcode":""})", -1, false, "0",
         "shop.not_deliverable", "deny"},
        {"a denied country", kItems, 1, a3, R"({"country":"CN","region1_id":"1301","postcode":""})", -1, false, "0",
         "shop.not_deliverable", "deny"},
        {"only the rules' regions", only.constData(), 1, a3, my, -1, false, "0", "shop.not_deliverable", "only"},
        {"only, and a rule takes it", only.constData(), 1, a3, R"({"country":"MY","region1_id":"1110","postcode":""})",
         -1, true, "2500", "region", ""},
        {"a template switched off", off.constData(), 1, a3, my, -1, false, "0", "shop.not_deliverable", "tpl_off"},
        {"by grams", grams.constData(), 1, R"([{"p":"A","qty":"4","amount":"1000"}])", my, 300, true, "1300", "default",
         ""},
        {"by grams without a weight", grams.constData(), 1, a3, my, 0, false, "0", "shop.not_deliverable",
         "weight_missing"},
        {"free from an amount, packing still paid", freeAmount.constData(), 1,
         R"([{"p":"A","qty":"3","amount":"5000"}])", my, -1, true, "100", "default", "", true},
        {"short of the free amount", freeAmount.constData(), 1, R"([{"p":"A","qty":"3","amount":"4999"}])", my, -1,
         true, "1300", "default", ""},
        {"free from a quantity", freeQty.constData(), 1, a3, my, -1, true, "0", "default", "", true},
        {"short of the free quantity", freeQty.constData(), 1, R"([{"p":"A","qty":"2","amount":"1000"}])", my, -1, true,
         "1000", "default", ""},
        {"free in its region", freeSabah.constData(), 1, a3, R"({"country":"MY","region1_id":"1110","postcode":""})",
         -1, true, "0", "region", "", true},
        {"not free elsewhere", freeSabah.constData(), 1, a3, my, -1, true, "1200", "default", ""},
        {"below the minimum order", minOrder.constData(), 1, R"([{"p":"A","qty":"3","amount":"1999"}])", my, -1, false,
         "0", "shop.below_min_order", ""},
        {"at the minimum order", minOrder.constData(), 1, R"([{"p":"A","qty":"3","amount":"2000"}])", my, -1, true,
         "1200", "default", ""},
        {"packing per item", perItem.constData(), 1, a3, my, -1, true, "1350", "default", ""},
        {"steps past 2^63", huge.constData(), 1, a3, my, -1, false, "0", "shop.bad_price", ""},
        {"an amount past 2^63", kItems, 1, R"([{"p":"A","qty":"1","amount":"9223372036854775808"}])", my, -1, false,
         "0", "shop.bad_price", ""},
        {"goods past 2^63 together", minOrder.constData(), 1,
         R"([{"p":"A","qty":"1","amount":"9223372036854775807"},{"p":"A","qty":"1","amount":"1"}])", my, -1, false, "0",
         "shop.bad_price", ""},
        {"a product without a template: the flat fee", "", 1, a3, my, -1, true, "500", "", ""},
        {"local, the first tier", local, 2, a3, R"({"distance_m":1500})", -1, true, "300", "tier", ""},
        {"local, a tier's bound is its own", local, 2, a3, R"({"distance_m":2000})", -1, true, "300", "tier", ""},
        {"local, the next tier", local, 2, a3, R"({"distance_m":2001})", -1, true, "600", "tier", ""},
        {"local, at the radius", local, 2, a3, R"({"distance_m":5000})", -1, true, "600", "tier", ""},
        {"local, past the radius", local, 2, a3, R"({"distance_m":5001})", -1, false, "0", "shop.not_deliverable",
         "radius"},
        {"local without a template: the flat fee", "", 2, a3, R"({"distance_m":50000})", -1, true, "300", "", ""},
        {"an express choice prices no local delivery", kItems, 2, a3, R"({"distance_m":10})", -1, true, "300", "", ""},
    };
    for (const SimCase& c : cases) {
        SCOPED_TRACE(c.what);
        Market m;
        // An empty template leaves product A as seeded, without one, so the flat fee applies.
        if (*c.tpl) {
            const Json t = Json::parse(c.tpl);
            const QString id = m.shop.ships.put(kStore, t);
            // The choice follows the template's kind, not the delivery asked for. In the last case
            // A names an express template, local delivery is asked for, and the flat local fee of
            // 300 answers.
            m.shop.ships.assign(kStore, {kProductA},
                                t["kind"] == 2 ? QStringLiteral("local") : QStringLiteral("express"), id);
        }
        if (c.gramsA >= 0)
            ASSERT_TRUE(ok(m.editProduct(kProductA, [&](Json& r) {
                for (Json& k : r["skus"]) k["weight_g"] = c.gramsA;
            })));
        Json lines = Json::array();
        for (const Json& l : Json::parse(c.lines)) {
            const QString p = l["p"] == "A" ? kProductA : kProductB;
            lines.push_back(Json{
                {"productid", toStd(p)}, {"skuid", toStd(m.skuOf(p))}, {"qty", l["qty"]}, {"amount", l["amount"]}});
        }
        const Json reply =
            m.ship("ship/simulate", Json{{"delivery", c.delivery}, {"lines", lines}, {"dest", Json::parse(c.dest)}});
        // The call itself succeeds even where delivery is refused. That outcome is in the value's
        // own ok, so the two are checked apart.
        ASSERT_TRUE(ok(reply)) << reply.dump();
        const Json r = value(reply);
        EXPECT_EQ(r["ok"], c.ok) << r.dump();
        EXPECT_EQ(str(r, "fee"), c.fee);
        if (c.ok) {
            // The cases use product A alone, so there is a single group, and its fee must equal
            // the total.
            ASSERT_EQ(r["groups"].size(), 1u);
            EXPECT_EQ(str(r["groups"][0], "match"), c.key);
            EXPECT_EQ(r["groups"][0]["free"], c.free);
            EXPECT_EQ(str(r["groups"][0], "fee"), c.fee);
        } else {
            EXPECT_EQ(str(r, "key"), c.key);
            EXPECT_EQ(str(r["args"], "why"), c.why);
        }
    }
}

TEST(ShipPeer, TheSimulationSplitsTheBasketAndReadsItsLines) {
    Market m;
    const QString id = m.shop.ships.put(kStore, Json::parse(kItems));
    m.shop.ships.assign(kStore, {kProductA}, QStringLiteral("express"), id);
    const QString skuA = m.skuOf(kProductA), skuB = m.skuOf(kProductB);
    const Json my = Json::parse(R"({"country":"MY","region1_id":"1114","postcode":""})");
    // A null dest means the default address, so most calls pass just their lines.
    auto run = [&](const Json& lines, const Json& dest = nullptr, qint64 delivery = 1) {
        return m.ship("ship/simulate",
                      Json{{"delivery", delivery}, {"lines", lines}, {"dest", dest.is_null() ? my : dest}});
    };

    // A's template prices its lines together; B names none and pays the flat fee.
    Json r = value(run(
        Json::array({Json{{"productid", toStd(kProductB)}, {"skuid", toStd(skuB)}, {"qty", "1"}, {"amount", "1"}},
                     Json{{"productid", toStd(kProductA)}, {"skuid", toStd(skuA)}, {"qty", "2"}, {"amount", "1"}},
                     Json{{"productid", toStd(kProductA)}, {"skuid", toStd(skuA)}, {"qty", "1"}, {"amount", "1"}}})));
    // B pays the flat 500. A's two lines count as three items, 800 and 2 times 200, which makes
    // 1700. Priced line by line they would cost 1000 and 800, and the total would be 2300.
    EXPECT_EQ(str(r, "fee"), "1700");
    ASSERT_EQ(r["groups"].size(), 2u);
    EXPECT_EQ(str(r["groups"][0], "name"), "") << "in the order the lines first name them";
    EXPECT_EQ(str(r["groups"][0], "base"), "500");
    EXPECT_EQ(str(r["groups"][1], "name"), "Items");
    EXPECT_EQ(str(r["groups"][1], "tplid"), id.toStdString());
    EXPECT_EQ(str(r["groups"][1], "items"), "3");
    EXPECT_EQ(str(r["groups"][1], "base"), "800");
    EXPECT_EQ(str(r["groups"][1], "add"), "400");

    // Without an amount the line costs the SKU's price: free from exactly twice it.
    const qint64 price =
        QString::fromStdString(
            str(m.shop.merchant.record(kStore, kProductA).value_or(Json::object())["skus"][0], "price"))
            .toLongLong();
    // Changes the template in the peer directly, so no version has to be sent. The threshold is
    // taken from the seeded price, which keeps the test valid whatever that price is.
    ASSERT_TRUE(m.shop.ships.editMeanwhile(kStore, id, [&](Json& t) {
        t["free"] = Json::array({Json{{"match", nullptr}, {"amount", std::to_string(2 * price)}, {"qty", ""}}});
    }));
    auto live = [&](const char* qty) {
        return value(run(Json::array(
            {Json{{"productid", toStd(kProductA)}, {"skuid", toStd(skuA)}, {"qty", qty}, {"amount", ""}}})));
    };
    EXPECT_EQ(live("2")["groups"][0]["free"], true);
    // The goods' amount follows the exact quantity, so 1.999 items stay below the threshold,
    // although the fee would count them as two.
    EXPECT_EQ(live("1.999")["groups"][0]["free"], false);

    // What the request itself cannot take.
    const Json line{{"productid", toStd(kProductA)}, {"skuid", toStd(skuA)}, {"qty", "1"}, {"amount", ""}};
    // Pairs the refusal's key with the field it names, so that both can be compared at once.
    auto field = [](const Json& reply) { return std::make_pair(key(reply), str(value(reply), "field")); };
    EXPECT_EQ(field(run(Json::array())), std::make_pair(std::string("shop.bad_field"), std::string("lines")));
    Json many = Json::array();
    for (int i = 0; i < 21; ++i) many.push_back(line);
    EXPECT_EQ(field(run(many)).second, "lines");
    // Dropping one of the 21 leaves exactly the number of lines that is accepted.
    many.erase(many.begin());
    EXPECT_TRUE(ok(run(many))) << "20 lines";
    Json zero = line;
    zero["qty"] = "0";
    EXPECT_EQ(field(run(Json::array({zero}))).second, "qty");
    Json letters = line;
    letters["amount"] = "12a";
    EXPECT_EQ(field(run(Json::array({letters}))).second, "amount");
    Json gone = line;
    gone["skuid"] = "42";
    // A well-formed id of a SKU that does not exist is reported as not found, not as a bad field,
    // though the reply still points at the lines.
    EXPECT_EQ(field(run(Json::array({gone}))), std::make_pair(std::string("shop.not_found"), std::string("lines")));
    // A country is given by its code, as in "MY"; the written-out name is refused.
    EXPECT_EQ(field(run(Json::array({line}), Json{{"country", "Malaysia"}})).second, "dest");
    EXPECT_EQ(field(run(Json::array({line}), Json{{"distance_m", 10000001}}, 2)).second, "dest");
    // The greatest distance the request may carry. This checks that the request is taken, not that
    // a template would deliver so far.
    EXPECT_TRUE(ok(run(Json::array({line}), Json{{"distance_m", 10000000}}, 2)));
    EXPECT_EQ(
        field(m.ship("ship/simulate", Json{{"delivery", 3}, {"lines", Json::array({line})}, {"dest", my}})).second,
        "delivery");
}

// The demo buyer's cart of two stores at checkout, its owner's store using the demo templates.
struct Checkout : Market {
    // The base class has already installed the shop and linked the address book. The address is
    // the first in the buyer's book, which must not be empty here.
    Checkout() {
        shop.ships.seedDemo();
        shop.cart.seedDemo(kBuyer);
        address = qstr(book.bookOf(kBuyer).first(), "addrid");
    }
    // Asks for the same way of delivery at the stores of all cart items. An empty address id
    // leaves the field out altogether, which is how a checkout before any address is chosen looks.
    Json preview(qint64 delivery, const QString& addressid) {
        Json items = Json::array(), perStore = Json::array();
        for (const ShopMergePeer::CartItem& i : shop.merges.carts.value(kBuyer)) {
            items.push_back(toStd(i.itemid));
            perStore.push_back(Json{{"merchantid", i.line["merchantid"]}, {"locationid", "0"}, {"delivery", delivery}});
        }
        Json body{{"items", items}, {"per_store", perStore}};
        if (!addressid.isEmpty()) body["addressid"] = toStd(addressid);
        return post(QStringLiteral("/shop/checkout/preview"), body, kBuyer);
    }
    static Json storeOf(const Json& reply, const QString& merchantid) {
        const Json stores = value(reply)["stores"];
        for (const Json& s : stores)
            if (qstr(s, "merchantid") == merchantid) return s;
        return Json::object();
    }
    // Reads the delivery fee of one store from a checkout reply. It hides the base class's ship
    // within Checkout, so template calls on a Checkout go through listed or post.
    static std::string ship(const Json& reply, const QString& merchantid) {
        return str(storeOf(reply, merchantid)["ship"], "amount");
    }
    // The first store in the cart that is not the owner's, or an empty id if there is none; the
    // test that compares both stores asserts that there is one.
    QString other() const {
        for (const ShopMergePeer::CartItem& i : shop.merges.carts.value(kBuyer))
            if (qstr(i.line, "merchantid") != kStore) return qstr(i.line, "merchantid");
        return {};
    }
    QString address;
};

TEST(ShipPeer, TheCheckoutTakesItsDeliveryFeeFromTheTemplates) {
    Checkout c;
    ASSERT_FALSE(c.other().isEmpty());
    EXPECT_GT(c.listed(c.shop.ships.demoExpress)["in_use"].get<qint64>(), 30);

    // Express to the buyer's address in Kuala Lumpur: the default fee and the packing; the other store's flat fee
    // stands.
    Json p = c.preview(1, c.address);
    ASSERT_TRUE(ok(p)) << p.dump();
    EXPECT_EQ(Checkout::ship(p, kStore), "900");
    EXPECT_EQ(Checkout::ship(p, c.other()), "500");

    // Locally from Bangsar, 5.5 km away: the second tier.
    p = c.preview(2, c.address);
    EXPECT_EQ(Checkout::ship(p, kStore), "500");
    const Json near = Checkout::storeOf(p, kStore)["local"];
    // The distance is worked out from positions, so it is checked with a margin of 150 m and not
    // to the metre.
    EXPECT_NEAR(near["distance_m"].get<double>(), 5470, 150);
    EXPECT_EQ(near["in_range"], true);
    EXPECT_EQ(Checkout::ship(p, c.other()), "300");

    // The merchant raises the fee: the buyer's next submit is refused with the new price.
    const Json before = c.preview(1, c.address);
    // Only the fee for the first unit changes. With the packing of 100 the new price is 1200,
    // where the preview taken just before said 900.
    ASSERT_TRUE(c.shop.ships.editMeanwhile(kStore, c.shop.ships.demoExpress,
                                           [](Json& t) { t["rules"]["default"]["fee"] = "1100"; }));
    Json submit{{"items", Json::array()}, {"per_store", Json::array()}, {"addressid", toStd(c.address)}};
    for (const ShopMergePeer::CartItem& i : c.shop.merges.carts.value(kBuyer)) {
        submit["items"].push_back(toStd(i.itemid));
        submit["per_store"].push_back(Json{{"merchantid", i.line["merchantid"]}, {"locationid", "0"}, {"delivery", 1}});
    }
    submit["idem"] = std::string(32, 'a');
    // The sign comes from the preview made before the fee went up, so it still speaks for the old
    // price, and that is what gets the submit refused.
    submit["sign"] = str(value(before), "sign");
    const Json changed = c.post(QStringLiteral("/shop/checkout/submit"), submit, kBuyer);
    EXPECT_EQ(key(changed), "shop.price_changed");
    // The refusal carries the stores priced anew, in the same form as a preview, so a client can
    // show the new fee without asking again.
    EXPECT_EQ(Checkout::ship(changed, kStore), "1200");

    // A region the template does not serve: the store warns and a submit is refused.
    c.book.bookOf(kBuyer).first()["country"] = "CN";
    // The buyer's address has just been moved to CN in the book itself, so the same address id now
    // leads to a denied country.
    ASSERT_TRUE(c.shop.ships.editMeanwhile(kStore, c.shop.ships.demoExpress, [](Json& t) {
        t["rules"]["deny"] = Json::array({Json{{"c", "CN"}}});
    }));
    p = c.preview(1, c.address);
    const Json warnings = Checkout::storeOf(p, kStore)["warnings"];
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(str(warnings.back(), "key"), "not_deliverable");
    EXPECT_EQ(str(warnings.back()["args"], "why"), "deny");
    EXPECT_EQ(Checkout::ship(p, kStore), "0");
    // With the sign of the latest preview the price is no longer in dispute, and the refusal can
    // only be about delivery. The idem is the one already sent, so the earlier refusal is not
    // simply repeated for it.
    submit["sign"] = str(value(p), "sign");
    EXPECT_EQ(key(c.post(QStringLiteral("/shop/checkout/submit"), submit, kBuyer)), "shop.not_deliverable");

    // Without an address the default fee prices it; pickup stays free.
    EXPECT_EQ(Checkout::ship(c.preview(1, QString()), kStore), "1200");
    // The address is still in the denied country, which does not matter to a pickup. Likewise the
    // preview without an address has no region to deny and so gets a price.
    EXPECT_EQ(Checkout::ship(c.preview(4, c.address), kStore), "0");
}

// A checkout that names no pay method gets the first the store offers, one
// the app pays (never the balance row it cannot pay yet), and an order made
// from it carries that method.
TEST(ShipPeer, TheDemoCartsStoresStartOnAMethodTheAppPays) {
    Checkout c;
    const Json p = c.preview(1, c.address);
    ASSERT_TRUE(ok(p)) << p.dump();
    const Json stores = value(p)["stores"];
    // Without this an empty reply would pass, since the loop would check nothing.
    ASSERT_FALSE(stores.empty());
    for (const Json& s : stores) {
        // A store without a method reads as 0, which the next check refuses.
        const qint64 method = s.value("method", 0);
        EXPECT_TRUE(method == 3 || method == 4 || method == 5) << s.dump();
        const Json& first = s["pay_options"].at(0);
        // The preselected method has to be the first option in the list and also one that is
        // available, so a change in the order of the options changes the default too.
        EXPECT_EQ(first.value("method", 0), method);
        EXPECT_TRUE(first.value("available", false));
    }
}

TEST(ShipPeer, TheDemoSeedIsWhatItsLinesSay) {
    Market m;
    const QStringList lines = m.shop.ships.seedDemo();
    // One line describes the seed, and it must name the express template's id.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(m.shop.ships.demoExpress));
    const Json list = value(m.ship("shiptpl/list", Json::object()));
    // The checks below rely on the order of the list: express first, the weight template second,
    // the local one third.
    ASSERT_EQ(list["tpls"].size(), 3u);
    EXPECT_EQ(list["tpls"][0]["in_use"], list["tpls"][2]["in_use"]) << "every product names both";
    EXPECT_EQ(list["tpls"][1]["in_use"], 0);
    // The weight template still denies a region the tree dropped; saving it again means dropping that region first.
    Json weight = list["tpls"][1];
    // The entry goes back just as the list returned it, with its id and version, so this is an
    // edit and not a new template.
    weight["merchantid"] = toStd(kStore);
    EXPECT_EQ(str(value(m.ship("shiptpl/save", weight)), "field"), "deny");
    // Taking out the first denied region is enough. The version read before still holds, because
    // the refused save did not move it.
    weight["rules"]["deny"].erase(0);
    EXPECT_TRUE(ok(m.ship("shiptpl/save", weight)));
    Json local = list["tpls"][2];
    local["merchantid"] = toStd(kStore);
    EXPECT_TRUE(ok(m.ship("shiptpl/save", local)));
}

}  // namespace zk::peer::ship_peer_test
