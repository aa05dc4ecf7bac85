// The crypto rows of the pay pages against the peer's wallet module: which
// networks a payer is offered with and without a vault wallet, the families
// filter, balances only for families whose vault address is the registered
// one (and no balance request otherwise), prices in fiat cents, unreviewed
// tokens never valued, and every failure ending in a smaller result.
#include "core/platform_channel_error.h"
#include "peer/wallet_peer.h"
#include "platform/channels/native_channel.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/pay_crypto_assets.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_store_fixture.h"

#include <QTemporaryDir>

namespace zk::test {
namespace {

// Loads asset rows through the repository, channel and stores, with the peer answering server
// requests and a registered native side playing the vault. holdWallet prepares the account, load
// runs the loader and rowsOf flattens the result into strings that a test can compare. The fields
// vault, testnetConfig and failBalanceOf are read when a request arrives, so a test can change the
// answers between loads. The last two tests need no peer: they call WalletFiat::cents and
// payAssetRows directly.
const QString kSn = QStringLiteral("1001");
const QString kChannel = QStringLiteral("test.pay/wallet");

// The standard test phrase's mainnet addresses, as the vault gives them.
const QString kEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
const QString kTron = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
const QString kBtc = QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
const QString kSol = QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");

// What the played vault does: wallet has addresses, noWallet says that none exists, unsupported
// throws on any method, and broken says that a wallet exists but throws when asked for its
// addresses.
enum class Vault { wallet, noWallet, unsupported, broken };

class PayCryptoAssetsTest : public RepositoryFixture {
protected:
    void SetUp() override {
        // The base fixture comes first because the repository below uses its provider; a fatal
        // failure there ends this set-up as well.
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        // The boxes are shared by the whole process: those left open are closed before the
        // directory changes, so each test starts in its own empty folder.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("pay_test")); };
        env.lang = [] { return QStringLiteral("en"); };
        env.currentSn = [] { return std::optional<QString>(kSn); };
        env.eip55 = &testEip55;
        // Built after the environment has been filled in, since box, language, account and address
        // format come from there.
        stores = std::make_unique<WalletStores>(env);
        peer.setFallback([this](const peer::PeerRequest& request) {
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            // An empty body becomes an empty object, because looking up a key with value() throws
            // on a JSON null.
            Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            if (testnetConfig && path == QLatin1String("/wallet/config")) {
                // This branch and the next answer without wallet.answer, so they log the call
                // themselves; otherwise the request counts in the tests would miss it.
                wallet.calls.append({path, body, kSn});
                // Gives the test net's configuration whatever the request asked for.
                return sealedJsonReply(peer::SealedReply::success(wallet.config(QStringLiteral("testnet"), kSn)).map);
            }
            // Fails the balance of the one network named in failBalanceOf, while the other
            // networks' requests go on to the normal answer.
            if (path == QLatin1String("/wallet/balance") && body.value("network", "") == failBalanceOf.toStdString()) {
                wallet.calls.append({path, body, kSn});
                return sealedJsonReply(failureReply());
            }
            return sealedJsonReply(wallet.answer(path, body, kSn).map);
        });
        // Records the method and answers from the current vault state. An exception thrown in
        // answerVault leaves through the coroutine and reaches the caller awaiting it.
        NativeChannel::registerNativeSide(kChannel, [this](const QString& method, const QVariant&) -> QCoro::Task<QVariant> {
            vaultCalls << method;
            co_return answerVault(method);
        });
        repo = std::make_unique<WalletRepository>(provider.get());
        channel = std::make_unique<WalletChannel>(kChannel);
    }
    void TearDown() override {
        // The registered handler captures this fixture, so it has to go before the fixture does.
        // The boxes are closed while their temporary directory still exists.
        NativeChannel::unregisterNativeSide(kChannel);
        KvBox::closeAll();
        RepositoryFixture::TearDown();
    }

    // Checked in order: unsupported fails before the method is even looked at, whereas broken
    // still answers exists with true and fails at addresses.
    QVariant answerVault(const QString& method) {
        if (vault == Vault::unsupported) throw PlatformChannelError(QStringLiteral("unsupported"), QStringLiteral("none"));
        if (method == QLatin1String("exists")) return vault != Vault::noWallet;
        if (method == QLatin1String("addresses")) {
            if (vault == Vault::broken) throw PlatformChannelError(QStringLiteral("needsRepair"), QStringLiteral("addresses"));
            // Bitcoin has separate entries for the main net and the test net, while the other
            // families have one address each.
            return QVariantMap{{QStringLiteral("evm"), kEvm},
                               {QStringLiteral("tron"), kTron},
                               {QStringLiteral("btc"), kBtc},
                               {QStringLiteral("btc_test"), QStringLiteral("tb1q6rz28mcfaxtmd6v789l9rrlrusdprr9pqcpvkl")},
                               {QStringLiteral("sol"), kSol}};
        }
        return QVariant();
    }

