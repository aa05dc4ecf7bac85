// The wallet's auto-lock on the app's life cycle, on manual time; and the text
// keys of vault failures.
#include "services/wallet/state/wallet_auto_lock.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_vault_errors.h"
#include "support/manual_time.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

using State = AppLifecycle::State;

// Drives the auto-lock through app state changes on a clock that moves only when a test advances
// it, and checks the text keys chosen for vault failures. Going inactive starts a count of 120
// seconds, coming back ends it, and being hidden or paused locks without waiting. The fixture
// counts lock callbacks, so a lock too many shows as well as a missing one. The failure tests need
// no fixture: they wrap exceptions in pointers and compare the resulting keys.
class WalletAutoLockTest : public ::testing::Test {
protected:
    WalletAutoLockTest() : lifecycle(&time.clock), autoLock(lifecycle, [this] { ++locks; }, time.source().oneShot) {}

    // Members are built in the order declared here, whatever the initializer list says. The life
    // cycle takes the clock's address and the lock uses both, so time must stay first and autoLock
    // last; destruction then runs the other way round.
    ManualTime time;
    AppLifecycle lifecycle;
    int locks = 0;
    WalletAutoLock autoLock;
};

TEST_F(WalletAutoLockTest, InactivityLocksAfter120SecondsFromTheLastEvent) {
    lifecycle.stateChange(State::inactive);
    time.advance(119000);
    lifecycle.stateChange(State::resumed);
    // This goes 9 seconds past the point where the first count would have ended, so a count that
    // outlived the resume would show.
    time.advance(10000);
    EXPECT_EQ(locks, 0) << "a resume within 120 s never locks";
    EXPECT_FALSE(autoLock.counting());

    lifecycle.stateChange(State::inactive);
    time.advance(100000);
    lifecycle.stateChange(State::inactive);  // counts again from here
    // Now 219999 ms after the first event. A count still running from there would have locked 20
    // seconds into this step.
    time.advance(119999);
    EXPECT_EQ(locks, 0);
    // Exactly 120000 ms after the second event: the limit itself already locks.
    time.advance(1);
    EXPECT_EQ(locks, 1);
    EXPECT_FALSE(autoLock.counting());
    time.advance(500000);
    EXPECT_EQ(locks, 1) << "one lock per count";
}

TEST_F(WalletAutoLockTest, FocusComingBackOnTheDesktopEndsTheCount) {
    // As the application reports it: focus leaves and comes back without the
    // app ever being paused.
    lifecycle.applicationStateChanged(Qt::ApplicationActive);
    lifecycle.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(autoLock.counting());
    time.advance(119000);
    lifecycle.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(autoLock.counting());
    time.advance(10000);
    EXPECT_EQ(locks, 0);
    // No timer may be left behind, not merely one whose callback does nothing.
    EXPECT_EQ(time.live(), 0);
}

TEST_F(WalletAutoLockTest, HideAndPauseLockAtOnce) {
    for (const State s : {State::hidden, State::paused}) {
        // Both rounds share one fixture and locks is not reset, so each round compares with its
        // own start. The inactive event comes first so that a count is running when the immediate
        // lock has to end it.
        const int before = locks;
        lifecycle.stateChange(State::inactive);
        lifecycle.stateChange(s);
        EXPECT_EQ(locks, before + 1);
        EXPECT_FALSE(autoLock.counting()) << "the count is gone";
        EXPECT_EQ(time.live(), 0);
    }
}

TEST_F(WalletAutoLockTest, NothingLocksAfterDispose) {
    lifecycle.stateChange(State::inactive);
    // Each way to a lock is tried after this: the count already running, a state that locks at
    // once, and a direct call.
    autoLock.dispose();
    time.advance(200000);
    lifecycle.stateChange(State::hidden);
    autoLock.lock();
    EXPECT_EQ(locks, 0);
}

TEST(WalletVaultErrors, KindsAndDetailsGiveTheirTexts) {
    struct Case {
        WalletError kind;
        std::optional<QString> detail;
        bool creating;
        std::optional<QString> key;
    };
    // Wraps a literal as an optional; an empty {} in the table means no detail, or no text key for
    // the failure.
    const auto k = [](const char* s) { return std::optional<QString>(QString::fromLatin1(s)); };
    // The detail refines the kind: storageUnavailable reads as full storage only with
    // "storage.quota". The creating flag chooses between two texts for low memory and for a derive
    // timeout. A failure without a fitting text gives no key, so the caller has to handle that.
    const Case cases[] = {
        {WalletError::cancelled, {}, false, k("wallet_vault_interrupted")},
        {WalletError::locked, k("vault.locked"), false, k("wallet_locked_short")},
        {WalletError::lowMemory, {}, true, k("wallet_low_memory_create")},
        {WalletError::lowMemory, {}, false, k("wallet_low_memory_unlock")},
        {WalletError::storageConflict, k("vault.exists"), false, k("wallet_storage_conflict")},
        {WalletError::storageUnavailable, k("storage.quota"), false, k("wallet_storage_full")},
        {WalletError::storageUnavailable, k("vault.io"), false, k("wallet_storage_unavailable")},
        {WalletError::failed, k("vault.version"), false, k("wallet_vault_version")},
        {WalletError::failed, k("vault.derive_timeout"), true, k("wallet_encrypt_timeout")},
        {WalletError::failed, k("vault.derive_timeout"), false, k("wallet_unlock_timeout")},
        {WalletError::failed, k("vault.changed"), false, {}},
        {WalletError::failed, k("vault.rekey_verify"), false, {}},
        {WalletError::failed, k("vault.corrupt"), false, k("wallet_vault_damaged")},
        {WalletError::failed, {}, false, {}},
        {WalletError::failed, k("plan.mismatch"), false, {}},
        {WalletError::wrongPassword, {}, false, {}},
        {WalletError::needsRepair, {}, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(walletVaultErrorKey(std::make_exception_ptr(WalletException(c.kind, c.detail)), c.creating), c.key)
            << walletErrorName(c.kind).toStdString() << " " << c.detail.value_or(QString()).toStdString();
    }
    // An exception of another type gives no key, whatever its message says.
    EXPECT_EQ(walletVaultErrorKey(std::make_exception_ptr(std::runtime_error("own time-out"))), std::nullopt);

    // The desktop vault keeps keys in software: a failure that is not the
    // vault's own still reads as its storage being unavailable.
    WalletChannel vault(QStringLiteral("test/wallet-errors"));
    // The same kind without a detail gives no key from walletVaultErrorKey; here there is a text
    // for it.
    EXPECT_EQ(walletExistsErrorKey(vault, std::make_exception_ptr(WalletException(WalletError::failed))), QStringLiteral("wallet_load_failed"));
    EXPECT_EQ(walletExistsErrorKey(vault, std::make_exception_ptr(std::runtime_error("x"))), QStringLiteral("wallet_storage_unavailable"));
    EXPECT_EQ(walletExistsErrorKey(vault, std::make_exception_ptr(WalletException(WalletError::locked))), QStringLiteral("wallet_locked_short"));
}

}  // namespace
}  // namespace zk::test
