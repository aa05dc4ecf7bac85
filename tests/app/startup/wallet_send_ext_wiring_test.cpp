// The send page paying from an external wallet as the app composes it: an
// account without a local wallet has bound an address held by the peer's fake
// wallet app and connected it over the peer's relay. The page picks that
// payer, prepares the payment with the server, shows the external confirm
// sheet, writes the pending record, asks the wallet over WalletConnect, and
// follows the hash until the peer reports it confirmed; the opener hears of
// the payment once.
#include "app/startup/wallet_ext_wc_binding.h"
#include "app/startup/wallet_setup_app_test.h"
#include "features/wallet_send/wallet_send_controller.h"
#include "features/wallet_send/wallet_send_ext.h"
#include "peer/wc_fake_wallet.h"
#include "peer/wc_relay_peer.h"
#include "routing/navigation.h"
#include "services/wallet_ext/ext_wallet_service.h"
#include "services/wallet_ext/wc/wc_dapp_client.h"
#include "services/wallet_ext/wc/wc_record.h"
#include "services/wallet_ext/wc/wc_vault.h"

#include <QLabel>

namespace zk {
namespace wallet_send_ext_wiring_test {

const QString kTo = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");

class WalletSendExtWiringTest : public test::WalletSetupAppTest {
protected:
    WalletSendController* pageAt(WalletSendPhase phase) {
        WalletSendController* found = nullptr;
        test::spinUntil([&] {
            found = tryFind<WalletSendController>();
            return found && found->phase().get() == phase;
        }, 30000);
        return found && found->phase().get() == phase ? found : nullptr;
    }
};

TEST_F(WalletSendExtWiringTest, APaymentFromABoundWalletIsRequestedSentAndConfirmed) {
    composeSignedIn();
    peer::WcFakeWallet app(relay.url(), QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f"));
    const QString payer = app.address();
    ASSERT_FALSE(payer.isEmpty());
    wallet.bindExternal(sn, payer, 1, 1, QStringLiteral("lumen"));
    wallet.setAddressBalance(sn, payer, QStringLiteral("eth"), {}, QStringLiteral("5000000000000000000"));
    std::shared_ptr<WcVault> vault = find<WcVaultSource>().vault();
    test::await(vault->clear(sn, WcRole::dapp));  // nothing from an earlier run

    // The account's host pairs with the wallet app over the peer's relay.
    ExtWalletService& service = find<ExtWalletService>();
    test::await(service.onAccountActive(sn));
    ASSERT_TRUE(service.available());
    auto* dapp = qobject_cast<WcExtDapp*>(test::await(service.ensureStarted(true)));
    ASSERT_TRUE(dapp && dapp->client());
    ASSERT_TRUE(test::spinUntil([&] { return relay.connections() == 1; }, 15000)) << "the host's client reaches the peer's relay";
    WcPairing pairing = test::await(dapp->client()->connect({1}));
    app.pair(pairing.uri);
    const WcSessionView session = test::await(std::move(pairing.session));
    ASSERT_EQ(service.bound().get().size(), 1);
    const QString bound = service.bound().get().first().address;
    test::await(service.recordTopic(session.topic, QStringLiteral("lumen"), false, bound));
    test::await(service.refreshList());  // the connect page does this once the wallet answered
    ASSERT_TRUE(test::spinUntil([&] { return service.connOf(bound) == ExtConn::connected; }, 15000));

    QStringList sent;
    WalletSendPreset preset;
    preset.network = QStringLiteral("eth");
    preset.onSent = [&sent](const WalletTransferOutcome& o) { sent << o.txid; };
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend, {}, preset));
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page) << (tryFind<WalletSendController>() ? tryFind<WalletSendController>()->error().get().toStdString() : "");
    ASSERT_TRUE(page->payerIsExternal()) << "no local wallet: the bound address pays";
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_send_ext_connect"), 0)) << "connected";
    typeInto(QStringLiteral("wallet_send_address"), kTo);
    typeInto(QStringLiteral("wallet_send_amount"), QStringLiteral("0.01"));
    test::spinUntil([page] { return page->balances().get().contains(QStringLiteral("eth")); });
    shot(QStringLiteral("wallet-send-20-ext-form"));

    click(QStringLiteral("wallet_send_next"));
    QWidget* sheet = shown<QWidget>(QStringLiteral("wallet_confirm_sheet"), 30000);
    ASSERT_TRUE(sheet) << page->formError().get().toStdString();
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_confirm_ext_note")));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_confirm_payer")));
    sheet->grab().save(test::shotPath(QStringLiteral("wallet-send-21-ext-confirm-sheet")));
    click(QStringLiteral("wallet_send_confirm"));

    // The record is on disk before the wallet is asked; the wallet answers with its hash.
    ASSERT_TRUE(test::spinUntil([&] { return app.requests(QStringLiteral("eth_sendTransaction")) == 1; }, 30000));
    ASSERT_TRUE(pageAt(WalletSendPhase::extResult));
    const QString key = ExtPendingTx::keyOf(QStringLiteral("mainnet"), QStringLiteral("eth"), page->fromOf(QStringLiteral("evm")));
    std::optional<ExtPendingTx> record;
    ASSERT_TRUE(test::spinUntil([&] {
        record = test::await(service.pendingStore(sn).get(key));
        return record && record->state == ExtPendingState::submitted;
    }, 30000));
    EXPECT_EQ(record->to, kTo);
    EXPECT_EQ(record->amount, QStringLiteral("10000000000000000"));
    EXPECT_EQ(record->via, QStringLiteral("wc:") + session.topic + QLatin1Char(':') + record->via.section(QLatin1Char(':'), 2));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_send_ext_result"), 15000));
    shot(QStringLiteral("wallet-send-22-ext-submitted"));

    // The chain confirms it at the page's next receipt poll.
    wallet.extReceipts.insert(record->txid, QStringLiteral("confirmed"));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_send_ext_done"), 30000));
    EXPECT_EQ(sent, QStringList{record->txid});
    EXPECT_FALSE(test::await(service.pendingStore(sn).get(key)));
    EXPECT_EQ(app.requests(QStringLiteral("eth_sendTransaction")), 1);
    shot(QStringLiteral("wallet-send-23-ext-confirmed"));
    click(QStringLiteral("wallet_send_finish"));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }, 15000));

    test::await(service.stopFor(sn));
    test::await(vault->clear(sn, WcRole::dapp));
}

}  // namespace wallet_send_ext_wiring_test
}  // namespace zk
