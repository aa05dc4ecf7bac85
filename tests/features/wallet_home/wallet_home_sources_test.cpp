// The wallet home's payer source rules: which networks an external address
// may pay on, a chain's shown name, and which source the home shows.
#include "features/wallet_home/wallet_controller.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Table tests call the source rules on configurations and source lists built in memory. Networks
// are compared by key, in order, and the chosen source by its key string, so a wrong order fails
// as well as a wrong member. The two addresses serve as distinct external wallets.
const QString kA = QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7");
const QString kB = QStringLiteral("0x8617E340B3D01FA5F11F306F4090FD50E238070D");

// The name is the key in upper case, which is where the "BSC" expected below comes from. A chain
// of 0 stands for a network without an id.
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
    // Three entries are there to be dropped: tron has another family, noid has no chain id, and
    // arb is missing from the wc list below. That leaves eth, bsc and base.
    config.networks = {net("eth", "evm", 1), net("tron", "tron", 0), net("bsc", "evm", 56), net("noid", "evm", 0),
                       net("base", "evm", 8453), net("arb", "evm", 42161)};
    // base comes first here but last in the expected keys, which shows that the configuration sets
    // the order. noid and tron are listed too, so they must be refused for their own properties.
    const QStringList wc{QStringLiteral("base"), QStringLiteral("eth"), QStringLiteral("bsc"), QStringLiteral("noid"),
                         QStringLiteral("tron")};
    struct Case {
        const char* name;
        WalletSource source;
        QStringList keys;
    };
    // The last argument of external ties the address to one chain. 56 leaves bsc alone; 42161 is
    // configured as arb but not listed, so the result is empty and does not fall back to other
    // networks.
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
    // A chain that is not configured, or a missing configuration, gives the eip155 prefix and the
    // id, so there is always something to show.
    EXPECT_EQ(walletExtChainName(config, 137), QStringLiteral("eip155:137"));
    EXPECT_EQ(walletExtChainName(std::nullopt, 1), QStringLiteral("eip155:1"));
}

TEST(WalletHomeSourcesTest, TheHomeShowsTheSetupThenTheStoredPickThenTheLocalWalletThenTheFirstListed) {
    // One source has a name and the other has none, yet both keys are "ext:" plus the address, so
    // the name plays no part in matching a stored pick.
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
    // The setup row stores a pick that is still listed and expects local all the same, so setup is
    // decided first. A pick that is gone falls to local when hasLocal is set, otherwise to the
    // first listed source. With nothing listed the answer is local even without a local wallet.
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

}  // namespace
}  // namespace zk
