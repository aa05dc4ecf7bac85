// The external wallet detail page as the app composes it against the test
// peer: the service registered after the wallet repository loads the account's
// bound address from "/wallet/ext/list", the page shows it with its wallet and
// networks, receiving on it reaches the peer, and unbinding it through the
// confirmation removes it on the peer.
#include "app/startup/wallet_ext_wc_binding.h"
#include "app/startup/wallet_setup_app_test.h"
#include "features/wallet_ext/ext_detail_controller.h"
#include "routing/navigation.h"
#include "peer/wc_fake_wallet.h"
#include "peer/wc_relay_peer.h"
#include "services/wallet_ext/ext_errors.h"
#include "services/wallet_ext/ext_wallet_service.h"
#include "services/wallet_ext/wc/wc_dapp_client.h"
#include "services/wallet_ext/wc/wc_record.h"
#include "services/wallet_ext/wc/wc_vault.h"
#include "page_parts/wallet/ui/crypto_icon.h"
#include "page_parts/wallet/ui/wallet_source_tile.h"
#include "widgets/ui/app_switch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QPushButton>

namespace zk {
namespace wallet_ext_wiring_test {

const QString kAddr = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

class WalletExtWiringTest : public test::WalletSetupAppTest {};

TEST_F(WalletExtWiringTest, TheDetailPageShowsABoundAddressAndUnbindsIt) {
    composeSignedIn();
    wallet.bindExternal(sn, kAddr, 1, 1, QStringLiteral("lumen"));
    ExtWalletService& service = find<ExtWalletService>();
    // AuthService runs this step when a session becomes active; the fixture's session is a stand-in.
    test::await(service.onAccountActive(sn));
    EXPECT_TRUE(service.available()) << "the peer's configuration offers external wallets";
    ASSERT_EQ(service.bound().get().size(), 1);
    EXPECT_EQ(service.hostState().get(), ExtHostState::idle) << "no vault record yet: the host starts only when asked";

    openRoute(RouteId::mainWalletExtDetail, {}, kAddr.toLower());
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_detail_head"), 15000));
    ExtDetailController* page = tryFind<ExtDetailController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->address(), kAddr);
    ASSERT_TRUE(test::spinUntil([&] { return page->curatedReady().get() && page->config().get().has_value(); }, 15000));
    EXPECT_EQ(test::await(service.curatedWallets()).size(), 4);
    EXPECT_EQ(page->walletName(), QStringLiteral("Lumen Wallet"));
    for (const char* net : {"wallet_ext_net_1", "wallet_ext_net_8453"}) {
        // The page is rebuilt with the configuration soon after it loads.
        EXPECT_TRUE(test::spinUntil([&] {
            QWidget* row = shown<QWidget>(QString::fromLatin1(net), 0);
            return row && row->findChild<ChainIcon*>();
        }, 15000)) << net << ": a configured network shows its icon";
    }
    auto* tile = shown<WalletSourceTile>(QStringLiteral("wallet_ext_detail_tile"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->source().label, QStringLiteral("Lumen Wallet"));
    EXPECT_FALSE(tile->source().connected);
    EXPECT_TRUE(shown<QPushButton>(QStringLiteral("wallet_ext_connect_now")));
    QCoreApplication::processEvents();
    shot(QStringLiteral("wallet_ext_detail"));

    // Receiving on this address goes through the wallet's step-up post; the peer marks the address.
    auto* receive = shown<AppSwitch>(QStringLiteral("wallet_ext_receive_switch"));
    ASSERT_TRUE(receive);
    receive->click();
    ASSERT_TRUE(test::spinUntil([&] { return !wallet.externalOf(sn).isEmpty() && wallet.externalOf(sn)[0]["receive"] == true; }, 15000));
    ASSERT_TRUE(test::spinUntil([&] { return page->receive().get() && !page->savingReceive().get(); }, 15000));
    EXPECT_EQ(wallet.externalOf(sn)[0]["visibility"], 1);

    click(QStringLiteral("wallet_ext_unbind"));
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 15000);
    ASSERT_TRUE(ok);
    ok->click();
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<ExtDetailController>(); }, 15000)) << "the page leaves after unbinding";
    EXPECT_TRUE(wallet.externalOf(sn).isEmpty());
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/ext/remove")), 1);
    EXPECT_TRUE(service.bound().get().isEmpty());
}


