// The test peer's wallet module: registration through a challenge, user
// tokens in the configuration, sign requests' states, and the broadcast hook.
#include "peer/wallet_peer.h"

#include <gtest/gtest.h>

namespace zk::peer {
namespace {

// A reply without a value reads as null, which does not equal the empty object that a successful
// registration returns, so a refusal cannot pass for a success.
Json valueOf(const SealedReply& reply) { return reply.map.value("value", Json()); }
// Empty when the reply has no key.
QString keyOf(const SealedReply& reply) { return QString::fromStdString(reply.map.value("key", std::string())); }

TEST(WalletPeerTest, AddressesRegisterThroughTheirChallenge) {
    WalletPeer wallet;
    const QString sn = QStringLiteral("1001");
    const Json body{{"chain", "btc"}, {"address", "tb1qx"}, {"signature", "sig"}, {"net", "testnet"}};
    // A registration with no challenge before it gets the same key as one whose challenge ran out.
    EXPECT_EQ(keyOf(wallet.answer(QStringLiteral("/wallet/address/register"), body, sn)), QStringLiteral("wallet.challenge_expired"));
    const Json challenge = valueOf(wallet.answer(QStringLiteral("/wallet/address/challenge"), body, sn));
    ASSERT_TRUE(challenge.contains("message"));
    QString proved;
    // The hook returns nullopt to accept the proof, or the key to refuse with. It keeps the
    // message it was given, to be compared below with the one the challenge handed out.
    wallet.checkProof = [&](const QString&, const QString&, const QString& signature, const QString& message) -> std::optional<QString> {
        proved = message;
        if (signature != QLatin1String("sig")) return QStringLiteral("wallet.bad_signature");
        return std::nullopt;
    };
    EXPECT_EQ(valueOf(wallet.answer(QStringLiteral("/wallet/address/register"), body, sn)), Json::object());
    EXPECT_EQ(proved.toStdString(), challenge["message"].get<std::string>());
    EXPECT_EQ(wallet.addressOf(sn, QStringLiteral("btc"), QStringLiteral("testnet")), QStringLiteral("tb1qx"));
    EXPECT_TRUE(wallet.addressOf(sn, QStringLiteral("btc"), QStringLiteral("mainnet")).isEmpty()) << "one Bitcoin address per net";
    const Json list = valueOf(wallet.answer(QStringLiteral("/wallet/address/list"), Json{{"net", "testnet"}}, sn));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["chain"], "btc");
    // Preparing a transfer needs a registered sender on the network's own chain. This account has
    // only a btc address, so sepolia is refused.
    EXPECT_EQ(keyOf(wallet.answer(QStringLiteral("/wallet/prepare"),
                                  Json{{"network", "sepolia"}, {"to", "0xb"}, {"contract", ""}, {"amount", "1"}, {"net", "testnet"}},
                                  sn)),
              QStringLiteral("wallet.address_not_registered"));
}

TEST(WalletPeerTest, UserTokensJoinTheAccountsConfiguration) {
    WalletPeer wallet;
    const QString sn = QStringLiteral("1001");
    // Counts the tokens of the first mainnet network. The test relies on that being "eth", the
    // network it adds the token to.
    const auto tokensOf = [&](const QString& who) {
        const Json cfg = valueOf(wallet.answer(QStringLiteral("/wallet/config"), Json{{"net", "mainnet"}}, who));
        return cfg["networks"][0]["tokens"].size();
    };
    // Networks come with tokens of their own, so the test compares with this count instead of
    // assuming zero.
    const std::size_t before = tokensOf(sn);
    wallet.answer(QStringLiteral("/wallet/token/set"),
                  Json{{"net", "mainnet"}, {"network", "eth"}, {"op", "add"}, {"contract", "0x6b175474e89094c44da98b954eedeac495271d0f"}}, sn);
    EXPECT_EQ(tokensOf(sn), before + 1);
    EXPECT_EQ(tokensOf(QStringLiteral("1002")), before) << "another account's configuration is its own";
    // The contract is written in other letter case than when it was added, so removal has to match
    // addresses without regard to case.
    wallet.answer(QStringLiteral("/wallet/token/set"),
                  Json{{"net", "mainnet"}, {"network", "eth"}, {"op", "remove"}, {"contract", "0x6B175474E89094C44Da98b954EedeAC495271d0F"}}, sn);
    EXPECT_EQ(tokensOf(sn), before);
}

TEST(WalletPeerTest, SignRequestsMoveThroughTheirStates) {
    WalletPeer wallet;
    const QString sn = QStringLiteral("1001");
    wallet.addSignRequest(sn, Json{{"reqid", "0123456789abcdef0123456789abcdef"}, {"state", 1}});
    const Json id{{"reqid", "0123456789abcdef0123456789abcdef"}};
    // To another account the request does not exist; the reply does not reveal that it belongs to
    // somebody else.
    EXPECT_EQ(keyOf(wallet.answer(QStringLiteral("/wallet/signreq/get"), id, QStringLiteral("1002"))),
              QStringLiteral("wallet.sign_request_not_found"));
    EXPECT_EQ(valueOf(wallet.answer(QStringLiteral("/wallet/signreq/claim"), id, sn))["state"], 2);
    // Claiming twice from one device is harmless, so a client may repeat a claim whose reply it
    // lost.
    EXPECT_EQ(valueOf(wallet.answer(QStringLiteral("/wallet/signreq/claim"), id, sn))["state"], 2) << "the claiming device again";
    // A claim is bound to the device name. With the name changed, the same account is refused.
    wallet.device = QStringLiteral("another desktop");
    EXPECT_EQ(keyOf(wallet.answer(QStringLiteral("/wallet/signreq/claim"), id, sn)), QStringLiteral("wallet.sign_request_taken"));
    // Rejecting is not bound to the claiming device: the name is still the other one here, and the
    // request goes to state 4.
    wallet.answer(QStringLiteral("/wallet/signreq/reject"), id, sn);
    EXPECT_EQ(wallet.signRequest(QStringLiteral("0123456789abcdef0123456789abcdef"))["state"], 4);
    // A rejected request stays in the list, while an expired one, as the next test shows, leaves
    // it.
    EXPECT_EQ(valueOf(wallet.answer(QStringLiteral("/wallet/signreq/list"), Json::object(), sn))["list"].size(), 1u);
}

TEST(WalletPeerTest, SignRequestsAreMadeOncePerClientIdAndExpireOnTheTestsClock) {
    WalletPeer wallet;
    qint64 now = 1'750'000'000'000;
    // The lambda reads the local by reference, so adding to now moves the peer's clock.
    wallet.nowMs = [&] { return now; };
    const QString sn = QStringLiteral("1001");
    const Json intent{{"cid", "AAAAAAAAAAAAAAAAAAAAAA"}, {"net", "mainnet"}, {"network", "eth"}, {"contract", ""},
                      {"to", "0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0"}, {"amount", "1000"}, {"memo", ""},
                      {"peer", ""}, {"peer_name", ""}, {"source", "wallet"}};
    const Json first = valueOf(wallet.answer(QStringLiteral("/wallet/signreq/create"), intent, sn));
    // The cid makes creation repeatable: the same intent sent again returns the first reqid, and
    // only one request is recorded.
    EXPECT_EQ(valueOf(wallet.answer(QStringLiteral("/wallet/signreq/create"), intent, sn))["reqid"], first["reqid"]);
    ASSERT_EQ(wallet.createdSignRequests.size(), 1);
    // The state here is the one the watcher already knows. While it equals the request's present
    // state there is nothing to report, and the reply carries the hold time in holdMs.
    const Json id{{"reqid", first["reqid"]}, {"state", 1}};
    EXPECT_EQ(valueOf(wallet.answer(QStringLiteral("/wallet/signreq/watch"), id, sn))["symbol"], "ETH");
    EXPECT_EQ(wallet.answer(QStringLiteral("/wallet/signreq/watch"), id, sn).holdMs, wallet.watchHoldMs)
        << "a watch of the present state is a long poll";
    // The claim moves the request out of state 1, the only state in this test from which a cancel
    // could still be tried.
    ASSERT_TRUE(wallet.claimAsOther(QString::fromStdString(first["reqid"].get<std::string>())));
    EXPECT_EQ(keyOf(wallet.answer(QStringLiteral("/wallet/signreq/cancel"), id, sn)), QStringLiteral("wallet.sign_request_state"))
        << "no cancel after the claim";
    // The clock has not moved since the request was made, so this lands exactly at the end of its
    // life, which already counts as expired. The claim does not prolong it.
    now += wallet.signRequestLifeMs;
    EXPECT_EQ(keyOf(wallet.answer(QStringLiteral("/wallet/signreq/watch"), id, sn)), QStringLiteral("wallet.sign_request_expired"));
    EXPECT_TRUE(valueOf(wallet.answer(QStringLiteral("/wallet/signreq/list"), Json::object(), sn))["list"].empty());
    Json bad = intent;
    // Only the cid differs from the intent accepted above, so the refusal is about its form.
    bad["cid"] = "short";
    EXPECT_EQ(keyOf(wallet.answer(QStringLiteral("/wallet/signreq/create"), bad, sn)), QStringLiteral("verify.invalid_params"));
}

TEST(WalletPeerTest, BroadcastsKeepTheRawFormAndAskTheHook) {
    WalletPeer wallet;
    wallet.verifyChain = false;  // stand-in payloads
    const QString sn = QStringLiteral("1001");
    // The nested pairs become JSON objects: tx holds txID and raw_data, and raw_data holds
    // expiration. The peer takes the txid of its reply from txID.
    const Json tron{{"network", "tron"}, {"tx", {{"txID", "abcd"}, {"raw_data", {{"expiration", 1}}}}}, {"net", "mainnet"}};
    EXPECT_EQ(valueOf(wallet.answer(QStringLiteral("/wallet/broadcast"), tron, sn))["txid"], "abcd");
    EXPECT_EQ(wallet.broadcasts.first()["tx"], tron["tx"]);
    EXPECT_EQ(keyOf(wallet.answer(QStringLiteral("/wallet/broadcast"), Json{{"network", "tron"}, {"tx", "text"}, {"net", "mainnet"}}, sn)),
              QStringLiteral("wallet.rejected")) << "a Tron transaction travels as an object";
    QString checked;
    // The hook is given the chain family and may refuse the broadcast by returning a key.
    wallet.checkBroadcast = [&](const QString& family, const Json&, const QString&) -> std::optional<QString> {
        checked = family;
        return QStringLiteral("wallet.rejected");
    };
    EXPECT_EQ(keyOf(wallet.answer(QStringLiteral("/wallet/broadcast"), Json{{"network", "btc"}, {"tx", "00"}, {"net", "mainnet"}}, sn)),
              QStringLiteral("wallet.rejected"));
    EXPECT_EQ(checked, QStringLiteral("btc"));
    // Still only the first one: neither the text sent for Tron nor the broadcast refused by the
    // hook was recorded.
    EXPECT_EQ(wallet.broadcasts.size(), 1);
    // Known at once, since this test sets no delay; the next one does.
    const Json status = valueOf(wallet.answer(QStringLiteral("/wallet/tx/status"), Json{{"network", "tron"}, {"txid", "abcd"}}, sn));
    EXPECT_EQ(status["state"], "known");
}

TEST(WalletPeerTest, ATakenTransactionIsKnownOnlyOnceTheChainsClockPassedItsDelay) {
    WalletPeer wallet;
    wallet.verifyChain = false;  // stand-in payloads
    wallet.settleOnBroadcast = true;
    qint64 now = 1000;
    // The chain has a clock of its own. A broadcast taken at 1000 with a delay of 3000 becomes
    // known at 4000.
    wallet.chainNowMs = [&now] { return now; };
    wallet.confirmAfterMs = 3000;
    const QString sn = QStringLiteral("1001");
    // Has to come before the prepare below, which is refused for an account without an address on
    // the network.
    wallet.registerDemoAddresses(sn);
    const auto state = [&](const char* txid) {
        const Json status = valueOf(wallet.answer(QStringLiteral("/wallet/tx/status"), Json{{"network", "tron"}, {"txid", txid}}, sn));
        return QString::fromStdString(status["state"].get<std::string>());
    };
    // Checks the count before it looks at the item, as indexing an empty constant array is not
    // allowed.
    const auto pendingInHistory = [&] {
        const Json items = valueOf(wallet.answer(QStringLiteral("/wallet/history"), Json{{"network", "tron"}}, sn))["items"];
        return items.size() == 1 && items[0]["pending"] == true;
    };
    wallet.answer(QStringLiteral("/wallet/prepare"), Json{{"network", "tron"}, {"to", "TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK"},
                                                          {"amount", "1"}, {"contract", ""}, {"net", "mainnet"}}, sn);
    const Json tron{{"network", "tron"}, {"tx", {{"txID", "abcd"}, {"raw_data", {{"expiration", 1}}}}}, {"net", "mainnet"}};
    ASSERT_EQ(valueOf(wallet.answer(QStringLiteral("/wallet/broadcast"), tron, sn))["txid"], "abcd");
    EXPECT_EQ(state("abcd"), QStringLiteral("unknown")) << "taken, not yet known";
    EXPECT_TRUE(pendingInHistory());
    // Now at 3999, one millisecond short.
    now += 2999;
    EXPECT_EQ(state("abcd"), QStringLiteral("unknown"));
    // The same bytes again do not restart the wait.
    wallet.answer(QStringLiteral("/wallet/broadcast"), tron, sn);
    // Now at 4000. Had the repeated broadcast restarted the wait at 3999, the transaction would
    // stay unknown until 6999.
    now += 1;
    EXPECT_EQ(state("abcd"), QStringLiteral("known"));
    EXPECT_FALSE(pendingInHistory());
    // Passing time makes only taken transactions known; an id that was never broadcast stays
    // unknown.
    EXPECT_EQ(state("other"), QStringLiteral("unknown"));
}

TEST(WalletPeerTest, ARegisteredAddressBringsDemoCoinsAndHistoryWhenAsked) {
    WalletPeer wallet;
    wallet.checkProof = [](const QString&, const QString&, const QString&, const QString&) -> std::optional<QString> { return std::nullopt; };
    const QString sn = QStringLiteral("1001");
    // The challenge has to be asked for first, for each account, or the registration is refused as
    // expired. Any signature will do, as checkProof accepts them all.
    const auto registerEvm = [&](const QString& who) {
        const Json body{{"chain", "evm"}, {"address", "0x9858EfFD232B4033E47d90003D41EC34EcaEda94"}, {"signature", "s"}, {"net", "mainnet"}};
        wallet.answer(QStringLiteral("/wallet/address/challenge"), body, who);
        return wallet.answer(QStringLiteral("/wallet/address/register"), body, who);
    };
    const auto history = [&](const QString& who) {
        return valueOf(wallet.answer(QStringLiteral("/wallet/history"), Json{{"network", "eth"}, {"net", "mainnet"}}, who))["items"];
    };
    EXPECT_EQ(valueOf(registerEvm(sn)), Json::object());
    EXPECT_TRUE(history(sn).empty()) << "tests see only what they add";

    wallet.demoOnRegister = true;
    const QString fresh = QStringLiteral("1002");
    // The same address moves to the second account, so the first one gives it up before the other
    // registers it.
    wallet.answer(QStringLiteral("/wallet/address/remove"), Json{{"chain", "evm"}, {"net", "mainnet"}}, sn);
    EXPECT_EQ(valueOf(registerEvm(fresh)), Json::object());
    const Json items = history(fresh);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]["pending"].get<bool>()) << "newest first, still pending";
    EXPECT_EQ(items[1]["direction"], "out");
    EXPECT_EQ(items[1]["from"], "0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
    const Json balances = valueOf(wallet.answer(QStringLiteral("/wallet/balance"), Json{{"network", "eth"}, {"net", "mainnet"}}, fresh));
    ASSERT_TRUE(balances.is_array() && !balances.empty());
    // Amounts are strings in the smallest unit: with 18 decimals this is 1.25 ETH.
    EXPECT_EQ(balances[0]["amount"], "1250000000000000000");
    // Registration has already seeded this account, so the direct call must not add another three
    // items.
    wallet.seedDemo(fresh, QStringLiteral("evm"), QStringLiteral("mainnet"));
    EXPECT_EQ(history(fresh).size(), 3u) << "seeded once";
}

