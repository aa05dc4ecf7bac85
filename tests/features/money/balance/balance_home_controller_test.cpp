// The balance home over the test peer's ledger: its phases through failures
// and a switched-off balance, and answers that arrive too late.
#include "features/money/balance/balance_home_controller.h"

#include "core/keep_captures.h"
#include "features/money/balance/balance_read_fixture.h"
#include "core/async_util.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace balance_home_controller_test_detail {

struct Home : BalanceReadFixture {
    std::function<QCoro::Task<>(RouteId, std::any)> openAndWait;
    std::unique_ptr<BalanceHomeController> open() {
        BalancePageDeps d;
        d.api = [this] { return api(); };
        d.selfSn = [this] { return sn; };
        d.say = [this](QString text) { said << text; };
        d.openAndWait = openAndWait;
        auto c = std::make_unique<BalanceHomeController>(d);
        c->onInit();
        return c;
    }
};

}  // namespace balance_home_controller_test_detail

using namespace balance_home_controller_test_detail;

TEST(BalanceHomeControllerTest, PhasesFollowFailuresAndASwitchedOffBalance) {
    Home f;
    f.failPath = [](const QString&) { return true; };
    auto failed = f.open();
    ASSERT_TRUE(spinUntil([&] { return failed->phase().get() == BalanceHomePhase::error; }));
    EXPECT_TRUE(f.said.isEmpty());  // the error page says it; no toast

    f.failPath = {};
    auto c = f.open();
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalanceHomePhase::ready; }));
    EXPECT_EQ(c->home().get()->accountOf(QStringLiteral("MYR"))->avail, 125050);

    // A failed refresh keeps the shown home and says so.
    f.failPath = [](const QString&) { return true; };
    await(c->load());
    EXPECT_EQ(c->phase().get(), BalanceHomePhase::ready);
    EXPECT_TRUE(c->home().get().has_value());
    EXPECT_EQ(f.said, QStringList{QStringLiteral("msg_load_failed")});

    // Switched off: the home goes; a failure then keeps the page off; a success brings it back.
    f.failPath = {};
    f.ledger.disabled.insert(f.sn);
    await(c->load());
    EXPECT_EQ(c->phase().get(), BalanceHomePhase::disabled);
    EXPECT_FALSE(c->home().get().has_value());
    f.failPath = [](const QString&) { return true; };
    await(c->load());
    EXPECT_EQ(c->phase().get(), BalanceHomePhase::disabled);
    EXPECT_EQ(f.said.size(), 2);
    f.failPath = {};
    f.ledger.disabled.clear();
    await(c->load());
    EXPECT_EQ(c->phase().get(), BalanceHomePhase::ready);
}

// The ledger answers its entries in the order they were made, not by date:
// the home shows the latest five first.
TEST(BalanceHomeControllerTest, TheRecentEntriesAreTheLatestFirst) {
    Home f;
    const QString newest = f.ledger.addEntry(f.sn, QStringLiteral("MYR"), 1, QStringLiteral("100"), {}, BalanceReadFixture::kNow - 60);
    f.ledger.addEntry(f.sn, QStringLiteral("MYR"), 1, QStringLiteral("100"), {}, BalanceReadFixture::kNow - 30 * 86400);
    auto c = f.open();
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalanceHomePhase::ready; }));
    const QList<BalanceEntry> shown = BalanceHomeController::recent(*c->home().get());
    ASSERT_EQ(shown.size(), BalanceHomeController::kRecent);
    EXPECT_EQ(shown.first().txnid, newest);
    for (qsizetype i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i - 1].time, shown[i].time) << i;
    EXPECT_EQ(shown.last().time, BalanceReadFixture::kNow - 5 * 86400);

    // An answer out of date order is shown latest first; equal times keep their order.
    BalanceHome home = *c->home().get();
    home.recent = {shown[4], shown[0], shown[0]};
    home.recent[2].txnid = QStringLiteral("same-time");
    QStringList order;
    for (const BalanceEntry& e : BalanceHomeController::recent(home)) order << e.txnid;
    EXPECT_EQ(order, (QStringList{newest, QStringLiteral("same-time"), shown[4].txnid}));
}

TEST(BalanceHomeControllerTest, OnlyTheLatestLoadAppliesAndNothingAfterClose) {
    Home f;
    auto c = f.open();
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalanceHomePhase::ready; }));
    int applied = 0;
    QObject context;
    c->home().changes(&context, [&](const auto&) { ++applied; });

    // Two quick reloads: the older answer, arriving first, changes nothing.
    f.holdAnswers = true;
    c->reload();
    c->reload();
    ASSERT_EQ(f.held(), 2);
    f.release();
    ASSERT_TRUE(spinUntil([&] { return f.answered == 2; }));
    EXPECT_EQ(applied, 0);
    f.release();
    ASSERT_TRUE(spinUntil([&] { return applied == 1; }));

    // An answer after the page closed is dropped.
    c->reload();
    c->onClose();
    f.release();
    ASSERT_TRUE(spinUntil([&] { return f.answered == 4; }));
    EXPECT_EQ(applied, 1);
}

// Verifying from the home's notice: the home loads again once the identity page
// is gone, so a verification passed meanwhile clears the notice.
TEST(BalanceHomeControllerTest, ComingBackFromIdentityVerificationLoadsTheHomeAgain) {
    Home f;
    bool verified = false;
    f.ledger.kycOf = [&verified](const QString&) { return verified; };
    FlightSignal identityPageGone;
    QList<RouteId> opened;
    f.openAndWait = keepCaptures([&](RouteId route, std::any) -> QCoro::Task<> {
        opened << route;
        co_await qCoro(&identityPageGone, &FlightSignal::done);
    });
    auto c = f.open();
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalanceHomePhase::ready; }));
    ASSERT_FALSE(c->home().get()->kyc);

    c->openKyc();
    ASSERT_EQ(opened, QList<RouteId>{RouteId::mainIdentityVerify});
    verified = true;
    const int before = f.answered;
    Q_EMIT identityPageGone.done();
    ASSERT_TRUE(spinUntil([&] { return c->home().get()->kyc; }));
    EXPECT_EQ(f.answered, before + 1);

    // The page closed while the identity page was open: nothing loads.
    c->openKyc();
    c->onClose();
    const int closedAt = f.answered;
    Q_EMIT identityPageGone.done();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.answered, closedAt);
}

}  // namespace zk::test
