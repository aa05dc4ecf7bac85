// The balance ledger as the app puts it together: the repository among the
// registered ones, payments through the real step-up dialog against the test
// peer's ledger, each idempotency key paid once; a wrong trading password is
// said in the app's language with the tries left, and the last try locks it.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "locales/locales.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "repositories/money/balance/balance_repository.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/balance_send_flow.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Sends balance transfers through the composed app and checks the result of each one together with
// what the peer's ledger recorded. A test joins the registered repository and the step-up dialog
// in a BalanceApi, looks up the payee, and builds a Transfer whose flow calls back into that API.
// A submit that needs a password is held unawaited, because the test itself has to type the answer
// into the dialog. The ledger is the shared state: its counters show when an answer has arrived
// and whether money moved.
class BalanceWiringTest : public test::ComposedAppTest {
protected:
    // The session belongs to 10001, so that account pays and its password is the default of
    // answerTradingPassword. The second account is the payee.
    void installPeer() override {
        kex.setSessionSn(QStringLiteral("10001"));
        ledger.openDemoAccount(QStringLiteral("10001"), QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.openDemoAccount(QStringLiteral("10002"), QStringLiteral("Ann Lee"), QStringLiteral("246801"));
        ledger.install(peer);
    }

    // Null also when the registered verifier is of another type, so the tests assert it once
    // before they rely on it.
    StepUpDialog* dialog() { return dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>()); }

    // Fetches the view anew on every turn, since it may not exist yet. Being visible is not
    // enough: the password field must be there too, as the caller uses it unchecked. A timeout
    // gives null even if a half-built view was found.
    ValidateView* shownDialog() {
        ValidateView* v = nullptr;
        const bool up = test::spinUntil([&] {
            auto* d = dialog();
            v = d ? d->view() : nullptr;
            if (v) v->flush();
            return v && v->isVisible() && v->findChild<QLineEdit*>(QStringLiteral("verify_code_input"));
        });
        return up ? v : nullptr;
    }

    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void answerTradingPassword(const QString& password = QStringLiteral("135790")) {
        ValidateView* v = shownDialog();
        ASSERT_NE(v, nullptr) << "bodies posted: " << ledger.transferBodies.size();
        v->findChild<QLineEdit*>(QStringLiteral("verify_code_input"))->setText(password);
        // A click on a disabled button does nothing, so the answer would be lost without this
        // wait.
        ASSERT_TRUE(test::spinUntil([&] {
            auto* b = v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
            return b && b->isEnabled();
        }));
        v->findChild<QPushButton*>(QStringLiteral("step_up_submit"))->click();
    }

    // The transfer page's use of the flow: a fixed payee and asset, the amount and remark it is given.
    struct Transfer {
        BalanceApi api;
        BigInt amount = 1500;
        QString remark = QStringLiteral("lunch");
        // Declared last because hooks() captures this and its lambdas read the members above. The
        // object must therefore stay in place while the flow is in use.
        BalanceSendFlow flow{hooks()};

        explicit Transfer(BalanceApi a, const BalancePeer& payee) : api(std::move(a)) {
            flow.setPayee(payee);
            BalanceAsset myr = BalanceAsset::placeholder(QStringLiteral("MYR"));
            myr.decimals = 2;
            flow.setAsset(myr);
        }
        BalanceSendHooks hooks() {
            BalanceSendHooks h;
            // Read at each call, so a test can change the amount between two payments of the same
            // flow.
            h.checkForm = [this]() -> std::optional<BigInt> { return amount; };
            h.sendRemark = [this] { return remark; };
            h.send = [this](BigInt value, QString idem) {
                // Payee and asset are dereferenced unchecked; the constructor has set both. The
                // flow's key is passed on unchanged.
                return api.transfer(value, flow.asset().get()->asset, flow.asset().get()->decimals, idem, flow.payee().get()->realname,
                                    flow.payee().get()->sn, remark, 1);
            };
            h.sendNav = [](RouteId, std::any) {};
            return h;
        }
    };

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    // Takes the address of auth, which must stay declared before it. This clock counts seconds,
    // the one of auth milliseconds.
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
};

