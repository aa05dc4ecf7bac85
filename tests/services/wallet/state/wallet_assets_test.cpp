// The wallet home's rows and their arithmetic: fiat cents rounded half away
// from zero, the two-decimal format, unit prices, the all-networks sections
// with their zero filter and buckets, totals and their warnings, and the
// prices reader's "_fx" and skipped members.
#include "services/wallet/state/wallet_assets.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

// Takes wallet data from raw balances and prices to the rows, sections and totals of the home
// view, with exact expected values. The small builders make decimals, tokens, networks and
// balances from literals; a decimal is its digits divided by ten to the power of its scale. The
// fixture feeds these to walletAssetRows, whose rows then go to walletSections or walletTotals.
// Amounts and cents stay decimal strings throughout, since they can outgrow 64 bits. The last test
// covers reading prices from JSON.
WalletDecimal dec(const char* value, int scale) { return WalletDecimal{QString::fromLatin1(value), scale}; }

// A user value of 2 makes a token the unreviewed kind, which gets no price even when its price id
// is quoted.
WalletToken tok(const char* symbol, const char* contract, int decimals, const char* priceId, int user = 0) {
    WalletToken t;
    t.symbol = QString::fromLatin1(symbol);
    t.contract = QString::fromLatin1(contract);
    t.decimals = decimals;
    t.coingecko = QString::fromLatin1(priceId);
    t.user = user;
    return t;
}

// A network with a parent is shown as a further group in the parent's section, not as a section of
// its own.
WalletNetwork net(const char* key, const char* family, WalletToken native, QList<WalletToken> tokens, int seq,
                  const char* parent = "") {
    WalletNetwork n;
    n.key = QString::fromLatin1(key);
    n.name = n.key;
    n.family = QString::fromLatin1(family);
    n.native = std::move(native);
    n.tokens = std::move(tokens);
    n.seq = seq;
    n.parent = QString::fromLatin1(parent);
    return n;
}

// An empty contract stands for the network's native coin. fromLatin1 makes one character of each
// byte, so a contract outside ASCII matches only if the token and the balance are both built this
// way.
WalletBalance bal(const char* contract, const char* amount) {
    return WalletBalance{QString::fromLatin1(contract), QString::fromLatin1(amount), std::nullopt};
}

