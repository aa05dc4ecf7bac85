// The connect page as the app composes it, against the test peer's relay,
// fake wallet and binding: the wallet scans the page's QR code and binds its
// address with one-click sign-in, or with a plain session and personal_sign
// when it lacks one-click; a bound address reconnects without a signature and
// is unbound from the detail page.
#include "app/startup/wallet_ext_wc_binding.h"
#include "app/startup/wallet_setup_app_test.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "features/wallet/ext/ext_connect_controller.h"
#include "features/wallet/ext/ext_detail_controller.h"
#include "features/wallet/ext/ui/ext_login_page.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "peer/test_peer.h"
#include "peer/wc_dev_page.h"
#include "peer/wc_fake_wallet.h"
#include "peer/wc_relay_peer.h"
#include "routing/navigation.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "services/wallet/ext/wc/wc_record.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/app_switch.h"

#include <QBuffer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>

namespace zk {
namespace wallet_ext_connect_wiring_test {

const QByteArray kKey = QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f");

class WalletExtConnectWiringTest : public test::WalletSetupAppTest {
protected:
    void composeWithRelay() {
        ASSERT_NO_FATAL_FAILURE(composeSignedIn());
        ASSERT_TRUE(relay.listen());
        WcNetworkHosts hosts;
        hosts.relayUrl = relay.url();
        find<WcExtNetwork>().setHosts(hosts);
        vault = find<WcVaultSource>().vault();
        test::await(vault->clear(sn, WcRole::dapp));  // nothing from an earlier run
        service = &find<ExtWalletService>();
        // AuthService runs this step when a session becomes active; the fixture's session is a stand-in.
        test::await(service->onAccountActive(sn));
        ASSERT_TRUE(service->available());
        fake = std::make_unique<peer::WcFakeWallet>(relay.url(), kKey);
    }
    void TearDown() override {
        if (service) test::await(service->stopFor(sn));
        if (vault) test::await(vault->clear(sn, WcRole::dapp));
        fake.reset();
        WalletSetupAppTest::TearDown();
    }
    // Scans the code the page shows.
    void scan() {
        auto* qr = shown<AppQrImage>(QStringLiteral("wallet_ext_qr"), 15000);
        ASSERT_TRUE(qr);
        ASSERT_TRUE(qr->data().startsWith(QStringLiteral("wc:")));
        fake->pair(qr->data());
    }
    bool boundOnPeer() const {
        for (const Json& e : wallet.externalOf(sn))
            if (QString::fromStdString(e["address"].get<std::string>()) == fake->address().toLower()) return true;
        return false;
    }

