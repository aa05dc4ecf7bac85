// The external wallet detail page as the app composes it against the test
// peer: the service registered after the wallet repository loads the account's
// bound address from "/wallet/ext/list", the page shows it with its wallet and
// networks, receiving on it reaches the peer, and unbinding it through the
// confirmation removes it on the peer.
#include "app/startup/wallet_ext_wc_binding.h"
#include "app/startup/wallet_setup_app_test.h"
#include "features/wallet/ext/ext_detail_controller.h"
#include "routing/navigation.h"
#include "peer/wc_fake_wallet.h"
#include "peer/wc_relay_peer.h"
#include "services/wallet/ext/ext_errors.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "services/wallet/ext/wc/wc_dapp_client.h"
#include "services/wallet/ext/wc/wc_record.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "services/account/auth/auth_service.h"
#include "services/wallet/ext/wc_cleanup.h"
#include "support/manual_time.h"
#include "core/clock.h"
#include "widgets/ui/app_switch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QApplication>
#include <QTest>

namespace zk {
namespace wallet_ext_wiring_test {

const QString kAddr = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

class WalletExtWiringTest : public test::WalletSetupAppTest {
protected:
    // The app composed and signed in through the real session (so a sign-out runs its hooks).
    void composeLoggedIn() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->resize(1000, 760);
        kex.setSessionSn(sn);
        ASSERT_NO_FATAL_FAILURE(unlockAndSignIn(sn));
        ASSERT_TRUE(find<AuthService>().isLoggedIn());
        ASSERT_TRUE(test::spinUntil([&] { return find<ExtWalletService>().account() == sn; }, 15000));
    }
    // The wallet app's address bound to the account and its session live over the peer's relay.
    WcSessionView pair(peer::WcFakeWallet& app) {
        wallet.bindExternal(sn, app.address(), 1, 1, QStringLiteral("lumen"));
        test::await(find<WcVaultSource>().vault()->clear(sn, WcRole::dapp));
        ExtWalletService& service = find<ExtWalletService>();
        test::await(service.onAccountActive(sn));
        auto* dapp = qobject_cast<WcExtDapp*>(test::await(service.ensureStarted(true)));
        if (!dapp || !dapp->client()) {
            ADD_FAILURE() << "no client";
            return {};
        }
        WcPairing pairing = test::await(dapp->client()->connect({1}));
        app.pair(pairing.uri);
        const WcSessionView session = test::await(std::move(pairing.session));
        const QString bound = service.bound().get().value(0).address;
        test::await(service.recordTopic(session.topic, QStringLiteral("lumen"), false, bound));
        EXPECT_TRUE(test::spinUntil([&] { return service.connOf(bound) == ExtConn::connected; }, 15000));
        return session;
    }
    // The app's time once a test puts it in place (it outlives the app's teardown).
    test::ManualTime manual{QDateTime::currentMSecsSinceEpoch()};
};

TEST_F(WalletExtWiringTest, TheDetailPageShowsABoundAddressAndUnbindsIt) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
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

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_ext_unbind")));
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 15000);
    ASSERT_TRUE(ok);
    ok->click();
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<ExtDetailController>(); }, 15000)) << "the page leaves after unbinding";
    EXPECT_TRUE(wallet.externalOf(sn).isEmpty());
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/ext/remove")), 1);
    // The service's list follows the removal (its reload may end after the page left).
    EXPECT_TRUE(test::spinUntil([&] { return service.bound().get().isEmpty(); }, 15000));
}