TEST(WalletPeerTest, ASettledBroadcastTakesThePreparedAmountAndFeeAndShowsInTheHistory) {
    WalletPeer wallet;
    wallet.verifyChain = false;  // stand-in payloads
    wallet.settleOnBroadcast = true;
    const QString sn = QStringLiteral("1001");
    wallet.registerDemoAddresses(sn);  // 1.25 ETH and 25 USDT
    const QString usdt = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
    // An empty contract means the network's own coin, and an entry without a contract field reads
    // as empty and matches it. Letter case is ignored. An unlisted token gives "", which differs
    // from a balance of "0".
    const auto balanceOf = [&](const QString& contract) {
        const Json list = valueOf(wallet.answer(QStringLiteral("/wallet/balance"), Json{{"network", "eth"}, {"net", "mainnet"}}, sn));
        for (const Json& b : list)
            if (QString::fromStdString(b.value("contract", std::string())).compare(contract, Qt::CaseInsensitive) == 0)
                return b.value("amount", std::string());
        return std::string();
    };
    // The order is essential: the payload, such as "0x02aa", says nothing about receiver or
    // amount, so the peer settles the broadcast with what the prepare before it was told.
    const auto send = [&](const QString& contract, const char* amount, const char* tx) {
        const Json prepared = valueOf(wallet.answer(
            QStringLiteral("/wallet/prepare"),
            Json{{"network", "eth"}, {"to", "0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0"}, {"contract", toStd(contract)},
                 {"amount", amount}, {"net", "mainnet"}},
            sn));
        EXPECT_TRUE(prepared.contains("estimated_fee"));
        return valueOf(wallet.answer(QStringLiteral("/wallet/broadcast"), Json{{"network", "eth"}, {"tx", tx}, {"net", "mainnet"}}, sn));
    };
    send({}, "10000000000000000", "0x02aa");
    // In wei: 1250000000000000000 less 10000000000000000 sent, less a fee of 21000 × 30000000000 =
    // 630000000000000, leaves 1239370000000000000.
    EXPECT_EQ(balanceOf({}), "1239370000000000000") << "0.01 ETH and 21000 gas at 30 gwei";
    send(usdt, "5000000", "0x02bb");
    // USDT has 6 decimals: 25000000 less 5000000.
    EXPECT_EQ(balanceOf(usdt), "20000000");
    // The ether balance fell by 1950000000000000 wei, which at 30 gwei is 65000 gas; the token
    // amount itself takes nothing from it.
    EXPECT_EQ(balanceOf({}), "1237420000000000000") << "the token's fee is paid in ether";
    // The same bytes again are known, not paid twice.
    wallet.answer(QStringLiteral("/wallet/broadcast"), Json{{"network", "eth"}, {"tx", "0x02bb"}, {"net", "mainnet"}}, sn);
    EXPECT_EQ(balanceOf(usdt), "20000000");
    const Json items = valueOf(wallet.answer(QStringLiteral("/wallet/history"), Json{{"network", "eth"}, {"net", "mainnet"}}, sn))["items"];
    // Two sends and one repeat make two items, so the repeat left no entry either.
    ASSERT_EQ(items.size(), 2u);
    QStringList seen;
    for (const Json& item : items) {
        EXPECT_EQ(item["direction"], "out");
        seen << QString::fromStdString(item["symbol"].get<std::string>() + " " + item["amount"].get<std::string>());
    }
    // Sorted because the test is about which items appear, not about their order in the history.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ETH 10000000000000000"), QStringLiteral("USDT 5000000")}));
}

}  // namespace
}  // namespace zk::peer
