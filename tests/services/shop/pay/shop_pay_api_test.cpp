// The shop's pay-method client against the test peer, in process, as the demo
// store's owner (and its staff): reads, the store and locations, the crypto
// networks and the owner's addresses, failures as ShopPayError, and saves
// through the step-up runner over the peer's authenticator plan.
#include "services/shop/pay/shop_pay_api.h"

#include "peer/auth_peer.h"
#include "peer/shop_peer.h"
#include "peer/wallet_peer.h"
#include "platform/host_facts.h"
#include "services/account/step_up/step_up_verifier.h"
#include "support/test_util.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zk::shop_pay_api_test {

// Drives the pay-method client without a network: each call the client makes becomes a sealed call
// to the handler the peer holds for that path, and its answer is turned back into a Result. The
// fixture's post is the one route for plain calls, step-up saves and the dialog's replay, and it
// logs every path it takes in posted. The caller is whoever sn names at that moment, so a test
// changes user by changing sn. State such as versions and addresses lives in the peers, so later
// calls in a test depend on earlier ones.
const QString kStore = QStringLiteral("1001");

// A step-up dialog that answers the peer's authenticator step as its user would.
class CodeDialog : public StepUpVerifier {
public:
    // Has to be set before showValidate runs; the fixture's SetUp points it at its own post.
    std::function<QCoro::Task<Result>(QString path, Json body)> post;
    QString code = QString::fromLatin1(peer::AuthPeer::kDemoCode);
    // Set by a test to pretend that a dialog is already up. showValidate itself leaves it alone.
    bool open = false;
    int shown = 0;
    bool dialogOpen() const override { return open; }
    // Plays the user's part in one go: the refused request is sent again to the same path with the
    // code added. A success hands only the value to onSuccess, so the key and texts of the peer's
    // answer stop here. A failure goes to onBusinessError if the request has one, and onSuccess is
    // then not called.
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        ++shown;
        Json body = request.data;
        body["stepname"] = "totpcode";
        body["stepvalue"] = toStd(code);
        const Result r = co_await post(request.path, body);
        if (r.isSuccess())
            co_await onSuccess(r.value().value_or(Json::object()));
        else if (request.onBusinessError)
            request.onBusinessError(r);
    }
};

class ShopPayApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both peers must be installed before the first call, since post looks its handler up in
        // peer by path.
        shop.install(peer);
        wallet.install(peer);
        sn = shop.merchant.ownerSn;
        // The replay is marked silent and goes through the same post, so it too shows up in posted
        // and runs as the current sn.
        dialog.post = [this](QString path, Json body) { return post(std::move(path), std::move(body), true); };
    }

    QCoro::Task<Result> post(QString path, Json body, bool silent) {
        // Logged before the handler is looked up, so refused calls are in the list as well. The "
        // silent" suffix is what the tests use to tell reads from writes.
        posted << (path + (silent ? QStringLiteral(" silent") : QString()));
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        // Read at each call and not when the client is built, so a client made earlier follows a
        // change of sn.
        call.session.sn = sn;
        // The client names its paths without the prefix, while the peer's handlers are found under
        // the full path.
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        // A path without a handler answers as a failed result with the key no.handler, so a
        // mistyped path shows up as a wrong key in the test.
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }
    ShopPayApi::Post poster() {
        return [this](QString path, Json body, bool silent) { return post(std::move(path), std::move(body), silent); };
    }
    // Builds a fresh client on every call, so nothing held in a client carries over between steps
    // that use client() anew. Without a verifier the step-up runner finds no dialog to show. The
    // callbacks hold the fixture's this, and so the client must not outlive the fixture.
    ShopPayApi client(StepUpVerifier* verifier = nullptr) {
        return ShopPayApi(
            poster(), ShopPayApi::defaultStepUp(poster(), [verifier] { return verifier; }), [this] { return now; },
            [] { return QStringLiteral("en"); });
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    peer::WalletPeer wallet;
    // Runs on the real clock, unlike the client, which gets the fixed now below. It takes part
    // only in a test that attaches it to the shop peer.
    peer::AuthPeer plans{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    CodeDialog dialog;
    QString sn;
    // The client's clock in epoch milliseconds. It stands still unless a test moves it.
    qint64 now = 1'700'000'000'000;
    QStringList posted;
};

TEST_F(ShopPayApiTest, ReadsTheStoreItsListsAndLocationsSilently) {
    ShopPayApi api = client();
    const ShopPayStore store = test::await(api.store(kStore));
    EXPECT_TRUE(store.owner);
    EXPECT_EQ(store.currency, "MYR");
    EXPECT_EQ(store.lang, "en");

    const ShopPayList all = test::await(api.list(kStore));
    EXPECT_TRUE(shopKycSufficient(all.kyc));
    EXPECT_TRUE(all.pointsAllowed);
    QStringList kinds;
    // Store rows are passed over, so that only the kinds themselves are compared.
    for (const ShopPayMethod& m : all.methods)
        if (!m.isStoreRow()) kinds << QString::number(m.method);
    EXPECT_EQ(kinds, QStringList({"1", "2", "3", "4", "4", "5"})) << "every kind store-wide, in the store's order";
    // The index counts all rows, store rows included. It is the sixth row, the single "5" in the
    // order checked above.
    const ShopPayMethod& qr = all.methods[5];
    EXPECT_EQ(qr.qrLabel, "Kedai DuitNow");
    EXPECT_GT(qr.liveAt, now) << "a fresh binding goes live later";
    EXPECT_FALSE(qr.qrProblem());

    const ShopPayList mid = test::await(api.list(kStore, QStringLiteral("2")));
    // Asked for one location, the list holds store rows only, which is the reverse of the filter
    // used on the store-wide list.
    ASSERT_EQ(mid.methods.size(), 2);
    for (const ShopPayMethod& m : mid.methods) EXPECT_TRUE(m.isStoreRow());

    QStringList names;
    for (const ShopPayLocation& l : test::await(api.locations(kStore, QStringLiteral("zh")))) names << l.name;
    EXPECT_EQ(names.size(), 4);
    EXPECT_TRUE(names.contains(QStringLiteral("Mid Valley")));
    // Checked after the store, both lists and the locations have been read, so it covers all four
    // kinds of call made so far.
    for (const QString& p : posted) EXPECT_TRUE(p.endsWith(QLatin1String(" silent"))) << p.toStdString();

    // The same owner asks for another store and gets other answers: the identity check and the
    // points permission belong to the store, not to the caller.
    const ShopPayList other = test::await(api.list(QStringLiteral("1002")));
    EXPECT_FALSE(shopKycSufficient(other.kyc)) << "the other store's identity check is short";
    EXPECT_FALSE(other.pointsAllowed);
}

TEST_F(ShopPayApiTest, FailedReadsThrowTheirResultAndWritesAnswerIt) {
    ShopPayApi api = client();
    // Has to be switched back before the staff part below, which needs a list that loads.
    shop.featureOff = true;
    try {
        test::await(api.list(kStore));
        // Reached only when nothing was thrown.
        FAIL() << "a failed read throws";
    } catch (const ShopPayError& e) {
        EXPECT_EQ(e.result().key(), "feature.off") << "feature.off is a failure like any other";
        EXPECT_EQ(e.text(), "feature.off");
    }
    // Built from a bare error code and an empty string, the error shows the general load message,
    // whereas the one above shows its key.
    EXPECT_EQ(ShopPayError(Result::fromErrorCode(QStringLiteral("1"), QString())).text(), "msg_load_failed");
    shop.featureOff = false;

    // A staff member reads the list but writes nothing.
    sn = QStringLiteral("61009999");
    // The client built above is kept: it now acts as this staff member of location "2", because
    // post reads sn afresh.
    shop.prices.addLocationStaff(sn, kStore, {QStringLiteral("2")});
    EXPECT_FALSE(test::await(api.list(kStore)).methods.isEmpty());
    // A refused write comes back as a Result to be looked at, where a refused read throws.
    const Result refused = test::await(api.remove(kStore, QStringLiteral("100103"), QStringLiteral("1")));
    EXPECT_EQ(refused.key(), "shop.no_permission");
    EXPECT_TRUE(posted.last().startsWith(QLatin1String("/shop/paymethod/delete"))) << "writes are not silent";
    EXPECT_FALSE(posted.last().endsWith(QLatin1String(" silent")));
    // A read of its own that this staff member may not make, although the list is open to them.
    // Being a read, it throws.
    EXPECT_THROW(test::await(api.qrCandidates(kStore)), ShopPayError);
}

TEST_F(ShopPayApiTest, CryptoNetworksAndTheOwnersAddresses) {
    // A network the wallet knows but the server gives "0" for is not offered.
    const Json config{{"network", "mainnet"},
                      {"networks", Json::array({Json{{"key", "tron"},
                                                     {"name", "Tron"},
                                                     {"family", "tron"},
                                                     {"seq", 3},
                                                     {"networkid", "3"},
                                                     {"native", {{"symbol", "TRX"}, {"decimals", 6}}}},
                                                Json{{"key", "eth"},
                                                     {"name", "Ethereum"},
                                                     {"family", "evm"},
                                                     {"chain_id", 1},
                                                     {"seq", 1},
                                                     {"networkid", 1},
                                                     {"native", {{"symbol", "ETH"}, {"decimals", 18}}}},
                                                Json{{"key", "bsc"},
                                                     {"name", "BNB"},
                                                     {"family", "evm"},
                                                     {"chain_id", 56},
                                                     {"seq", 2},
                                                     {"networkid", "0"},
                                                     {"native", {{"symbol", "BNB"}, {"decimals", 18}}}},
                                                Json{{"key", "sol"},
                                                     {"name", "Solana"},
                                                     {"family", "sol"},
                                                     {"seq", 4},
                                                     {"native", {{"symbol", "SOL"}, {"decimals", 9}}}}})}};
    QStringList order;
    // The id may come as text ("3" for tron) or as a number (1 for eth), and both end up as text.
    // Of the four networks bsc falls out for its "0" and sol for having no id. The remaining two
    // are turned round, because eth has seq 1 and tron seq 3.
    for (const ShopCryptoNet& n : ShopPayApi::netsOf(config)) order << n.network.key + "=" + n.networkid;
    EXPECT_EQ(order, QStringList({"eth=1", "tron=3"})) << "by seq, without id or with id 0 left out";

    ShopPayApi api = client();
    EXPECT_EQ(test::await(api.cryptoNets()).size(), 5) << "the demo wallet's networks";
    wallet.registerAddress(sn, QStringLiteral("evm"), QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"),
                           QStringLiteral("mainnet"));
    wallet.registerAddress(sn, QStringLiteral("tron"), QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"),
                           QStringLiteral("mainnet"));
    // Bound as kind 2 on chain 1, which is what ties this address to one chain in the checks
    // below.
    wallet.bindExternal(sn, QStringLiteral("0x8617E340B3D01FA5F11F306F4090FD50E238070D"), 2, 1);
    const QList<ShopOwnerAddress> mine = test::await(api.ownerAddresses());
    // Two own addresses and one external. It stops the test here because the lines below index up
    // to 2.
    ASSERT_EQ(mine.size(), 3);
    EXPECT_EQ(mine[0].addrSrc, 1);
    EXPECT_EQ(mine[2].addrSrc, 2) << "external ones after the own";
    EXPECT_EQ(mine[2].chain, "evm");
    ASSERT_TRUE(mine[2].ext.has_value());

    // The family and the chain id are set, the values by which these checks tell the networks
    // apart.
    WalletNetwork eth, bsc, tron;
    eth.family = bsc.family = QStringLiteral("evm");
    eth.chainId = 1;
    bsc.chainId = 56;
    tron.family = QStringLiteral("tron");
    EXPECT_TRUE(mine[0].usableOn(eth) && mine[0].usableOn(bsc)) << "an own evm address on every evm network";
    EXPECT_FALSE(mine[0].usableOn(tron));
    EXPECT_TRUE(mine[2].usableOn(eth));
    EXPECT_FALSE(mine[2].usableOn(bsc)) << "a contract wallet verified on chain 1 is not usable on 56";
    // A copy in which only the kind changes. It still carries chain 1, yet is usable on 56, so the
    // chain counts for kind 2 and not for kind 1.
    ShopOwnerAddress anyChain = mine[2];
    anyChain.ext->kind = 1;
    EXPECT_TRUE(anyChain.usableOn(bsc));
}

TEST_F(ShopPayApiTest, OwnAddressesAloneWhenTheExternalListIsNoList) {
    ShopPayApi api([](QString path, Json, bool) -> QCoro::Task<Result> {
        Json value = Json::array();
        if (path == QLatin1String("/wallet/address/list"))
            value = Json::array({Json{{"chain", "evm"}, {"address", ""}, {"visibility", 1}},
                                 Json{{"chain", "btc"}, {"address", "bc1q"}, {"visibility", 1}}});
        else
            value = Json{{"items", Json::array()}};
        co_return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
    });
    // The stub answers the external list with an object where an array is expected. That counts as
    // no external addresses and does not fail the read, so the own ones still come through.
    const QList<ShopOwnerAddress> got = test::await(api.ownerAddresses(QStringLiteral("testnet")));
    ASSERT_EQ(got.size(), 1) << "the empty address is skipped";
    EXPECT_EQ(got[0].address, "bc1q");
}

TEST_F(ShopPayApiTest, SavesGoThroughTheStepUpAndPlainSavesDoNot) {
    // From here on the peer asks for an authenticator step before it saves points. Without plans
    // attached there would be nothing for the dialog to answer.
    shop.storePay.attach(&plans);
    // Kept to the end of the test: its rows hold the versions from before any save, which the
    // later saves send again.
    const ShopPayList before = test::await(client().list(kStore));
    ShopPayMethod points = before.methods[1];
    ASSERT_EQ(points.method, 2);

    // Without a dialog the plan comes back as the refusal it is, and nothing changes.
    const std::optional<Result> bare = test::await(client().save(points.saveBody(kStore, 2)));
    // A present result is an outcome, good or bad. An empty one means that the save was not
    // carried through, as with a dialog already open.
    ASSERT_TRUE(bare.has_value());
    EXPECT_FALSE(bare->isSuccess());
    EXPECT_EQ(test::await(client().list(kStore)).methods[1].state, 1);

    // A dialog already up: none at once.
    dialog.open = true;
    EXPECT_FALSE(test::await(client(&dialog).save(points.saveBody(kStore, 2))).has_value());
    EXPECT_EQ(dialog.shown, 0);

    dialog.open = false;
    // The whole way round: the save is refused with a plan, the runner shows the dialog, the
    // dialog sends the same body with the code, and its success becomes the result.
    const std::optional<Result> done = test::await(client(&dialog).save(points.saveBody(kStore, 2)));
    ASSERT_TRUE(done && done->isSuccess()) << (done ? done->key().toStdString() : "none");
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(done->key(), "") << "the dialog's success carries no texts";
    const ShopPayMethod off = test::await(client().list(kStore)).methods[1];
    EXPECT_EQ(off.state, 2);
    // A save gives the row a new version, so points now holds an old one.
    EXPECT_NE(off.version, points.version);

    // The old version is refused, unretried.
    const Result stale = test::await(client().savePlain(before.methods[3].saveBody(kStore, 2)));
    EXPECT_TRUE(stale.isSuccess()) << "an offline row saves plainly";
    // Sent from the same row as the save just before. That save used up the version, so this one
    // conflicts, and the conflict comes straight back to the caller.
    const Result again = test::await(client().savePlain(before.methods[3].saveBody(kStore, 1)));
    EXPECT_EQ(again.key(), "shop.conflict");
    // points also has an old version by now, yet the answer is the missing step-up and not a
    // conflict: the peer checks the step-up first.
    EXPECT_EQ(test::await(client().savePlain(points.saveBody(kStore, 1))).key(), "shop.verify_required")
        << "points are not saved without the step-up";
}

}  // namespace zk::shop_pay_api_test
