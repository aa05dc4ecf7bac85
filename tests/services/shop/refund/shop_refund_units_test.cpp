// The units of after-sale amounts: a refund's (its currency, else the order's
// first line priced in a fiat or asset unit), a fund asset's and a payout
// leg's, and the crypto facts of a leg's asset looked up on the main net and
// then, for the legs left, on the test net.
#include "services/shop/refund/shop_refund_units.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_refund_units_test_detail {

// Feeds small hand-built refunds, legs and networks to the shop's unit functions and checks the
// unit text, where the prefixes f:, a: and c: stand for fiat, asset and crypto, together with its
// decimals. The builders below fill plain structs from literals, so a case reads as one short
// line. The last test swaps the network fetch for a coroutine that records the net names it is
// asked for, which lets it check the order and number of fetches as well as the resulting map.
ShopCryptoNet net(const char* id, const char* family, const char* nativeSymbol, QList<WalletToken> tokens = {}) {
    ShopCryptoNet n;
    n.networkid = QString::fromLatin1(id);
    n.network.family = QString::fromLatin1(family);
    n.network.name = QStringLiteral("Net ") + n.networkid;
    // The chain id is read from the id's own digits, so "11" gives 11; text that is no number
    // would give 0.
    n.network.chainId = n.networkid.toLongLong();
    n.network.native.symbol = QString::fromLatin1(nativeSymbol);
    n.network.native.decimals = 18;
    n.network.tokens = std::move(tokens);
    return n;
}

WalletToken token(qint64 id, const char* symbol, qint64 decimals) {
    WalletToken t;
    t.tokenId = id;
    t.symbol = QString::fromLatin1(symbol);
    t.decimals = decimals;
    return t;
}

// By default a leg carries no facts of its own: an empty symbol and decimals of -1 mean unknown,
// while decimals of 0 are a real value.
ShopRefundLeg leg(const char* execid, const char* asset, const char* symbol = "", int decimals = -1) {
    ShopRefundLeg l;
    l.execid = QString::fromLatin1(execid);
    l.asset = QString::fromLatin1(asset);
    l.symbol = QString::fromLatin1(symbol);
    l.decimals = decimals;
    return l;
}

}  // namespace shop_refund_units_test_detail

namespace rut = shop_refund_units_test_detail;

TEST(ShopRefundUnitsTest, ARefundsUnitIsItsCurrencyElseTheOrdersFirstPricedLine) {
    ShopRefund refund;
    refund.currency = "JPY";
    const std::optional<ShopAmount> yen = shopRefundUnitOf(refund, std::nullopt);
    ASSERT_TRUE(yen);
    EXPECT_EQ(yen->fiat, "JPY");
    EXPECT_EQ(yen->decimals, 0);
    EXPECT_EQ(yen->amount, "0");

    // Three lines of rising completeness: no price, only a crypto pay amount, then fiat. The
    // search has to pass the first two to reach the third.
    ShopOrderDetail order;
    ShopOrderLine bare;
    ShopOrderLine crypto;
    ShopAmount c;
    c.network = "11";
    c.decimals = 6;
    crypto.payAmt = c;
    ShopOrderLine fiat;
    ShopAmount f = ShopAmount::ofFiat("500", "MYR");
    fiat.line = f;
    // The unit price is in another currency than the line amount, so the result tells which of the
    // two was read.
    fiat.unit = ShopAmount::ofFiat("1", "USD");
    order.lines = {bare, crypto, fiat};
    // With JPY still set the order would not be consulted at all.
    refund.currency.clear();
    const std::optional<ShopAmount> u = shopRefundUnitOf(refund, order);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->fiat, "MYR") << "the line amount wins over the unit price, crypto-only lines are skipped";
    // Just the unit is taken: the line held 500, the result starts at 0.
    EXPECT_EQ(u->amount, "0");
    EXPECT_EQ(u->decimals, 2);
    EXPECT_FALSE(shopRefundUnitOf(std::nullopt, std::nullopt));
    EXPECT_FALSE(shopRefundUnitOf(refund, ShopOrderDetail{}));
}

