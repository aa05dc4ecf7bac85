// The account switching page's controller over stand-ins of the session:
// switching, the two questions before a removal, adding, one step at a time.
#include "features/account/switch/account_switch_controller.h"

#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "layout/page_chrome.h"
#include "support/test_util.h"

#include <QFutureInterface>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Each dependency writes what it was asked into steps, so a test compares one list of words and so
// checks the calls and their order together. The members opens, setup and answers decide how the
// dependencies reply.
class AccountSwitchControllerTest : public ::testing::Test {
protected:
    // The lambdas read the members when they are called, not when they are made, so a test may
    // change saved, opens, setup or answers between two tasks and keep the same controller. A
    // second call replaces the controller and leaves the earlier reference dangling.
    AccountSwitchController& make() {
        AccountSwitchDeps d;
        d.accounts = [this] { return saved; };
        d.switchTo = [this](QString sn) -> QCoro::Task<bool> {
            steps << QStringLiteral("switch ") + sn;
            co_return opens;
        };
        d.removeAccount = [this](QString sn) -> QCoro::Task<> {
            steps << QStringLiteral("remove ") + sn;
            // Shrinks the same list that accounts returns, so a later read by the controller sees
            // the account gone.
            saved.removeIf([&](const AccountBrief& a) { return a.sn == sn; });
            co_return;
        };
        d.logout = [this]() -> QCoro::Task<> {
            steps << QStringLiteral("logout");
            co_return;
        };
        d.setupPending = [this] { return setup; };
        d.openAlone = [this](RouteId id) { steps << QStringLiteral("open ") + routePath(id); };
        d.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            steps << QStringLiteral("ask ") + args.title + (args.danger ? QStringLiteral(" danger") : QString());
            // Both questions draw from the one queue, in the order they are asked; with the queue
            // empty the answer is no.
            co_return answers.isEmpty() ? false : answers.takeFirst();
        };
        d.confirmWalletRemoval = [this](QString sn) -> QCoro::Task<bool> {
            steps << QStringLiteral("wallet ") + sn;
            co_return answers.isEmpty() ? false : answers.takeFirst();
        };
        d.failToast = [this](QString m) { steps << QStringLiteral("toast ") + m; };
        d.chrome = &chrome;
        controller = std::make_unique<AccountSwitchController>(std::move(d));
        controller->onInit();
        return *controller;
    }

    // The middle account has no name, to show the fallback to its number; the last value marks the
    // active account.
    QList<AccountBrief> saved{{"1001", "Ann", 30, true}, {"1002", "", 20, false}, {"1003", "Bo", 10, false}};
    QStringList steps;
    QList<bool> answers;
    bool opens = true;
    bool setup = false;
    ShellChrome chrome;
    // Declared last so that it is destroyed first, while the chrome and the members its lambdas
    // use still exist.
    std::unique_ptr<AccountSwitchController> controller;
};

TEST_F(AccountSwitchControllerTest, SwitchingOpensHomeOrTheSetupAndAFailedOneSignsOut) {
    AccountSwitchController& c = make();
    EXPECT_EQ(chrome.title().get(), QStringLiteral("account_switch"));
    ASSERT_EQ(c.accounts().get().size(), 3);
    EXPECT_EQ(AccountSwitchController::displayName(c.accounts().get()[1]), QStringLiteral("1002"));
    EXPECT_EQ(AccountSwitchController::displayName(c.accounts().get()[2]), QStringLiteral("Bo"));
    c.switchTo(saved[0]);  // the active account: nothing
    EXPECT_TRUE(steps.isEmpty());
    // opens chooses between opening a page and the toast with the sign-out; with opens true, setup
    // chooses which page.
    const struct {
        bool opens;
        bool setup;
        QStringList steps;
    } cases[] = {
        {true, false, {"switch 1002", "open /home"}},
        {true, true, {"switch 1002", "open /account_setup"}},
        {false, false, {"switch 1002", "toast account_switch_failed", "logout"}},
    };
    for (const auto& k : cases) {
        steps.clear();
        opens = k.opens;
        setup = k.setup;
        test::await(c.switchTask(saved[1]));
        EXPECT_EQ(steps, k.steps);
        // The next round uses the same controller, and a busy one would ignore its switch.
        EXPECT_FALSE(c.busy().get());
    }
}

