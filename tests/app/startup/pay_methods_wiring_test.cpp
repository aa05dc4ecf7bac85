// The pay method list as a signed-in user reaches it: the methods in their seq
// slots, a dragged bank that leaves the QR code in its place, quick moves that
// leave the latest order at the server, and the default and a removal through
// the real step-up dialog against the test peer.
#include "app/startup/ui/app_composition.h"
#include "app/startup/step_up_answer.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/money/balance/paymethod/pm_add_bank_controller.h"
#include "features/money/balance/paymethod/pm_list_controller.h"
#include "features/money/balance/paymethod/ui/pm_list_view.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/pay_method_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kMe = "10001";

// Each test calls start and then openList. The app is composed in start and not in the set-up, so
// a test can still change the peer's account before the app first reads it.
class PayMethodsWiringTest : public test::ComposedAppTest {
protected:
    // The order of these calls gives the slots the tests count on: bankA, qrX, bankB. The QR code
    // sits between the two banks, so a move of banks that shifted it would show. bankA is seeded
    // as the default, and the ids the peer returns are kept because the widget names are built
    // from them.
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kMe));
        ledger.openDemoAccount(QString::fromLatin1(kMe), QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.install(peer);
        const QString me = QString::fromLatin1(kMe);
        bankA = methods.addBank(me, QStringLiteral("Maybank"), QStringLiteral("1111"), true);
        qrX = methods.addQr(me, QStringLiteral("Shop DuitNow"), 1);
        bankB = methods.addBank(me, QStringLiteral("CIMB Bank"), QStringLiteral("4242"));
        methods.account(me).holder = QStringLiteral("MEI TAN");
        methods.install(peer);
    }

    void start() {
        composeSignedIn(QString::fromLatin1(kMe));
    }

    void openList() {
        find<Router>().open(routePath(RouteId::balanceMethods));
        ASSERT_TRUE(test::spinUntil([] { return tryFind<PmListController>() != nullptr; }));
        // The controller can exist before its data has come, so the list counts as open once the
        // last seeded method has its row.
        ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("pm_") + bankB, 10000) != nullptr; }));
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // The order of the rows in a group's list, top to bottom.
    QStringList rowsOf(const QString& list) {
        // An empty result stands for a list that is not shown, so a comparison fails without a
        // null pointer being read.
        auto* l = shown<QWidget>(list, 5000);
        if (!l) return {};
        QList<QWidget*> rows;
        // Names such as pm_drag_ and pm_default_ begin with pm_ as well. Taking direct children
        // alone keeps such widgets inside a row from being counted as rows.
        for (QWidget* w : l->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->objectName().startsWith(QStringLiteral("pm_"))) rows << w;
        // The order of child widgets need not follow their place on the screen, so the rows are
        // sorted by their y. Cutting three characters then turns a name such as pm_7 into the id
        // 7.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        QStringList out;
        for (QWidget* w : rows) out << w->objectName().mid(3);
        return out;
    }

    // Drags the row of pmid by its handle so that it drops above the row of target.
    void dragAbove(const QString& pmid, const QString& target) {
        auto* handle = shown<QWidget>(QStringLiteral("pm_drag_") + pmid, 5000);
        auto* onto = shown<QWidget>(QStringLiteral("pm_") + target, 5000);
        ASSERT_TRUE(handle && onto);
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
        // QTest takes a position in the coordinates of the widget that gets the event, and the
        // handle pressed above must get the release too. The drop point, 2 pixels below the target
        // row's top edge, is therefore mapped through the screen into the handle's coordinates,
        // and may lie far outside the handle.
        const QPoint top = handle->mapFromGlobal(onto->mapToGlobal(QPoint(4, 2)));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, top);
    }

    void trigger(const QString& actionName) {
        auto* view = shown<PmListView>(QStringLiteral("pm_list_view"), 5000);
        ASSERT_NE(view, nullptr);
        // The action is found by name and triggered directly, with no menu opened.
        QAction* action = view->findChild<QAction*>(actionName);
        ASSERT_NE(action, nullptr) << actionName.toStdString();
        // Triggering a disabled action does nothing in Qt, so without this check the failure would
        // appear later as an unexplained timeout.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    void answerTradingPassword() {
        // The password has to match the one given to openDemoAccount in installPeer.
        test::answerStepUpCode(QStringLiteral("135790"));
    }

    // auth is declared first because the two peers below keep to its address from their
    // construction; it must be built before them and destroyed after them.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::PayMethodPeer methods{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    QString bankA, qrX, bankB;
};

