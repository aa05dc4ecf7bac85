// A "balance_pending" push against the test server on manual time: malformed
// ids ignored, a request already paid only told, a request for a code this
// device never issued refused, one waiting behind the lock screen shown after
// unlock, and a switch of account while waiting showing nothing.
#include "features/money/balance/code/pending_push.h"
#include "features/money/balance/code/scan_pay_fixture.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace pending_push_test_detail {

struct Push {
    ScanPayFixture f;
    Rx<bool> locked{false};
    QString account = f.payer;
    PaycodeIssuedLog log;
    QStringList toasts;
    QList<BalancePending> sheets;

    std::unique_ptr<PendingPushOpener> make() {
        PendingPushDeps d;
        d.api = [this] { return f.api(f.payer); };
        d.account = [this] { return account; };
        d.locked = [this] { return &locked; };
        d.time = f.time.source();
        d.issued = &log;
        d.showSheet = [this](PendingSheetDeps sheet) -> QCoro::Task<std::optional<PendingSheetOutcome>> {
            sheets << sheet.request;
            EXPECT_TRUE(sheet.sources.isEmpty());
            EXPECT_TRUE(sheet.asset.has_value());
            co_return std::nullopt;
        };
        d.sheetBase = [this] { return PendingSheetDeps{f.api(f.payer)}; };
        d.toast = [this](QString key, MessageType) { toasts << key; };
        d.failToast = [this](const Result& r) { toasts << r.key(); };
        return std::make_unique<PendingPushOpener>(std::move(d));
    }

    // A request against a code issued on this device (when logged) or elsewhere.
    QString request(bool logged) {
        const Result made = f.post(QStringLiteral("/balance/paycode/new"), Json{{"source", "balance:MYR"}}, f.payer);
        const BalanceCode code = BalanceCode::fromJson(*made.value());
        if (logged) {
            const Result home = f.post(QStringLiteral("/balance/home"), Json::object(), f.payer);
            const BalanceAsset myr = *BalanceHome::fromJson(*home.value()).assetOf(QStringLiteral("MYR"));
            log.record(f.payer, PaycodeIssued{code.codeHash, PaySource::ofBalance(myr), std::nullopt});
        }
        return *f.codes.collect(f.merchant, code.content, QStringLiteral("300"));
    }
};

}  // namespace pending_push_test_detail

using pending_push_test_detail::Push;

TEST(PendingPushTest, MalformedIdsArePassedOver) {
    for (const char* id : {"", "0", "012", "123456789012345678901", "12a", " 12"}) {
        EXPECT_FALSE(pendingPushIdOk(QString::fromLatin1(id))) << id;
    }
    EXPECT_TRUE(pendingPushIdOk(QStringLiteral("12345678901234567890")));
    Push p;
    auto opener = p.make();
    await(opener->open(QStringLiteral("0")));
    EXPECT_TRUE(p.f.paths.isEmpty());
}

TEST(PendingPushTest, APaidRequestIsToldAndAStrangersIsRefused) {
    Push p;
    auto opener = p.make();
    const QString paid = p.request(true);
    p.f.codes.setState(paid, 3);
    await(opener->open(paid));
    EXPECT_EQ(p.toasts, QStringList{QStringLiteral("balance_pay_done")});
    const QString stranger = p.request(false);
    await(opener->open(stranger));
    EXPECT_EQ(p.toasts.last(), QStringLiteral("balance_pending_mismatch"));
    EXPECT_TRUE(p.sheets.isEmpty());
    // Another account on this device: its log does not vouch for this one.
    const QString mine = p.request(true);
    p.account = QStringLiteral("77777");
    await(opener->open(mine));
    EXPECT_TRUE(p.sheets.isEmpty());
}

TEST(PendingPushTest, ARequestBehindTheLockScreenOpensOnceAfterUnlock) {
    Push p;
    auto opener = p.make();
    const QString id = p.request(true);
    p.locked.set(true);
    auto opening = opener->open(id);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opener->busy());
    // A second push meanwhile is dropped.
    await(opener->open(id));
    EXPECT_TRUE(p.sheets.isEmpty());
    p.locked.set(false);
    await(std::move(opening));
    ASSERT_EQ(p.sheets.size(), 1);
    EXPECT_EQ(p.sheets.first().pendid, id);
    EXPECT_FALSE(opener->busy());
}

TEST(PendingPushTest, StillLockedAfter120SecondsOrAnotherAccountShowsNothing) {
    Push p;
    auto opener = p.make();
    const QString id = p.request(true);
    p.locked.set(true);
    auto opening = opener->open(id);
    QCoreApplication::processEvents();
    p.f.time.advance(120'000);
    await(std::move(opening));
    EXPECT_TRUE(p.sheets.isEmpty());
    auto again = opener->open(id);
    QCoreApplication::processEvents();
    p.account = QStringLiteral("77777");
    p.locked.set(false);
    await(std::move(again));
    EXPECT_TRUE(p.sheets.isEmpty());
    EXPECT_TRUE(p.toasts.isEmpty());
}

}  // namespace zk::test
