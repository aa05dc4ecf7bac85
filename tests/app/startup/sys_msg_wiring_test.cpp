// The system messages page in the composed app against the demo's rows: the
// conversation list's "sysmsg" row opens "/main/sys_msg" with the pending login
// approval and the protected code. The code is revealed through the page's
// dialog with this device's real key (a wrong authenticator code first fails
// and reloads) and shows in a sheet, never in the list; a code that lapsed
// before it came back leaves its row at once. The approval slid through is signed by the key the app
// filed at sign-in, which the peer checks over the exact text. An untrusted
// device has no slide but rejects with an empty signature; pulling the list
// down loads it again.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/translator.h"
#include "core/router/router.h"
#include "features/chat/list/chat_list_controller.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/chat/sys_msg/sys_msg_controller.h"
#include "features/chat/sys_msg/ui/sys_msg_view.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/sys_msg_peer.h"
#include "routing/app_pages.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_code_display.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/slide_confirm.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::sys_msg_wiring_test {

// Unlike a fixture that starts out signed in, this one goes through the unlock page, key exchange
// and login for real, because the device key the tests rely on is filed by the app when its
// session starts. The peer's lists of calls, signed texts and decisions are what the tests compare
// against.
class SysMsgWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        // Must equal the sn sent with the login below, since it becomes the first part of the
        // texts the device signs.
        kex.setSessionSn(QStringLiteral("1001"));
        // The demo rows are dated from the current time, so their remaining time is counted from
        // the start of the test.
        sysMsg.seedDemo(QDateTime::currentSecsSinceEpoch());
        sysMsg.install(peer);
    }

    // Brings a composed app to a signed-in session; window has to be set beforehand. The steps
    // depend on each other: the unlock page is closed first, then the key exchange must succeed,
    // and the login sends the token taken from the auth service after it.
    void signInAndUnlock() {
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
        // The unlock page is found by its class name among the overlay's entries and finished
        // directly, without a pin being typed. The wait after it makes sure that its controller is
        // gone before a new pin is set.
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<UnlockController>(); }));
        test::await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::password));
        AuthService& auth = find<AuthService>();
        ASSERT_EQ(test::await(auth.keyExchange()).result, KeyExchangeResult::success);
        test::await(auth.login(Json{{"token", toStd(auth.token())}, {"sn", "1001"}}));
    }

    // Types into the reveal dialog and confirms it.
    void answerReveal(const QString& account, const QString& code) {
        auto* name = shown<QLineEdit>(QStringLiteral("sysmsg_account"));
        ASSERT_TRUE(name);
        name->setText(account);
        auto* totp = shown<QWidget>(QStringLiteral("totp_code_widget"));
        ASSERT_TRUE(totp);
        // The named widget is a frame around the real input, so the line edit is looked up inside
        // it. The whole code is put in at once.
        auto* field = totp->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        field->setText(code);
        auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"));
        ASSERT_TRUE(ok);
        ok->click();
    }

    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    peer::SysMsgPeer sysMsg;
};

