// The approval, QR login and account switching pages in the composed app
// against the test peer: a browser's QR code, under a header naming the
// account, that runs out on manual time, is allowed once however often the
// slide goes, or names another account (never signed); an approval whose summary was altered can only be rejected; the
// saved accounts switched, removed and added to, and a removal that also
// asks about the account's wallet that was never backed up.
#include "app/startup/ui/app_composition.h"

#include "core/clock.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/account/switch/account_switch_controller.h"
#include "features/account/approval/qr_login_confirm_controller.h"
#include "peer/default_endpoints.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/sys_msg_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_service.h"
#include "services/push/push_service.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "support/composed_app_test.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/slide_confirm.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::approval_wiring_test {

class ApprovalWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        sysMsg.nowMs = [this] { return manual.clock.nowMs(); };
        sysMsg.install(peer);
    }

    // Signed in as 1001 with its device key filed, the countdown on manual time.
    void start() {
        ASSERT_NO_FATAL_FAILURE(composeSignedIn(QStringLiteral("1001")));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(test::spinUntil([&] { return sysMsg.deviceKeys.contains(QStringLiteral("1001")); }, 15000));
        find<TimeSource>() = manual.source();
    }
    // 1001 and then 1002 signed in: both saved, 1002 the active one.
    void signInBoth() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_FALSE(HasFatalFailure());
        AuthService& auth = find<AuthService>();
        kex.setSessionSn(QStringLiteral("1002"));
        ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("1002")));
        ASSERT_TRUE(test::spinUntil([&] { return auth.sn() == QStringLiteral("1002") && auth.isLoggedIn(); }, 10000));
    }
    // As the scanner does: each code on a page of its own, in place of the one before.
    QrLoginConfirmController* openQrLogin(const QString& id) {
        find<Router>().replaceAll(routePath(RouteId::home));
        find<Router>().open(routePath(RouteId::mainQrLogin), Json{{"id", toStd(id)}});
        QrLoginConfirmController* c = nullptr;
        EXPECT_TRUE(test::spinUntil([&] { return (c = tryFind<QrLoginConfirmController>()) && c->id() == id && !c->loading().get(); },
                        10000));
        return c;
    }
    QString panelTitle(const QString& key) {
        auto* panel = shown<AppStatusPanel>(key, 10000);
        return panel ? panel->titleLabel()->text() : QString();
    }
    void slide() {
        auto* s = shown<SlideConfirm>(QStringLiteral("qrlogin_allow"));
        ASSERT_TRUE(s);
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Return);
    }
    // The page's header names the account, once it has read the profile a sign-in's reply leaves out.
    bool headerNames(const QString& sn) {
        const QString name = QString::fromStdString(peer::DefaultEndpoints::profileFor(sn).value("name", std::string()));
        return test::spinUntil([&] {
            auto* header = shown<QLabel>(QStringLiteral("settings_header_name"), 0);
            return header && header->text() == name;
        }, 10000);
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // The toasts of the sign-ins' own background calls are not the page's.
        for (QWidget* toast : window->findChildren<QWidget*>(QStringLiteral("snackbar_frame"))) toast->hide();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // Answers the dialog whose text holds part, once it shows: its confirm or its cancel.
    bool answerDialog(const QString& part, bool yes) {
        QLabel* content = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            content = nullptr;
            for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("dialog_content")))
                if (l->isVisible() && l->text().contains(part)) content = l;
            return content != nullptr;
        }, 10000));
        if (!content) return false;
        const QString name = yes ? QStringLiteral("confirm_dialog_ok") : QStringLiteral("confirm_dialog_cancel");
        for (QWidget* w = content->parentWidget(); w; w = w->parentWidget())
            if (auto* b = w->findChild<QPushButton*>(name)) {
                b->click();
                return true;
            }
        return false;
    }
    int posts(const char* path) const { return peer.countFor(QStringLiteral("/api/v1") + QLatin1String(path)); }

    test::ManualTime manual{QDateTime::currentMSecsSinceEpoch()};
    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    peer::SysMsgPeer sysMsg;
};