TEST_F(BalanceWiringTest, TransfersThroughTheDialogArePaidOncePerKey) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(dialog(), nullptr);
    const BalanceApi api = BalanceApi::over(&find<BalanceRepository>(), dialog());

    const BalanceHome home = test::await(api.home());
    EXPECT_EQ(home.accountOf(QStringLiteral("MYR"))->avail, 125050);
    const BalancePeerLookup payee = test::await(api.lookup(QStringLiteral("10002")));
    EXPECT_TRUE(payee.first);
    EXPECT_EQ(payee.peer.realname, "Ann Lee");

    Transfer t(api, payee.peer);
    // A transfer by sn settles once, and only with the payer's own trading password.
    ASSERT_TRUE(t.flow.prepareConfirm());
    auto sending = t.flow.submit();
    // This is the payee's password: valid for an account, but not for the one that pays.
    ASSERT_NO_FATAL_FAILURE(answerTradingPassword(QStringLiteral("246801")));
    // Waits until the peer has handled the answer; otherwise the zero below could be read too
    // early and prove nothing.
    ASSERT_TRUE(test::spinUntil([&] { return ledger.transferSteps == 1; }));
    EXPECT_EQ(ledger.transfersCommitted(), 0);
    // The password step is still owed after the wrong answer, so the same submit can go on with a
    // second one.
    EXPECT_TRUE(auth.toDo(QStringLiteral("/balance/transfer")).contains(QStringLiteral("tradingpwd")));
    ASSERT_NO_FATAL_FAILURE(answerTradingPassword());
    const auto settled = test::await(std::move(sending));
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(settled->state, 20);
    EXPECT_EQ(ledger.transfersCommitted(), 1);
    // 125050 at the start less 1500 leaves 123550: taken once, although two passwords were sent.
    EXPECT_EQ(ledger.balanceOf(QStringLiteral("10001"), QStringLiteral("MYR")), "123550");

    // A summary that names another amount: refused before any dialog, nothing more posted.
    t.flow.confirmClosed();
    t.amount = 700;
    ledger.alterSummary = true;
    const qsizetype posted = ledger.transferBodies.size();
    ASSERT_TRUE(t.flow.prepareConfirm());
    // Awaited at once, since no dialog is expected that would need an answer.
    EXPECT_FALSE(test::await(t.flow.submit()).has_value());
    EXPECT_EQ(t.flow.notice().get(), SendNotice::txMismatch);
    EXPECT_FALSE(dialog()->dialogOpen());
    // The one extra body is the request that brought the altered summary back; no second one
    // follows it.
    EXPECT_EQ(ledger.transferBodies.size(), posted + 1);
    EXPECT_EQ(ledger.transfersCommitted(), 1);
}

TEST_F(BalanceWiringTest, AWrongTradingPasswordSaysTheTriesLeftInTheAppsLanguage) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(dialog(), nullptr);
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    const BalanceApi api = BalanceApi::over(&find<BalanceRepository>(), dialog());
    const BalancePeerLookup payee = test::await(api.lookup(QStringLiteral("10002")));
    ASSERT_TRUE(payee.first);
    Transfer t(api, payee.peer);
    ASSERT_TRUE(t.flow.prepareConfirm());
    auto sending = t.flow.submit();
    Locales& locales = find<Locales>();
    struct Try {
        const char* lang;
        const char* said;  // a part of the toast
    };
    // The order matters: all answers go to one pending submit, so the count falls 4, 3, 2, 1 and
    // the fifth wrong answer locks. The language changes while that submit is waiting.
    const Try tries[] = {{"en_US", "4 tries left"}, {"zh_CN", "还可尝试 3 次"}, {"ms_MY", "2 cubaan lagi"},
                         {"en_US", "1 try left"}};
    for (const Try& w : tries) {
        SCOPED_TRACE(w.lang);
        locales.updateLocale(QString::fromLatin1(w.lang));
        // Counted before the answer, so that an earlier toast cannot end the wait.
        const qsizetype before = toasts.size();
        ASSERT_NO_FATAL_FAILURE(answerTradingPassword(QStringLiteral("000000")));
        ASSERT_TRUE(test::spinUntil([&] { return toasts.size() > before; }));
        EXPECT_TRUE(toasts.last().contains(QString::fromUtf8(w.said))) << toasts.last().toStdString();
        EXPECT_FALSE(toasts.last().contains(QLatin1String("wrong answer")));
    }
    // The last try locks the trading password: the dialog says so, no toast, nothing paid.
    const qsizetype before = toasts.size();
    ASSERT_NO_FATAL_FAILURE(answerTradingPassword(QStringLiteral("000000")));
    QLabel* notice = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // Cleared on each turn, so a label found in an earlier pass is never kept.
        notice = nullptr;
        if (ValidateView* v = dialog() ? dialog()->view() : nullptr) {
            v->flush();
            if (QWidget* box = v->findChild<QWidget*>(QStringLiteral("step_up_lock_notice")); box && box->isVisible())
                for (QLabel* l : box->findChildren<QLabel*>())
                    if (!l->text().isEmpty()) notice = l;
        }
        return notice != nullptr;
    }));
    EXPECT_EQ(toasts.size(), before);
    EXPECT_EQ(ledger.transfersCommitted(), 0);
    // Closing the dialog ends the pending submit without a result, which the next line awaits.
    dialog()->closeShown();
    EXPECT_FALSE(test::await(std::move(sending)).has_value());
    locales.updateLocale(QStringLiteral("en_US"));
}

}  // namespace
}  // namespace zk
