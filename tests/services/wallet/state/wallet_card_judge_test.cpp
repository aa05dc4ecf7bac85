// The transfer card's verdict against this device's configuration of its net,
// and the per-net configuration cache behind it: freshness, the 30-minute
// limit, the doubling back-off and the testnet the server does not offer.
#include "services/wallet/state/wallet_card_judge.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace zk::test {
namespace wallet_card_judge_test {

// Judges a transfer card against a small configuration built in memory, and drives the cache that
// keeps one configuration per net. The fixture's cache loads through a coroutine that hands out
// scripted replies and reads its time from a manual clock, so a test decides both what the server
// says and how old an answer is. Card tests look once to start the load and check a later look, so
// that the verdict rests on an answer already held. The call counter in the shared script tells a
// cached answer from a new request.
WalletToken token(const char* symbol, const char* contract, int decimals, int user = 0) {
    WalletToken t;
    t.symbol = QString::fromLatin1(symbol);
    t.contract = QString::fromLatin1(contract);
    t.decimals = decimals;
    t.user = user;
    // User value 2 leaves the id null. PEPE in config is built that way, and a card naming it is
    // expected to come out unreviewed.
    t.coingecko = user == 2 ? QString() : QStringLiteral("id");
    return t;
}

WalletConfig config(const char* net = "mainnet") {
    WalletConfig c;
    c.network = QString::fromLatin1(net);
    // Both nets are listed whichever one the configuration is for, so a testnet configuration
    // differs from a mainnet one just in its network name and the chain id of eth.
    c.nets = {WalletNet::mainnet, WalletNet::testnet};
    WalletNetwork eth;
    eth.key = QStringLiteral("eth");
    eth.name = QStringLiteral("Ethereum");
    eth.family = QStringLiteral("evm");
    // Mainnet gives chain id 1; any other argument gives 11155111, the id of Sepolia, which goes
    // with the Sepolia explorer link expected in the testnet test.
    eth.chainId = QString::fromLatin1(net) == QLatin1String("mainnet") ? 1 : 11155111;
    eth.native = token("ETH", "", 18);
    // The contract is in checksummed mixed case on purpose: card() carries it in lower case, so a
    // match proves that the lookup ignores case for this family.
    eth.tokens = {token("USDT", "0xdAC17F958D2ee523a2206206994597C13D831ec7", 6),
                  token("PEPE", "0x6982508145454ce325ddbe47a25d4ec3d2311933", 18, 2)};
    WalletNetwork tron;
    tron.key = QStringLiteral("tron");
    tron.name = QStringLiteral("Tron");
    tron.family = QStringLiteral("tron");
    tron.native = token("TRX", "", 6);
    tron.tokens = {token("USDT", "TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t", 6)};
    c.networks = {eth, tron};
    return c;
}

// A card that agrees with config() in every field the verdict compares. Tests copy it and change
// one thing, so a different verdict can be put down to that change.
WalletTransferCard card(const char* net = "mainnet") {
    WalletTransferCard c;
    c.net = QString::fromLatin1(net);
    c.chain = QStringLiteral("evm");
    c.network = QStringLiteral("eth");
    c.contract = QStringLiteral("0xdac17f958d2ee523a2206206994597c13d831ec7");
    c.symbol = QStringLiteral("USDT");
    // An amount in the token's smallest unit: 1500000 with 6 decimals is 1.5 USDT.
    c.amount = QStringLiteral("1500000");
    c.decimals = 6;
    c.txid = QStringLiteral("0x") + QString(64, QLatin1Char('a'));
    c.to = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
    return c;
}

// The server's answers in order; each call takes the next (a failure when none is left).
struct Script {
    // Replies are consumed from the front, so a test that expects another load has to queue
    // another reply or accept a failure.
    std::deque<Reply<WalletConfig>> replies;
    int calls = 0;
};

// The script is taken by value, which puts a reference count in the coroutine frame and keeps the
// queue alive for as long as the task runs. The net is ignored: replies go out in call order,
// whichever net asked.
QCoro::Task<Reply<WalletConfig>> answer(std::shared_ptr<Script> script, WalletNet) {
    ++script->calls;
    if (script->replies.empty()) co_return Reply<WalletConfig>{Result::fromError(QStringLiteral("down")), std::nullopt};
    // Copied before pop_front, which destroys the element that front() refers to.
    Reply<WalletConfig> next = script->replies.front();
    script->replies.pop_front();
    co_return next;
}

Reply<WalletConfig> ok(const WalletConfig& c) {
    return Reply<WalletConfig>{Result::fromMap(Json{{"state", 1}, {"value", Json::object()}}), c};
}
// An answer from the server that says no, as opposed to the plain error in answer(). The cache has
// to tell them apart, since a known refusal is kept while an error starts the back-off.
Reply<WalletConfig> refused(const char* key) {
    return Reply<WalletConfig>{Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", "no"}}), std::nullopt};
}

class WalletCardJudgeTest : public ::testing::Test {
protected:
    // Declared before configs, as is time: the initializer of configs copies this pointer and
    // takes the clock's address, and members are destroyed in reverse order.
    std::shared_ptr<Script> script = std::make_shared<Script>();
    ManualTime time;
    // The lambda is no coroutine itself; it passes its captured script to answer(), whose own
    // parameter then carries it through the task.
    WalletCardConfig configs{[s = script](WalletNet net) { return answer(s, net); }, &time.clock};
};

TEST_F(WalletCardJudgeTest, OwnCardsOfAKnownTokenAreVerifiedAndPeersCardsNever) {
    script->replies = {ok(config())};
    WalletCardJudge::of(card(), true, configs);  // the first look starts the load
    // An assertion that ends the test, because without a finished load each check below would fail
    // for the wrong reason.
    ASSERT_TRUE(configs.loadedAt(WalletNet::mainnet));
    const WalletCardJudge mine = WalletCardJudge::of(card(), true, configs);
    EXPECT_FALSE(mine.netMismatch());
    EXPECT_EQ(mine.networkName(), QStringLiteral("Ethereum"));
    ASSERT_TRUE(mine.token()) << "the lower-case contract finds the checksummed token";
    EXPECT_EQ(mine.tokenMatch(), std::optional<bool>(true));
    EXPECT_FALSE(mine.unverified());
    EXPECT_FALSE(mine.compareTo());
    EXPECT_EQ(mine.url(), std::optional<QString>(QStringLiteral("https://etherscan.io/tx/") + card().txid));

    // The same card and configuration with only the own flag turned off. The token still matches,
    // yet a peer's card stays unverified and asks for a comparison.
    const WalletCardJudge peer = WalletCardJudge::of(card(), false, configs);
    EXPECT_TRUE(peer.unverified());
    EXPECT_TRUE(peer.compareTo());
    EXPECT_EQ(script->calls, 1) << "a fresh slot is served from the cache";
}

TEST_F(WalletCardJudgeTest, VerdictsOfCardsTheConfigurationDoesNotBackUp) {
    script->replies = {ok(config())};
    WalletCardJudge::of(card(), true, configs);
    struct Case {
        const char* name;
        std::function<void(WalletTransferCard&)> edit;
        bool netMismatch;
        // Three outcomes: true when the card agrees with a configured token, false when the
        // network is known but the token does not agree, and empty when there was no network to
        // compare within.
        std::optional<bool> tokenMatch;
        bool unreviewed;
        bool link;
    };
    const std::vector<Case> cases{
        {"another symbol", [](WalletTransferCard& c) { c.symbol = QStringLiteral("USDC"); }, false, false, false, true},
        {"other decimals", [](WalletTransferCard& c) { c.decimals = 18; }, false, false, false, true},
        {"a token the network lacks", [](WalletTransferCard& c) { c.contract = QStringLiteral("0x") + QString(40, QLatin1Char('1')); }, false, false, false, true},
        {"an unreviewed user token", [](WalletTransferCard& c) {
             // All three fields agree with the configured PEPE entry, so tokenMatch is true; the
             // card is still unverified because the token is unreviewed. A match alone is not
             // enough.
             c.contract = QStringLiteral("0x6982508145454ce325ddbe47a25d4ec3d2311933");
             c.symbol = QStringLiteral("PEPE");
             c.decimals = 18;
         }, false, true, true, true},
        {"a network of another family", [](WalletTransferCard& c) { c.network = QStringLiteral("tron"); }, false, std::nullopt, false, false},
        {"an unknown network", [](WalletTransferCard& c) { c.network = QStringLiteral("base"); }, false, std::nullopt, false, false},
        {"the net devnet", [](WalletTransferCard& c) { c.net = QStringLiteral("devnet"); }, true, std::nullopt, false, false},
        {"no net", [](WalletTransferCard& c) { c.net.clear(); }, true, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that edits do not add up.
        WalletTransferCard edited = card();
        c.edit(edited);
        const WalletCardJudge j = WalletCardJudge::of(edited, true, configs);
        EXPECT_EQ(j.netMismatch(), c.netMismatch);
        EXPECT_EQ(j.tokenMatch(), c.tokenMatch);
        EXPECT_EQ(j.unreviewed(), c.unreviewed);
        EXPECT_TRUE(j.unverified()) << "even an own card";
        EXPECT_EQ(j.url().has_value(), c.link);
        if (c.netMismatch) {
            EXPECT_EQ(j.networkName(), QStringLiteral("wallet_card_net_mismatch"));
            EXPECT_FALSE(j.token());
        } else if (!c.link) {
            // Reached by the tron and base cases. Tron is in the configuration, but the card's
            // chain is still evm, so a network of the wrong family is treated like one that does
            // not exist.
            EXPECT_EQ(j.networkName(), QStringLiteral("wallet_card_unknown_network"));
        }
    }
}

TEST_F(WalletCardJudgeTest, TronContractsCompareExactly) {
    script->replies = {ok(config())};
    WalletTransferCard tron = card();
    tron.chain = QStringLiteral("tron");
    tron.network = QStringLiteral("tron");
    tron.contract = QStringLiteral("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t");
    WalletCardJudge::of(tron, true, configs);
    EXPECT_EQ(WalletCardJudge::of(tron, true, configs).tokenMatch(), std::optional<bool>(true));
    // Base58 addresses are case-sensitive, so the lower-cased text names another contract. The
    // same change on an evm contract would still match.
    tron.contract = tron.contract.toLower();
    EXPECT_EQ(WalletCardJudge::of(tron, true, configs).tokenMatch(), std::optional<bool>(false));
}

TEST_F(WalletCardJudgeTest, ATestnetTheServerDoesNotOfferIsANetMismatch) {
    script->replies = {refused("wallet.net_unavailable")};
    // This look uses up the single scripted reply. The next one has to work from the refusal the
    // cache kept, since another request would only get the error.
    WalletCardJudge::of(card("testnet"), false, configs);
    const WalletCardJudge j = WalletCardJudge::of(card("testnet"), false, configs);
    EXPECT_TRUE(j.netMismatch());
    EXPECT_FALSE(j.testnet()) << "no testnet mark on a mismatch";
    EXPECT_TRUE(configs.loadedAt(WalletNet::testnet)) << "a known answer, not a failure";

    // A testnet the server serves gets the testnet mark.
    WalletCardConfig served{[s = script](WalletNet net) { return answer(s, net); }, &time.clock};
    // The second cache shares the script but not the refusal held by the fixture's cache, so its
    // first load receives this reply.
    script->replies = {ok(config("testnet"))};
    served.use(WalletNet::testnet);
    const WalletCardJudge t = WalletCardJudge::of(card("testnet"), true, served);
    EXPECT_FALSE(t.netMismatch());
    EXPECT_TRUE(t.testnet());
    EXPECT_EQ(t.url(), std::optional<QString>(QStringLiteral("https://sepolia.etherscan.io/tx/") + card().txid));
}

TEST_F(WalletCardJudgeTest, FailuresBackOffDoublingAndASuccessResetsTheWait) {
    // Moves the clock first, then reports whether use() sent a request. Each pair of calls below
    // probes one millisecond before the end of a wait and the end itself.
    const auto attemptAfter = [&](qint64 ms) {
        time.clock.advance(ms);
        const int before = script->calls;
        configs.use(WalletNet::mainnet);
        return script->calls > before;
    };
    // Nothing is queued, so this and each later attempt fails until a reply is set near the end.
    // The first attempt needs no wait.
    EXPECT_TRUE(attemptAfter(0));
    EXPECT_FALSE(attemptAfter(2'999));
    EXPECT_TRUE(attemptAfter(1));  // 3 s
    EXPECT_FALSE(attemptAfter(5'999));
    EXPECT_TRUE(attemptAfter(1));  // 6 s
    EXPECT_FALSE(attemptAfter(11'999));
    EXPECT_TRUE(attemptAfter(1));  // 12 s after the third failure
    EXPECT_FALSE(attemptAfter(23'999));
    EXPECT_TRUE(attemptAfter(1));  // 24 s after the fourth
    // The failure just above set a wait of 48 s. The rounds then give 96 s, 192 s and, in place of
    // 384 s, the limit of 300 s; the rest stay there. Each step of 300 s is long enough to allow
    // an attempt.
    for (int i = 0; i < 8; ++i) attemptAfter(300'000);
    EXPECT_EQ(*configs.retryAt(WalletNet::mainnet) - time.clock.nowMs(), 300'000) << "the wait stops at 300 s";
    script->replies = {ok(config())};
    EXPECT_TRUE(attemptAfter(300'000));
    EXPECT_FALSE(configs.retryAt(WalletNet::mainnet));
    EXPECT_TRUE(WalletCardJudge::of(card(), true, configs).config());
}

TEST_F(WalletCardJudgeTest, AConfigurationIsRefreshedAfterTenMinutesAndUnusedAfterThirty) {
    script->replies = {ok(config())};
    configs.use(WalletNet::mainnet);
    time.clock.advance(WalletCardConfig::kFreshMs - 1);
    EXPECT_TRUE(configs.use(WalletNet::mainnet).config);
    EXPECT_EQ(script->calls, 1);
    // Stale: still served while the refresh (failing here) runs.
    time.clock.advance(1);
    // The age is now exactly kFreshMs, which already counts as stale. The queue is empty, so the
    // refresh fails, and the old configuration has to survive that.
    EXPECT_TRUE(configs.use(WalletNet::mainnet).config);
    EXPECT_EQ(script->calls, 2);
    // 31 minutes after the load: not used, and the card shows unverified without a link.
    time.clock.advance(21 * 60'000);
    // Age counts from the last successful load, 10 + 21 = 31 minutes ago; the failed refresh in
    // between does not renew it.
    EXPECT_FALSE(configs.use(WalletNet::mainnet).config);
    const WalletCardJudge j = WalletCardJudge::of(card(), true, configs);
    EXPECT_FALSE(j.config());
    EXPECT_TRUE(j.unverified());
    EXPECT_FALSE(j.url());
    EXPECT_EQ(j.networkName(), QStringLiteral("wallet_card_unknown_network"));
}

TEST_F(WalletCardJudgeTest, TheForegroundReloadsOnlyNetsCardsAskedFor) {
    script->replies = {ok(config())};
    configs.use(WalletNet::mainnet);
    time.clock.advance(WalletCardConfig::kFreshMs);
    script->replies = {ok(config())};
    configs.foreground();
    // A request for testnet would raise the count to 3, whatever it was answered.
    EXPECT_EQ(script->calls, 2) << "mainnet was asked for and is stale; testnet never was";
}

TEST(WalletCardExtMineTest, BoundExternalWalletsCountByKindAndChain) {
    WalletNetwork eth;
    eth.family = QStringLiteral("evm");
    eth.chainId = 1;
    const WalletTransferCard c = card();
    // Lower-cased while the card keeps its mixed case, so the first two matches also show that the
    // comparison ignores case.
    const QString to = c.to.toLower();
    EXPECT_TRUE(walletCardExtMine(c, eth, QList<WalletCardExtAddress>{{1, to, 0}}));
    EXPECT_TRUE(walletCardExtMine(c, eth, QList<WalletCardExtAddress>{{2, to, 1}}));
    EXPECT_FALSE(walletCardExtMine(c, eth, QList<WalletCardExtAddress>{{3, to, 56}}));
    EXPECT_FALSE(walletCardExtMine(c, eth, QList<WalletCardExtAddress>{{4, to, 1}}));
    EXPECT_FALSE(walletCardExtMine(c, eth, std::nullopt)) << "no service, no claim";
    // With no chain id on the network, the entry accepted in the first check no longer counts.
    eth.chainId = 0;
    EXPECT_FALSE(walletCardExtMine(c, eth, QList<WalletCardExtAddress>{{1, to, 0}}));
}

}  // namespace wallet_card_judge_test
}  // namespace zk::test
