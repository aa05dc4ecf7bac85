// Who the peer lets read and change a store's capabilities and have its
// pictures signed: the store's one staff record decides, by right code.
#include "peer/shop_peer.h"
#include "peer/test_peer.h"

#include <gtest/gtest.h>

namespace zk::peer::shop_rights_peer_test {

const QString kStore = QString::fromLatin1(ShopManagePeer::kDemoStore);
const QString kOwner = QString::fromLatin1(ShopMerchantPeer::kOwnerSn);
const QString kBuyer = QStringLiteral("61000002");
const QString kClerk = QStringLiteral("61000031");    // holds "product" store-wide
const QString kManager = QStringLiteral("61000032");  // holds "settings" store-wide

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with its own peer,
// its own shop and just the two staff members added in SetUp. Staff, roles and hooks that a test
// adds have to be set up again in the next one. Calls go through post, and the replies are judged
// with key (the message code) and ok (the state).
class ShopRightsPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // post looks its handlers up in peer, so the shop is installed before the first call.
        shop.install(peer);
        // The inner addRole runs first, and what it returns becomes the one entry in the clerk's
        // role list. The "0" is the place and means store-wide here; later tests pass "2" to tie a
        // role to a single place.
        shop.manage.addStaff(kStore, kClerk, QStringLiteral("Clerk"), QStringLiteral("0"),
                             {shop.manage.addRole(kStore, QStringLiteral("Products"), {QStringLiteral("product")})});
        shop.manage.addStaff(kStore, kManager, QStringLiteral("Manager"), QStringLiteral("0"),
                             {shop.manage.addRole(kStore, QStringLiteral("Settings"), {QStringLiteral("settings")})});
    }

    // Calls the handler directly, with no login step: whoever is named in sn is the caller, and an
    // empty sn is a caller who is not signed in. The return value is the reply's map, success or
    // refusal alike.
    Json post(const QString& path, Json body, const QString& sn) {
        SealedCall call;
        call.body = std::move(body);
        call.session.sn = sn;
        // Handlers are found by the full path, so "/shop/caps/get" is looked up as
        // "/api/v1/shop/caps/get". Tests pass the path without the prefix.
        call.request.path = QStringLiteral("/api/v1") + path;
        const SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        // This has to be EXPECT: a fatal ASSERT returns without a value and would not compile in a
        // function returning Json. An unknown path is therefore recorded as a failure, and the
        // empty object returned below makes key give "" and ok give false.
        EXPECT_TRUE(handler) << path.toStdString();
        return handler ? handler(call).map : Json::object();
    }
    // A missing or non-string key comes back as "", so a comparison with a refusal code fails with
    // a readable message and does not throw.
    static std::string key(const Json& reply) {
        return reply.contains("key") && reply["key"].is_string() ? reply["key"].get<std::string>() : std::string();
    }
    // A reply without a state counts as 0, hence as not ok.
    static bool ok(const Json& reply) { return reply.value("state", 0) == 1; }

    // The save that changes nothing: the current version and the capabilities now on.
    Json sameCaps(const QString& sn) {
        // The read is made as sn, so sn has to be someone allowed to read the capabilities. A
        // refusal would leave no value for the lines below to index.
        const Json caps = post("/shop/caps/get", Json{{"merchantid", toStd(kStore)}}, sn);
        Json on = Json::array();
        // Entries without an "on" flag count as off. With caps {code a, on true}, {code b, on
        // false} and {code c}, the list sent back is just ["a"].
        for (const Json& c : caps["value"]["caps"])
            if (c.value("on", false)) on.push_back(c["code"]);
        return Json{{"merchantid", toStd(kStore)}, {"version", caps["value"]["version"]}, {"on", on}};
    }

    // Members are destroyed in reverse order, so shop goes before the peer it was installed in.
    TestPeer peer;
    ShopPeer shop;
};

