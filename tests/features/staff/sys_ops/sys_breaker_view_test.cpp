/*
 * Shows the breaker page and its sheets to two operators with different roles, over one in-process
 * peer that keeps the halts, the pending requests and the request bodies. The page is built from
 * ports made for one operator, so the same peer data can be looked at from both sides. Reads can
 * be held back to look at the page while it waits, and the clock is a plain field that the tests
 * move. The sheet tests work on the sheet states directly and borrow the page for its loaded
 * model.
 */
#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "features/staff/sys_ops/breaker_sheet_state.h"
#include "features/staff/sys_ops/ui/sys_breaker_view.h"
#include "peer/admin_peer.h"
#include "peer/sys_ops_peer.h"
#include "support/test_util.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace zk {
namespace sys_breaker_view_test {

const QString kAdmin = QStringLiteral("100000000000000010");
const QString kRequester = QStringLiteral("100000000000000020");

class SysBreakerViewTest : public ::testing::Test {
protected:
    // The one clock for the peer, the page and the backfill sheet: each gets a function reading
    // this field, so changing it moves them together.
    qint64 now = 1'800'000'000;
    // Holds back reads alone; writes are answered at once whatever its value.
    bool holdReads = false;
    FlightSignal gate;  // done lets held reads through
    peer::AdminPeer staff;
    peer::BreakerPeer breaker{&staff, nullptr, [this] { return now; }};