TEST_F(AccountSwitchControllerTest, RemovalAsksTwiceAndADeclineAtEitherQuestionKeepsTheAccount) {
    AccountSwitchController& c = make();
    // Only the last case removes anything, so saved.last() is still 1003 in all three rounds.
    const struct {
        QList<bool> answers;
        QStringList steps;
    } cases[] = {
        {{false}, {"ask account_remove danger"}},
        {{true, false}, {"ask account_remove danger", "wallet 1003"}},
        {{true, true}, {"ask account_remove danger", "wallet 1003", "remove 1003"}},
    };
    for (const auto& k : cases) {
        steps.clear();
        answers = k.answers;
        test::await(c.removeTask(saved.last()));
        EXPECT_EQ(steps, k.steps);
    }
    // Another account's removal reads the list again.
    ASSERT_EQ(c.accounts().get().size(), 2);
    EXPECT_EQ(c.accounts().get().last().sn, QStringLiteral("1002"));
    // The active one's removal signs out, which leaves the page: the list is not read again.
    steps.clear();
    answers = {true, true};
    // Copied first, because the removal takes this entry out of saved.
    const AccountBrief active = saved.first();
    test::await(c.removeTask(active));
    EXPECT_EQ(steps.last(), QStringLiteral("remove 1001"));
    // saved went from three entries to two and now to one, while the controller still holds the
    // two it read before.
    EXPECT_EQ(c.accounts().get().size(), 2);
}

TEST_F(AccountSwitchControllerTest, AddingSignsOutAndOneStepRunsAtATime) {
    AccountSwitchController& c = make();
    test::await(c.addTask());
    EXPECT_EQ(steps, QStringList{"logout"});
    // While a removal waits on its question, a switch or an add is ignored.
    steps.clear();
    AccountSwitchDeps slow;
    // Until reportFinished the removal stays suspended at its co_await, which holds the controller
    // busy for the calls in between.
    QFutureInterface<void> gate;  // the removal waits on it
    gate.reportStarted();
    slow.accounts = [this] { return saved; };
    slow.confirm = [&](ConfirmDialogArgs) -> QCoro::Task<bool> { co_return true; };
    // A coroutine lambda reaches its captures through the closure, not through its own frame. This
    // one suspends and so may outlast the call; the ones beside it finish without suspending.
    slow.removeAccount = keepCaptures([&](QString sn) -> QCoro::Task<> {
        steps << QStringLiteral("remove ") + sn;
        co_await gate.future();
    });
    slow.switchTo = [&](QString sn) -> QCoro::Task<bool> {
        steps << QStringLiteral("switch ") + sn;
        co_return true;
    };
    slow.logout = [&]() -> QCoro::Task<> {
        steps << QStringLiteral("logout");
        co_return;
    };
    slow.chrome = &chrome;
    AccountSwitchController busy(std::move(slow));
    busy.onInit();
    busy.remove(saved[1]);
    EXPECT_TRUE(busy.busy().get());
    // This account is not the active one, so being busy is the only reason to ignore it. Either
    // call would add a line to steps if it got through.
    busy.switchTo(saved[2]);
    busy.addAccount();
    gate.reportFinished();
    // The waiting removal resumes through the event loop, so the loop has to turn before busy
    // drops.
    ASSERT_TRUE(test::spinUntil([&] { return !busy.busy().get(); }));
    EXPECT_EQ(steps, QStringList{"remove 1002"});
}

}  // namespace
}  // namespace zk