TEST_F(PayMethodsWiringTest, ReorderKeepsTheQrSlotAndTheLatestOrderWins) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openList());
    const QString me = QString::fromLatin1(kMe);
    EXPECT_EQ(rowsOf(QStringLiteral("pm_list_bank")), (QStringList{bankA, bankB}));
    EXPECT_EQ(rowsOf(QStringLiteral("pm_list_qr")), QStringList{qrX});
    EXPECT_NE(shown<QWidget>(QStringLiteral("pm_default_") + bankA, 5000), nullptr);
    shot(QStringLiteral("01-pay-methods"));

    // The drag turns the banks from A, B into B, A. They fill the bank slots, first and third,
    // again in that order, and the QR code stays second: B, X, A.
    ASSERT_NO_FATAL_FAILURE(dragAbove(bankB, bankA));
    ASSERT_TRUE(test::spinUntil([&] { return methods.order(me) == QStringList({bankB, qrX, bankA}); }, 10000))
        << methods.order(me).join(u',').toStdString();
    // The request carries the whole order with the QR code in it, not just the banks that moved.
    EXPECT_EQ(methods.sorts.last(), (QStringList{bankB, qrX, bankA}));

    // Two quick moves: the server ends on the second.
    PmListController& c = find<PmListController>();
    // The second call does not wait for the first. Starting from B, A, the first move gives A, B
    // and the second B, A again, so the server must end on B, X, A; had the first move won, it
    // would hold A, X, B.
    c.reorder(true, 1, 0);
    c.reorder(true, 1, 0);
    // The server's order is read after sorting has ended, since a request still under way could
    // change it.
    ASSERT_TRUE(test::spinUntil([&] { return !c.sorting(); }, 10000));
    EXPECT_EQ(methods.order(me), (QStringList{bankB, qrX, bankA}));
    EXPECT_EQ(rowsOf(QStringLiteral("pm_list_bank")), (QStringList{bankB, bankA}));
}

TEST_F(PayMethodsWiringTest, DefaultAndRemovalGoThroughTheStepUpDialog) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openList());
    const QString me = QString::fromLatin1(kMe);
    // The default moves from a bank to a QR code, so it is shared by both groups: the mark has to
    // appear on qrX and be gone from bankA.
    ASSERT_NO_FATAL_FAILURE(trigger(QStringLiteral("pm_set_default_") + qrX));
    answerTradingPassword();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("pm_default_") + qrX, 1000) != nullptr; }, 10000));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("pm_default_") + bankA, 200), nullptr);

    // A removal asks twice, first in the confirm dialog and then for the trading password; setting
    // the default above goes straight to the password.
    ASSERT_NO_FATAL_FAILURE(trigger(QStringLiteral("pm_delete_") + bankB));
    QPushButton* ok = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 200)); }, 10000));
    shot(QStringLiteral("02-delete-confirm"));
    ok->click();
    answerTradingPassword();
    // The peer's data is checked first and the page second, because the row disappears from the
    // list on its own time after the server has removed the method.
    ASSERT_TRUE(test::spinUntil([&] { return !methods.order(me).contains(bankB); }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return rowsOf(QStringLiteral("pm_list_bank")) == QStringList{bankA}; }, 10000));
}

TEST_F(PayMethodsWiringTest, NoAddPageWithoutKycOrRoom) {
    // Has to come before start, so that the app finds the account without KYC when it loads the
    // list.
    methods.account(QString::fromLatin1(kMe)).kyc = false;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openList());
    EXPECT_NE(shown<QWidget>(QStringLiteral("pm_kyc_notice"), 5000), nullptr);
    auto* add = shown<QPushButton>(QStringLiteral("pm_add_bank"), 5000);
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled());
    shot(QStringLiteral("03-no-kyc"));
    // Calls the controller directly, past the disabled button, to show that it refuses by itself;
    // the route below must still be the list.
    find<PmListController>().openAddBank();
    QCoreApplication::processEvents();
    EXPECT_EQ(currentRouteName(), QStringLiteral("/balance_methods"));
}