// The service starts the account's WalletConnect host through its ports, over the app's vault,
// against the peer's relay (the deployment's relay overridden as the server is).
TEST_F(WalletExtWiringTest, TheServiceStartsItsHostOnThePeersRelay) {
    composeSignedIn();
    EXPECT_EQ(find<WcExtNetwork>().hosts().relayUrl, relay.url()) << "the composed app's relay is the peer's";
    std::shared_ptr<WcVault> vault = find<WcVaultSource>().vault();
    test::await(vault->clear(sn, WcRole::dapp));  // nothing from an earlier run

    ExtWalletService& service = find<ExtWalletService>();
    test::await(service.onAccountActive(sn));
    ASSERT_TRUE(service.available());
    ExtDapp* dapp = test::await(service.ensureStarted(true));
    ASSERT_TRUE(dapp);
    EXPECT_EQ(service.hostState().get(), ExtHostState::running);
    EXPECT_EQ(service.dapp(), dapp);

    auto* bound = qobject_cast<WcExtDapp*>(dapp);
    ASSERT_TRUE(bound && bound->client());
    ASSERT_TRUE(test::spinUntil([&] { return relay.connections() == 1; }, 15000)) << "the host's client reaches the peer's relay";
    EXPECT_TRUE(dapp->topicsOf(QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"), 0).isEmpty());
    EXPECT_TRUE(test::await(service.ensureStarted(false)) == dapp) << "a running host is reused";

    test::await(service.stopFor(sn));
    test::await(vault->clear(sn, WcRole::dapp));
}

// A personal_sign round trip through the service's ports with the peer's fake wallet: the host
// starts, pairs at once (before its relay link is up), the wallet approves, signs and answers; the
// answer is recorded, the wallet's refusal arrives as the service's error type and the wallet's
// delete as the port's event.
TEST_F(WalletExtWiringTest, TheServicesHostSignsThroughTheFakeWallet) {
    composeSignedIn();
    std::shared_ptr<WcVault> vault = find<WcVaultSource>().vault();
    test::await(vault->clear(sn, WcRole::dapp));  // nothing from an earlier run
    peer::WcFakeWallet fake(relay.url(), QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f"));
    fake.setChains({1});

    ExtWalletService& service = find<ExtWalletService>();
    test::await(service.onAccountActive(sn));
    ASSERT_TRUE(service.available());
    ExtDapp* dapp = test::await(service.ensureStarted(true));
    ASSERT_TRUE(dapp);
    EXPECT_EQ(service.hostState().get(), ExtHostState::running);

    // The pairing itself is the connect flow's; here it goes straight to the client.
    auto* bound = qobject_cast<WcExtDapp*>(dapp);
    ASSERT_TRUE(bound && bound->client());
    WcPairing pairing = test::await(bound->client()->connect({1}));
    fake.pair(pairing.uri);
    const WcSessionView session = test::await(std::move(pairing.session));
    EXPECT_EQ(dapp->topicsOf(fake.address(), 1), QStringList{session.topic});
    EXPECT_EQ(dapp->topicsOf(fake.address().toLower(), 0), QStringList{session.topic});
    EXPECT_TRUE(dapp->topicsOf(fake.address(), 137).isEmpty());
    EXPECT_EQ(dapp->chainOf(session.topic), 1);

    const QString text = QStringLiteral("0x") + QString::fromLatin1(QByteArray("Sign in to Zem Ko").toHex());
    const qint64 id = dapp->newRequestId();
    const Json signature = test::await(dapp->request(session.topic, 1, QStringLiteral("personal_sign"),
                                                     Json::array({text.toStdString(), fake.address().toStdString()}), id));
    ASSERT_TRUE(signature.is_string());
    EXPECT_EQ(signature.get<std::string>().size(), 132u) << "0x and 65 bytes";
    EXPECT_EQ(fake.requests(QStringLiteral("personal_sign")), 1);
    EXPECT_EQ(toQString(fake.lastRequestParams()[0].get<std::string>()), text);
    const QMap<qint64, ExtRecordedAnswer> answers = test::await(dapp->history({id, id + 1000}));
    ASSERT_EQ(answers.size(), 1) << "no answer for a request never sent";
    ASSERT_TRUE(answers.value(id).result.has_value());
    EXPECT_EQ(*answers.value(id).result, signature);
    EXPECT_FALSE(answers.value(id).errorCode.has_value());

    fake.rejectNext(4001, QStringLiteral("User rejected."));
    const qint64 refused = dapp->newRequestId();
    std::optional<int> code;
    try {
        test::await(dapp->request(session.topic, 1, QStringLiteral("personal_sign"),
                                  Json::array({text.toStdString(), fake.address().toStdString()}), refused));
    } catch (const ExtWalletRpcError& e) {
        code = e.code();
    }
    EXPECT_EQ(code, 4001);
    EXPECT_EQ(test::await(dapp->history({refused})).value(refused).errorCode, 4001);

    std::optional<ExtDappEvent> seen;
    QObject::connect(dapp, &ExtDapp::event, dapp, [&](const ExtDappEvent& e) {
        if (e.kind == ExtDappEvent::Kind::sessionDeleted) seen = e;
    });
    fake.deleteSession();
    ASSERT_TRUE(test::spinUntil([&] { return seen.has_value(); }, 15000));
    EXPECT_EQ(seen->topic, session.topic);
    EXPECT_TRUE(dapp->topicsOf(fake.address(), 0).isEmpty());

    test::await(service.stopFor(sn));
    test::await(vault->clear(sn, WcRole::dapp));
}

// Another running copy of the app holds the account's WalletConnect run lock: the service's start
// fails with its busy error (the one the pages show as "wallet_wc_other_tab") and starts once the
// other copy let go.
TEST_F(WalletExtWiringTest, AnotherProcessHoldingTheRunLockMakesTheHostBusy) {
    composeSignedIn();
    auto vault = std::dynamic_pointer_cast<FileWcVault>(find<WcVaultSource>().vault());
    ASSERT_TRUE(vault);
    test::await(vault->clear(sn, WcRole::dapp));
    QDir().mkpath(vault->folder());
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("-n"), vault->folder() + QLatin1Char('/') + sn + QStringLiteral(".dapp.run.lock"),
                                           QStringLiteral("-c"), QStringLiteral("echo held; read line")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(test::spinUntil([&] { return holder.readAllStandardOutput().contains("held"); }, 30000));

    ExtWalletService& service = find<ExtWalletService>();
    test::await(service.onAccountActive(sn));
    ASSERT_TRUE(service.available());
    bool busy = false;
    try {
        test::await(service.ensureStarted(true));
    } catch (const ExtVaultBusy&) {
        busy = true;
    }
    EXPECT_TRUE(busy);
    EXPECT_EQ(service.hostState().get(), ExtHostState::busy);

    holder.write("\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_TRUE(test::await(service.ensureStarted(true)));
    EXPECT_EQ(service.hostState().get(), ExtHostState::running);
    test::await(service.stopFor(sn));
    test::await(vault->clear(sn, WcRole::dapp));
}

}  // namespace wallet_ext_wiring_test
}  // namespace zk