TEST_F(ShopRightsPeerTest, CapabilitiesAreReadByStaffAndChangedWithSettings) {
    const Json store{{"merchantid", toStd(kStore)}};
    for (const char* path : {"/shop/caps/get", "/shop/caps/pack_diff"}) {
        // A plain staff record is enough to read: the clerk, who holds nothing but "product",
        // passes below, while the buyer has no record and is refused.
        EXPECT_EQ(key(post(QString::fromLatin1(path), store, kBuyer)), "shop.no_permission") << path;
        for (const QString& sn : {kOwner, kClerk, kManager})
            EXPECT_TRUE(ok(post(QString::fromLatin1(path), store, sn))) << path << " " << sn.toStdString();
    }

    // Without "settings" nothing is saved or adopted, and the version stays.
    const Json same = sameCaps(kOwner);
    for (const QString& sn : {kBuyer, kClerk}) {
        EXPECT_EQ(key(post("/shop/caps/save", same, sn)), "shop.no_permission") << sn.toStdString();
        // A copy, because same is sent again unchanged by the next caller and by the manager.
        Json adopt = same;
        adopt["to"] = "pk-4";
        EXPECT_EQ(key(post("/shop/caps/pack_adopt", adopt, sn)), "shop.no_permission") << sn.toStdString();
    }
    // The manager sends the very body that was refused above, so the right is the one thing that
    // differs.
    EXPECT_TRUE(ok(post("/shop/caps/save", same, kManager)));
    // Read again after the save, so the adoption carries the version the store has now and not the
    // one in same.
    Json adopt = sameCaps(kManager);
    adopt["to"] = "pk-4";
    EXPECT_TRUE(ok(post("/shop/caps/pack_adopt", adopt, kManager)));
}

TEST_F(ShopRightsPeerTest, DraftsAreSignedForTheStoresStaffAndTheAdminPathForPlatformStaff) {
    // Signs one item with one picture key, so a granted call returns one url. The draft flag is
    // left out altogether when false, which is the form an ordinary buyer's request takes.
    const auto sign = [&](const char* path, bool draft, const QString& sn) {
        Json body{{"items", Json::array({Json{{"merchantid", toStd(kStore)},
                                              {"productid", "42"},
                                              {"locationid", "0"},
                                              {"keys", Json::array({"gallery/1001/42/1.png"})}}})}};
        if (draft) body["draft"] = true;
        return post(QString::fromLatin1(path), body, sn);
    };
    // A buyer's pictures sign for anyone signed in; drafts only for the store's staff.
    EXPECT_TRUE(ok(sign("/shop/media/sign", false, kBuyer)));
    EXPECT_EQ(key(sign("/shop/media/sign", true, kBuyer)), "shop.no_permission");
    // With nobody signed in, a draft gets the same refusal as from a signed-in stranger.
    EXPECT_EQ(key(sign("/shop/media/sign", true, QString())), "shop.no_permission");
    for (const QString& sn : {kOwner, kClerk}) {
        const Json r = sign("/shop/media/sign", true, sn);
        // ASSERT stops here on a refusal, since the next line indexes into a value that a refused
        // reply need not have.
        ASSERT_TRUE(ok(r)) << sn.toStdString();
        EXPECT_EQ(r["value"]["items"][0]["urls"].size(), 1u);
    }

    // The admin path: platform staff only, the store's owner included in the refusal.
    EXPECT_EQ(key(sign("/admin/shop/media/sign", false, kOwner)), "shop.no_permission") << "no staff list: nobody";
    // From here one sn counts as platform staff. The owner is checked again because having a list
    // must not let in somebody who is not on it.
    shop.media.platformStaff = [](const QString& sn) { return sn == QLatin1String("61000077"); };
    EXPECT_EQ(key(sign("/admin/shop/media/sign", false, kOwner)), "shop.no_permission");
    EXPECT_TRUE(ok(sign("/admin/shop/media/sign", false, QStringLiteral("61000077"))));
}