TEST(WalletFiatTest, CentsFormatAndUnitPriceFollowTheirTables) {
    struct CentsCase {
        const char* amount;
        int decimals;
        WalletDecimal price;
        const char* cents;
    };
    // Cents are amount * price digits * 100 / 10^(decimals + scale). For 1.25 ETH at 3012.5 the
    // divisor is 10^19 and the quotient 376562.5, which rounds to 376563. Rounding has to come
    // last, once, on the full product.
    const CentsCase cents[] = {
        {"1", 0, dec("5", 3), "1"},                              // exactly half a cent goes up
        {"-1", 0, dec("5", 3), "-1"},                            // and away from zero below it
        {"1", 0, dec("4", 3), "0"},
        {"1250000000000000000", 18, dec("30125", 1), "376563"},  // 1.25 ETH at 3012.5
        {"123456789012345678901234567890", 18, dec("1", 0), "12345678901235"},  // beyond 64 bits
        {"0", 6, dec("99", 2), "0"},
        // Around the limits of the 128-bit way: each gives what the exact arithmetic gives.
        {"9999999999999999999", 0, dec("9999999999999999999", 0), "9999999999999999998000000000000000000100"},
        {"9999999999999999999", 0, dec("99999999999999999", 0), "99999999999999998990000000000000000100"},
        {"9999999999999999999", 20, dec("99999999999999999", 18), "1"},   // a divisor of 10^38
        {"9999999999999999999", 19, dec("99999999999999999", 18), "10"},
        {"9999999999999999999", 21, dec("99999999999999999", 18), "0"},   // 10^39: the exact way
        {"15", 2, dec("5", -1), "750"},                                   // a negative scale
        {"007", 0, dec("1", 0), "700"},
        {" 5", 0, dec("1", 0), "500"},
        {"1999999999999999999", 18, dec("5", 3), "1"},
    };
    for (const CentsCase& c : cents) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(WalletFiat::cents(QString::fromLatin1(c.amount), c.decimals, c.price), QString::fromLatin1(c.cents));
    }
    // Short values are padded to three digits before the point goes in, and the sign stays outside
    // the padding: -7 becomes -0.07. Text that is no number gives an empty string.
    const std::pair<const char*, const char*> formats[] = {
        {"0", "0.00"}, {"1", "0.01"}, {"5", "0.05"}, {"100", "1.00"}, {"250", "2.50"},
        {"-7", "-0.07"}, {"-150", "-1.50"}, {"123456789", "1234567.89"}, {"x", ""},
    };
    for (const auto& [in, out] : formats) EXPECT_EQ(WalletFiat::format(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    // From 1 upwards a price has two decimals; below 1 it has up to four significant digits
    // without trailing zeros. So 0.99995 rounds up to a plain "1", while a price of exactly 1
    // reads "1.00".
    const std::pair<WalletDecimal, const char*> units[] = {
        {dec("1", 0), "1.00"},       {dec("0", 0), "0"},       {dec("5", 2), "0.05"},
        {dec("99995", 5), "1"},      {dec("123456", 9), "0.0001235"}, {dec("30125", 1), "3012.50"},
        {dec("12345", 3), "12.35"},  {dec("1234", 5), "0.01234"},
    };
    for (const auto& [price, out] : units)
        EXPECT_EQ(WalletFiat::unitPrice(price), QString::fromLatin1(out)) << price.value.toStdString() << "e-" << price.scale;
}

class WalletSectionsTest : public ::testing::Test {
protected:
    WalletSectionsTest() {
        networks = {
            net("eth", "evm", tok("ETH", "", 18, "ethereum"),
                {tok("USDT", "0xdAC1", 6, "tether"), tok("USDC", "0xA0b8", 6, "usd-coin", 1),
                 tok("PEPE2", "0x1111", 18, "pepe", 2)},
                1),
            net("base", "evm", tok("ETH", "", 18, "ethereum"), {tok("USDC", "0x8335", 6, "usd-coin")}, 2, "eth"),
            net("tron", "tron", tok("TRX", "", 6, "tron"), {tok("USDT", "TR7N", 6, "tether")}, 3),
        };
        prices.prices[QStringLiteral("ethereum")][QStringLiteral("usd")] = dec("3000", 0);
        prices.prices[QStringLiteral("tether")][QStringLiteral("usd")] = dec("1", 0);
        prices.prices[QStringLiteral("usd-coin")][QStringLiteral("usd")] = dec("1", 0);
        // This token is quoted on purpose: when its row has no value, the reason is its unreviewed
        // state and not a missing price.
        prices.prices[QStringLiteral("pepe")][QStringLiteral("usd")] = dec("1", 0);
        // The contract of the EVM token in another letter case still matches.
        balances[QStringLiteral("eth")] = {bal("", "1000000000000000000"), bal("0XDAC1", "5000000000"),
                                           bal("0x1111", "9000000000000000000")};
        // Zero balances are still known balances. Tron gets no entry in the map at all, which
        // stands for balances that could not be had.
        balances[QStringLiteral("base")] = {bal("", "0"), bal("0x8335", "0")};
    }
    // "network/symbol" per row of each section, groups split by "|".
    QStringList layout(bool showZero) const {
        // One string per section, so a single comparison covers the order of sections, of the
        // groups in them and of the rows in each group, as well as what the zero filter leaves
        // out.
        QStringList out;
        const QList<WalletAsset> rows = walletAssetRows(networks, balances, prices, QStringLiteral("usd"), false);
        for (const WalletAssetSection& s : walletSections(rows, WalletChainTree(networks), showZero)) {
            QStringList groups;
            for (const WalletAssetGroup& g : s.groups) {
                QStringList names;
                for (const WalletAsset& a : g.rows) names << g.network.key + u'/' + a.token.symbol;
                groups << names.join(u' ');
            }
            out << groups.join(QStringLiteral(" | "));
        }
        return out;
    }
    QList<WalletNetwork> networks;
    WalletPrices prices;
    QMap<QString, QList<WalletBalance>> balances;
};

TEST_F(WalletSectionsTest, RowsGoByBucketThenValueAndTheZeroFilterHidesEmptyRows) {
    // USDT (5000 $) before ETH (3000 $); the unreviewed token holds coins but no value; USDC holds nothing.
    // Tron failed: only its native coin shows, without a balance.
    EXPECT_EQ(layout(false), (QStringList{QStringLiteral("eth/USDT eth/ETH eth/PEPE2"), QStringLiteral("tron/TRX")}));
    // Showing zeros brings in USDC, which has no entry among the balances eth does have, and base
    // as a second group under eth. Tron's USDT stays out even now, because its network has no
    // balances to read a zero from.
    EXPECT_EQ(layout(true), (QStringList{QStringLiteral("eth/USDT eth/ETH eth/PEPE2 eth/USDC | base/ETH base/USDC"),
                                         QStringLiteral("tron/TRX")}));
}

TEST_F(WalletSectionsTest, TotalsCountValuedRowsAndWarnOfMissingBalancesNotOfUnreviewedTokens) {
    const QList<WalletAsset> rows = walletAssetRows(networks, balances, prices, QStringLiteral("usd"), false);
    const WalletTotals totals = walletTotals(rows);
    // 5000 USDT at 1 and 1 ETH at 3000 make 8000.00; PEPE2 adds nothing.
    EXPECT_EQ(totals.cents, QStringLiteral("800000"));
    EXPECT_TRUE(totals.noBalance) << "tron's balances are not there";
    EXPECT_FALSE(totals.noPrice) << "an unreviewed token never asks for a price";
    // Rows come in network order, each native coin before its tokens as listed, so index 3 is the
    // third token of eth. The symbol is asserted first so that a change of order stops the test
    // here.
    const WalletAsset& pepe = rows[3];
    ASSERT_EQ(pepe.token.symbol, QStringLiteral("PEPE2"));
    EXPECT_FALSE(pepe.price);
    EXPECT_FALSE(pepe.fiatCents);

    // The testnet view values nothing.
    const WalletTotals testnet = walletTotals(walletAssetRows(networks, balances, prices, QStringLiteral("usd"), true));
    // No value at all is an absent total, not "0".
    EXPECT_FALSE(testnet.cents);
    // A fiat without quotes: held coins without a value warn.
    const WalletTotals eur = walletTotals(walletAssetRows(networks, balances, prices, QStringLiteral("eur"), false));
    EXPECT_FALSE(eur.cents);
    EXPECT_TRUE(eur.noPrice);
    EXPECT_TRUE(walletFiatNoQuote(prices, QStringLiteral("eur")));
    EXPECT_FALSE(walletFiatNoQuote(prices, QStringLiteral("usd")));
    EXPECT_FALSE(walletFiatNoQuote(WalletPrices{}, QStringLiteral("eur"))) << "empty prices say nothing of a fiat";
}

TEST_F(WalletSectionsTest, EqualValuesKeepTheirRankOrder) {
    // AAA is listed before BBB, but its user value of 1 ranks it behind. With 0 decimals the
    // amounts below are whole coins, and all three share one price id, so value cannot decide the
    // order.
    networks = {net("eth", "evm", tok("ETH", "", 0, "p"), {tok("AAA", "0xa", 0, "p", 1), tok("BBB", "0xb", 0, "p")}, 1)};
    prices.prices[QStringLiteral("p")][QStringLiteral("usd")] = dec("1", 0);
    balances = {{QStringLiteral("eth"), {bal("", "2"), bal("0xa", "2"), bal("0xb", "2")}}};
    EXPECT_EQ(layout(false), QStringList{QStringLiteral("eth/ETH eth/BBB eth/AAA")});
}

TEST_F(WalletSectionsTest, TheIndexKeepsTheFirstEntryOfAContractAndHugeValuesSortAndAddExactly) {
    // The first entry of a contract counts, in any letter case; a contract outside ASCII still matches exactly.
    networks = {net("eth", "evm", tok("ETH", "", 0, "p"),
                    {tok("AAA", "0xAbC", 0, "p"), tok("UNI", "0x\u00e9", 0, "p"), tok("BIG", "0xb", 0, "big")}, 1)};
    prices.prices[QStringLiteral("p")][QStringLiteral("usd")] = dec("1", 0);
    prices.prices[QStringLiteral("big")][QStringLiteral("usd")] = dec("1000000000000000000000", 0);  // 10^21 a coin
    balances = {{QStringLiteral("eth"),
                 {bal("", "3"), bal("0xabc", "7"), bal("0XABC", "9"), bal("0x\u00e9", "5"),
                  bal("0xB", "2")}}};
    const QList<WalletAsset> rows = walletAssetRows(networks, balances, prices, QStringLiteral("usd"), false);
    // The native coin and three tokens: a second balance entry for a contract must not add a row.
    // The indexes below rely on this size.
    ASSERT_EQ(rows.size(), 4);
    // Neither the later 9 nor the sum 16.
    EXPECT_EQ(rows[1].balance, QStringLiteral("7")) << "the first entry";
    EXPECT_EQ(rows[2].balance, QStringLiteral("5"));
    EXPECT_EQ(rows[3].fiatCents, QStringLiteral("200000000000000000000000")) << "beyond 64 bits";
    // Values must compare as numbers. Compared as text, the 700 cents of AAA would come before the
    // 2 * 10^23 cents of BIG.
    EXPECT_EQ(layout(false), QStringList{QStringLiteral("eth/BIG eth/AAA eth/UNI eth/ETH")});
    // 2 * 10^23 cents plus 300, 700 and 500: the small values must not get lost beside the large
    // one, as they would in floating point.
    EXPECT_EQ(walletTotals(rows).cents, QStringLiteral("200000000000000000001500"));
}

TEST(WalletPricesTest, TheReaderSkipsUnderscoreMembersAndDropsUnreadablePrices) {
    const Json value = Json::parse(R"({"ethereum": {"usd": "3012.5", "eur": -1, "cny": "x"},
        "tether": 7, "_fx": {"source": "ecb", "name": "ECB", "url": "https://fx.example/", "fiats": ["usd"]}})");
    const WalletPrices prices = WalletPrices::fromJson(value);
    // The two are ethereum and tether. A member that is not an object keeps its name with no
    // quotes in it, while "_fx" is not counted as a coin.
    EXPECT_EQ(prices.prices.size(), 2);
    EXPECT_EQ(prices.priceOf(QStringLiteral("ethereum"), QStringLiteral("usd")), dec("30125", 1));
    // A negative price is dropped by itself; the usd quote beside it stays.
    EXPECT_FALSE(prices.priceOf(QStringLiteral("ethereum"), QStringLiteral("eur")));
    EXPECT_TRUE(prices.prices.value(QStringLiteral("tether")).isEmpty());
    EXPECT_FALSE(walletPricesEmpty(prices));
    ASSERT_TRUE(walletFxFor(prices, QStringLiteral("usd")));
    EXPECT_EQ(walletFxFor(prices, QStringLiteral("usd"))->name, QStringLiteral("ECB"));
    // The source is given only for the fiats it lists, here usd alone.
    EXPECT_FALSE(walletFxFor(prices, QStringLiteral("eur")));
    // A top-level value of the wrong type reads as empty prices and does not throw.
    EXPECT_TRUE(walletPricesEmpty(WalletPrices::fromJson(Json::array())));
}

}  // namespace
}  // namespace zk::test
