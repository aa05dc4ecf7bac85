// The all-networks sections and totals made in one pass, and kept per network
// across reads, give exactly what the rows, walletSections and walletTotals
// give, over a table of homes and a run of changes.
#include "services/wallet/state/wallet_assets.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_home_rows_test {

// Builds homes out of networks, balances and prices, and computes each one twice: step by step
// through rows, sections and totals, and through walletHomeRows or its cache. Both results are
// written out as text and compared, so a difference shows up only in what dump prints. The
// expected side is worked out anew from the same inputs, so no figures are stored here. The second
// test keeps one home and one cache for its whole run, so each step starts from whatever the
// earlier ones left in the cache.
WalletToken tok(const char* symbol, const char* contract, int decimals, const char* priceId, int user = 0) {
    WalletToken t;
    t.symbol = QString::fromUtf8(symbol);
    t.contract = QString::fromUtf8(contract);
    t.decimals = decimals;
    t.coingecko = QString::fromLatin1(priceId);
    t.user = user;
    return t;
}

WalletNetwork net(const char* key, const char* family, QList<WalletToken> tokens, int seq, const char* parent = "") {
    WalletNetwork n;
    n.key = QString::fromLatin1(key);
    n.name = n.key.toUpper();
    n.family = QString::fromLatin1(family);
    // Every network's native coin shares the price id "coin", so one price entry serves them all.
    // The native coin has an empty contract, and a balance with an empty contract belongs to it.
    n.native = tok("N", "", 18, "coin");
    n.tokens = std::move(tokens);
    n.seq = seq;
    n.parent = QString::fromLatin1(parent);
    return n;
}

// A null pending pointer gives no value at all, which the dump prints differently from an amount
// of zero.
WalletBalance bal(const char* contract, const char* amount, const char* pending = nullptr) {
    return WalletBalance{QString::fromUtf8(contract), QString::fromLatin1(amount),
                         pending ? std::optional<QString>(QString::fromLatin1(pending)) : std::nullopt};
}

// The dash keeps a missing value apart from an empty string and from "0", so the comparison
// notices when one side has a value and the other has none.
QString opt(const std::optional<QString>& v) { return v ? *v : QStringLiteral("-"); }

// Every field a view reads, in order.
QString dump(const QList<WalletAssetSection>& sections, const WalletTotals& totals) {
    QStringList out;
    for (const WalletAssetSection& s : sections) {
        out << QStringLiteral("[") + s.top.key + u':' + QString::number(s.top.tokens.size());
        for (const WalletAssetGroup& g : s.groups) {
            out << QStringLiteral(" (") + g.network.key + u':' + QString::number(g.network.tokens.size());
            for (const WalletAsset& a : g.rows) {
                // The price is printed as its raw value and scale, so two prices worth the same
                // but scaled differently count as a difference.
                out << a.network.key + u'/' + a.network.name + u'/' + a.network.parent + u'/' + QString::number(a.network.tokens.size()) +
                           u'/' + a.token.symbol + u'/' + a.token.contract + u'=' + opt(a.balance) + u'/' + opt(a.fiatCents) + u'/' +
                           opt(a.pending) + u'/' + (a.price ? a.price->value + u'e' + QString::number(a.price->scale) : QStringLiteral("-"));
            }
        }
    }
    out << QStringLiteral("total ") + opt(totals.cents) + (totals.noPrice ? QStringLiteral(" noPrice") : QString()) +
               (totals.noBalance ? QStringLiteral(" noBalance") : QString());
    return out.join(u'\n');
}

// The inputs of one read. Missing prices and an empty balance map are valid states, and both are
// among the cases below.
struct Home {
    QList<WalletNetwork> networks;
    QMap<QString, QList<WalletBalance>> balances;
    std::optional<WalletPrices> prices;
    QString fiat = QStringLiteral("usd");
    bool unpriced = false;
    bool showZero = false;
};

QString expected(const Home& h) {
    const QList<WalletAsset> rows = walletAssetRows(h.networks, h.balances, h.prices, h.fiat, h.unpriced);
    // The zero filter goes to the sections alone; the totals are taken from all rows. A one-pass
    // version must therefore still count a row that it hides.
    return dump(walletSections(rows, WalletChainTree(h.networks), h.showZero), walletTotals(rows));
}

QString got(const WalletHomeRows& r) { return dump(r.sections, r.totals); }

