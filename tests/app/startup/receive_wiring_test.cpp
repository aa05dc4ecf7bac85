// The receive page as the composed app shows it against the test peer: the
// static code and its reset behind the danger question and the trading
// password, an amount code issued through the sheet, a QR
// method's sealed picture opened from the object store, and a bank card's
// number shown 30 s under the secure screen and hidden when covered.
#include "app/startup/ui/app_composition.h"
#include "app/startup/step_up_answer.h"

#include "core/registry.h"
#include "features/money/balance/receive/balance_receive_controller.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/account/step_up/ui/validate_view.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_peer.h"
#include "peer/object_store.h"
#include "peer/receive_peer.h"
#include "routing/navigation.h"
#include "core/router/router.h"
#include "routing/app_pages.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/display/screen_service.h"
#include "services/account/step_up/step_up_verifier.h"
#include "support/composed_app_test.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Drives the receive page of the composed app through its widgets and checks each step on both
// sides: the page's controller and the peer's own state. installPeer seeds one account with a bank
// card and a QR method, start signs that account in, and openReceive hands back the controller
// once the page is ready. The helpers poll while events run, because replies arrive
// asynchronously. Both tests use this number, so the seeded data and the signed-in user match.
constexpr const char* kReceiveMe = "10001";

// Encodes a single-colour picture in memory: the buffer writes straight into bytes. Only the size
// matters to the tests, which compare it after the picture has been opened by the app.
QByteArray pngOf(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ReceiveWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        kex.setSessionSn(QString::fromLatin1(kReceiveMe));
        // A failed listen returns from this method at once, so nothing below it is seeded.
        ASSERT_TRUE(store.listen(0));
        ledger.openDemoAccount(QString::fromLatin1(kReceiveMe), QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.install(peer);
        // The returned ids are kept because the method sheet names its rows after them, as
        // "rm_pm_" plus the id.
        bank = receive.addBank(QString::fromLatin1(kReceiveMe), QStringLiteral("Maybank"), QStringLiteral("MBBEMYKL"),
                               QStringLiteral("5196032201284471"), QStringLiteral("MEI TAN"));
        qr = receive.addQr(QString::fromLatin1(kReceiveMe), QStringLiteral("DuitNow"), 0, QStringLiteral("EMV-TEXT"),
                           pngOf(QSize(300, 300)));
        // The same digits the ledger account was opened with; the reset test types them as its
        // step-up answer.
        receive.setResetPassword(QString::fromLatin1(kReceiveMe), QStringLiteral("135790"));
        receive.install(peer);
    }

    void start() {
        composeSignedIn(QString::fromLatin1(kReceiveMe));
    }

    // Opens the page and waits for its controller to reach ready. It uses EXPECT because ASSERT
    // cannot return from a function with a result, so after a timeout the failure is recorded and
    // the pointer may still be null; callers assert on it before use.
    BalanceReceiveController* openReceive() {
        find<Router>().open(routePath(RouteId::payReceive));
        BalanceReceiveController* c = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            c = tryFind<BalanceReceiveController>();
            return c && c->phase().get() == BalancePagePhase::ready;
        }, 10000));
        return c;
    }

    QString labelText(const QString& name) {
        QLabel* l = shown<QLabel>(name, 10000);
        return l ? l->text() : QStringLiteral("<none: ") + name + QLatin1Char('>');
    }

    // Waits until the button is both shown and enabled, since a button may appear before it
    // accepts input. A fatal failure here only leaves this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void click(const QString& name) {
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            b = shown<QAbstractButton>(name, 0);
            return b && b->isEnabled();
        }, 10000)) << name.toStdString();
        b->click();
    }

    // Does nothing unless ZK_TEST_SHOTS is set. The few event rounds let pending layout and
    // painting happen before the window is grabbed.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ObjectStore store;
    // The ledger and receive peers below take the addresses of auth and store, so both must be
    // declared before them; members are destroyed in reverse order, which keeps those pointers
    // valid to the end.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::ReceivePeer receive{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }, &store};
    QString bank, qr;
    // Starts at the real present time and then moves only when a test advances it.
    test::ManualTime manual{QDateTime::currentMSecsSinceEpoch()};
};