TEST_F(ShopRightsPeerTest, OrdersProductsAndStockAskTheStoresStaffRecord) {
    // The invited cashier sees the store's orders once the invitation is taken.
    ASSERT_FALSE(shop.morders.seedDemo().isEmpty());
    const QString cashier = QStringLiteral("61000041");
    shop.manage.inviteToDemo(cashier, QStringLiteral("Cashier"));
    const Json orders{{"merchantid", toStd(kStore)}, {"tab", "all"}};
    EXPECT_EQ(key(post("/shop/m/order/list", orders, cashier)), "shop.forbidden") << "not yet working there";
    // Sets the record's state directly in place of taking the invitation through a call. The
    // record exists because inviteToDemo made it, and the same request is then repeated, so the
    // state is all that changed between refusal and success.
    shop.manage.member(kStore, cashier)->state = 2;
    const Json listed = post("/shop/m/order/list", orders, cashier);
    ASSERT_TRUE(ok(listed)) << listed.dump();
    EXPECT_FALSE(listed["value"]["items"].empty());
    // The order paths refuse with "shop.forbidden", while products and stock below answer
    // "shop.no_permission". Expectations have to use the code of the area they test.
    EXPECT_EQ(key(post("/shop/m/order/list", orders, kBuyer)), "shop.forbidden");

    // "product" and "stock" held at one place: allowed there, refused at another place and in the other area.
    const QString seller = QStringLiteral("61000042"), keeper = QStringLiteral("61000043");
    shop.manage.addStaff(kStore, seller, QStringLiteral("Seller"), QStringLiteral("2"),
                         {shop.manage.addRole(kStore, QStringLiteral("Sells"), {QStringLiteral("product")})});
    shop.manage.addStaff(kStore, keeper, QStringLiteral("Keeper"), QStringLiteral("2"),
                         {shop.manage.addRole(kStore, QStringLiteral("Counts"), {QStringLiteral("stock")})});
    struct Case {
        const char* path;
        QString sn;
        const char* locationid;
        bool allowed;
    };
    // A right needs both the code and the place to match. The seller has "product" at "2":
    // products at "2" pass, at "3" the place is wrong, at "0" one place does not amount to
    // store-wide, and stock at "2" is the wrong code. The clerk's store-wide "product" reaches
    // "3", and the owner passes with no role added here.
    const Case cases[] = {
        {"/shop/product/list", seller, "2", true},    {"/shop/product/list", seller, "3", false},
        {"/shop/product/list", seller, "0", false},   {"/shop/stock/list", seller, "2", false},
        {"/shop/stock/list", keeper, "2", true},      {"/shop/stock/list", keeper, "3", false},
        {"/shop/product/list", keeper, "2", false},   {"/shop/product/list", kClerk, "3", true},
        {"/shop/stock/list", kClerk, "2", false},     {"/shop/stock/list", kOwner, "3", true},
        {"/shop/product/list", kBuyer, "2", false},
    };
    for (const Case& c : cases) {
        const Json r = post(QString::fromLatin1(c.path), Json{{"merchantid", toStd(kStore)}, {"locationid", c.locationid}}, c.sn);
        EXPECT_EQ(ok(r), c.allowed) << c.path << " " << c.sn.toStdString() << " at " << c.locationid << ": " << key(r);
        // Checks the reason as well, so a request that fails for some other cause does not pass as
        // a refusal.
        if (!c.allowed) EXPECT_EQ(key(r), "shop.no_permission") << c.path;
    }
    // Promotions, shipping and money take their own codes from the same record.
    struct Area {
        const char* path;
        QString sn;
        const char* refusal;  // "" when allowed
    };
    // Shipping templates go with "product", so the clerk passes and the manager does not.
    // Promotions and funds refuse the clerk with different codes, which is why the table holds the
    // expected code and not a bool.
    const Area areas[] = {
        {"/shop/shiptpl/list", kClerk, ""},          {"/shop/shiptpl/list", kManager, "shop.no_permission"},
        {"/shop/m/promo/list", kClerk, "shop.no_permission"}, {"/shop/m/fund/summary", kClerk, "shop.forbidden"},
        {"/shop/m/promo/list", kOwner, ""},          {"/shop/m/fund/summary", kOwner, ""},
    };
    const QString marketer = QStringLiteral("61000044"), bookkeeper = QStringLiteral("61000045");
    shop.manage.addStaff(kStore, marketer, QStringLiteral("Marketer"), QStringLiteral("0"),
                         {shop.manage.addRole(kStore, QStringLiteral("Promos"), {QStringLiteral("promo")})});
    shop.manage.addStaff(kStore, bookkeeper, QStringLiteral("Books"), QStringLiteral("0"),
                         {shop.manage.addRole(kStore, QStringLiteral("Books"), {QStringLiteral("finance")})});
    for (const Area& a : areas) {
        const Json r = post(QString::fromLatin1(a.path), Json{{"merchantid", toStd(kStore)}}, a.sn);
        // A successful reply carries a key too, "system.success". The test looks at the first
        // character of refusal: an empty string starts with the terminator, which is false, and so
        // selects the success key.
        EXPECT_EQ(key(r), *a.refusal ? std::string(a.refusal) : std::string("system.success"))
            << a.path << " " << a.sn.toStdString();
    }
    // Counterparts of the clerk's two refusals: "promo" alone opens promotions and "finance" alone
    // opens the fund summary.
    EXPECT_TRUE(ok(post("/shop/m/promo/list", Json{{"merchantid", toStd(kStore)}}, marketer)));
    EXPECT_TRUE(ok(post("/shop/m/fund/summary", Json{{"merchantid", toStd(kStore)}}, bookkeeper)));

    // Another store's products are not theirs.
    EXPECT_EQ(key(post("/shop/product/list", Json{{"merchantid", "1006"}, {"locationid", "2"}}, seller)),
              "shop.no_permission");
}