TEST(ShopRefundUnitsTest, FundAndLegUnits) {
    // KWD reads as fiat with its three decimals, yet MYR with the flag set reads as an asset with
    // none. A network:token pair needs both a symbol and decimals of 0 or more; lacking either, it
    // has no unit rather than a guessed one.
    struct Case {
        std::optional<ShopAmount> got;
        const char* unit;  // "" for none
        int decimals;
    } cases[] = {
        {shopFundUnit(""), "", 0},
        {shopFundUnit("PTS"), "a:PTS", 0},
        {shopFundUnit("MYR", -1, true), "a:MYR", 0},
        {shopFundUnit("KWD"), "f:KWD", 3},
        {shopFundUnit("11:42", 6, false, "USDT"), "c:11:42", 6},
        {shopFundUnit("11:42", -1, false, "USDT"), "", 0},
        {shopFundUnit("11:42", 6, false, ""), "", 0},
        {shopLegUnit(rut::leg("1", "11:42"), std::nullopt), "", 0},
        {shopLegUnit(rut::leg("1", "PTS"), std::nullopt), "a:PTS", 0},
        {shopLegUnit(rut::leg("1", "11:0", "ETH", 18), std::nullopt), "c:11:0", 18},
    };
    for (const Case& c : cases) {
        // A missing unit is compared as an empty string, which is why the table writes "" for it.
        EXPECT_EQ(c.got ? c.got->unit() : QString(), c.unit);
        if (c.got) EXPECT_EQ(c.got->decimals, c.decimals) << c.unit;
    }

    // The same leg is tried with both executors, so the unit can depend on the asset alone.
    ShopRefundLeg store = rut::leg("1", "USD");
    store.executor = ShopRefundLeg::kStore;
    EXPECT_EQ(shopLegUnit(store, std::nullopt)->unit(), "f:USD");
    EXPECT_EQ(shopLegUnit(store, std::nullopt)->decimals, 2);
    store.executor = ShopRefundLeg::kPlatform;
    EXPECT_EQ(shopLegUnit(store, std::nullopt)->unit(), "f:USD") << "minor units of the currency, whoever pays";
    EXPECT_EQ(shopLegUnit(store, std::nullopt)->decimals, 2);

    // This leg has neither symbol nor decimals, so both come from the looked-up facts.
    ShopCryptoInfo info;
    info.symbol = "USDT";
    info.decimals = 6;
    const std::optional<ShopAmount> fromInfo = shopLegUnit(rut::leg("1", "11:42"), info);
    ASSERT_TRUE(fromInfo);
    EXPECT_EQ(fromInfo->symbol, "USDT");
    EXPECT_EQ(fromInfo->decimals, 6);
    // Decimals of 0 must survive: treating 0 as unset would wrongly bring in the 6 from the
    // looked-up facts.
    const std::optional<ShopAmount> own = shopLegUnit(rut::leg("1", "11:42", "USDC", 0), info);
    EXPECT_EQ(own->symbol, "USDC") << "the leg's own facts win";
    EXPECT_EQ(own->decimals, 0);
}

TEST(ShopRefundUnitsTest, CryptoFactsOfAnAsset) {
    // Two networks share the id 11; taking the last one would answer TRX instead of ETH.
    const QList<ShopCryptoNet> nets{rut::net("11", "evm", "ETH", {rut::token(42, "USDT", 6)}), rut::net("11", "tron", "TRX")};
    // An empty token and "0" both name the native coin. An unlisted token (43) or an unlisted
    // network (12) gives no facts, not the native coin's.
    struct Case {
        const char* network;
        const char* token;
        const char* symbol;  // "" for none
    } cases[] = {{"11", "", "ETH"}, {"11", "0", "ETH"}, {"11", "42", "USDT"}, {"11", "43", ""}, {"12", "", ""}};
    for (const Case& c : cases) {
        const std::optional<ShopCryptoInfo> info = ShopCryptoInfo::of(nets, c.network, c.token);
        EXPECT_EQ(info ? info->symbol : QString(), c.symbol) << c.network << ":" << c.token;
        if (info) {
            EXPECT_EQ(info->family, "evm") << "the first network of the id";
            EXPECT_EQ(info->chainId, 11);
            EXPECT_FALSE(info->testnet);
        }
    }
    EXPECT_TRUE(ShopCryptoInfo::of(nets, "11", "42", true)->testnet);
    // The 6 is the token's own; the network's native coin has 18.
    EXPECT_EQ(ShopCryptoInfo::of(nets, "11", "42")->decimals, 6);
}

