// The app's shipping client and records against the test peer's shipping
// server in process: the save bodies the peer's tests send are what the
// records write; templates go round the wire unchanged; an outdated version
// comes back as "shop.conflict" without a toast; simulations read back as the
// peer priced them, refusals included; a switched-off shop throws its own error.
#include "models/shop/common/shop_query.h"
#include "models/shop/ship/shop_ship_sim.h"
#include "models/shop/ship/shop_ship_tpl.h"
#include "peer/shop_peer.h"
#include "peer/test_peer.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "support/test_util.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zk::ship_peer_client_test {

// Drives ShopShipApi against the test peer's shop without a network: the fixture's post function
// hands each body straight to the peer's handler and wraps the answer as a Result. Saved
// templates, simulations and errors therefore come from the peer's own rules, not from canned
// replies. A second function given to the client collects the keys of the failures it wants shown,
// so the tests can tell loud failures from quiet ones. Within a test the steps build on each
// other, since the peer keeps what was saved.
const QString kStore = QStringLiteral("1001");

// Reads a stored JSON body. Parsing is told not to throw, so malformed text gives a discarded
// value and the comparison in the test fails instead. The open check is an EXPECT because gtest's
// ASSERT macros can't be used in a function that returns a value.
Json golden(const char* name) {
    QFile f(test::dataPath(QStringLiteral("shop_ship/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return Json::parse(f.readAll().toStdString(), nullptr, false);
}

class ShipPeerClientTest : public ::testing::Test {
protected:
    void SetUp() override { shop.install(peer); }

    // Does the transport's part: adds "platform", signs the call with the shop owner's session and
    // puts "/api/v1" before the path. A path the peer has no handler for comes back as an error
    // Result, not as a crash.
    QCoro::Task<Result> post(QString path, Json body, bool silent) {
        Q_UNUSED(silent);
        body["platform"] = "linux";
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        co_return handler ? Result::fromMap(handler(call).map) : Result::fromError(QStringLiteral("no handler"));
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    QStringList shown;
    // Declared last, so it is destroyed first, before the peer, the shop and the list its two
    // functions reach through the fixture.
    ShopShipApi api{
        [this](QString path, Json body, bool silent) { return post(std::move(path), std::move(body), silent); },
        [this](const Result& r) { shown << r.key(); }};
};

TEST_F(ShipPeerClientTest, ThePeersSaveBodiesAreWhatTheRecordsWrite) {
    for (const char* name : {"peer_save_express.json", "peer_save_local.json"}) {
        SCOPED_TRACE(name);
        const Json body = golden(name);
        // Reading and writing again must lose nothing and add nothing, or the two bodies differ.
        EXPECT_EQ(ShopShipTpl::fromJson(body).toJson(kStore), body);
    }
}

TEST_F(ShipPeerClientTest, TemplatesGoRoundTheWireUnchanged) {
    for (const char* name : {"peer_save_express.json", "peer_save_local.json"}) {
        SCOPED_TRACE(name);
        ShopShipTpl mine = ShopShipTpl::fromJson(golden(name));
        const Result saved = test::await(api.save(kStore, mine));
        ASSERT_TRUE(saved.isSuccess()) << saved.key().toStdString();
        const ShopShipTplList list = test::await(api.list(kStore));
        EXPECT_EQ(list.max, 10);
        const std::optional<ShopShipTpl> back =
            list.find(QString::fromStdString(saved.value()->value("tplid", std::string())));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->version, QStringLiteral("1"));
        // Id and version are taken over from the peer's copy, which leaves the comparison to cover
        // all the other fields.
        mine.tplid = back->tplid;
        mine.version = back->version;
        EXPECT_EQ(*back, mine);
    }

    // Saved by someone else meanwhile: the client hands the conflict back untoasted; another failure is shown.
    ShopShipTpl t = test::await(api.list(kStore)).tpls.first();
    // The copy in hand is still at version 1 when the peer's copy is edited, so saving it is out
    // of date.
    ASSERT_TRUE(shop.ships.editMeanwhile(kStore, t.tplid));
    EXPECT_EQ(test::await(api.save(kStore, t)).key(), QStringLiteral("shop.conflict"));
    EXPECT_TRUE(shown.isEmpty());
    // Version 2 is the one after that edit. With the conflict out of the way, the blank name is
    // what gets refused.
    t.version = QStringLiteral("2");
    t.name = QStringLiteral("   ");
    EXPECT_EQ(test::await(api.save(kStore, t)).key(), QStringLiteral("shop.bad_tpl"));
    // Exactly one key: the earlier conflict left no trace here.
    EXPECT_EQ(shown, QStringList{QStringLiteral("shop.bad_tpl")});

    // The refused save changed nothing, so version 2 is still current and the delete goes through.
    // Of the two templates saved above, one is left.
    EXPECT_EQ(test::await(api.remove(kStore, t)).state(), 1);
    EXPECT_EQ(test::await(api.list(kStore)).tpls.size(), 1);
}

TEST_F(ShipPeerClientTest, SimulationsReadBackAsThePeerPricedThem) {
    const QString id =
        QString::fromStdString(test::await(api.save(kStore, ShopShipTpl::fromJson(golden("peer_save_express.json"))))
                                   .value()
                                   ->value("tplid", std::string()));
    // Ties the product to the saved template for express shipping alone; the local simulation
    // further down relies on that.
    shop.ships.assign(kStore, {QStringLiteral("1001001")}, QStringLiteral("express"), id);
    const QString sku = QString::fromStdString(shop.merchant.record(kStore, QStringLiteral("1001001"))
                                                   .value_or(Json::object())["skus"][0]
                                                   .value("skuid", std::string()));
    ShopShipSimLine line{QStringLiteral("1001001"), sku, QStringLiteral("Beans"), {}, QStringLiteral("3"),
                         QStringLiteral("1000")};

    const ShopShipSimResult sabah = test::await(api.simulate(
        kStore, 1, {line}, *shopShipSimDest(1, QStringLiteral("MY"), QStringLiteral("1110"), QString(), QString())));
    ASSERT_TRUE(sabah.ok);
    // In hundredths: 1500 for the first item, 2 × 500 for the other two and 100 for packing make
    // 2600. The group lists the same parts, with "add" already the sum for both further items.
    EXPECT_EQ(sabah.fee, QStringLiteral("2600")) << "RM 15 and two further items at RM 5, RM 1 packing";
    ASSERT_EQ(sabah.groups.size(), 1);
    EXPECT_EQ(sabah.groups[0].name, QStringLiteral("Standard post"));
    EXPECT_EQ(sabah.groups[0].match, QStringLiteral("region"));
    EXPECT_EQ(sabah.groups[0].items, QStringLiteral("3"));
    EXPECT_EQ(sabah.groups[0].base, QStringLiteral("1500"));
    EXPECT_EQ(sabah.groups[0].add, QStringLiteral("1000"));
    EXPECT_EQ(sabah.groups[0].pack, QStringLiteral("100"));

    const ShopShipSimResult china = test::await(
        api.simulate(kStore, 1, {line}, *shopShipSimDest(1, QStringLiteral("CN"), QString(), QString(), QString())));
    // A refusal to deliver is an ordinary result with its reason, not an exception.
    EXPECT_FALSE(china.ok);
    EXPECT_EQ(china.key, QStringLiteral("shop.not_deliverable"));
    EXPECT_EQ(china.why(), QStringLiteral("deny"));

    line.amount.clear();  // the current price
    const ShopShipSimResult local = test::await(api.simulate(
        kStore, 2, {line}, *shopShipSimDest(2, QString(), QString(), QString(), QStringLiteral("10000000"))));
    EXPECT_TRUE(local.ok) << "no local template: the flat fee";
    EXPECT_EQ(local.fee, QStringLiteral("300"));
    // An empty name marks the group that no template priced.
    EXPECT_TRUE(local.groups.first().name.isEmpty());

    // Stays on once set, so it comes after all the other calls.
    shop.featureOff = true;
    EXPECT_THROW(test::await(api.list(kStore)), ShopFeatureOffError);
}

}  // namespace zk::ship_peer_client_test