Home base() {
    Home h;
    // List order and seq disagree on purpose: sol comes last but has seq 0. Tron has two tokens
    // whose contracts differ only in case and must stay apart.
    h.networks = {
        net("eth", "evm", {tok("USDT", "0xdAC1", 6, "tether"), tok("USDC", "0xA0b8", 6, "usd"), tok("NEW", "0x2222", 18, "usd", 2),
                           tok("UNI", "0x\u00e9", 0, "usd")}, 1),
        net("base", "evm", {tok("USDC", "0x8335", 6, "usd")}, 2, "eth"),
        net("deep", "evm", {tok("D", "0xd", 6, "usd")}, 3, "base"),  // under a child: counted, never shown
        net("tron", "tron", {tok("USDT", "TR7N", 6, "tether"), tok("usdt", "tr7n", 6, "tether")}, 4),
        net("sol", "sol", {tok("BONK", "DezX", 5, "none")}, 0),
    };
    // Two entries, 5000000000 and 7, differ only in letter case and both fit the USDT contract
    // 0xdAC1, so both ways must settle the duplicate alike. The list also holds a negative pending
    // amount and a negative balance.
    h.balances[QStringLiteral("eth")] = {bal("", "1000000000000000000", "-5"), bal("0XDAC1", "5000000000"), bal("0xdac1", "7"),
                                         bal("0x2222", "9"), bal("0x\u00e9", "3"), bal("0xA0B8", "-4000000")};
    // A zero amount and one that is not a number, which must not upset the totals differently in
    // the two ways.
    h.balances[QStringLiteral("base")] = {bal("", "0"), bal("0x8335", "x")};
    h.balances[QStringLiteral("deep")] = {bal("0xd", "5000000")};
    // The contracts differ only in case, with amounts 10 and 0, so mixing them up would change a
    // row. Sol gets no entry at all, which is not the same as a zero balance.
    h.balances[QStringLiteral("tron")] = {bal("TR7N", "10"), bal("tr7n", "0")};
    WalletPrices p;
    p.prices[QStringLiteral("coin")][QStringLiteral("usd")] = WalletDecimal{QStringLiteral("30125"), 1};
    p.prices[QStringLiteral("tether")][QStringLiteral("usd")] = WalletDecimal{QStringLiteral("1"), 0};
    p.prices[QStringLiteral("usd")][QStringLiteral("usd")] = WalletDecimal{QStringLiteral("99995"), 5};
    // The only euro price: in the case with another fiat, coin and tether have no price while the
    // tokens with id "usd" still do.
    p.prices[QStringLiteral("usd")][QStringLiteral("eur")] = WalletDecimal{QStringLiteral("9"), 1};
    h.prices = p;
    return h;
}