TEST_F(ApprovalWiringTest, AQrCodeRunsOutIsAllowedOnceAndAnotherAccountsCodeIsNeverSigned) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_FALSE(HasFatalFailure());
    // Three seconds left on the peer's clock: 3, 2, 1, then the failure panel.
    const QString late = sysMsg.newQrLogin();
    sysMsg.qrLogins[late].createdMs -= (peer::SysMsgPeer::kQrLifeSec - 3) * 1000;
    QrLoginConfirmController* c = openQrLogin(late);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->remaining().get(), 3);
    EXPECT_TRUE(c->trusted().get());
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("qrlogin_remain")));
    EXPECT_TRUE(headerNames(QStringLiteral("1001")));
    shot(QStringLiteral("settings-qrlogin-waiting"));
    manual.advance(2000);
    EXPECT_EQ(c->remaining().get(), 1);
    EXPECT_TRUE(c->error().get().isEmpty());
    manual.advance(1000);
    EXPECT_EQ(panelTitle(QStringLiteral("qrlogin_result")), zk::tr(QStringLiteral("qrlogin_failed_title")));
    EXPECT_EQ(c->error().get(), zk::tr(QStringLiteral("qrlogin_expired")));
    shot(QStringLiteral("settings-qrlogin-expired"));

    // Slid twice: one confirmation, signed over "sn|qrlogin|nonce", the browser allowed.
    const QString id = sysMsg.newQrLogin();
    c = openQrLogin(id);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->phase().get(), QrLoginConfirmController::waiting) << c->error().get().toStdString();
    ASSERT_NO_FATAL_FAILURE(slide());
    if (SlideConfirm* again = shown<SlideConfirm>(QStringLiteral("qrlogin_allow"), 0)) {
        again->setFocus();
        QTest::keyClick(again, Qt::Key_Return);
    }
    c->approve();
    EXPECT_EQ(panelTitle(QStringLiteral("qrlogin_result")), zk::tr(QStringLiteral("approval_state_approved")));
    EXPECT_EQ(sysMsg.qrLoginState(id), QStringLiteral("allowed for 1001"));
    EXPECT_EQ(posts("/auth/qr/confirm"), 1);
    EXPECT_EQ(sysMsg.signedTexts.last(), QStringLiteral("1001|qrlogin|") + sysMsg.qrLogins[id].nonce);
    shot(QStringLiteral("settings-qrlogin-allowed"));

    // The server names another account: the failure panel, no slide, nothing signed or sent.
    const int signedBefore = int(sysMsg.signedTexts.size());
    sysMsg.qrScanSn = QStringLiteral("2002");
    const QString other = sysMsg.newQrLogin();
    c = openQrLogin(other);
    ASSERT_TRUE(c);
    EXPECT_EQ(panelTitle(QStringLiteral("qrlogin_result")), zk::tr(QStringLiteral("qrlogin_failed_title")));
    EXPECT_EQ(c->error().get(), zk::tr(QStringLiteral("qrlogin_other_account")));
    EXPECT_FALSE(shown<SlideConfirm>(QStringLiteral("qrlogin_allow"), 0));
    c->approve();
    QCoreApplication::processEvents();
    EXPECT_EQ(posts("/auth/qr/confirm"), 1);
    EXPECT_EQ(sysMsg.signedTexts.size(), signedBefore);
    // And the peer takes no signature of another account for the code 1001 scanned.
    sysMsg.qrScanSn.reset();
    const QString taken = sysMsg.newQrLogin();
    sysMsg.answer(QStringLiteral("/auth/qr/scan"), QStringLiteral("1001"), Json{{"id", toStd(taken)}});
    const Json foreign = sysMsg.answer(QStringLiteral("/auth/qr/confirm"), QStringLiteral("2002"),
                                       Json{{"id", toStd(taken)}, {"signature", "c2ln"}});
    EXPECT_EQ(foreign.value("state", 0), -1);
    EXPECT_EQ(sysMsg.qrLoginState(taken), QStringLiteral("scanned by 1001"));
}

TEST_F(ApprovalWiringTest, AnApprovalWhoseSummaryWasAlteredCanOnlyBeRejected) {
    Json tx{{"text", "tx2|transfer|USDT|1500000|12****78|0123456789abcdef"},
            {"op", "transfer"}, {"asset", "USDT"}, {"amount", "1"}, {"decimals", 6},
            {"payee", "12****78"}, {"payee_sn", "12345678"}, {"symbol", "USDT"}};
    sysMsg.pending = Json{{"id", "ap-9"},     {"action", "pay"},  {"device", "Pixel 8"}, {"ip", "10.0.0.9"},
                          {"createat", 1700000000}, {"state", 1}, {"nonce", "n-9"},     {"tx", tx}};
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_FALSE(HasFatalFailure());
    // Opened as a pushed "approval" opens it.
    find<PushService>().handleMessageData(Json{{"kind", "approval"}, {"id", "ap-9"}});
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("tx_summary_invalid"), 10000));
    auto* approve = shown<QPushButton>(QStringLiteral("approval_approve"));
    ASSERT_TRUE(approve);
    EXPECT_FALSE(approve->isEnabled());
    EXPECT_TRUE(headerNames(QStringLiteral("1001")));
    shot(QStringLiteral("settings-approval-altered"));
    auto* reject = enabled<QPushButton>(QStringLiteral("approval_reject"));
    ASSERT_TRUE(reject);
    reject->click();
    EXPECT_EQ(panelTitle(QStringLiteral("approval_result")), zk::tr(QStringLiteral("approval_done_rejected")));
    EXPECT_EQ(sysMsg.decisions.value(QStringLiteral("ap-9"), true), false);
    EXPECT_TRUE(sysMsg.signedTexts.isEmpty());
}