TEST_F(SysMsgWiringTest, TheSysmsgRowOpensTheDemoApprovalAndCodeBothSignedByThisDevice) {
    // Composed without a signed-in session; the window is checked because the sign-in below shows
    // it at once.
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    // The app files this device's key when the session starts.
    ASSERT_TRUE(test::spinUntil([&] { return sysMsg.deviceKeys.contains(QStringLiteral("1001")); }, 15000));
    // The key is filed under the session's sn, and its prefix names the signature scheme.
    EXPECT_TRUE(sysMsg.deviceKeys.value(QStringLiteral("1001")).startsWith(QStringLiteral("ed25519:")));

    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imList));
    ChatListController* list = nullptr;
    // The lambda also fills in list, and the && keeps rowCount() from being called while the
    // controller does not exist yet.
    ASSERT_TRUE(test::spinUntil([&] { return (list = tryFind<ChatListController>()) && list->listModel().rowCount() > 0; }, 5000));
    // The click below goes to the first row, so that row has to be the system messages one.
    ASSERT_EQ(list->listModel().at(0).key, QStringLiteral("#sysmsg"));
    auto* rows = shown<QAbstractItemView>(QStringLiteral("chat_list"));
    ASSERT_TRUE(rows);
    // An item view takes its mouse events on the viewport, and visualRect() is given in the
    // viewport's coordinates, so both the target and the point belong to it.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
    // Compared by its beginning, so a location that carries something after the path is accepted
    // too.
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation().startsWith(routePath(RouteId::mainSysMsg)); }, 5000))
        << router.currentLocation().toStdString();
    ASSERT_TRUE(shown<SysMsgView>(QStringLiteral("sysmsg_view")));
    SysMsgController& page = find<SysMsgController>();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("sysmsg_pending_ap-1"), 10000));
    EXPECT_TRUE(page.trusted().get());
    EXPECT_TRUE(page.canView().get());
    // The controller's fields are read after the pending row has appeared, so they come from a
    // finished load. The demo approval must have more than 3000 seconds left at this point.
    EXPECT_GT(page.secondsLeft().get(), 3000);
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("23-sysmsg-app-pending")));

    // A wrong authenticator code: nothing shown, the list read again.
    const int lists = sysMsg.count(QStringLiteral("/msg/system/list"));
    auto* reveal = shown<QPushButton>(QStringLiteral("sysmsg_reveal_m-1"));
    ASSERT_TRUE(reveal);
    ASSERT_TRUE(reveal->isEnabled());
    reveal->click();
    ASSERT_NO_FATAL_FAILURE(answerReveal(QStringLiteral("ann@example.com"), QStringLiteral("000000")));
    // More list calls than before the attempt show that the failure led to a new load. The earlier
    // count is used because the page has already read the list by then.
    ASSERT_TRUE(test::spinUntil([&] { return sysMsg.count(QStringLiteral("/msg/system/list")) > lists; }, 10000));
    EXPECT_TRUE(page.revealed().get().isEmpty());
    // The wrong code stops the reveal before the device has signed anything. This also lets the
    // check further down expect exactly one signature after the second attempt.
    EXPECT_TRUE(sysMsg.signedTexts.isEmpty());

    // The right one: the code opens in a sheet, under the account's own signature.
    reveal = shown<QPushButton>(QStringLiteral("sysmsg_reveal_m-1"));
    // The button was looked up again, since the reload may have replaced the row and left the
    // earlier pointer behind.
    ASSERT_TRUE(reveal);
    reveal->click();
    ASSERT_NO_FATAL_FAILURE(answerReveal(QStringLiteral("ann@example.com"), sysMsg.totpCode));
    AppCodeDisplay* sheet = shown<AppCodeDisplay>(QStringLiteral("sysmsg_code_sheet"), 10000);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->args().code, QStringLiteral("482913"));
    EXPECT_EQ(sheet->args().purpose, QStringLiteral("Withdraw 5 USDT"));
    EXPECT_FALSE(sheet->isExpired());
    // The sheet and the controller hold the same code, filed under the message's id. The entry
    // stays after the sheet is closed, which is what lets the row open it again without another
    // reveal.
    EXPECT_EQ(page.revealed().get().value(QStringLiteral("m-1")).code, QStringLiteral("482913"));
    ASSERT_EQ(sysMsg.signedTexts.size(), 1);
    // The signed text is made of the sn, the action and the peer's challenge, joined by bars. Only
    // its beginning is fixed, since the end of the challenge differs between runs.
    EXPECT_TRUE(sysMsg.signedTexts[0].startsWith(QStringLiteral("1001|withdraw|ch-m-1-"))) << sysMsg.signedTexts[0].toStdString();
    for (QWidget* toast : window->findChildren<QWidget*>(QStringLiteral("snackbar_frame"))) toast->hide();  // the wrong code's
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("24-sysmsg-app-revealed")));

    // Closed, the list shows no code, only the row's ways back to the sheet.
    const auto closeSheet = [&] {
        // The lambda returns nothing, so ASSERT may be used in it; the calls are wrapped so that a
        // failure also ends the test. It waits for the sheet to go, or the next look for a sheet
        // could find the old one.
        auto* close = shown<QAbstractButton>(QStringLiteral("app_sheet_close"));
        ASSERT_TRUE(close);
        close->click();
        ASSERT_TRUE(test::spinUntil([&] { return !shown<AppCodeDisplay>(QStringLiteral("sysmsg_code_sheet"), 0); }, 5000));
    };
    ASSERT_NO_FATAL_FAILURE(closeSheet());
    auto* view = shown<SysMsgView>(QStringLiteral("sysmsg_view"));
    ASSERT_TRUE(view);
    // Searches the view's whole tree, hidden children included, so a code display that was merely
    // hidden in the list would be found as well.
    EXPECT_TRUE(view->findChildren<AppCodeDisplay*>().isEmpty());
    QWidget* row = shown<QWidget>(QStringLiteral("sysmsg_msg_m-1"));
    ASSERT_TRUE(row);
    // The first way back: a click on the row itself, near its left edge at half its height. The
    // second way, the row's own code button, follows once the sheet has been closed again.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(8, row->height() / 2));
    ASSERT_TRUE(shown<AppCodeDisplay>(QStringLiteral("sysmsg_code_sheet")));
    ASSERT_NO_FATAL_FAILURE(closeSheet());
    auto* chevron = shown<QAbstractButton>(QStringLiteral("sysmsg_code_m-1"));
    ASSERT_TRUE(chevron);
    chevron->click();
    ASSERT_TRUE(shown<AppCodeDisplay>(QStringLiteral("sysmsg_code_sheet")));
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    // Slid through: approved with the filed key over "sn|action|nonce".
    auto* slide = shown<SlideConfirm>(QStringLiteral("approval_slide"));
    ASSERT_TRUE(slide);
    ASSERT_TRUE(slide->hasAction());
    // The keyboard takes the place of the drag: with the focus on the slide, Return carries out
    // its action.
    slide->setFocus();
    QTest::keyClick(slide, Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return sysMsg.decisions.contains(QStringLiteral("ap-1")); }, 10000));
    EXPECT_TRUE(sysMsg.decisions.value(QStringLiteral("ap-1")));
    // This text is compared in full, as the demo approval's nonce is fixed. It is the last one
    // signed, after the code's own.
    EXPECT_EQ(sysMsg.signedTexts.last(), QStringLiteral("1001|login|n-demo-1"));
    // The peer has the decision before the page has dealt with the answer. The history is read
    // after the approval is cleared and nothing is being resolved any more.
    ASSERT_TRUE(test::spinUntil([&] { return !page.approval().get() && !page.resolving().get(); }, 10000));
    ASSERT_FALSE(page.history().get().isEmpty());
    EXPECT_EQ(page.history().get().first().id, QStringLiteral("ap-1"));
    // An approved entry has state 2; the rejected one in the test further down has state 3.
    EXPECT_EQ(page.history().get().first().state, 2);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("sysmsg_history_ap-1")));
}