    peer::WcRelayPeer relay;
    std::shared_ptr<WcVault> vault;
    ExtWalletService* service = nullptr;
    std::unique_ptr<peer::WcFakeWallet> fake;
};

TEST_F(WalletExtConnectWiringTest, OneClickBindsThenTheAddressReconnectsWithoutASignatureAndUnbinds) {
    ASSERT_NO_FATAL_FAILURE(composeWithRelay());
    openRoute(RouteId::mainWalletExtConnect);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_connect_desc"), 15000));
    ASSERT_NO_FATAL_FAILURE(scan());
    shot(QStringLiteral("wallet_ext_connect_qr"));
    auto* done = shown<QWidget>(QStringLiteral("wallet_ext_done_panel"), 30000);
    ASSERT_TRUE(done) << "the one-click proof binds the address";
    EXPECT_TRUE(boundOnPeer());
    EXPECT_EQ(fake->requests(QStringLiteral("personal_sign")), 0) << "the CACAO is the proof";
    EXPECT_EQ(wallet.extBinds, 1);
    const std::optional<QString> address = extNormAddress(fake->address());
    ASSERT_TRUE(address);
    auto* shownAddress = shown<WalletAddressText>(QStringLiteral("wallet_ext_done_address"));
    ASSERT_TRUE(shownAddress);
    EXPECT_EQ(shownAddress->value(), *address);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_done_net_1")));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_done_net_8453")));
    ASSERT_TRUE(service->boundOf(*address).has_value());
    EXPECT_EQ(service->connOf(*address), ExtConn::connected) << "the session stays for payments";
    shot(QStringLiteral("wallet_ext_connect_done"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_ext_done")));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<ExtConnectController>(); }, 15000));

    // The session ends; the detail page's "connect now" pairs again without a challenge.
    ASSERT_TRUE(test::await(service->disconnect(*address)));
    ASSERT_TRUE(test::spinUntil([&] { return service->connOf(*address) == ExtConn::disconnected; }, 15000));
    openRoute(RouteId::mainWalletExtDetail, {}, *address);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_ext_connect_now")));
    const int nonces = wallet.count(QStringLiteral("/wallet/ext/nonce"));
    ASSERT_NO_FATAL_FAILURE(scan());
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_done_panel"), 30000));
    EXPECT_EQ(fake->requests(QStringLiteral("personal_sign")), 0);
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/ext/nonce")), nonces) << "reconnecting asks no challenge";
    EXPECT_EQ(wallet.extBinds, 1);
    EXPECT_EQ(service->connOf(*address), ExtConn::connected);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_ext_done")));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<ExtConnectController>(); }, 15000));

    // Unbinding from the detail page ends the session and removes the address on the peer.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_detail_head"), 15000));
    const QString topic = fake->sessionTopic();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_ext_unbind")));
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 15000);
    ASSERT_TRUE(ok);
    ok->click();
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<ExtDetailController>(); }, 15000));
    EXPECT_FALSE(boundOnPeer());
    EXPECT_FALSE(service->boundOf(*address).has_value());
    EXPECT_TRUE(test::spinUntil([&] { return fake->sessionTopic() != topic; }, 15000)) << "the wallet hears of the end";
}