TEST_F(ShopRightsPeerTest, ResourcesPricesPayMethodsAndClonesAskTheStaffRecord) {
    // The seller is added again here under the same number as in the test above, since that test's
    // staff went with its fixture.
    const QString host = QStringLiteral("61000046"), seller = QStringLiteral("61000042");
    shop.manage.addStaff(kStore, host, QStringLiteral("Host"), QStringLiteral("2"),
                         {shop.manage.addRole(kStore, QStringLiteral("Rooms"), {QStringLiteral("venue")})});
    shop.manage.addStaff(kStore, seller, QStringLiteral("Seller"), QStringLiteral("2"),
                         {shop.manage.addRole(kStore, QStringLiteral("Sells"), {QStringLiteral("product")})});
    // A full save request in which just the kind and the place vary, so differing results between
    // the rows come from those two and the caller.
    const auto room = [&](qint64 kind, const char* locationid) {
        return Json{{"merchantid", toStd(kStore)}, {"resourceid", "0"}, {"kind", kind}, {"locationid", locationid},
                    {"name", Json{{"en", "Room"}}}, {"seats", 2}, {"state", 1}};
    };
    const Json store{{"merchantid", toStd(kStore)}};
    struct Case {
        const char* path;
        Json body;
        QString sn;
        bool allowed;
    };
    // The kind picks the code a save needs. The host's "venue" at "2" writes kind 1 there, but not
    // at "3" and not kind 3. The manager's store-wide "settings" writes kind 3 at "3" but not kind
    // 1. The pay method sort is refused even with an empty id list, so the right counts even when
    // there is nothing to reorder.
    const Case cases[] = {
        // Resources: read by the store's staff; a kind is written with its code, at its place or store-wide.
        {"/shop/resource/list", store, kClerk, true},
        {"/shop/resource/list", store, kBuyer, false},
        {"/shop/resource/save", room(1, "2"), host, true},
        {"/shop/resource/save", room(1, "3"), host, false},
        {"/shop/resource/save", room(3, "2"), host, false},
        {"/shop/resource/save", room(3, "3"), kManager, true},
        {"/shop/resource/save", room(1, "2"), kManager, false},
        {"/shop/resource/save", room(1, "2"), kClerk, false},
        {"/shop/resource/save", room(1, "3"), kOwner, true},
        // Prices are "product" work: store-wide reaches the rules, at a place only its lists.
        {"/shop/pricerule/list", store, kClerk, true},
        {"/shop/pricelist/list", store, seller, true},
        {"/shop/pricerule/list", store, seller, false},
        {"/shop/pricelist/list", store, kManager, false},
        // Pay methods: the staff read them, the owner alone changes them.
        {"/shop/paymethod/list", Json{{"merchantid", toStd(kStore)}, {"locationid", "0"}}, kClerk, true},
        {"/shop/paymethod/list", Json{{"merchantid", toStd(kStore)}, {"locationid", "0"}}, kBuyer, false},
        {"/shop/paymethod/sort", Json{{"merchantid", toStd(kStore)}, {"ids", Json::array()}}, kManager, false},
        // Cloning from or into a store is managing its settings.
        {"/shop/clone/source_tree", Json{{"source", Json{{"kind", 1}, {"merchantid", toStd(kStore)}}}}, kManager, true},
        {"/shop/clone/source_tree", Json{{"source", Json{{"kind", 1}, {"merchantid", toStd(kStore)}}}}, kClerk, false},
        {"/shop/manage/save", Json{{"merchantid", toStd(kStore)}, {"clonable", true}}, kClerk, false},
    };
    for (const Case& c : cases) {
        const Json r = post(QString::fromLatin1(c.path), c.body, c.sn);
        // The body is printed because several rows share path and caller and differ just in kind
        // or place.
        EXPECT_EQ(ok(r), c.allowed) << c.path << " " << c.sn.toStdString() << " " << c.body.dump() << ": " << key(r);
        if (!c.allowed) EXPECT_EQ(key(r), "shop.no_permission") << c.path << " " << c.sn.toStdString();
    }

    // The clone sources name the stores whose settings the caller manages.
    const auto sources = [&](const QString& sn) {
        QStringList ids;
        const Json reply = post("/shop/clone/sources", Json::object(), sn);
        for (const Json& m : reply["value"]["mine"])
            ids << toQString(m.value("merchantid", std::string()));
        return ids;
    };
    EXPECT_TRUE(sources(kManager).contains(kStore));
    // Both the clerk and the seller have staff records in the store, so a record alone must not
    // list it: "settings" is what counts.
    EXPECT_FALSE(sources(kClerk).contains(kStore));
    EXPECT_FALSE(sources(seller).contains(kStore));
}