TEST_F(SysMsgWiringTest, ACodeThatLapsedBeforeItCameBackShowsExpiredAndLeavesItsRowAtOnce) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A code is appended as a pair: the row the list shows and the answer the reveal gets. The row
    // still has 600 seconds, so its button is enabled, while the answer's time ran out 5 seconds
    // ago. This sets up a code that lapses between the list and the reveal.
    sysMsg.codes.append({Json{{"id", "m-2"}, {"action", "withdraw"}, {"field", "mobilecode"}, {"at", now - 120},
                              {"exp", now + 600}, {"expired", false}},
                         Json{{"id", "m-2"}, {"code", "730115"}, {"exp", now - 5}, {"field", "mobilecode"}}});
    // The app is composed after the extra code is in the peer, so the first list it loads already
    // contains m-2.
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    find<Router>().replaceAll(routePath(RouteId::mainSysMsg));
    SysMsgController* page = nullptr;
    // Waits for the controller and for its first load in one condition, keeping the pointer for
    // the checks at the end.
    ASSERT_TRUE(test::spinUntil([&] { return (page = tryFind<SysMsgController>()) && page->loaded().get(); }, 10000));
    auto* reveal = shown<QPushButton>(QStringLiteral("sysmsg_reveal_m-2"), 10000);
    ASSERT_TRUE(reveal);
    ASSERT_TRUE(reveal->isEnabled());
    reveal->click();
    ASSERT_NO_FATAL_FAILURE(answerReveal(QStringLiteral("+60123456789"), sysMsg.totpCode));

    // The sheet still opens, its code marked expired; the row offers the reveal again.
    AppCodeDisplay* sheet = shown<AppCodeDisplay>(QStringLiteral("sysmsg_code_sheet"), 10000);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->args().code, QStringLiteral("730115"));
    // The expiry may be noticed a moment after the sheet has opened, so it is waited for; the code
    // text itself is there from the start.
    EXPECT_TRUE(test::spinUntil([&] { return sheet->isExpired(); }, 5000));
    // The revealed entry is dropped although the sheet is still open. The row then has its reveal
    // button back and no button leading to a code.
    ASSERT_TRUE(test::spinUntil([&] { return page->revealed().get().isEmpty(); }, 5000));
    EXPECT_TRUE(shown<QPushButton>(QStringLiteral("sysmsg_reveal_m-2")));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("sysmsg_code_m-2"), 0));
}

