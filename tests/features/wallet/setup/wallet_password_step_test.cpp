// The step behind the wallet password fields: one check at a time, busy while
// it runs, its error kept, an accepted check reported once, and a refused one
// reading the vault's lock-out again so the wait shows at once.
#include "features/wallet/setup/wallet_password_step.h"

#include "core/keep_captures.h"
#include "core/waker.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Runs the password step without any widgets, counting its callbacks and holding each check at a
// chosen moment. A held check waits on release, so a test can look at the step while it is busy,
// submit again or destroy it, and then let the answer through.
class WalletPasswordStepTest : public ::testing::Test {
protected:
    WalletPasswordStep::Args args() {
        WalletPasswordStep::Args a;
        a.time = time.source();
        a.inputs = {&input};
        a.onAccepted = [this] { ++accepted; };
        a.onIdle = [this] { ++idled; };
        a.status = [this]() -> QCoro::Task<WalletVaultState> {
            // Counted per read, and vault is copied at that moment, so a test has to change vault
            // before the read it wants to affect.
            ++statusReads;
            co_return vault;
        };
        return a;
    }
    // A check that waits for release, then answers answer.
    WalletPasswordStep::Check held(std::optional<QString> answer) {
        // A coroutine lambda's captures live in the lambda object, not in the coroutine, so they
        // must be kept alive while it is suspended on release.
        return keepCaptures([this, answer]() -> QCoro::Task<std::optional<QString>> {
            ++checks;
            co_await release.next();
            // Counted apart from checks, so a test can tell a check that started from one that ran
            // to its end.
            ++answered;
            co_return answer;
        });
    }

    static constexpr qint64 kWall = 1'700'000'000'000;
    test::ManualTime time{kWall};
    TextController input;
    Waker release{nullptr};
    WalletVaultState vault;
    int checks = 0;
    int answered = 0;
    int accepted = 0;
    int idled = 0;
    int statusReads = 0;
};

TEST_F(WalletPasswordStepTest, OneCheckAtATimeAndOnlyAnAcceptedOneIsReported) {
    WalletPasswordStep step(args());
    ASSERT_TRUE(test::spinUntil([&] { return statusReads == 1; })) << "the lock-out is read when the step opens";

    step.submit(held(QStringLiteral("wrong password")));
    EXPECT_TRUE(step.busy().get());
    EXPECT_FALSE(step.canSubmit());
    step.submit(held(std::nullopt));
    EXPECT_EQ(checks, 1) << "a second submit while checking runs nothing";

    release.notify();
    ASSERT_TRUE(test::spinUntil([&] { return !step.busy().get(); }));
    EXPECT_EQ(step.error().get(), QStringLiteral("wrong password"));
    EXPECT_EQ(accepted, 0);
    ASSERT_TRUE(test::spinUntil([&] { return statusReads == 2; })) << "a refusal reads the lock-out again";

    step.submit(held(std::nullopt));
    EXPECT_TRUE(step.error().get().isEmpty()) << "a new check clears the old error";
    release.notify();
    ASSERT_TRUE(test::spinUntil([&] { return accepted == 1; }));
    EXPECT_FALSE(step.busy().get());
    EXPECT_EQ(statusReads, 2) << "an accepted check reads nothing more";
}

TEST_F(WalletPasswordStepTest, ALockedVaultTakesNoCheckAndAStepGoneMidCheckReportsNothing) {
    vault.failures = 8;
    // One minute ahead of the manual clock, which this test never advances, so the lock cannot run
    // out.
    vault.lockedUntilMs = kWall + 60'000;
    {
        WalletPasswordStep step(args());
        ASSERT_TRUE(test::spinUntil([&] { return step.guard().locked().get(); }));
        step.submit(held(std::nullopt));
        EXPECT_EQ(checks, 0);
    }
    // Clears the lock before the second step opens and reads the state.
    vault = {};
    auto step = std::make_unique<WalletPasswordStep>(args());
    ASSERT_TRUE(test::spinUntil([&] { return statusReads == 2; }));
    step->submit(held(std::nullopt));
    // The check is still waiting here. It uses only the fixture's members, so it can finish
    // without the step.
    step.reset();
    release.notify();
    // Waiting for the check's end gives the next line its meaning; before that, accepted would be
    // 0 in any case.
    ASSERT_TRUE(test::spinUntil([&] { return answered == 1; }));
    EXPECT_EQ(accepted, 0) << "the answer of a step that is gone goes nowhere";
}

}  // namespace
}  // namespace zk