TEST_F(ReceiveWiringTest, StaticCodeResetBehindStepUpAndAnAmountCodeFromTheSheet) {
    ASSERT_NO_FATAL_FAILURE(start());
    BalanceReceiveController* c = openReceive();
    ASSERT_NE(c, nullptr);
    // Remembered so that the reset can be recognised by a changed code.
    const QString first = receive.staticCode(QString::fromLatin1(kReceiveMe));
    EXPECT_EQ(c->content(), first);
    ASSERT_NE(shown<QWidget>(QStringLiteral("balance_receive_qr")), nullptr);
    shot(QStringLiteral("receive-01-static"));

    // The reset asks first, then the trading password.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_receive_reset")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    test::answerStepUpCode(QStringLiteral("135790"));
    // Waits for the new code and for the end of the resetting state together; the next line then
    // checks that the new code is the peer's current one, not merely a different one.
    ASSERT_TRUE(test::spinUntil([&] { return c->content() != first && !c->resetting().get(); }, 10000));
    EXPECT_EQ(c->content(), receive.staticCode(QString::fromLatin1(kReceiveMe)));

    // An amount through the sheet: the code counts down.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_receive_set")));
    auto* amount = shown<QLineEdit>(QStringLiteral("balance_receive_amount_input"), 10000);
    if (!amount) {
        // The kit field names its inner editor; find it under the field.
        QWidget* field = shown<QWidget>(QStringLiteral("balance_receive_amount_input"), 10000);
        ASSERT_NE(field, nullptr);
        amount = field->findChild<QLineEdit*>();
    }
    ASSERT_NE(amount, nullptr);
    amount->setText(QStringLiteral("12.50"));
    shot(QStringLiteral("receive-02-amount-sheet"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_receive_make")));
    ASSERT_TRUE(test::spinUntil([&] { return c->amountCode().get().has_value(); }, 10000));
    ASSERT_EQ(receive.issued().size(), 1);
    // The amount travels as a whole number of hundredths in text form: 12.50 typed becomes "1250".
    // The remark is the account number even though the test typed none.
    EXPECT_EQ(receive.issued().first().amount, "1250");
    EXPECT_EQ(receive.issued().first().remark, QString::fromLatin1(kReceiveMe));
    // Once an amount code exists, content() gives that code in place of the static one.
    EXPECT_EQ(c->content(), receive.issued().first().content);
    ASSERT_NE(shown<QLabel>(QStringLiteral("balance_receive_left"), 10000), nullptr);
    shot(QStringLiteral("receive-03-amount-code"));
}

TEST_F(ReceiveWiringTest, SealedQrPictureAndTheCardNumberUnderTheSecureScreen) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Replaced after the app is composed and before the page opens, so the card's display time
    // below runs on the manual clock.
    find<TimeSource>() = manual.source();
    BalanceReceiveController* c = openReceive();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->methods().get().has_value());

    // The method sheet lists both methods; the QR method's picture comes from the store.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_receive_method")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("rm_pm_") + bank, 10000), nullptr);
    shot(QStringLiteral("receive-04-method-sheet"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rm_pm_") + qr));
    ASSERT_TRUE(test::spinUntil([&] { return c->qrPhase().get() == ReceiveQrPhase::ready; }, 10000));
    // The picture seeded by pngOf(300, 300) must come out of the store and the opening step with
    // its size intact.
    EXPECT_EQ(c->qrImage().size(), QSize(300, 300));
    ASSERT_NE(shown<QLabel>(QStringLiteral("balance_receive_pm_qr_ready"), 10000), nullptr);
    shot(QStringLiteral("receive-05-qr-method"));

    // The bank card: shown under the secure screen, hidden after 30 s.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_receive_method")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rm_pm_") + bank));
    ASSERT_TRUE(test::spinUntil([&] { return c->choice().get().kind == ReceiveKind::bank; }, 10000));
    ScreenService& screen = find<ScreenService>();
    // Later checks are relative to this count, so other holders of the secure screen do not
    // disturb them.
    const int before = screen.secureCount();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_receive_card_show")));
    // The seeded 5196032201284471 is shown in groups of four.
    EXPECT_EQ(labelText(QStringLiteral("balance_receive_card_full")), "5196 0322 0128 4471");
    EXPECT_EQ(screen.secureCount(), before + 1);
    shot(QStringLiteral("receive-06-card-shown"));
    // Moves the clock by the controller's own constant, so no real time is spent and a changed
    // duration needs no edit here.
    manual.advance(BalanceReceiveController::kCardShowMs);
    ASSERT_TRUE(test::spinUntil([&] { return c->cardNo().get().isEmpty(); }));
    // The masked form keeps the last four digits, and the count falling back shows the secure
    // screen was released along with the number.
    EXPECT_EQ(labelText(QStringLiteral("balance_receive_card_masked")), QStringLiteral("•••• 4471"));
    EXPECT_EQ(screen.secureCount(), before);

    // Covered by another page: hidden at once.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_receive_card_show")));
    // The number must be seen present first; otherwise the check for an empty one after navigation
    // would pass without anything having been hidden.
    ASSERT_TRUE(test::spinUntil([&] { return !c->cardNo().get().isEmpty(); }, 10000));
    find<Router>().open(routePath(RouteId::balance));
    // Either result counts as hidden: the controller has closed, or it lives on with the number
    // cleared.
    ASSERT_TRUE(test::spinUntil([&] { return c->closed() || c->cardNo().get().isEmpty(); }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return screen.secureCount() == before; }, 10000));
    // One read for each of the two presses: the number is fetched again after hiding, not kept for
    // reuse.
    EXPECT_EQ(receive.cardNoReads, 2);
}

}  // namespace
}  // namespace zk
