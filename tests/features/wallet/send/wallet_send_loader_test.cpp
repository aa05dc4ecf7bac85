// The addresses the send page sends from: of the families the configuration
// uses, a registered address counts when it is the vault's own (EVM without
// case, Bitcoin's test address on testnet); the rest are unregistered, in the
// families' order. A vault that needs repair cannot say its addresses, so the
// registered ones are taken as they are; without an answer and without repair
// nothing is the vault's.
#include "features/wallet/send/wallet_send_loader.h"

#include <gtest/gtest.h>

#include <vector>

namespace zk {
namespace wallet_send_loader_test {

WalletNetwork networkOf(const char* key, const char* family) {
    WalletNetwork n;
    n.key = QString::fromLatin1(key);
    n.family = QString::fromLatin1(family);
    return n;
}

TEST(WalletSendOwnAddresses, TheVaultsOwnRegisteredAddressesAndTheRestLeftOut) {
    const QString evm = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
    const QString otherEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
    const QString tron = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK");
    const QString btc = QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g");
    const QString btcTest = QStringLiteral("tb1qw508d6qejxtdg4y5r3zarvary0c5xw7kxpjzsx");
    const QString sol = QStringLiteral("Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb");
    const wallet::WalletAddresses vault{evm, tron, btc, btcTest, sol};
    using Map = QMap<QString, QString>;
    struct Case {
        const char* name;
        const char* net;
        Map registered;
        std::optional<wallet::WalletAddresses> vault;
        bool needsRepair;
        Map own;
        QStringList unregistered;
    };
    // The configuration has two EVM networks, Tron and Bitcoin; no Solana.
    const std::vector<Case> cases{
        {"all the vault's, EVM in another case; an unused family is no matter", "mainnet",
         Map{{"evm", evm.toLower()}, {"tron", tron}, {"btc", btc.toUpper()}, {"sol", sol}}, vault, false,
         Map{{"evm", evm.toLower()}, {"tron", tron}, {"btc", btc.toUpper()}}, {}},
        {"unlike the vault's, and not registered", "mainnet", Map{{"evm", otherEvm}, {"btc", btc}}, vault, false,
         Map{{"btc", btc}}, QStringList{"evm", "tron"}},
        {"testnet asks for the vault's test address", "testnet", Map{{"btc", btcTest}, {"tron", tron}}, vault, false,
         Map{{"btc", btcTest}, {"tron", tron}}, QStringList{"evm"}},
        {"the mainnet address on testnet", "testnet", Map{{"btc", btc}}, vault, false, Map{},
         QStringList{"evm", "tron", "btc"}},
        {"needs repair: registered as they are", "mainnet", Map{{"evm", otherEvm}, {"tron", tron}}, std::nullopt, true,
         Map{{"evm", otherEvm}, {"tron", tron}}, QStringList{"btc"}},
        {"no vault answer without repair", "mainnet", Map{{"evm", evm}, {"tron", tron}}, std::nullopt, false, Map{},
         QStringList{"evm", "tron", "btc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalletConfig config;
        config.network = QString::fromLatin1(c.net);
        config.networks = {networkOf("eth", "evm"), networkOf("tron", "tron"), networkOf("base", "evm"),
                           networkOf("btc", "btc")};
        const WalletSendOwn out = walletSendOwnAddresses(config, c.registered, c.vault, c.needsRepair);
        EXPECT_EQ(out.own, c.own);
        EXPECT_EQ(out.unregistered, c.unregistered);
    }
}

}  // namespace wallet_send_loader_test
}  // namespace zk
