// The send page's form alone, loaded as its page would load it: a scanned code
// fills the recipient (a token link only for its own token, a code's amount
// where the family allows it); the scan button asks one scanner at a time and
// hands nothing to a form whose page went; what a preset fixes stays fixed.
#include "features/wallet/send/wallet_send_parts_fixture.h"

#include "core/keep_captures.h"
#include "core/waker.h"

#include <gtest/gtest-spi.h>

namespace zk::test {
namespace wallet_send_form_test {

const QString kUsdt = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
// Another address of the test phrase, which no shop order names.
QString kOwnOther() { return QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"); }

class WalletSendFormTest : public WalletSendPartsFixture {
protected:
    static bool pick(WalletSendForm& form, const QString& network, const QString& contract = {}) {
        for (const WalletSendAsset& a : form.assets().get())
            if (a.network.key == network && a.token.contract.compare(contract, Qt::CaseInsensitive) == 0) return form.select(a);
        return false;
    }
};

struct ScanCase {
    const char* name;
    const char* network;
    QString contract;  // the selected asset
    QString scanned;
    const char* note;  // "" for none
};

TEST_F(WalletSendFormTest, AScannedCodeFillsTheRecipientAndATokenLinkOnlyForItsOwnToken) {
    const QString usdtLink = QStringLiteral("ethereum:") + kUsdt.toLower() + QStringLiteral("@1/transfer?address=") + kEvmTo;
    const std::vector<ScanCase> cases{
        {"the link's own token, any case", "eth", kUsdt, usdtLink, ""},
        {"ether selected", "eth", "", usdtLink, "wallet_send_scan_token_mismatch"},
        {"a token link with an amount", "eth", kUsdt, usdtLink + QStringLiteral("&uint256=1e6"), "wallet_send_scan_amount_ignored"},
        {"a bare address for a token", "eth", kUsdt, QStringLiteral("ethereum:") + kEvmTo, ""},
        {"a Solana code without a mint for a token", "sol", QStringLiteral("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v"),
         QStringLiteral("solana:") + kSolTo + QStringLiteral("?amount=2"), "wallet_send_scan_token_mismatch"},
        {"a Bitcoin code's amount", "btc", "", QStringLiteral("bitcoin:") + kBtcTo + QStringLiteral("?amount=0.0005"),
         "wallet_send_scan_amount_filled"},
    };
    std::unique_ptr<WalletSendParts> parts = makeParts();
    ASSERT_TRUE(parts);
    WalletSendForm& form = *parts->form;
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pick(form, c.network, c.contract));
        form.setAmount({});
        const QString to = form.applyScanned(c.scanned);
        EXPECT_EQ(form.address().get(), to);
        EXPECT_TRUE(to == kEvmTo || to == kSolTo || to == kBtcTo) << to.toStdString();
        EXPECT_EQ(form.note().get(), *c.note ? zk::tr(QString::fromLatin1(c.note)) : QString());
        EXPECT_EQ(form.amount().get().isEmpty(), QLatin1String(c.note) != QLatin1String("wallet_send_scan_amount_filled"));
    }
}

TEST_F(WalletSendFormTest, TheScannerIsAskedOnceAtATimeAndAGoneFormGetsNothing) {
    Waker release(nullptr);
    int asked = 0;
    WalletSendDeps d = deps();
    d.pickScan = keepCaptures([&]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_await release.next();
        co_return QStringLiteral("ethereum:") + kEvmTo;
    });
    std::unique_ptr<WalletSendParts> parts = makeParts(d);
    ASSERT_TRUE(parts);
    ASSERT_TRUE(pick(*parts->form, "eth"));
    ASSERT_TRUE(parts->form->canScan());
    auto first = parts->form->scan();
    EXPECT_EQ(await(parts->form->scan()), std::nullopt) << "a second tap while the scanner is open";
    release.notify();
    EXPECT_EQ(await(std::move(first)), kEvmTo);
    EXPECT_EQ(parts->form->address().get(), kEvmTo);
    EXPECT_EQ(asked, 1);

    // The page goes while the scanner is open: the answer is dropped.
    auto late = parts->form->scan();
    EXPECT_EQ(asked, 2);
    parts->form.reset();
    release.notify();
    EXPECT_EQ(await(std::move(late)), std::nullopt);

    // A closed page's form takes no scanned text either.
    std::unique_ptr<WalletSendParts> closing = makeParts(d);
    ASSERT_TRUE(closing);
    auto open = closing->form->scan();
    closing->closed = true;
    release.notify();
    EXPECT_EQ(await(std::move(open)), std::nullopt);
    EXPECT_TRUE(closing->form->address().get().isEmpty());
}

TEST_F(WalletSendFormTest, AShopOrderFixesTheRecipientAndTheAmount) {
    WalletMerchantPay target;
    target.network = QStringLiteral("eth");
    target.symbol = QStringLiteral("ETH");
    target.payTo = kEvmTo;
    target.amount = QStringLiteral("10000000000000000");
    target.decimals = 18;
    WalletSendPreset shop;
    shop.source = QStringLiteral("shop");
    shop.merchant = target;
    WalletSendDeps d = deps();
    d.pickScan = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("ethereum:") + kOwnOther(); };
    std::unique_ptr<WalletSendParts> parts = makeParts(d, shop);
    ASSERT_TRUE(parts);
    WalletSendForm& form = *parts->form;
    const std::optional<QList<WalletSendAsset>> kept = form.applyMerchant(form.assets().get());
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1);
    form.setAssets(*kept);
    form.choose(kept->first());
    EXPECT_EQ(form.address().get(), kEvmTo);
    EXPECT_EQ(form.amount().get(), QStringLiteral("0.01"));
    form.setAddress(kBtcTo);
    form.setAmount(QStringLiteral("5"));
    form.toggleSendMax(true);
    EXPECT_EQ(form.applyScanned(QStringLiteral("ethereum:") + kOwnOther()), kEvmTo);
    EXPECT_FALSE(form.canScan());
    EXPECT_EQ(await(form.scan()), std::nullopt);
    EXPECT_EQ(form.address().get(), kEvmTo);
    EXPECT_EQ(form.amount().get(), QStringLiteral("0.01"));
    EXPECT_FALSE(form.sendMax().get());
    EXPECT_TRUE(form.presetAmounts().isEmpty());
}

// A configuration that does not come (a refused or late reply) fails the
// fixture where it was asked for; the form is never loaded from an empty one.
TEST_F(WalletSendFormTest, PartsWithoutAConfigurationFailTheTestAndAreNone) {
    peer.on(QStringLiteral("/api/v1/wallet/config"), sealedJsonReply(failureReply()));
    std::unique_ptr<WalletSendParts> parts;
    EXPECT_NONFATAL_FAILURE(parts = makeParts(), "no wallet configuration");
    EXPECT_FALSE(parts);
}

}  // namespace wallet_send_form_test
}  // namespace zk::test