TEST_F(SysMsgWiringTest, AnUntrustedDeviceCannotApproveButRejectsWithAnEmptySignature) {
    // Set before the app is composed, so the first load already reports the device as untrusted.
    sysMsg.trusted = false;
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::mainSysMsg));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("sysmsg_pending_ap-1"), 10000)) << router.currentLocation().toStdString();
    SysMsgController& page = find<SysMsgController>();
    EXPECT_FALSE(page.trusted().get());
    EXPECT_FALSE(shown<SlideConfirm>(QStringLiteral("approval_slide"), 0)) << "no slide without trust";

    // Pulled down, the page reads both lists again.
    const int lists = sysMsg.count(QStringLiteral("/msg/system/list"));
    // Both counts are taken before the pull, so the loads made on opening the page do not satisfy
    // the wait.
    const int approvals = sysMsg.count(QStringLiteral("/device/approval-history"));
    auto* pull = window->findChild<PullRefresh*>(QStringLiteral("sysmsg_pull"));
    ASSERT_TRUE(pull);
    // Starts the refresh through the widget itself, without imitating the drag.
    pull->trigger();
    ASSERT_TRUE(test::spinUntil([&] {
        return sysMsg.count(QStringLiteral("/msg/system/list")) > lists &&
               sysMsg.count(QStringLiteral("/device/approval-history")) > approvals;
    }, 10000));
    // The reload brings the approval back, so there is still something to reject.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("sysmsg_pending_ap-1"), 10000));

    auto* reject = shown<QWidget>(QStringLiteral("sysmsg_approval_reject"));
    ASSERT_TRUE(reject);
    // The named widget may be the button or a container around it: it is tried as a button first,
    // then searched for one.
    auto* button = qobject_cast<QAbstractButton*>(reject);
    if (!button) button = reject->findChild<QAbstractButton*>();
    ASSERT_TRUE(button);
    button->click();
    ASSERT_TRUE(test::spinUntil([&] { return sysMsg.decisions.contains(QStringLiteral("ap-1")); }, 10000));
    // The wait above matters for this check: looking up a missing id would also give false, so the
    // entry has to exist before its value means a rejection.
    EXPECT_FALSE(sysMsg.decisions.value(QStringLiteral("ap-1")));
    Json body;
    // Goes through all recorded calls and keeps the body of the last approve request.
    for (const auto& c : sysMsg.calls)
        if (c.path == QLatin1String("/device/approve")) body = c.body;
    // The fallback "x" makes a missing signature fail: the field has to be sent, and it has to be
    // empty.
    EXPECT_EQ(body.value("signature", Json("x")), Json(""));
    ASSERT_TRUE(test::spinUntil([&] { return !page.approval().get() && !page.resolving().get(); }, 10000));
    EXPECT_EQ(page.history().get().first().state, 3);
}

// A server that hands the reveal the login approval's action and nonce as its
// challenge would get this device's approval of that login: the app signs
// nothing and says so, and the approval is still signed from its own row.
TEST_F(SysMsgWiringTest, ARevealAskedToSignTheLoginApprovalSignsNothing) {
    // With this answer to the first read, the text to sign would be "1001|login|n-demo-1", exactly
    // the one that approves the pending login.
    sysMsg.firstRead = Json{{"challenge", "n-demo-1"}, {"action", "login"}};
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    // The key is waited for first, so that the missing signature below comes from the app's
    // refusal and not from a key that was not ready.
    ASSERT_TRUE(test::spinUntil([&] { return sysMsg.deviceKeys.contains(QStringLiteral("1001")); }, 15000));
    find<Router>().replaceAll(routePath(RouteId::mainSysMsg));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("sysmsg_pending_ap-1"), 10000));
    auto* reveal = shown<QPushButton>(QStringLiteral("sysmsg_reveal_m-1"), 10000);
    ASSERT_TRUE(reveal);
    reveal->click();
    ASSERT_NO_FATAL_FAILURE(answerReveal(QStringLiteral("ann@example.com"), sysMsg.totpCode));
    const QString refused = zk::tr(QStringLiteral("sysmsg_sign_refused"));
    // Several messages may be on screen at once, so all of them are compared with the refusal's
    // text.
    ASSERT_TRUE(test::spinUntil([&] {
        for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message")))
            if (l->text() == refused) return true;
        return false;
    }, 10000));
    EXPECT_EQ(sysMsg.count(QStringLiteral("/msg/system/read")), 1);  // no second read, no signature
    EXPECT_TRUE(sysMsg.signedTexts.isEmpty());
    EXPECT_FALSE(sysMsg.decisions.contains(QStringLiteral("ap-1")));

    // The approval row is still usable after the refusal.
    auto* slide = shown<SlideConfirm>(QStringLiteral("approval_slide"));
    ASSERT_TRUE(slide);
    slide->setFocus();
    QTest::keyClick(slide, Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return sysMsg.decisions.contains(QStringLiteral("ap-1")); }, 10000));
    // The whole list is compared, so this is the one text signed in the test: the same words
    // refused to the reveal are signed when the person confirms the login from its own row.
    EXPECT_EQ(sysMsg.signedTexts, QStringList{QStringLiteral("1001|login|n-demo-1")});
}

}  // namespace zk::sys_msg_wiring_test