    // Uses a new loader for each call, so nothing is carried over inside it. No families value
    // means no filter, which differs from an empty set: that one lets nothing through. With
    // localOnly, a payer without a usable vault wallet gets no rows.
    PayCryptoAssets load(std::optional<QSet<QString>> families, bool localOnly) {
        PayCryptoAssetsLoader loader({repo.get(), channel.get(), stores.get(), [] { return kSn; }});
        return await(loader.load(std::move(families), localOnly));
    }
    // "network/symbol balance fiat" per row, "-" for none.
    static QStringList rowsOf(const PayCryptoAssets& out) {
        // An absent balance shows as "-" and a known balance of nothing as "0"; the tests rely on
        // that difference.
        QStringList rows;
        for (const WalletAsset& a : out.assets) {
            rows << QStringLiteral("%1/%2 %3 %4")
                        .arg(a.network.key, a.token.symbol, a.balance.value_or(QStringLiteral("-")),
                             a.fiatCents.value_or(QStringLiteral("-")));
        }
        return rows;
    }
    // The account on the server with balances, and its state on this device:
    // EVM and Tron registered as the vault has them (EVM in another letter
    // case), Bitcoin registered with another address, Solana not at all.
    void holdWallet() {
        WalletStore store = stores->of(kSn);
        store.setFiat(QStringLiteral("usd"));
        // Lower case here against the checksummed spelling from the vault: the two must still
        // count as the same address.
        store.setRegistered(QStringLiteral("evm"), kEvm.toLower(), WalletNet::mainnet);
        store.setRegistered(QStringLiteral("tron"), kTron, WalletNet::mainnet);
        // Differs from the address the vault gives, so no Bitcoin balance may be requested even
        // though the server holds one.
        store.setRegistered(QStringLiteral("btc"), QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g"), WalletNet::mainnet);
        // Amounts are in the smallest unit: with 18 decimals this is 1.5 ETH, and 2500000 below is
        // 2.5 USDT with 6 decimals.
        wallet.setBalance(kSn, QStringLiteral("eth"), QString(), QStringLiteral("1500000000000000000"));
        wallet.setBalance(kSn, QStringLiteral("eth"), QStringLiteral("0xdac17f958d2ee523a2206206994597c13d831ec7"), QStringLiteral("2500000"));
        // This contract shows up as PEPE2, the unreviewed token in the expected rows.
        wallet.setBalance(kSn, QStringLiteral("eth"), QStringLiteral("0x1111111111111111111111111111111111111111"), QStringLiteral("7"));
        wallet.setBalance(kSn, QStringLiteral("tron"), QString(), QStringLiteral("1000005"));
        wallet.setBalance(kSn, QStringLiteral("btc"), QString(), QStringLiteral("100000000"));
    }
    int calls(const char* path) const { return wallet.count(QString::fromLatin1(path)); }
    // Keeps the order of the requests and any repeats, so comparing the list also shows that no
    // network was asked twice.
    QStringList balanceNetworks() const {
        QStringList out;
        for (const auto& c : wallet.calls)
            if (c.path == QLatin1String("/wallet/balance")) out << QString::fromStdString(c.body["network"].get<std::string>());
        return out;
    }

    QTemporaryDir dir;
    WalletStoreEnv env;
    std::unique_ptr<WalletStores> stores;
    peer::WalletPeer wallet;
    std::unique_ptr<WalletRepository> repo;
    std::unique_ptr<WalletChannel> channel;
    Vault vault = Vault::wallet;
    // The methods asked of the vault, in order of arrival.
    QStringList vaultCalls;
    bool testnetConfig = false;
    QString failBalanceOf;  // the balance of this network fails
};

TEST_F(PayCryptoAssetsTest, AHeldWalletGetsBalancesOnlyWhereItsAddressIsTheRegisteredOne) {
    holdWallet();
    const PayCryptoAssets out = load(std::nullopt, true);
    EXPECT_EQ(out.fiat, QStringLiteral("usd"));
    // 1.5 times 3012.5 is 4518.75, hence 451875 cents. A token missing from a network's balance
    // answer counts as 0, but on a network that was never asked the balance stays unknown.
    EXPECT_EQ(rowsOf(out), (QStringList{
                               // 1.5 ETH at 3012.5; 2.5 USDT at 1; USDC not in the list: 0.
                               QStringLiteral("eth/ETH 1500000000000000000 451875"),
                               QStringLiteral("eth/USDT 2500000 250"),
                               QStringLiteral("eth/USDC 0 0"),
                               // Unreviewed: a balance, never a value.
                               QStringLiteral("eth/PEPE2 7 -"),
                               QStringLiteral("base/ETH 0 0"),
                               QStringLiteral("base/USDC 0 0"),
                               // 1.000005 TRX at 0.1216: 12.16 cents.
                               QStringLiteral("tron/TRX 1000005 12"),
                               QStringLiteral("tron/USDT 0 0"),
                               // Registered with another address; Solana not registered.
                               QStringLiteral("btc/BTC - -"),
                               QStringLiteral("sol/SOL - -"),
                               QStringLiteral("sol/USDC - -"),
                           }));
    // One configuration, one price and one balance request per registered network.
    EXPECT_EQ(calls("/wallet/config"), 1);
    EXPECT_EQ(calls("/wallet/prices"), 1);
    // The one EVM registration covers both eth and base. Bitcoin and Solana are left out although
    // the configuration offers them.
    EXPECT_EQ(balanceNetworks(), (QStringList{QStringLiteral("eth"), QStringLiteral("base"), QStringLiteral("tron")}));
    for (const auto& c : wallet.calls) {
        // Prices are requested for the account's own currency alone.
        if (c.path == QLatin1String("/wallet/prices")) EXPECT_EQ(c.body.dump(), R"({"fiats":["usd"]})");
    }
}

// Pairs the three unusable vault states with both modes. They end alike: nothing for the pay code,
// rows without balance or value for the pay-to list.
TEST_F(PayCryptoAssetsTest, WithoutAVaultWalletOnlyThePayToListGetsRows) {
    struct Case {
        const char* name;
        Vault vault;
        bool localOnly;
        std::optional<QSet<QString>> families;
        QStringList rows;
    };
    const QStringList evmRows{QStringLiteral("eth/ETH - -"), QStringLiteral("eth/USDT - -"), QStringLiteral("eth/USDC - -"),
                              QStringLiteral("eth/PEPE2 - -"), QStringLiteral("base/ETH - -"), QStringLiteral("base/USDC - -")};
    const std::vector<Case> cases{
        {"no wallet, pay code", Vault::noWallet, true, std::nullopt, {}},
        {"no vault, pay code", Vault::unsupported, true, std::nullopt, {}},
        {"broken vault, pay code", Vault::broken, true, std::nullopt, {}},
        {"no wallet, pay to", Vault::noWallet, false, QSet<QString>{QStringLiteral("evm")}, evmRows},
        {"no vault, pay to", Vault::unsupported, false, QSet<QString>{QStringLiteral("evm")}, evmRows},
        {"broken vault, pay to", Vault::broken, false, QSet<QString>{QStringLiteral("evm")}, evmRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdWallet();
        // The peer's log runs through the whole loop, so it is emptied to make the counts below
        // hold for one case.
        wallet.calls.clear();
        vault = c.vault;
        // A channel object per case, so nothing an earlier one may hold about the vault reaches
        // this one.
        channel = std::make_unique<WalletChannel>(kChannel);
        const PayCryptoAssets out = load(c.families, c.localOnly);
        EXPECT_EQ(rowsOf(out), c.rows);
        EXPECT_EQ(calls("/wallet/balance"), 0) << "no balance without a vault address";
        // In local mode the load ends before the server is asked for anything, and so has no fiat
        // currency to report. The pay-to list still needs the configuration to know its networks.
        EXPECT_EQ(calls("/wallet/config"), c.localOnly ? 0 : 1);
        EXPECT_EQ(out.fiat, c.localOnly ? QString() : QStringLiteral("usd"));
    }
}

TEST_F(PayCryptoAssetsTest, TheFamiliesFilterAndTheConfigurationDecideTheNetworks) {
    struct Case {
        const char* name;
        std::optional<QSet<QString>> families;
        bool localOnly;
        bool testnet;
        QStringList networks;
    };
    // A family the configuration lacks is ignored beside a known one and gives no rows on its own.
    // A test net configuration offers nothing even without a filter.
    const std::vector<Case> cases{
        {"payee takes Solana and an unknown family", QSet<QString>{QStringLiteral("sol"), QStringLiteral("doge")}, false, false,
         {QStringLiteral("sol")}},
        {"payee takes Tron, held locally", QSet<QString>{QStringLiteral("tron")}, true, false, {QStringLiteral("tron")}},
        {"only families the configuration lacks", QSet<QString>{QStringLiteral("doge")}, false, false, {}},
        {"an empty filter", QSet<QString>{}, false, false, {}},
        {"a configuration of the test net", std::nullopt, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdWallet();
        // Set before the load, because the peer's handler reads it when the configuration is
        // requested.
        testnetConfig = c.testnet;
        wallet.calls.clear();
        const PayCryptoAssets out = load(c.families, c.localOnly);
        QStringList networks;
        // A network has one row per asset, so repeats are skipped; the first appearance decides
        // the order.
        for (const WalletAsset& a : out.assets)
            if (!networks.contains(a.network.key)) networks << a.network.key;
        EXPECT_EQ(networks, c.networks);
        // With no network left, neither prices nor balances are requested and the currency stays
        // empty. The configuration request is not counted here, as it may have been needed to find
        // that out.
        if (c.networks.isEmpty()) {
            EXPECT_TRUE(out.fiat.isEmpty());
            EXPECT_EQ(calls("/wallet/balance") + calls("/wallet/prices"), 0);
        }
    }
}

TEST_F(PayCryptoAssetsTest, FailedServerCallsLeaveOutOnlyWhatTheyWouldHaveGiven) {
    struct Case {
        const char* name;
        const char* failing;  // the next call of this path fails (a network's balance: "balance:<key>")
        QStringList rows;     // the first rows of eth and tron
        bool empty;
    };
    // Without the configuration there are no rows. Without prices the balances stay and the values
    // go, and the currency is still reported. A failed balance costs that network its balance and
    // its values, while Tron keeps both.
    const std::vector<Case> cases{
        {"configuration", "config", {}, true},
        {"prices", "prices", {QStringLiteral("eth/ETH 1500000000000000000 -"), QStringLiteral("tron/TRX 1000005 -")}, false},
        // The eth balance fails; base and tron still come.
        {"one balance", "balance:eth", {QStringLiteral("eth/ETH - -"), QStringLiteral("tron/TRX 1000005 12")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdWallet();
        const QString failing = QString::fromLatin1(c.failing);
        // The load asks for several balances under one path, so the network to fail is picked by
        // name in the peer's handler. Cutting the 8 characters of "balance:" leaves "eth".
        if (failing.startsWith(QLatin1String("balance:"))) {
            failBalanceOf = failing.mid(8);
        } else {
            wallet.failNext.insert(failing, QStringLiteral("wallet.down"));
        }
        const PayCryptoAssets out = load(QSet<QString>{QStringLiteral("evm"), QStringLiteral("tron")}, true);
        QStringList firsts;
        // Picks the coin rows of the two networks by their full prefix; base/ETH does not match
        // "eth/ETH" at the start.
        for (const QString& row : rowsOf(out))
            if (row.startsWith(QLatin1String("eth/ETH")) || row.startsWith(QLatin1String("tron/TRX"))) firsts << row;
        EXPECT_EQ(firsts, c.rows);
        EXPECT_EQ(out.assets.isEmpty(), c.empty);
        EXPECT_EQ(out.fiat, c.empty ? QString() : QStringLiteral("usd"));
        // The cases share one fixture, so both switches are reset, or a failure still waiting
        // would hit the next case.
        wallet.failNext.clear();
        failBalanceOf.clear();
    }
}

TEST(WalletFiatTest, CentsAreExactAndRoundHalfAwayFromZero) {
    struct Case {
        const char* amount;
        qint64 decimals;
        const char* price;
        std::optional<QString> cents;
    };
    // The result is the amount divided by 10 to the power of decimals, times the price, times 100.
    // For "5" at 0.005 that is 0.025, or 2.5 cents, which rounds to 3. The 78-digit amount is
    // larger than any 256-bit number and must come back with exactly two zeros added, which
    // floating point could not do. Text that is not a number and negative decimals give no value.
    const Case cases[] = {
        {"5", 0, "0.005", QStringLiteral("3")},        // 2.5 cents up
        {"4", 0, "0.005", QStringLiteral("2")},        // 2.0
        {"149", 2, "0.01", QStringLiteral("1")},       // 1.49 cents down
        {"150", 2, "0.01", QStringLiteral("2")},       // 1.5 cents up
        {"1", 0, "2e3", QStringLiteral("200000")},     // a price with a positive exponent
        {"0", 18, "3012.5", QStringLiteral("0")},
        {"123456789012345678901234567890123456789012345678901234567890123456789012345678", 0, "1",
         QStringLiteral("12345678901234567890123456789012345678901234567890123456789012345678901234567800")},
        {"1x", 0, "1", std::nullopt},
        {"1", -1, "1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const std::optional<WalletDecimal> price = WalletDecimal::parse(QString::fromLatin1(c.price));
        // The price is dereferenced below, so one that cannot be parsed has to stop the test here.
        ASSERT_TRUE(price);
        EXPECT_EQ(WalletFiat::cents(QString::fromLatin1(c.amount), c.decimals, *price), c.cents);
    }
}

TEST(PayAssetRowsTest, ContractsMatchByTheEntrysFormAndUnreviewedTokensGetNoValue) {
    WalletNetwork n;
    n.key = QStringLiteral("net");
    // The coin has no contract and 2 decimals, so a balance of 250 means 2.5 units; the tokens
    // below have none.
    n.native = WalletToken{QStringLiteral("C"), QString(), 2, QStringLiteral("coin")};
    // The two forms of contract: one starting with 0x matches in any letter case, whereas TAbCd
    // must match exactly and therefore misses the "tabcd" in the balance list.
    WalletToken mixed{QStringLiteral("M"), QStringLiteral("0xAbCd"), 0, QStringLiteral("coin")};
    WalletToken plain{QStringLiteral("P"), QStringLiteral("TAbCd"), 0, QStringLiteral("coin")};
    WalletToken unreviewed{QStringLiteral("U"), QStringLiteral("0x22"), 0, QStringLiteral("coin")};
    // This value marks the token as unreviewed. It has a balance and the same priced id as the
    // others, so only the mark keeps it from getting a value.
    unreviewed.user = 2;
    n.tokens = {mixed, plain, unreviewed};
    // The entry with an empty contract is the network's own coin, wherever it stands in the list.
    const QList<WalletBalance> list{{QStringLiteral("0xabcd"), QStringLiteral("3")},
                                    {QStringLiteral("tabcd"), QStringLiteral("4")},
                                    {QString(), QStringLiteral("250")},
                                    {QStringLiteral("0x22"), QStringLiteral("9")}};
    WalletPrices prices;
    prices.prices[QStringLiteral("coin")][QStringLiteral("usd")] = *WalletDecimal::parse(QStringLiteral("2"));

    auto rows = [](const QList<WalletAsset>& assets) {
        QStringList out;
        for (const WalletAsset& a : assets)
            out << a.token.symbol + QLatin1Char(' ') + a.balance.value_or(QStringLiteral("-")) + QLatin1Char(' ') +
                       a.fiatCents.value_or(QStringLiteral("-"));
        return out;
    };
    // At a price of 2, the coin's 2.5 units give 500 cents and M's 3 units give 600. P found no
    // entry, so its balance and value are both 0.
    EXPECT_EQ(rows(payAssetRows({n}, {{n.key, list}}, prices, QStringLiteral("usd"))),
              (QStringList{QStringLiteral("C 250 500"), QStringLiteral("M 3 600"), QStringLiteral("P 0 0"),
                           QStringLiteral("U 9 -")}));
    EXPECT_EQ(rows(payAssetRows({n}, {{n.key, list}}, prices, QStringLiteral("eur"))),
              (QStringList{QStringLiteral("C 250 -"), QStringLiteral("M 3 -"), QStringLiteral("P 0 -"), QStringLiteral("U 9 -")}))
        << "no price for that fiat";
    // Without a balance list for the network the balances are unknown, not zero, so there is
    // nothing to value either.
    EXPECT_EQ(rows(payAssetRows({n}, {}, prices, QStringLiteral("usd"))),
              (QStringList{QStringLiteral("C - -"), QStringLiteral("M - -"), QStringLiteral("P - -"), QStringLiteral("U - -")}));
    // With no prices at all the balances remain, and even P's zero balance gets no value.
    EXPECT_EQ(rows(payAssetRows({n}, {{n.key, list}}, std::nullopt, QStringLiteral("usd"))),
              (QStringList{QStringLiteral("C 250 -"), QStringLiteral("M 3 -"), QStringLiteral("P 0 -"), QStringLiteral("U 9 -")}));
}

}  // namespace
}  // namespace zk::test