    // One operator can act on the breaker and the other can request. Both need a staff entry
    // before a call is made in their name.
    void SetUp() override {
        staff.setStaff(kAdmin, {}, {peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole});
        staff.setStaff(kRequester, {}, {peer::AdminPeer::kStaffRole, peer::BreakerPeer::kRequestRole});
        breaker.seed();
    }
    Result call(const QString& sn, const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = sn;
        return Result::fromMap(breaker.answer(path, body, s).map);
    }
    // Builds new ports on each call, all leading to the same peer; sn decides in whose name the
    // peer sees the request.
    SysBreakerPorts deps(const QString& sn) {
        SysBreakerPorts d;
        // A coroutine lambda reaches its captures through the closure object and not through its
        // own frame, so the closure must still exist when a held read resumes; hence the
        // keepCaptures wrapper around the read.
        d.api = std::make_shared<SysBreakerApi>(
                keepCaptures([this, sn](QString path, Json body, bool) -> QCoro::Task<Result> {
                    while (holdReads) co_await qCoro(&gate, &FlightSignal::done);
                    // Made after the wait, so a held read reaches the peer, and is counted there,
                    // when it is let through and not when the page asks. It answers with the state
                    // at that moment.
                    co_return call(sn, path, body);
                }),
                [this, sn](QString path, Json body, QStringList) {
                    const Result r = call(sn, path, body);
                    if (r.isFailure()) return readyTask(WriteOutcome<Json>::refused(r));
                    return readyTask(WriteOutcome<Json>::done(Json::object()));
                });
        // TRX is left out on purpose of the tests that follow: it is halted in the seed, yet it is
        // not among the assets offered here.
        d.assets = [] {
            QList<BalanceFlowAsset> list;
            for (const auto& [code, symbol] : {std::pair{"MYR", "RM"}, {"USDT", "USDT"}, {"BTC", "Bitcoin"}, {"ETH", "Ether"}})
                list << BalanceFlowAsset{QString::fromLatin1(code), QString::fromUtf8(symbol)};
            return readyTask(std::optional(list));
        };
        d.nowSeconds = [this] { return now; };
        return d;
    }
    template <typename T = QWidget>
    static T* find(QWidget& root, const QString& key) {
        // Null when nothing has that name. A widget waiting for its deferred deletion is still
        // found, which matters after the page has redrawn itself.
        return root.findChild<T*>(key);
    }
};

TEST_F(SysBreakerViewTest, ControlsFollowTheOperatorsRights) {
    SysBreakerView admin(new SysBreakerController(deps(kAdmin)));
    // Lets the first read finish and the page draw its cards before they are looked up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(admin, QStringLiteral("bal_brk_note")));
    EXPECT_FALSE(find(admin, QStringLiteral("bal_brk_request_notice")));
    EXPECT_TRUE(find(admin, QStringLiteral("bal_brk_ops_card")));
    EXPECT_TRUE(find(admin, QStringLiteral("bal_brk_op_all")));
    // The colleague's request may be confirmed; a maintenance halt offers nothing; the command-line halt resumes directly.
    auto* confirm = find<QPushButton>(admin, QStringLiteral("bal_brk_resume_USDT"));
    ASSERT_TRUE(confirm);
    // Compared with the page's own wording function, so the check is about which action is offered
    // and not about its text.
    EXPECT_EQ(confirm->text(), breakerResumeVerb(BreakerResumeUi::confirm));
    EXPECT_FALSE(find(admin, QStringLiteral("bal_brk_resume_BTC")));
    EXPECT_TRUE(find(admin, QStringLiteral("bal_brk_resume_TRX")));
    EXPECT_TRUE(find(admin, QStringLiteral("bal_brk_pending_other_USDT")));

    SysBreakerView requester(new SysBreakerController(deps(kRequester)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(requester, QStringLiteral("bal_brk_request_notice")));
    EXPECT_FALSE(find(requester, QStringLiteral("bal_brk_ops_card")));
    // The same pending USDT request seen by the one who filed it: a wait where the other operator
    // gets a confirm button.
    EXPECT_TRUE(find(requester, QStringLiteral("bal_brk_wait_USDT")));
    EXPECT_FALSE(find(requester, QStringLiteral("bal_brk_resume_TRX")));
}

TEST_F(SysBreakerViewTest, AColleaguesResumeRequestShowsAfterThePullOrTheRefreshKey) {
    // Halted before the page is built, so the first read shows ETH as halted, with no request on
    // it yet.
    breaker.halts.insert(QStringLiteral("ETH"), peer::BreakerPeer::Halt{QStringLiteral("ETH"), QStringLiteral("auto"),
                                                                      QStringLiteral("R3/R17"), now - 600, {}});
    SysBreakerView admin(new SysBreakerController(deps(kAdmin)));
    admin.resize(480, 900);
    admin.show();
    ASSERT_TRUE(test::spinUntil([&] { return find(admin, QStringLiteral("bal_brk_status_card")) != nullptr; }));
    EXPECT_FALSE(find(admin, QStringLiteral("bal_brk_pending_other_ETH")));

    // The colleague files the resume on their own screen: this page learns of it only by reading again.
    ASSERT_EQ(breaker.resumeAs(kRequester, QStringLiteral("ETH"), true, false, QStringLiteral("recon fixed")),
              QStringLiteral("balance.breaker_resume_pending"));
    auto* scroll = find<QScrollArea>(admin, QStringLiteral("bal_brk_scroll"));
    ASSERT_TRUE(scroll);
    const int reads = breaker.bodies.value(QStringLiteral("/admin/balance/breaker/get")).size();
    QTest::keyClick(scroll, Qt::Key_F5);
    ASSERT_TRUE(test::spinUntil([&] { return find(admin, QStringLiteral("bal_brk_pending_other_ETH")) != nullptr; }));
    EXPECT_EQ(breaker.bodies.value(QStringLiteral("/admin/balance/breaker/get")).size(), reads + 1);
    // The old and the new body use the same object names, so without this the lookup below might
    // return a button of the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the body drawn before the read
    auto* confirm = find<QPushButton>(admin, QStringLiteral("bal_brk_resume_ETH"));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(), breakerResumeVerb(BreakerResumeUi::confirm));
}

// A reload keeps the page's list, so its band shows until the read answers and a
// second press meanwhile sends no second read.
TEST_F(SysBreakerViewTest, AReloadShowsItsBandUntilTheReadAnswersAndSendsOneRead) {
    SysBreakerView admin(new SysBreakerController(deps(kAdmin)));
    admin.resize(480, 900);
    admin.show();
    ASSERT_TRUE(test::spinUntil([&] { return find(admin, QStringLiteral("bal_brk_status_card")) != nullptr; }));
    auto* scroll = find<QScrollArea>(admin, QStringLiteral("bal_brk_scroll"));
    ASSERT_TRUE(scroll);
    // Guarded, so that it turns null if the page rebuilds its list; the checks on it then tell a
    // kept list from one drawn again with the same look.
    const QPointer<QLabel> band = scroll->findChild<QLabel*>(QStringLiteral("pull_refresh_band"));
    ASSERT_TRUE(band);
    const auto reads = [&] { return breaker.bodies.value(QStringLiteral("/admin/balance/breaker/get")).size(); };
    const qsizetype before = reads();
    holdReads = true;
    QTest::keyClick(scroll, Qt::Key_F5);
    // Had the key press replaced the list, this would destroy the old one together with its band,
    // and the assertion on the band would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // what a rebuild let go
    // Sent to the page this time, not to the scroll area, so the refresh key is tried from both
    // places while one read is out.
    QTest::keyClick(&admin, Qt::Key_F5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(band) << "the list stays while it reads";
    EXPECT_TRUE(band->isVisible());
    // The flag goes down before the signal: a held read checks it again on waking and would go
    // back to waiting if it were still set.
    holdReads = false;
    Q_EMIT gate.done();
    ASSERT_TRUE(test::spinUntil([&] { return band && !band->isVisible(); }));
    // Held reads are counted once released, so a second read sent by the second press would show
    // here as before + 2.
    EXPECT_EQ(reads(), before + 1);
    EXPECT_EQ(find<QScrollArea>(admin, QStringLiteral("bal_brk_scroll")), scroll);
    EXPECT_TRUE(find(admin, QStringLiteral("bal_brk_status_card")));
}

TEST_F(SysBreakerViewTest, ActionSheetChecksInputsAndOffersOnlyUnhaltedAssets) {
    SysBreakerView page(new SysBreakerController(deps(kAdmin)));
    QCoreApplication::processEvents();
    // With an empty scope the sheet has to ask for the asset, which is why the list of assets is
    // loaded first.
    BreakerActionState pick(&page.controller().model(), QString(), QStringLiteral("halt"), BreakerResumeUi::direct, deps(kAdmin).assets);
    test::await(pick.loadAssets());
    QStringList labels;
    for (const BreakerSheetOption& o : pick.options()) labels << o.label;
    // Of the four assets, USDT and BTC are already halted in the seed, which leaves MYR and ETH.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("MYR · RM"), QStringLiteral("ETH · Ether")}));
    int asked = 0;
    // Answers no and counts how often it was asked, to prove that bad input ends the submit before
    // the question.
    const auto confirm = [&asked](QString, QString, QString) {
        ++asked;
        return readyTask(false);
    };
    // With neither an asset nor a reason, both errors are set in one go, so the operator need not
    // find them one after the other.
    EXPECT_EQ(test::await(pick.submit(QString(), confirm)), BreakerSheetEnd::stay);
    EXPECT_TRUE(pick.pickError().get());
    EXPECT_FALSE(pick.reasonError().get().isEmpty());
    EXPECT_EQ(asked, 0);
    pick.pick(QStringLiteral("MYR"));
    // A cancelled danger question leaves the sheet open and idle, with nothing sent.
    EXPECT_EQ(test::await(pick.submit(QStringLiteral("audit"), confirm)), BreakerSheetEnd::stay);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(pick.busy().get());
    EXPECT_FALSE(breaker.halts.contains(QStringLiteral("MYR")));
    const auto yes = [](QString, QString, QString) { return readyTask(true); };
    EXPECT_EQ(test::await(pick.submit(QStringLiteral("audit"), yes)), BreakerSheetEnd::done);
    EXPECT_TRUE(breaker.halts.contains(QStringLiteral("MYR")));
    // Filing a request closes the sheet as a two-person reply.
    breaker.halts.insert(QStringLiteral("ETH"), {QStringLiteral("ETH"), QStringLiteral("auto"), QStringLiteral("R9"), now, {}});
    // The page keeps its operator while the roles behind that name change, so the next write is
    // taken as a request.
    staff.setRoles(kAdmin, {peer::AdminPeer::kStaffRole, peer::BreakerPeer::kRequestRole});
    // The asset is given, so there is nothing to pick and the function for loading assets can stay
    // empty.
    BreakerActionState apply(&page.controller().model(), QStringLiteral("ETH"), QStringLiteral("resume"), BreakerResumeUi::apply, {});
    EXPECT_EQ(test::await(apply.submit(QStringLiteral("checked"), yes)), BreakerSheetEnd::twoPerson);
    EXPECT_FALSE(page.controller().model().notice().get().isEmpty());
}

TEST_F(SysBreakerViewTest, BackfillSheetPreselectsTheCommandLineHaltAndRechecksTheTime) {
    SysBreakerView page(new SysBreakerController(deps(kAdmin)));
    QCoreApplication::processEvents();
    BreakerBackfillState bf(&page.controller().model(), deps(kAdmin).assets, [this] { return now; });
    EXPECT_EQ(bf.scope().get(), QStringLiteral("TRX"));
    EXPECT_EQ(bf.action().get(), QStringLiteral("halt"));
    bf.chooseAction(QStringLiteral("resume"));
    // The action survives a move from TRX to MYR, but not the move to enable below, which leaves
    // it empty until one is chosen again.
    bf.chooseScope(QStringLiteral("MYR"));
    EXPECT_EQ(bf.action().get(), QStringLiteral("resume"));
    bf.chooseScope(QStringLiteral("enable"));
    EXPECT_TRUE(bf.action().get().isEmpty());
    bf.chooseScope(QStringLiteral("TRX"));
    bf.chooseAction(QStringLiteral("halt"));
    // The wheel's earliest value, submitted a moment later, is out of range.
    bf.chooseTime(now - 2'592'000);
    now += 5;
    EXPECT_EQ(test::await(bf.submit(QStringLiteral("node swap"))), BreakerSheetEnd::stay);
    EXPECT_FALSE(bf.timeError().get().isEmpty());
    EXPECT_TRUE(breaker.backfills.isEmpty());
    bf.chooseTime(now - 3600);
    EXPECT_EQ(test::await(bf.submit(QStringLiteral("node swap"))), BreakerSheetEnd::done);
    // Asserted before indexing; it also shows that the refused attempt left no entry behind.
    ASSERT_EQ(breaker.backfills.size(), 1);
    EXPECT_EQ(breaker.backfills[0].scope, QStringLiteral("TRX"));
}

}  // namespace sys_breaker_view_test
}  // namespace zk