TEST_F(WalletExtConnectWiringTest, AScreenshotOfThePageGivenToTheDevWalletPageBindsTheWallet) {
    ASSERT_NO_FATAL_FAILURE(composeWithRelay());
    peer::TestPeer devPage;
    peer::installWcDevPage(devPage, *fake, relay.url());
    ASSERT_TRUE(devPage.listen(0));
    openRoute(RouteId::mainWalletExtConnect);
    ASSERT_TRUE(shown<AppQrImage>(QStringLiteral("wallet_ext_qr"), 15000));
    // What a person does by hand: a screenshot of the pages (a fresh profile's unlock screen stays
    // over the window), uploaded as it is.
    QCoreApplication::processEvents();
    QWidget* pages = shown<QWidget>(QStringLiteral("root_layout"), 0);
    ASSERT_TRUE(pages);
    QByteArray png;
    QBuffer out(&png);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_TRUE(pages->grab().save(&out, "PNG"));
    QNetworkAccessManager nam;
    QNetworkRequest request(devPage.baseUrl().resolved(QUrl(QStringLiteral("/dev/wallet"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("image/png"));
    std::unique_ptr<QNetworkReply> reply(nam.post(request, png));
    ASSERT_TRUE(test::spinUntil([&] { return reply->isFinished(); }, 15000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << reply->readAll().toStdString();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_done_panel"), 30000)) << "the wallet paired from the picture and bound";
    EXPECT_TRUE(boundOnPeer());
    EXPECT_EQ(wallet.extBinds, 1);
}

TEST_F(WalletExtConnectWiringTest, ARefusalShowsOnAFreshCodeAndGoesOnceTheWalletTakesItUp) {
    ASSERT_NO_FATAL_FAILURE(composeWithRelay());
    fake->setProposalAnswer(peer::WcFakeWallet::Proposal::reject);
    fake->setAuthAnswer(peer::WcFakeWallet::Auth::ignore);
    openRoute(RouteId::mainWalletExtConnect);
    auto* first = shown<AppQrImage>(QStringLiteral("wallet_ext_qr"), 15000);
    ASSERT_TRUE(first);
    const QString refused = first->data();
    fake->pair(refused);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_error"), 30000)) << "the refusal is said";
    AppQrImage* fresh = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        fresh = shown<AppQrImage>(QStringLiteral("wallet_ext_qr"), 0);
        return fresh && fresh->data() != refused;
    }, 15000)) << "a fresh code is shown by itself";

    // The same wallet takes up the fresh code, without one-click, and holds the message to sign.
    fake->setProposalAnswer(peer::WcFakeWallet::Proposal::approve);
    fake->setAuthAnswer(peer::WcFakeWallet::Auth::methodNotFound);
    fake->setSilent(true);
    fake->pair(fresh->data());
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_progress"), 30000));
    ASSERT_TRUE(test::spinUntil([&] { return fake->held() == 1; }, 30000));
    ASSERT_TRUE(shown<QPushButton>(QStringLiteral("wallet_ext_cancel")));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_ext_error"), 0)) << "the earlier refusal no longer applies";
    shot(QStringLiteral("wallet_ext_connect_wait_sign"));
    fake->setSilent(false);
    fake->answerHeld();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_done_panel"), 30000));
    EXPECT_TRUE(boundOnPeer());
}

TEST_F(WalletExtConnectWiringTest, AWalletWithoutOneClickSignsThePlainSessionsMessage) {
    ASSERT_NO_FATAL_FAILURE(composeWithRelay());
    fake->setAuthAnswer(peer::WcFakeWallet::Auth::methodNotFound);
    openRoute(RouteId::mainWalletExtConnect);
    ASSERT_NO_FATAL_FAILURE(scan());
    ASSERT_TRUE(test::spinUntil([&] { return fake->requests(QStringLiteral("personal_sign")) == 1; }, 30000));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_done_panel"), 30000));
    EXPECT_TRUE(boundOnPeer());
    const Json params = fake->lastRequestParams();
    ASSERT_TRUE(params.is_array() && params.size() == 2);
    const QString message = QString::fromUtf8(QByteArray::fromHex(QByteArray::fromStdString(params[0].get<std::string>()).mid(2)));
    EXPECT_TRUE(message.startsWith(QStringLiteral("zemko.test wants you to sign in with your Ethereum account:\n")));
    EXPECT_TRUE(message.contains(QStringLiteral("\nExpiration Time: ")));
}

}  // namespace wallet_ext_connect_wiring_test
}  // namespace zk

namespace zk {
namespace wallet_ext_connect_wiring_test {

// The sign-in page hosts the same flow for one signature, with its own notice and
// a pairing code; a binding challenge is never signed as a sign-in, and closing
// the page after that failure says failed.
TEST_F(WalletExtConnectWiringTest, TheSignInPageShowsACodeAndRefusesABindingChallenge) {
    ASSERT_NO_FATAL_FAILURE(composeWithRelay());
    const Json challenge{{"version", "1"},
                         {"chain_ids", Json::array({1, 8453})},
                         {"domain", "zemko.test"},
                         {"statement", "Sign in to Zem Ko."},
                         {"uri", "https://zemko.test/wallet"},
                         {"nonce", "n0nce1234abcd"},
                         {"issued_at", "2026-01-01T00:00:00Z"},
                         {"expiration_time", "2099-01-01T00:10:00Z"}};
    ExtConnectDeps deps;
    deps.service = service;
    deps.repo = &find<WalletRepository>();
    auto sink = std::make_shared<ExtLoginSink>(challenge, true);
    const std::weak_ptr<ExtLoginSink> held = sink;
    auto opening = openExtLoginPage(std::move(sink), deps);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_sign_connect_desc"), 15000));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_ext_connect_desc"), 0)) << "the sign-in page's own notice";
    ASSERT_TRUE(shown<AppQrImage>(QStringLiteral("wallet_ext_qr"), 15000));
    window->grab().save(test::shotPath(QStringLiteral("wallet_ext_signin_qr")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("ext_login_back")));
    const ExtLoginOutcome left = test::await(std::move(opening));
    EXPECT_FALSE(left.proof);
    EXPECT_FALSE(left.failed || left.timedOut) << "closed while a code was shown: refused";
    // Left without a proof, the page waits for none: nothing keeps its sink, nor a frame that awaited it.
    EXPECT_TRUE(test::spinUntil([&] { return held.expired(); }, 15000));

    // A challenge that carries the binding statement fails before any code; closing says failed.
    Json binding = challenge;
    binding["statement"] = toStd(extBindStatement());
    auto refused = openExtLoginPage(std::make_shared<ExtLoginSink>(binding, true), deps);
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("wallet_ext_qr"), 0); }, 15000));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_qr_failed"), 15000));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_ext_qr"), 0));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("ext_login_back")));
    const ExtLoginOutcome closed = test::await(std::move(refused));
    EXPECT_FALSE(closed.proof);
    EXPECT_TRUE(closed.failed);
}

}  // namespace wallet_ext_connect_wiring_test
}  // namespace zk