TEST_F(ApprovalWiringTest, SavedAccountsSwitchRemoveAndAdd) {
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    ASSERT_FALSE(HasFatalFailure());
    AuthService& auth = find<AuthService>();
    find<Router>().open(routePath(RouteId::mainAccountSwitch));
    AccountSwitchController* c = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (c = tryFind<AccountSwitchController>()) && c->accounts().get().size() == 2; },
                                10000));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("account_current_badge")));
    shot(QStringLiteral("settings-account-switch"));

    // Switched back to 1001 without signing in: the home page.
    QWidget* row = shown<QWidget>(QStringLiteral("account_row_1001"));
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    ASSERT_TRUE(test::spinUntil([&] { return auth.sn() == QStringLiteral("1001") && auth.isLoggedIn(); }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return find<Router>().currentLocation().startsWith(QStringLiteral("/home")); }, 10000))
        << find<Router>().currentLocation().toStdString();

    // 1002 removed after the question; the list reads one account.
    find<Router>().open(routePath(RouteId::mainAccountSwitch));
    ASSERT_TRUE(test::spinUntil([&] { return (c = tryFind<AccountSwitchController>()) && c->accounts().get().size() == 2; },
                                10000));
    const AccountBrief gone = c->accounts().get().last().sn == QStringLiteral("1002") ? c->accounts().get().last()
                                                                                        : c->accounts().get().first();
    c->remove(gone);
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_TRUE(ok);
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return c->accounts().get().size() == 1; }, 10000));
    EXPECT_EQ(find<AccountsService>().accounts().size(), 1);

    // Adding one signs out to the login page; 1001 stays saved for switching back.
    auto* add = enabled<QPushButton>(QStringLiteral("account_add"));
    ASSERT_TRUE(add);
    add->click();
    ASSERT_TRUE(test::spinUntil([&] { return !auth.isLoggedIn(); }, 10000));
    ASSERT_EQ(find<AccountsService>().accounts().size(), 1);
    EXPECT_EQ(find<AccountsService>().accounts().first().sn, QStringLiteral("1001"));
}

TEST_F(ApprovalWiringTest, RemovingAnAccountWhoseWalletWasNeverBackedUpAsksTwice) {
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    ASSERT_FALSE(HasFatalFailure());
    AuthService& auth = find<AuthService>();
    // 1001 keeps a wallet on this device whose words were never confirmed.
    const QString other = QStringLiteral("1001");
    WalletChannel& channel = find<WalletChannel>();
    test::await(find<WalletPassword>().deleteWallet(other));
    const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(other, QStringLiteral("Wallet#2026")));
    test::await(channel.walletImport(
        other, QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"),
        key));
    ASSERT_TRUE(test::await(channel.walletExists(other)));
    find<Router>().open(routePath(RouteId::mainAccountSwitch));
    AccountSwitchController* c = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (c = tryFind<AccountSwitchController>()) && c->accounts().get().size() == 2; },
                                10000));
    AccountBrief saved;
    for (const AccountBrief& a : c->accounts().get())
        if (a.sn == other) saved = a;
    ASSERT_EQ(saved.sn, other);
    const QString unbacked = zk::tr(QStringLiteral("wallet_remove_not_backed_up"));
    const QString removeQuestion = zk::tr(QStringLiteral("account_remove_confirm"));

    // Yes to the account, no to its wallet: both stay.
    c->remove(saved);
    ASSERT_TRUE(answerDialog(removeQuestion, true));
    ASSERT_TRUE(answerDialog(unbacked, false)) << "the second question names the missing backup";
    ASSERT_TRUE(test::spinUntil([&] { return !c->busy().get(); }, 10000));
    EXPECT_EQ(find<AccountsService>().accounts().size(), 2);
    EXPECT_TRUE(test::await(channel.walletExists(other)));

    // Yes to both: the account and its wallet go, the signed-in one stays.
    c->remove(saved);
    ASSERT_TRUE(answerDialog(removeQuestion, true));
    ASSERT_TRUE(answerDialog(unbacked, true));
    ASSERT_TRUE(test::spinUntil([&] { return c->accounts().get().size() == 1; }, 10000));
    EXPECT_EQ(find<AccountsService>().accounts().size(), 1);
    EXPECT_EQ(find<AccountsService>().accounts().first().sn, QStringLiteral("1002"));
    EXPECT_TRUE(test::spinUntil([&] { return !test::await(channel.walletExists(other)); }, 10000)) << "its wallet is deleted";
    EXPECT_TRUE(auth.isLoggedIn());
}

}  // namespace zk::approval_wiring_test