TEST(ShopRefundUnitsTest, LegsLeftOnTheMainNetAreLookedUpOnTheTestNet) {
    // One leg for each path: facts already present, found on the main net, found on the test net,
    // found on neither, and no crypto at all.
    ShopRefundLeg known = rut::leg("1", "11:42", "USDT", 6);
    ShopRefundLeg main = rut::leg("2", "11:0");
    ShopRefundLeg test = rut::leg("3", "90:0");
    ShopRefundLeg nowhere = rut::leg("4", "99:0");
    ShopRefundLeg fiat = rut::leg("5", "MYR");
    const QList<ShopRefundLeg> legs{known, main, test, nowhere, fiat};
    QStringList asked;
    bool testFails = false;
    // The closure must outlive the coroutines started from it, since they reach its captures
    // through it; as a local of the test it does.
    const ShopCryptoNetsFetch fetch = [&](QString netName) -> QCoro::Task<QList<ShopCryptoNet>> {
        asked.append(netName);
        if (netName == "testnet") {
            if (testFails) throw std::runtime_error("down");
            // Network 11 is offered here too, with another symbol, so a test net answer that
            // overwrote leg 2 would show up as XXX.
            co_return QList<ShopCryptoNet>{rut::net("90", "evm", "tETH"), rut::net("11", "evm", "XXX")};
        }
        co_return QList<ShopCryptoNet>{rut::net("11", "evm", "ETH", {rut::token(42, "USDT", 6)})};
    };

    // No value at all is the answer here, which differs from an empty map: it says that no lookup
    // was made.
    EXPECT_FALSE(await(shopResolveCryptoInfos({known, fiat}, fetch))) << "nothing needs the networks";
    EXPECT_TRUE(asked.isEmpty());

    const std::optional<QMap<QString, ShopCryptoInfo>> infos = await(shopResolveCryptoInfos(legs, fetch));
    ASSERT_TRUE(infos);
    EXPECT_EQ(asked, QStringList({"mainnet", "testnet"}));
    EXPECT_EQ(infos->keys(), QStringList({"1", "2", "3"})) << "every crypto leg, not only the ones that needed it";
    EXPECT_EQ(infos->value("2").symbol, "ETH");
    EXPECT_FALSE(infos->value("2").testnet) << "the main net's facts stay";
    EXPECT_EQ(infos->value("3").symbol, "tETH");
    EXPECT_TRUE(infos->value("3").testnet);

    asked.clear();
    testFails = true;
    const std::optional<QMap<QString, ShopCryptoInfo>> mainOnly = await(shopResolveCryptoInfos(legs, fetch));
    ASSERT_TRUE(mainOnly);
    // The failed test net costs leg 3 its facts, but what the main net gave is kept and the error
    // does not reach the caller.
    EXPECT_EQ(mainOnly->keys(), QStringList({"1", "2"}));

    asked.clear();
    EXPECT_TRUE(await(shopResolveCryptoInfos({main}, fetch)));
    EXPECT_EQ(asked, QStringList({"mainnet"})) << "no test net when nothing is left";

    // This leg has its symbol and decimals, so canAddr alone makes the networks necessary. An
    // asset such as ":42" names no network, so there is nothing to look up.
    ShopRefundLeg addr = known;
    addr.canAddr = true;
    EXPECT_TRUE(shopLegNeedsNets(addr)) << "an address to give needs the network's family";
    EXPECT_FALSE(shopLegNeedsNets(rut::leg("1", ":42")));
}

}  // namespace zk::test