// The service starts the account's WalletConnect host through its ports, over the app's vault,
// against the peer's relay (the deployment's relay overridden as the server is).
TEST_F(WalletExtWiringTest, TheServiceStartsItsHostOnThePeersRelay) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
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
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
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
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(dapp, &ExtDapp::event, &frame, [&](const ExtDappEvent& e) {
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
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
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

// Signing out with a bound, connected wallet: the account's WalletConnect data is cleaned on the
// way out, with the app's clock standing still, so well inside the clean-up's 10 s: the wallet is
// told the session ended, the topic is unsubscribed, the host lets go of the relay and the vault
// record is gone; the account is no longer marked for a clean-up at its next sign-in.
TEST_F(WalletExtWiringTest, SigningOutCleansTheBoundWalletsConnectionWithinTheLimit) {
    ASSERT_NO_FATAL_FAILURE(composeLoggedIn());
    peer::WcFakeWallet app(relay.url(), QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f"));
    const WcSessionView session = pair(app);
    ASSERT_FALSE(session.topic.isEmpty());
    std::shared_ptr<WcVault> vault = find<WcVaultSource>().vault();
    ASSERT_TRUE(test::await(vault->exists(sn, WcRole::dapp)));
    ASSERT_TRUE(test::spinUntil([&] { return relay.connections() == 2; })) << "the app's client and the wallet's";
    ExtWalletService& service = find<ExtWalletService>();
    WcCleanupRunner* runner = service.cleanupRunner();
    ASSERT_TRUE(runner);

    find<TimeSource>() = manual.source();
    QSignalSpy told(&app, &peer::WcFakeWallet::deletedByDapp);
    test::await(find<AuthService>().logout(std::nullopt));
    EXPECT_FALSE(find<AuthService>().isLoggedIn());
    ASSERT_TRUE(test::spinUntil([&] { return !runner->inflight(sn); }, 30000)) << "the clean-up ends without its clock moving";
    EXPECT_FALSE(runner->flags()->has(sn)) << "it ended well: nothing left for the next sign-in";
    ASSERT_TRUE(test::spinUntil([&] { return told.count() == 1; }, 15000)) << "the wallet heard the session end";
    EXPECT_EQ(told.at(0).at(0).toString(), session.topic);
    EXPECT_TRUE(relay.unsubscribed().contains(session.topic));
    EXPECT_TRUE(test::spinUntil([&] { return relay.connections() == 1; }, 15000)) << "only the wallet stays on the relay";
    EXPECT_FALSE(test::await(vault->exists(sn, WcRole::dapp))) << "the vault record is gone";
    EXPECT_FALSE(service.dapp());
    EXPECT_TRUE(service.account().isEmpty());
    EXPECT_TRUE(service.bound().get().isEmpty());
}

// The relay no longer reaches the wallet at sign-out: telling it waits at most 3 s of the app's
// clock, then the host stops and the record goes all the same, inside the 10 s limit.
TEST_F(WalletExtWiringTest, ASignOutWhoseWalletCannotBeToldStillCleansWithinTheLimit) {
    ASSERT_NO_FATAL_FAILURE(composeLoggedIn());
    peer::WcFakeWallet app(relay.url(), QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f"));
    ASSERT_FALSE(pair(app).topic.isEmpty());
    std::shared_ptr<WcVault> vault = find<WcVaultSource>().vault();
    WcCleanupRunner* runner = find<ExtWalletService>().cleanupRunner();
    relay.setRefuseAll(true);
    relay.dropAll();
    ASSERT_TRUE(test::spinUntil([&] { return relay.connections() == 0; }));

    find<TimeSource>() = manual.source();
    QSignalSpy told(&app, &peer::WcFakeWallet::deletedByDapp);
    test::await(find<AuthService>().logout(std::nullopt));
    ASSERT_TRUE(runner->inflight(sn)) << "the session's end cannot reach the wallet";
    manual.advance(2999);
    QCoreApplication::processEvents();
    EXPECT_TRUE(runner->inflight(sn));
    manual.advance(1);
    ASSERT_TRUE(test::spinUntil([&] { return !runner->inflight(sn); }, 30000));
    EXPECT_FALSE(runner->flags()->has(sn));
    EXPECT_FALSE(test::await(vault->exists(sn, WcRole::dapp)));
    EXPECT_EQ(told.count(), 0);
}

// Pixels inside a widget's picture (its border left out) that differ from its corner's (a
// transparent ground counts by its alpha).
int inkOf(const QImage& shot) {
    const QRect inner = shot.rect().adjusted(4, 4, -4, -4);
    const QRgb ground = shot.pixel(inner.topLeft());
    int n = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qAbs(qGray(p) - qGray(ground)) + qAbs(qAlpha(p) - qAlpha(ground)) > 8) ++n;
        }
    return n;
}

// The detail page's Disconnect asks first; while the question stands the button still draws its
// label (a full-width button's label sits at the window's middle, under the centred dialog), and a
// yes ends the session at the wallet and leaves the address bound, offered to connect again.
TEST_F(WalletExtWiringTest, TheDetailPagesDisconnectAsksThenEndsTheSessionAndKeepsTheAddress) {
    ASSERT_NO_FATAL_FAILURE(composeLoggedIn());
    window->show();
    window->activateWindow();
    peer::WcFakeWallet app(relay.url(), QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f"));
    const WcSessionView session = pair(app);
    ASSERT_FALSE(session.topic.isEmpty());
    openRoute(RouteId::mainWalletExtDetail, {}, app.address().toLower());
    ASSERT_TRUE(shown<QPushButton>(QStringLiteral("wallet_ext_disconnect"), 15000));
    ExtDetailController* page = tryFind<ExtDetailController>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(test::spinUntil([&] { return page->curatedReady().get() && page->config().get().has_value(); }, 15000));
    QApplication::processEvents();
    auto* button = shown<QPushButton>(QStringLiteral("wallet_ext_disconnect"), 15000);
    ASSERT_TRUE(button);
    const int drawn = inkOf(button->grab().toImage());
    ASSERT_GT(drawn, 20) << "the label";

    QSignalSpy told(&app, &peer::WcFakeWallet::deletedByDapp);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    auto* yes = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 15000);
    ASSERT_TRUE(yes);
    QApplication::processEvents();
    auto* under = shown<QPushButton>(QStringLiteral("wallet_ext_disconnect"), 0);
    ASSERT_TRUE(under) << "the page stays as it was behind the question";
    EXPECT_TRUE(under->isEnabled());
    EXPECT_EQ(inkOf(under->grab().toImage()), drawn) << "the button draws its label as before";
    EXPECT_EQ(told.count(), 0) << "nothing happens before the answer";

    yes->click();
    ASSERT_TRUE(test::spinUntil([&] { return told.count() == 1; }, 15000)) << "the wallet hears the session end";
    EXPECT_EQ(told.at(0).at(0).toString(), session.topic);
    EXPECT_TRUE(shown<QPushButton>(QStringLiteral("wallet_ext_connect_now"), 15000)) << "offered to connect again";
    ExtWalletService& service = find<ExtWalletService>();
    EXPECT_EQ(service.connOf(service.bound().get().value(0).address), ExtConn::disconnected);
    EXPECT_EQ(service.bound().get().size(), 1) << "the address stays bound";
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/ext/remove")), 0);
}

}  // namespace wallet_ext_wiring_test
}  // namespace zk
