// The adoption offer alone: one action at a time, an answer that is no longer
// current or comes after close changes nothing, and only an adopted wallet
// reads the home again.
#include "features/wallet/home/wallet_home_adopt.h"

#include "core/keep_captures.h"
#include "support/block_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

// Drives the adoption offer through callbacks that only count calls, so each test can tell what
// was started. A check decides whether the offer is pending; resume and abandon then act on it.
// The first test holds a resume at a gate while more taps arrive, and the second runs the check
// alone with different answers from its two conditions.
TEST(WalletHomeAdoptTest, AdoptionActionsRunOneAtATime) {
    StepGate gate;
    gate.held = true;
    int resumes = 0, abandons = 0, reloads = 0;
    WalletHomeAdopt adopt(WalletHomeAdoptDeps{
        [](QString) -> QCoro::Task<bool> { co_return true; },
        keepCaptures([&](QString) -> QCoro::Task<std::optional<WalletAdoptAnswer>> {
            ++resumes;
            co_await gate.pass();
            co_return std::nullopt;
        }),
        [&](QString) -> QCoro::Task<bool> {
            ++abandons;
            co_return true;
        },
        [&] { ++reloads; }});
    await(adopt.check(QStringLiteral("5001"), [] { return true; }, [] { return true; }));
    ASSERT_TRUE(adopt.pending().get());
    QCoro::Task<> first = adopt.resume(QStringLiteral("5001"));
    // Wait until the fake has counted the call, so the taps below surely arrive while the first
    // resume is held at the gate.
    ASSERT_TRUE(spinUntil([&] { return resumes == 1; }, 20000));
    EXPECT_TRUE(adopt.busy().get());
    // The gate opens only further down, so this await can finish only if the second resume returns
    // without reaching it.
    await(adopt.resume(QStringLiteral("5001")));
    await(adopt.abandon(QStringLiteral("5001")));
    gate.open();
    await(std::move(first));
    EXPECT_FALSE(adopt.busy().get());
    EXPECT_EQ(resumes, 1) << "a second tap while one runs does nothing";
    EXPECT_EQ(abandons, 0);
    EXPECT_TRUE(adopt.pending().get());
    EXPECT_EQ(reloads, 0) << "a cancelled prompt changes nothing";
}

TEST(WalletHomeAdoptTest, TheOfferShowsOnlyWhileItsLoadIsCurrentOnAnEmptyHome) {
    struct Case {
        const char* name;
        bool current, empty, closed, pendingAfter;
    } cases[] = {
        {"current, empty home", true, true, false, true},
        {"an older load", false, true, false, false},
        {"a wallet here", true, false, false, false},
        {"closed", true, true, true, false},
    };
    for (const Case& c : cases) {
        // The last three callbacks stay empty because only the check runs here.
        WalletHomeAdopt adopt(WalletHomeAdoptDeps{[](QString) -> QCoro::Task<bool> { co_return true; }, {}, {}, {}});
        // Both conditions are true in the closed case, so the close alone must keep the offer
        // hidden.
        if (c.closed) adopt.close();
        await(adopt.check(QStringLiteral("5001"), [&] { return c.current; }, [&] { return c.empty; }));
        EXPECT_EQ(adopt.pending().get(), c.pendingAfter) << c.name;
    }
}

}  // namespace zk::test
