// The clean-up of an account's WalletConnect data: one at a time per account,
// its mark kept until it succeeds, and at most 10 s of waiting for whoever
// waits on it (manual time).
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "services/wallet/ext/ext_send_fixture.h"

#include <gtest/gtest.h>

namespace zk {
namespace wc_cleanup_test {

// Drives WcCleanupRunner with real and hand-made cleaners while the fixture's manual clock decides
// when a wait ends. A run marks the account in the flags, lets the cleaner stop the roles and
// clear their vaults, and takes the mark away once that has succeeded. FlightSignal objects hold a
// cleaner at a chosen point, so that a test can move the clock or destroy the runner before
// letting it go on.
class WcCleanupTest : public test::ExtSendFixture {};

TEST_F(WcCleanupTest, TheServiceCleanerEndsTheSessionsStopsTheHostAndClearsTheVault) {
    // The host must be running first, or finding it idle after the clean-up would prove nothing.
    ASSERT_EQ(service->hostState().get(), ExtHostState::running);
    EXPECT_TRUE(test::await(runner->run(kSn, service->defaultCleaner())));
    EXPECT_EQ(vault.clears, 1);
    EXPECT_FALSE(vault.has);
    EXPECT_TRUE(dapp.address.isEmpty()) << "the wallet was told the sessions ended";
    EXPECT_EQ(service->hostState().get(), ExtHostState::idle);
    EXPECT_FALSE(flags.has(kSn));
    EXPECT_FALSE(runner->inflight(kSn));
}

TEST_F(WcCleanupTest, ACleanUpThatHangsGivesFalseAfterTenSecondsAndKeepsTheMark) {
    FlightSignal release;
    // Set before the signal is emitted, so that a stop entered after that moment does not wait for
    // a signal already gone.
    bool released = false;
    int runs = 0;
    const WcCleanerFactory hanging = [&] {
        WcAccountCleaner::Role role;
        role.name = QStringLiteral("dapp");
        WcRoleTeardown t;
        // A coroutine lambda reads its captures through its closure object, which must still exist
        // when it resumes after co_await; hence the wrapper.
        t.stop = keepCaptures([&](QString) -> QCoro::Task<> {
            ++runs;
            if (!released) {
                auto waiting = qCoro(&release, &FlightSignal::done);
                co_await waiting;
            }
        });
        role.teardown = t;
        return std::make_unique<WcAccountCleaner>(QList<WcAccountCleaner::Role>{role}, time.source().oneShot);
    };
    std::optional<bool> result;
    // Started detached, so the test can go on and move the clock; result stays empty until run()
    // returns.
    auto running = keepCaptures([&]() -> QCoro::Task<> { result = co_await runner->run(QStringLiteral("other"), hanging); });
    runDetached(running(), QStringLiteral("test"));
    // The cleaner has to be inside its wait before the clock moves.
    ASSERT_TRUE(test::spinUntil([&] { return runs == 1; }));
    EXPECT_TRUE(flags.has(QStringLiteral("other")));
    // One millisecond short of the limit. Handling the pending events gives an early answer the
    // chance to show up before result is checked.
    time.advance(WcCleanupRunner::kLimitMs - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    // The last millisecond ends the caller's wait with false but does not cancel the cleaner,
    // which is still in flight.
    time.advance(1);
    ASSERT_TRUE(test::spinUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_TRUE(runner->inflight(QStringLiteral("other"))) << "it goes on in the background";
    released = true;
    Q_EMIT release.done();
    ASSERT_TRUE(test::spinUntil([&] { return !runner->inflight(QStringLiteral("other")); }));
    EXPECT_FALSE(flags.has(QStringLiteral("other"))) << "cleaned in the end";
}

TEST_F(WcCleanupTest, AMarkLeftByACrashIsCleanedBeforeTheHostStarts) {
    // A new service that has not been activated yet: the mark and the vault data are in place
    // before onAccountActive looks at them.
    service = makeService();
    flags.set(kSn);
    vault.has = true;
    test::await(service->onAccountActive(kSn));
    EXPECT_FALSE(flags.has(kSn));
    EXPECT_EQ(vault.clears, 1);
    EXPECT_EQ(service->hostState().get(), ExtHostState::idle) << "no record left, so no host until one is needed";
    EXPECT_NE(test::await(service->ensureStarted()), nullptr);
    EXPECT_EQ(service->hostState().get(), ExtHostState::running);
}

// The app torn down while a clean-up waits on the vault: when the vault answers,
// the clean-up stops there, asks the vault nothing more, keeps the mark for the
// next activation, and whoever waited hears it failed.
TEST_F(WcCleanupTest, ACleanUpWhoseRunnerWentStopsAtItsNextStepAndKeepsTheMark) {
    // Blocks in clear() and counts the calls. exists() answers false, so a clean-up that carried
    // on would find the vault empty and take it for a success.
    struct HeldVault : ExtWcVault {
        FlightSignal release;
        int clears = 0;
        int checks = 0;
        QCoro::Task<bool> exists(QString) override {
            ++checks;
            co_return false;
        }
        QCoro::Task<> clear(QString) override {
            ++clears;
            auto waiting = qCoro(&release, &FlightSignal::done);
            co_await waiting;
        }
    };
    HeldVault held;
    // The table and the flags belong to the test, not to the runner, which gets plain pointers to
    // them. They stay readable after it is destroyed.
    WcCleanupTable ownTable;
    MemoryWcCleanFlags ownFlags;
    auto ownRunner = std::make_unique<WcCleanupRunner>(&ownTable, &ownFlags, time.source().oneShot);
    const WcCleanerFactory cleaner = [&] {
        WcAccountCleaner::Role role;
        role.name = QStringLiteral("dapp");
        role.vault = &held;
        return std::make_unique<WcAccountCleaner>(QList<WcAccountCleaner::Role>{role}, time.source().oneShot);
    };
    std::optional<bool> result;
    auto running = keepCaptures([&]() -> QCoro::Task<> { result = co_await ownRunner->run(kSn, cleaner); });
    runDetached(running(), QStringLiteral("test"));
    ASSERT_TRUE(test::spinUntil([&] { return held.clears == 1; }));

    // The order matters: the runner goes while clear() is suspended, and only then does the vault
    // answer. The other way round, the clean-up would still have its runner when it resumes.
    ownRunner.reset();
    Q_EMIT held.release.done();
    ASSERT_TRUE(test::spinUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(held.checks, 0) << "nothing was asked after the runner went";
    EXPECT_TRUE(ownFlags.has(kSn)) << "the next activation cleans first";
}

}  // namespace wc_cleanup_test
}  // namespace zk
