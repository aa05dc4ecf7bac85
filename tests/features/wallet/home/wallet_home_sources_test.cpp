// The wallet home's payer source rules: which networks an external address
// may pay on, a chain's shown name, and which source the home shows; the
// sources part without external wallets: the local setup, the stored pick.
#include "features/wallet/home/wallet_controller.h"

#include "core/kv_box.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_store_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Checks the source rules first as plain functions over tables, then through the sources part over
// a real store in a temporary directory. The functions filter the configured networks for an
// external address, name a chain, and choose the shown source from the list, the stored key and
// the setup state. The part takes its surroundings from callbacks that read local variables, so
// the last test changes those variables between calls to move it from no wallet to a local one, a
// stored pick and finally close.
const QString kA = QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7");
const QString kB = QStringLiteral("0x8617E340B3D01FA5F11F306F4090FD50E238070D");

// The name is the key in capitals, which is why chain 56 is later expected as "BSC". A chain of 0
// means the network has no id.
WalletNetwork net(const char* key, const char* family, qint64 chain) {
    WalletNetwork n;
    n.key = QString::fromLatin1(key);
    n.name = n.key.toUpper();
    n.family = QString::fromLatin1(family);
    n.chainId = chain;
    return n;
}

QStringList keysOf(const QList<WalletNetwork>& networks) {
    QStringList out;
    for (const WalletNetwork& n : networks) out << n.key;
    return out;
}

TEST(WalletHomeSourcesTest, AnExternalSourcePaysOnListedEvmNetworksAndAOneChainAddressOnlyOnItsChain) {
    WalletConfig config;
    config.network = QStringLiteral("mainnet");
    // Each odd entry tests one reason to be left out: tron has another family, noid has no chain
    // id, and arb is configured but missing from the list below.
    config.networks = {net("eth", "evm", 1), net("tron", "tron", 0), net("bsc", "evm", 56), net("noid", "evm", 0),
                       net("base", "evm", 8453), net("arb", "evm", 42161)};
    // The order differs from the configuration on purpose. This list starts with base, yet the
    // expected result is eth, bsc, base, so it only filters and never sorts.
    const QStringList wc{QStringLiteral("base"), QStringLiteral("eth"), QStringLiteral("bsc"), QStringLiteral("noid"),
                         QStringLiteral("tron")};
    struct Case {
        const char* name;
        WalletSource source;
        QStringList keys;
    };
    // The fifth argument ties an address to one chain: 56 leaves only bsc, while 42161 matches
    // arb, which is not listed, and leaves nothing.
    const Case cases[] = {
        {"any chain: configured order, listed, EVM with an id", WalletSource::external(kA, {}, 1), {"eth", "bsc", "base"}},
        {"one chain", WalletSource::external(kA, {}, 2, true, 56), {"bsc"}},
        {"one chain that is not listed", WalletSource::external(kA, {}, 2, true, 42161), {}},
        {"the local wallet is not external", WalletSource::local(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(walletExtNetworks(config, wc, c.source)), c.keys);
    }
    EXPECT_EQ(walletExtChainName(config, 56), QStringLiteral("BSC"));
    // A chain that is not configured falls back to its eip155 form; without any configuration even
    // chain 1 does.
    EXPECT_EQ(walletExtChainName(config, 137), QStringLiteral("eip155:137"));
    EXPECT_EQ(walletExtChainName(std::nullopt, 1), QStringLiteral("eip155:1"));
}

TEST(WalletHomeSourcesTest, TheHomeShowsTheSetupThenTheStoredPickThenTheLocalWalletThenTheFirstListed) {
    // The label is not part of the key: this source is expected as "ext:" and the address alone,
    // so a stored pick is matched by address.
    const WalletSource a = WalletSource::external(kA, QStringLiteral("Rabbit"));
    const WalletSource b = WalletSource::external(kB);
    const QString local = QStringLiteral("local");
    struct Case {
        const char* name;
        QList<WalletSource> sources;
        QString stored;
        bool setup;
        bool hasLocal;
        QString shown;
    };
    // An unbound pick is one whose key is not in the list: with kB stored and only local and kA
    // listed, local is shown, or kA when there is no local wallet. The local source is also the
    // answer during setup and for an empty list, even when no local wallet exists.
    const Case cases[] = {
        {"stored pick still bound", {WalletSource::local(), a, b}, "ext:" + kB, false, true, "ext:" + kB},
        {"stored pick unbound: local", {WalletSource::local(), a}, "ext:" + kB, false, true, local},
        {"stored pick unbound, no local: first listed", {a}, "ext:" + kB, false, false, "ext:" + kA},
        {"stored local", {WalletSource::local(), a}, local, false, true, local},
        {"nothing stored, no local", {a, b}, {}, false, false, "ext:" + kA},
        {"setting up the local wallet wins", {a}, "ext:" + kA, true, false, local},
        {"nothing listed", {}, "ext:" + kA, false, false, local},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walletChooseSource(c.sources, c.stored, c.setup, c.hasLocal).key(), c.shown);
    }
}

