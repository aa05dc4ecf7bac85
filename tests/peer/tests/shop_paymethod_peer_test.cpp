// The peer's store pay methods by raw posts, in process: the demo store's rows
// store-wide and at Mid Valley, who may read and write them, versions, a
// deleted store-wide row leaving its location copies unavailable, and a QR
// binding replacing the active one.
#include "peer/shop_peer.h"
#include "peer/test_peer.h"

#include <gtest/gtest.h>

namespace zk::peer::shop_paymethod_peer_test {

const QString kStore = QStringLiteral("1001");

std::string str(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

class ShopPayMethodPeerTest : public ::testing::Test {
protected:
    void SetUp() override { shop.install(peer); }

    Json post(const QString& path, Json body, const QString& sn = QString::fromLatin1(ShopMerchantPeer::kOwnerSn)) {
        if (!body.contains("merchantid")) body["merchantid"] = toStd(kStore);
        SealedCall call;
        call.body = body;
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        const SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        EXPECT_TRUE(handler) << path.toStdString();
        return handler ? handler(call).map : Json::object();
    }
    Json rows(const char* locationid = "0") {
        return post("/shop/paymethod/list", Json{{"locationid", locationid}})
            .value("value", Json::object())
            .value("methods", Json::array());
    }
    static std::string key(const Json& reply) { return str(reply, "key"); }

    TestPeer peer;
    ShopPeer shop;
};

TEST_F(ShopPayMethodPeerTest, TheDemoStoreTakesEveryKindAndMidValleyAPart) {
    QStringList got;
    for (const Json& m : rows())
        got << QStringLiteral("%1:%2:%3")
                   .arg(m.value("method", 0))
                   .arg(QString::fromStdString(str(m, "locationid")))
                   .arg(m.value("state", 0));
    EXPECT_EQ(got, (QStringList{"1:0:1", "2:0:1", "3:0:1", "4:0:1", "4:0:2", "5:0:1", "4:2:1", "1:2:1"}));
    const Json mid = rows("2");
    ASSERT_EQ(mid.size(), 2u);
    EXPECT_EQ(str(mid[0], "ref_pmid"), "100103");
    EXPECT_EQ(str(mid[0]["note"], "en"), "Cash at the counter");
    EXPECT_EQ(
        post("/shop/paymethod/list", Json{{"merchantid", "1006"}, {"locationid", "0"}})["value"]["methods"].size(), 1u);

    // A buyer reads nothing; a staff member reads but writes nothing.
    EXPECT_EQ(key(post("/shop/paymethod/list", Json{{"locationid", "0"}}, QStringLiteral("61000002"))),
              "shop.no_permission");
    const QString staff = QStringLiteral("61000009");
    shop.prices.addLocationStaff(staff, kStore, {QStringLiteral("2")});
    EXPECT_EQ(post("/shop/paymethod/list", Json{{"locationid", "0"}}, staff).value("state", 0), 1);
    for (const char* path : {"/shop/paymethod/save_plain", "/shop/paymethod/delete", "/shop/paymethod/sort",
                             "/shop/m/paymethod/qr/candidates", "/shop/m/paymethod/qr/unbind"})
        EXPECT_EQ(key(post(QString::fromLatin1(path), Json{{"pmid", "100103"}, {"version", "1"}}, staff)),
                  "shop.no_permission")
            << path;
}

TEST_F(ShopPayMethodPeerTest, VersionsDeletesAndBindings) {
    const Json off{{"pmid", "100103"}, {"version", "1"}, {"locationid", "0"},
                   {"method", 4},      {"state", 2},     {"note", Json{{"en", "Cash"}}}};
    EXPECT_EQ(post("/shop/paymethod/save_plain", off).value("state", 0), 1);
    EXPECT_EQ(key(post("/shop/paymethod/save_plain", off)), "shop.conflict") << "the old version";

    // The store-wide cash goes: Mid Valley's copy stays, no longer available.
    EXPECT_EQ(post("/shop/paymethod/delete", Json{{"pmid", "100103"}, {"version", "2"}}).value("state", 0), 1);
    const Json mid = rows("2");
    ASSERT_EQ(mid.size(), 2u);
    EXPECT_FALSE(mid[0].value("available", true));
    EXPECT_EQ(str(mid[0], "unavailable_reason"), "ref_gone");

    // A sort must name the store-wide rows exactly.
    EXPECT_EQ(key(post("/shop/paymethod/sort", Json{{"ids", Json::array({"100101"})}})), "shop.bad_order");

    // Binding the free QR code replaces the active one; the bound and cooling ones are refused.
    EXPECT_EQ(key(post("/shop/m/paymethod/qr/bind", Json{{"bal_pmid", "901"}})), "shop.qr_bound");
    EXPECT_EQ(key(post("/shop/m/paymethod/qr/bind", Json{{"bal_pmid", "902"}})), "shop.qr_cooldown");
    EXPECT_EQ(post("/shop/m/paymethod/qr/bind", Json{{"bal_pmid", "903"}}).value("state", 0), 1);
    int active = 0;
    for (const Json& m : rows()) active += m.value("method", 0) == 5 && m.value("state", 0) == 1;
    EXPECT_EQ(active, 1);
    EXPECT_EQ(
        key(post("/shop/paymethod/save", Json{{"pmid", "100107"}, {"version", "2"}, {"method", 5}, {"state", 1}})),
        "shop.bad_method")
        << "a stopped code binds anew";
}

}  // namespace zk::peer::shop_paymethod_peer_test