namespace zk {
namespace wallet_ext_connect_wiring_test {

// Receiving on a bound address goes through a step-up that asks for a wallet signature: the
// dialog offers the account's external wallet, whose signature the signed-in signer collects on
// the sign-in page from a fresh pairing; the peer checks it before it marks the address.
TEST_F(WalletExtConnectWiringTest, TheReceiveSwitchsStepUpIsSignedWithTheExternalWallet) {
    ASSERT_NO_FATAL_FAILURE(composeWithRelay());
    wallet.bindExternal(sn, fake->address(), 1, 1, QStringLiteral("lumen"));
    wallet.extReceiveWalletSign = true;
    // The account's wallet logins: this external address.
    peer.onSealedCall(QStringLiteral("/api/v1/auth/wallet/config"), [](const peer::SealedCall&) {
        return peer::SealedReply::success(Json{{"enable", true}, {"external", Json{{"project", "zemko-test"}}}});
    });
    const std::string login = fake->address().toLower().toStdString();
    peer.onSealedCall(QStringLiteral("/api/v1/wallet-login/list"), [login](const peer::SealedCall&) {
        return peer::SealedReply::success(
            Json{{"logins", Json::array({Json{{"address", login}, {"source", 2}, {"wallet", "lumen"}}})}});
    });
    test::await(service->refreshList());
    const std::optional<QString> address = extNormAddress(fake->address());
    ASSERT_TRUE(address && service->boundOf(*address));

    openRoute(RouteId::mainWalletExtDetail, {}, *address);
    auto* receive = shown<AppSwitch>(QStringLiteral("wallet_ext_receive_switch"), 15000);
    ASSERT_TRUE(receive);
    receive->click();
    QPushButton* sign = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
        ValidateView* v = d ? d->view() : nullptr;
        if (v) v->flush();
        sign = v && v->isVisible() ? v->findChild<QPushButton*>(QStringLiteral("wallet_sign_external")) : nullptr;
        return sign && sign->isEnabled();
    }, 30000)) << "the step-up offers the external wallet";
    EXPECT_FALSE(wallet.externalOf(sn)[0]["receive"] == true) << "nothing changes before the signature";
    sign->click();

    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_sign_connect_desc"), 30000));
    ASSERT_NO_FATAL_FAILURE(scan());
    ASSERT_TRUE(test::spinUntil([&] { return wallet.extReceiveSigned == 1; }, 60000)) << "the peer accepts the signature";
    ASSERT_TRUE(test::spinUntil([&] { return !wallet.externalOf(sn).isEmpty() && wallet.externalOf(sn)[0]["receive"] == true; }, 15000));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("ext_login_page"), 0)) << "the sign-in page closed with its proof";
}

}  // namespace wallet_ext_connect_wiring_test
}  // namespace zk