TEST(WalletHomeRowsTest, OnePassGivesWhatTheRowsSectionsAndTotalsGive) {
    struct Case {
        const char* name;
        void (*change)(Home&);
    };
    // Two cases bend the network list itself. One lists tron's key twice with different tokens;
    // the other makes base its own parent, so a walk up the parents has to stop by itself.
    const Case cases[] = {
        {"as is", [](Home&) {}},
        {"zero rows shown", [](Home& h) { h.showZero = true; }},
        {"testnet", [](Home& h) { h.unpriced = true; }},
        {"another fiat", [](Home& h) { h.fiat = QStringLiteral("eur"); }},
        {"no prices", [](Home& h) { h.prices.reset(); }},
        {"nothing loaded", [](Home& h) { h.balances.clear(); }},
        {"no networks", [](Home& h) { h.networks.clear(); }},
        {"one key twice", [](Home& h) { h.networks << net("tron", "tron", {tok("BTT", "TAFj", 18, "tether")}, 5); }},
        {"huge values", [](Home& h) {
             // Both amounts and the price below exceed 64 bits, so the fiat values and totals
             // cannot be worked out in plain integers.
             h.balances[QStringLiteral("tron")] = {bal("", "123456789012345678901234567890"), bal("TR7N", "99999999999999999999")};
             h.prices->prices[QStringLiteral("tether")][QStringLiteral("usd")] = WalletDecimal{QStringLiteral("1000000000000000000000"), 0};
         }},
        {"a parent of its own", [](Home& h) { h.networks[1].parent = QStringLiteral("base"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool showZero : {false, true}) {
            Home h = base();
            c.change(h);
            // Combined with or, so the case that turns the filter off itself is not undone by the
            // loop's first round.
            h.showZero = h.showZero || showZero;
            const QString want = expected(h);
            EXPECT_EQ(got(walletHomeRows(h.networks, h.balances, h.prices, h.fiat, h.unpriced, h.showZero)), want);
            // A new cache for each round: the first read fills it from nothing, the second is
            // answered with unchanged inputs.
            WalletHomeRowsCache cache;
            EXPECT_EQ(got(cache.read(h.networks, h.balances, h.prices, h.fiat, h.unpriced, h.showZero)), want);
            EXPECT_EQ(got(cache.read(h.networks, h.balances, h.prices, h.fiat, h.unpriced, h.showZero)), want) << "read again";
        }
    }
}

TEST(WalletHomeRowsTest, KeptNetworksFollowEveryChangeAndOnlyChangedOnesAreMadeAgain) {
    Home h = base();
    WalletHomeRowsCache cache;
    const WalletHomeRows first = cache.read(h.networks, h.balances, h.prices, h.fiat, h.unpriced, h.showZero);
    ASSERT_EQ(got(first), expected(h));

    // A refresh: every list comes anew, only tron's with another amount.
    QMap<QString, QList<WalletBalance>> fresh;
    for (auto it = h.balances.cbegin(); it != h.balances.cend(); ++it) {
        QList<WalletBalance> copy;
        // The contract is built from its characters, which gives it a buffer of its own with equal
        // text. The cache must compare contents to see that eth has not changed.
        for (const WalletBalance& b : *it) copy << WalletBalance{QString(b.contract.constData(), b.contract.size()), b.amount + QString(), b.pending};
        fresh.insert(it.key(), copy);
    }
    // Index 1 is tr7n, which goes from 0 to 25; it is the one amount that differs in the whole
    // refresh.
    fresh[QStringLiteral("tron")][1].amount = QStringLiteral("25");
    h.balances = fresh;
    const WalletHomeRows second = cache.read(h.networks, h.balances, h.prices, h.fiat, h.unpriced, h.showZero);
    EXPECT_EQ(got(second), expected(h));
    ASSERT_EQ(first.sections.size(), second.sections.size());
    // Returns a pointer into the result it is given, so first and second must both outlive its
    // use.
    const auto groupOf = [](const WalletHomeRows& r, const char* key) -> const WalletAssetGroup* {
        for (const WalletAssetSection& s : r.sections)
            for (const WalletAssetGroup& g : s.groups)
                if (g.network.key == QLatin1String(key)) return &g;
        return nullptr;
    };
    ASSERT_TRUE(groupOf(first, "eth") && groupOf(second, "eth") && groupOf(first, "tron") && groupOf(second, "tron"));
    // Equal addresses mean that the row list is shared and was not rebuilt. As first still holds
    // its list, that memory cannot have been freed and handed out again by chance.
    EXPECT_EQ(groupOf(first, "eth")->rows.constData(), groupOf(second, "eth")->rows.constData()) << "unchanged: kept";
    EXPECT_NE(groupOf(first, "tron")->rows.constData(), groupOf(second, "tron")->rows.constData()) << "changed: made again";

    // Each further change, read through the same cache, still gives the full answer.
    const std::pair<const char*, void (*)(Home&)> steps[] = {
        {"a pending amount", [](Home& h) { h.balances[QStringLiteral("eth")][0].pending = QStringLiteral("7"); }},
        {"a network's balances gone", [](Home& h) { h.balances.remove(QStringLiteral("base")); }},
        {"a price moves", [](Home& h) { h.prices->prices[QStringLiteral("tether")][QStringLiteral("usd")].value = QStringLiteral("2"); }},
        {"the configuration read again", [](Home& h) {
             // The token list is changed as a copy and put back, so the network gets new list
             // storage in which one symbol differs.
             QList<WalletToken> tokens = h.networks[0].tokens;
             tokens[0].symbol = QStringLiteral("USDT0");
             h.networks[0].tokens = tokens;
         }},
        {"a renamed network", [](Home& h) { h.networks[3].name = QStringLiteral("TRON!"); }},
        {"a network hidden", [](Home& h) { h.networks.removeAt(4); }},
        {"the zero filter", [](Home& h) { h.showZero = true; }},
        {"one key twice", [](Home& h) { h.networks << net("eth", "evm", {}, 9); }},
        {"back to one", [](Home& h) { h.networks.removeLast(); }},
        {"testnet", [](Home& h) { h.unpriced = true; }},
    };
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        // Changes add up: h is never reset, so the last step still has the hidden network, the new
        // price and the zero filter. When eth appears twice, the second has no tokens, and rows
        // kept for one must not be returned for the other.
        change(h);
        EXPECT_EQ(got(cache.read(h.networks, h.balances, h.prices, h.fiat, h.unpriced, h.showZero)), expected(h));
    }
}

}  // namespace wallet_home_rows_test
}  // namespace zk::test
