// Signed transactions that are not what was asked, on each family: the signer
// is handed a request with one field changed (a fee cap, the sender, the
// recipient, the token, the amount) on its way to the device's real vault.
// Whatever the vault signs the check against the plan refuses with the
// mismatch text, a foreign sender gets the signer text, and what the vault
// itself refuses to sign ends on the password sheet; nothing is ever saved and
// nothing reaches the peer.
#include "features/wallet/send/wallet_send_fixture.h"

namespace zk::test {
namespace wallet_send_mismatch_test {

class WalletSendMismatchTest : public WalletSendFixture {};

TEST_F(WalletSendMismatchTest, EachFamilysSignedTransactionUnlikeItsRequestIsRefused) {
    enum class Ends { checked, signer, vault };
    struct Case {
        const char* name;
        const char* network;
        const char* contract;
        QString to;
        const char* amount;
        const char* key;
        QVariant value;
        Ends ends;
    };
    // A foreign sender is another account of the same phrase (its second address).
    const std::vector<Case> cases{
        {"evm priority fee", "eth", "", kEvmTo, "0.02", "max_priority_fee_per_gas", QStringLiteral("90000000000"), Ends::checked},
        {"evm token contract", "eth", "0xdAC17F958D2ee523a2206206994597C13D831ec7", kEvmTo, "1", "contract",
         QStringLiteral("0xA0b86991c6218b36c1d19D4a2e9Eb0cE3606eB48"), Ends::checked},
        {"tron fee limit", "tron", "TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t", kTronTo, "1", "fee_limit", 200000000, Ends::checked},
        {"tron recipient", "tron", "", kTronTo, "2", "to", QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"), Ends::checked},
        {"tron foreign owner", "tron", "", kTronTo, "2", "from", kTronTo, Ends::signer},
        {"btc amount", "btc", "", kBtcTo, "0.001", "amount", QStringLiteral("100001"), Ends::vault},
        {"btc fee rate", "btc", "", kBtcTo, "0.001", "fee_rate", 500, Ends::vault},
        {"sol recipient", "sol", "", kSolTo, "0.1", "to", QStringLiteral("7WktogJEd2wQ9eH2oWusmcoFTgeYi6rS632UviTBJ2jm"), Ends::checked},
        {"sol fee price", "sol", "", kSolTo, "0.1", "cu_price", 999999, Ends::vault},
        {"sol foreign payer", "sol", "", kSolTo, "0.1", "from", kSolTo, Ends::signer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalletSendController* page = open();
        const std::optional<WalletSendPlan> p = plan(page, c.network, c.contract, c.to, c.amount);
        ASSERT_TRUE(p) << page->formError().get().toStdString();
        const QString key = QString::fromLatin1(c.key);
        const QVariant value = c.value;
        alterRequest = [key, value](QVariantMap& request) { request.insert(key, value); };
        sheetAnswers.clear();
        typed << kPassword;
        const int signsBefore = signs;
        EXPECT_FALSE(await(page->confirm(p->serial)));
        alterRequest = {};
        typed.clear();
        switch (c.ends) {
        case Ends::checked:
            EXPECT_EQ(signs, signsBefore + 1) << "the vault signed what it was handed";
            EXPECT_EQ(page->confirmError().get(), zk::tr(QStringLiteral("wallet_send_tx_mismatch")));
            break;
        case Ends::signer:
            EXPECT_EQ(page->confirmError().get(), zk::tr(QStringLiteral("wallet_send_signer_mismatch")));
            break;
        case Ends::vault:
            EXPECT_EQ(signs, signsBefore) << "the vault signed nothing";
            EXPECT_EQ(sheetAnswers, QStringList{zk::tr(QStringLiteral("wallet_send_sign_failed"))});
            break;
        }
        EXPECT_TRUE(stores->of(kSn).pending().isEmpty());
        EXPECT_TRUE(wallet.broadcasts.isEmpty());
        EXPECT_EQ(wallet.count(QStringLiteral("/wallet/broadcast")), 0);
        EXPECT_FALSE(page->holdsSigned());
        close(page);
    }
}

}  // namespace wallet_send_mismatch_test
}  // namespace zk::test