TEST(WalletHomeSourcesTest, WithoutExternalWalletsThePartShowsTheLocalWalletAndStoresThePick) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Boxes left open by earlier tests in this process are closed before the directory changes.
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    WalletStoreEnv env;
    env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("sources_test")); };
    env.lang = [] { return QStringLiteral("en"); };
    env.currentSn = [] { return std::optional<QString>(QStringLiteral("1001")); };
    env.eip55 = &test::testEip55;
    WalletStores stores(env);
    // These two are captured by reference, so changing them later changes what the part sees
    // without building it again.
    bool hasLocal = false;
    bool empty = true;
    const std::optional<WalletConfig> config;
    QList<bool> switches;
    WalletHomeSourcesDeps deps;
    deps.stores = &stores;
    deps.sn = [] { return QStringLiteral("1001"); };
    deps.hasLocal = [&] { return hasLocal; };
    deps.emptyHome = [&] { return empty; };
    deps.mainnetViewed = [] { return true; };
    // The written return type matters: without it the lambda would return a copy instead of a
    // reference to the local configuration.
    deps.config = [&]() -> const std::optional<WalletConfig>& { return config; };
    deps.switched = [&](bool refresh) { switches << refresh; };
    WalletHomeSources part(deps);
    part.bind();
    part.resolve(false);
    // The local source is shown although the list is empty, the same result as the table's case
    // with nothing listed.
    EXPECT_EQ(part.source().get().key(), QStringLiteral("local"));
    EXPECT_TRUE(part.list().isEmpty()) << "no wallet on the device yet";
    EXPECT_FALSE(part.extAvailable() || part.tappable() || part.listFailed() || part.showListError());
    EXPECT_FALSE(part.extSource().has_value());
    EXPECT_TRUE(part.extNetworks(WalletSource::external(kA)).isEmpty());
    EXPECT_TRUE(part.assetOf(WalletSource::external(kA)).isEmpty());
    part.startLocalSetup();
    EXPECT_TRUE(part.localSetup().get());
    // From here on the device has a local wallet and the home is no longer empty, as after a
    // finished setup.
    hasLocal = true;
    empty = false;
    part.select(WalletSource::local());
    EXPECT_FALSE(part.localSetup().get()) << "a pick ends the setup";
    EXPECT_EQ(stores.of(QStringLiteral("1001")).viewSrc(), QStringLiteral("local"));
    EXPECT_EQ(part.list().size(), 1);
    EXPECT_TRUE(switches.isEmpty()) << "the shown source stayed the local one";
    // A stored pick that is not listed shows the local wallet.
    stores.of(QStringLiteral("1001")).setViewSrc(QStringLiteral("ext:") + kA);
    // The list holds only the local wallet, so the stored external key matches nothing and the
    // choice falls back to local.
    part.resolve();
    EXPECT_EQ(part.source().get().key(), QStringLiteral("local"));
    part.close();
    // The same call turned the setup on earlier, so the close is what makes it do nothing now.
    part.startLocalSetup();
    EXPECT_FALSE(part.localSetup().get()) << "nothing changes after close";
    // The temporary directory deletes its files when the test ends, so the boxes are closed before
    // that.
    KvBox::closeAll();
}

}  // namespace
}  // namespace zk