TEST_F(PayMethodsWiringTest, BanksAddedFromTheCatalogueAndByHand) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openList());
    const QString me = QString::fromLatin1(kMe);
    // The ASSERTs leave just the lambda, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    auto openAdd = [&] {
        auto* add = shown<QPushButton>(QStringLiteral("pm_add_bank"), 5000);
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->isEnabled());
        add->click();
        ASSERT_TRUE(test::spinUntil([] { return tryFind<PmAddBankController>() != nullptr; }, 10000));
    };
    auto typeCard = [&](const QString& number) {
        auto* card = shown<QLineEdit>(QStringLiteral("pm_card_no"), 5000);
        ASSERT_NE(card, nullptr);
        card->setFocus();
        // Key clicks reach the field as typing does, including textEdited, which setText does not
        // emit.
        QTest::keyClicks(card, number);
    };

    // From the catalogue.
    ASSERT_NO_FATAL_FAILURE(openAdd());
    // The pointer is good until the page closes after the save; the second half of the test has to
    // look the controller up again.
    PmAddBankController* c = &find<PmAddBankController>();
    EXPECT_EQ(c->holder(), QStringLiteral("MEI TAN"));
    // Nothing entered: the press only shows what is missing.
    shown<QPushButton>(QStringLiteral("pm_bank_submit"), 5000)->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("pm_currencies_error"), 5000), nullptr);
    c->setCountry(QStringLiteral("MY"));
    c->pickBank();
    AppTapRow* row = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (row = shown<AppTapRow>(QStringLiteral("pm_bank_12"), 200)); }, 10000));
    shot(QStringLiteral("04-bank-picker"));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return c->bank().get().has_value(); }, 10000));
    EXPECT_EQ(c->bank().get()->bankid, QStringLiteral("12"));
    // By Luhn the digits of 4111 1111 1111 1111 add up to 30, which 10 divides. The last digit 2
    // makes it 31, so the check warns.
    ASSERT_NO_FATAL_FAILURE(typeCard(QStringLiteral("4111 1111 1111 1112")));  // fails Luhn: a hint only
    c->setCurrencies({QStringLiteral("MYR")});
    ASSERT_TRUE(test::spinUntil([&] { return c->cardCheck().get() == CardNoCheck::luhnWarn; }));
    shot(QStringLiteral("05-add-bank"));
    // Submitted with the warning still standing: the save must go through and carry the number as
    // typed, without its spaces.
    shown<QPushButton>(QStringLiteral("pm_bank_submit"), 5000)->click();
    answerTradingPassword();
    ASSERT_TRUE(test::spinUntil([&] { return !tryFind<PmAddBankController>(); }, 10000));
    ASSERT_EQ(methods.added.size(), 1);
    const Json body = methods.added.last();
    EXPECT_EQ(body["bankid"], "12");
    // A bank from the catalogue is named by its id alone, so the name goes empty and no bank code
    // is sent.
    EXPECT_EQ(body["bank_name"], "");
    EXPECT_FALSE(body.contains("bankcode"));
    EXPECT_EQ(body["card_no"], "4111111111111112");
    // Two seeded banks and the new one.
    ASSERT_TRUE(test::spinUntil([&] { return rowsOf(QStringLiteral("pm_list_bank")).size() == 3; }, 10000));

    // By hand, with a code the server refuses under its field.
    ASSERT_NO_FATAL_FAILURE(openAdd());
    c = &find<PmAddBankController>();
    c->setCountry(QStringLiteral("DE"));
    c->pickBank();
    ASSERT_TRUE(test::spinUntil([&] { return (row = shown<AppTapRow>(QStringLiteral("pm_bank_manual"), 200)); }, 10000));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return c->manual(); }, 10000));
    auto* name = shown<QLineEdit>(QStringLiteral("pm_bank_name"), 5000);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Hausbank"));
    auto* code = shown<QLineEdit>(QStringLiteral("pm_bank_code"), 5000);
    ASSERT_NE(code, nullptr);
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("fake de ff"));
    // The field drops the spaces and raises the letters while typing: "fake de ff" becomes the
    // eight characters FAKEDEFF.
    EXPECT_EQ(code->text(), QStringLiteral("FAKEDEFF"));
    ASSERT_NO_FATAL_FAILURE(typeCard(QStringLiteral("de89 3704 0044 0532 0130 00")));
    c->setCurrencies({QStringLiteral("EUR")});
    ASSERT_TRUE(test::spinUntil([&] { return c->ready(); }));
    shown<QPushButton>(QStringLiteral("pm_bank_submit"), 5000)->click();
    // No password is answered here: the refusal arrives before that step, and the count of added
    // methods stays at one.
    ASSERT_TRUE(test::spinUntil([&] { return !c->serverCodeError().get().isEmpty(); }, 10000));
    EXPECT_EQ(methods.added.size(), 1);
    shot(QStringLiteral("06-bank-code-refused"));
    // A code the server knows goes through (typed into the form built after the save ended).
    ASSERT_TRUE(test::spinUntil([&] { return !c->busy().get(); }, 10000));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // processEvents can leave deferred deletes queued. They are delivered here so that the lookup
    // below finds the field of the new form and not one about to be destroyed; the old code
    // pointer must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    code = shown<QLineEdit>(QStringLiteral("pm_bank_code"), 5000);
    ASSERT_NE(code, nullptr);
    code->setFocus();
    // With the text selected, typing replaces a code still in the field instead of adding to it.
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("DEUTDEFF"));
    // The server's refusal has to clear once the code is edited, and the form has to be ready,
    // before the button is pressed again.
    ASSERT_TRUE(test::spinUntil([&] { return c->serverCodeError().get().isEmpty() && c->ready(); }))
        << c->code().get().toStdString();
    shown<QPushButton>(QStringLiteral("pm_bank_submit"), 5000)->click();
    answerTradingPassword();
    ASSERT_TRUE(test::spinUntil([&] { return methods.added.size() == 2; }, 10000));
    // A bank entered by hand goes with the id 0 and is described by its name and code, the reverse
    // of the catalogue bank above with id 12 and an empty name.
    EXPECT_EQ(methods.added.last()["bankid"], "0");
    EXPECT_EQ(methods.added.last()["bank_name"], "Hausbank");
    EXPECT_EQ(methods.added.last()["bankcode"], "DEUTDEFF");
    // The account number was typed in lower case with spaces and is sent in capitals without them.
    EXPECT_EQ(methods.added.last()["card_no"], "DE89370400440532013000");
}

}  // namespace
}  // namespace zk