// The opener is never passed to addStaff, so the rights used below have to come from the open call
// itself.
TEST_F(ShopRightsPeerTest, AStoreOpenedByANewUserListsAndEditsItsOwnProducts) {
    const QString opener = QStringLiteral("61000051");
    const Json opened = post("/shop/open",
                             Json{{"idem", "0123456789abcdef0123456789abcdef"},
                                  {"name", Json{{"en", "Corner Shop"}}},
                                  {"lang", "en"},
                                  {"currency", "MYR"},
                                  {"country", "MY"},
                                  {"tz", "Asia/Kuala_Lumpur"}},
                             opener);
    // The steps from here on build on one another, store id and then product id, so a failed step
    // ends the test.
    ASSERT_TRUE(ok(opened)) << opened.dump();
    const std::string mid = opened["value"]["merchantid"].get<std::string>();

    const Json listed = post("/shop/product/list", Json{{"merchantid", mid}, {"tab", "all"}}, opener);
    ASSERT_TRUE(ok(listed)) << listed.dump();
    // Starting from an empty list makes the count of 1 further down mean the product saved here.
    EXPECT_TRUE(listed["value"]["items"].empty());
    // The product id "0" asks for a new product. The reply gives the id it received, which the get
    // below then uses.
    const Json saved = post("/shop/product/save",
                            Json{{"merchantid", mid}, {"productid", "0"}, {"title", Json{{"en", "Tea"}}}}, opener);
    ASSERT_TRUE(ok(saved)) << saved.dump();
    const std::string pid = saved["value"]["productid"].get<std::string>();
    const Json got = post("/shop/product/get", Json{{"merchantid", mid}, {"productid", pid}}, opener);
    ASSERT_TRUE(ok(got)) << got.dump();
    EXPECT_EQ(post("/shop/product/list", Json{{"merchantid", mid}, {"tab", "all"}}, opener)["value"]["items"].size(), 1u);

    // The demo stores' owner has no say in it, nor it in theirs.
    EXPECT_EQ(key(post("/shop/product/list", Json{{"merchantid", mid}, {"tab", "all"}}, kOwner)), "shop.no_permission");
    EXPECT_EQ(key(post("/shop/product/list", Json{{"merchantid", toStd(kStore)}, {"tab", "all"}}, opener)),
              "shop.no_permission");
}

}  // namespace zk::peer::shop_rights_peer_test
