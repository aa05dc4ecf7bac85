// The queue, the dispute page and the judgement sheet over the dispute peer
// (its answers called in process): paging past 50 by the cursor, near the end
// only, rows kept once; a claim a colleague took first refused and the page
// read again; a partial refund above the cap refused before anything is sent,
// one at the cap judged; the keys that close the sheet.
#include "core/keep_captures.h"
#include "features/staff/shop_dispute_admin/shop_dispute_judge_controller.h"
#include "features/staff/shop_dispute_admin/shop_dispute_page_controller.h"
#include "features/staff/shop_dispute_admin/shop_dispute_queue_controller.h"
#include "core/ready_task.h"
#include "peer/admin_peer.h"
#include "peer/shop_dispute_admin_peer.h"
#include "peer/shop_dispute_peer.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_dispute_admin_controllers_test {

// Runs the queue, page and judge controllers against peers that live in the fixture. Reads and
// step-up writes alike go through post(), which waits at the gate, lets server answer and turns
// the reply into a Result. A test builds a controller, spins until its loading state drops or
// awaits the action itself, then compares what the controller shows with the bodies and disputes
// the peers recorded. The api's callbacks capture the fixture, so a controller must be gone before
// the fixture is.
constexpr const char* kStaffSn = "10001";

class ShopDisputeAdminControllersTest : public ::testing::Test {
protected:
    // The caller is entered as staff first, because a peer that does not know the caller refuses
    // with "staff only". Sixty disputes make one full page of 50 and a rest of 10.
    void SetUp() override {
        admin.setStaff(QString::fromLatin1(kStaffSn), {});
        ids = server.seed(60, QStringLiteral("20002"));
    }

    // Path and body are taken by value because the coroutine can suspend at the gate, and
    // references to the caller's arguments could dangle by then. The peer is asked only after the
    // wait, so it answers from its state when the gate opens, not when the request was made.
    QCoro::Task<Result> post(QString path, Json body) {
        co_await gate.pass();
        peer::PeerSession session;
        session.sn = QString::fromLatin1(kStaffSn);
        const peer::SealedReply r = server.answer(path, body, session);
        ByteSlices blobs;
        for (const QByteArray& b : r.blobs) blobs << b;
        co_return Result::fromMap(r.map, blobs);
    }

    // The write callback is itself a coroutine lambda, whose captures live in the lambda object
    // and not in the coroutine's frame, so they have to be kept alive across its suspension. The
    // read callback just returns post()'s task and needs no such care.
    std::shared_ptr<AdminShopDisputeApi> makeApi() {
        return std::make_shared<AdminShopDisputeApi>(
            [this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
            keepCaptures([this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
                // Counted before the post, so a count of 0 shows that a judgement was stopped
                // ahead of the step-up too.
                ++stepUps;
                const Result r = co_await post(std::move(path), std::move(body));
                // A success without a value becomes an empty object. A failure is handed on whole,
                // since its key decides what the controller does next.
                if (r.isSuccess()) co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
                co_return WriteOutcome<Json>::refused(r);
            }));
    }

    // onInit() starts the first load, so the controller may still be busy when it is returned and
    // the tests wait for that before they look at rows.
    std::unique_ptr<ShopDisputeQueueController> queue() {
        ShopDisputeQueueDeps deps;
        deps.makeApi = [this] {
            ++made;
            return makeApi();
        };
        auto c = std::make_unique<ShopDisputeQueueController>(std::move(deps));
        c->onInit();
        return c;
    }

    // The assignee stays empty, so the row counts as held by nobody.
    ShopDisputeQueueItem row(const QString& id) {
        ShopDisputeQueueItem r;
        r.disputeid = id;
        r.merchantid = QStringLiteral("3001");
        return r;
    }

    // Any confirmation the controller asks for is answered yes at once, so no dialog is needed.
    std::unique_ptr<ShopDisputePageController> page(const QString& id) {
        ShopDisputePageDeps deps;
        deps.api = makeApi();
        deps.confirm = [](ConfirmDialogArgs) { return readyTask(true); };
        auto c = std::make_unique<ShopDisputePageController>(std::move(deps), row(id));
        c->onInit();
        return c;
    }

    int calls(const char* path) const { return int(server.bodies.value(QString::fromLatin1(path)).size()); }

    // server is built from pointers to disputes and admin, so both are declared before it and
    // destroyed after it.
    peer::AdminPeer admin;
    peer::ShopDisputePeer disputes{nullptr};
    peer::ShopDisputeAdminPeer server{&disputes, &admin};
    test::ReplyGate gate;
    QStringList ids;
    int made = 0;
    int stepUps = 0;
};

TEST_F(ShopDisputeAdminControllersTest, TheQueuePagesPastFiftyNearTheEndOnly) {
    auto c = queue();
    ASSERT_TRUE(test::spinUntil([&] { return !c->busy(); }));
    ASSERT_EQ(c->rows().size(), 50);
    EXPECT_EQ(c->cursor(), ids.value(49));
    // The first page is asked for without a cursor key, not with an empty one.
    EXPECT_FALSE(server.bodies.value(QStringLiteral("/admin/shop/dispute/queue")).first().contains("cursor"));
    // The bound is exclusive: with exactly kNearEnd left nothing is loaded, while the 120 below is
    // under it and loads the last 10.
    c->scrolled(ShopDisputeQueueController::kNearEnd);  // not yet near the end
    EXPECT_EQ(calls("/admin/shop/dispute/queue"), 1);
    c->scrolled(120);
    ASSERT_TRUE(test::spinUntil([&] { return !c->loadingMore(); }));
    EXPECT_EQ(c->rows().size(), 60);
    EXPECT_EQ(c->rows().last().disputeid, ids.last());
    EXPECT_TRUE(c->cursor().isEmpty());
    // A short page ended the paging.
    c->scrolled(0);
    EXPECT_EQ(calls("/admin/shop/dispute/queue"), 2);
    // One api serves both pages; the second load does not make another.
    EXPECT_EQ(made, 1);
}

TEST_F(ShopDisputeAdminControllersTest, ARowRepeatedOnTheNextPageIsKeptOnce) {
    auto c = queue();
    ASSERT_TRUE(test::spinUntil([&] { return !c->busy(); }));
    // The first page's last dispute moves behind the cursor: the next page repeats it.
    peer::ShopDisputePeer::Dispute last = *disputes.dispute(ids.value(49));
    disputes.disputes() << last;
    c->scrolled(0);
    ASSERT_TRUE(test::spinUntil([&] { return !c->loadingMore(); }));
    QStringList shown;
    for (const ShopDisputeQueueItem& r : c->rows()) shown << r.disputeid;
    // 50 rows from the first page and 10 new ones; had the repeat been kept there would be 61.
    EXPECT_EQ(shown.size(), 60);
    EXPECT_EQ(shown.count(ids.value(49)), 1);
}

TEST_F(ShopDisputeAdminControllersTest, ATabEmptiesTheListAndAFailureWithoutRowsIsShown) {
    auto c = queue();
    ASSERT_TRUE(test::spinUntil([&] { return !c->busy(); }));
    // Held before the tab changes, so the time between request and answer can be looked at: the
    // old rows are gone at once and not only when the reply comes.
    gate.held = true;
    c->setTab(1);
    EXPECT_TRUE(c->rows().isEmpty());
    EXPECT_TRUE(c->busy());
    gate.release();
    ASSERT_TRUE(test::spinUntil([&] { return !c->busy(); }));
    EXPECT_TRUE(c->rows().isEmpty());  // nothing is being judged yet
    EXPECT_EQ(server.bodies.value(QStringLiteral("/admin/shop/dispute/queue")).last().value("state", 0), 20);
    // A refused fresh load with no rows shows the server's text and keeps the failure's key.
    peer::AdminPeer nobody;
    peer::ShopDisputeAdminPeer refusing{&disputes, &nobody};
    // The api the controller already holds reaches the peer through the fixture's server member,
    // so swapping that member's value reroutes it without a new api.
    std::swap(server, refusing);
    c->reload();
    ASSERT_TRUE(test::spinUntil([&] { return !c->busy(); }));
    // Swapped back before the test ends, because refusing points to the local nobody, which is
    // destroyed before the fixture's members are.
    std::swap(server, refusing);
    ASSERT_TRUE(c->failureText().has_value());
    EXPECT_EQ(*c->failureText(), QStringLiteral("staff only"));
    ASSERT_TRUE(c->failure().has_value());
    EXPECT_TRUE(loadFailPermDenied(*c->failure()));
}

TEST_F(ShopDisputeAdminControllersTest, AClaimAColleagueTookFirstIsRefusedAndThePageReadsAgain) {
    auto c = page(ids.value(4));
    ASSERT_TRUE(test::spinUntil([&] { return c->dispute().has_value() && c->credit().has_value(); }));
    EXPECT_TRUE(c->claimVisible());
    EXPECT_FALSE(c->judgeVisible());
    // The page is not told: it still shows its claim button when claim() is sent.
    server.takeFirst(ids.value(4));
    test::await(c->claim());
    EXPECT_FALSE(c->claimedHere());
    EXPECT_EQ(server.assignee.value(ids.value(4)), QString::fromLatin1(peer::ShopDisputeAdminPeer::kOtherStaff));
    // One read from onInit() and one set off by the refusal, whose answer hides the claim button.
    EXPECT_EQ(calls("/admin/shop/dispute/detail"), 2);
    EXPECT_FALSE(c->claimVisible());
    EXPECT_FALSE(c->judgeVisible());

    // One nobody holds is claimed, and then may be judged.
    auto free = page(ids.value(5));
    ASSERT_TRUE(test::spinUntil([&] { return free->dispute().has_value(); }));
    test::await(free->claim());
    EXPECT_TRUE(free->claimedHere());
    EXPECT_FALSE(free->claimVisible());
    EXPECT_TRUE(free->judgeVisible());
    EXPECT_EQ(free->dispute()->state, peer::ShopDisputeAdminPeer::kBeingJudged);
}

TEST_F(ShopDisputeAdminControllersTest, APartialRefundAboveTheCapIsRefusedBeforeSending) {
    // The caller has to hold the dispute already, or the judgement at the cap would be refused as
    // well.
    server.assignee.insert(ids.value(0), QString::fromLatin1(kStaffSn));
    // The cap is in minor units: 5000 with MYR's two decimals is 50.00, so 50.01 becomes 5001 and
    // is one over.
    ShopDispute d = *ShopDispute::fromJson(Json{{"disputeid", toStd(ids.value(0))}, {"merchantid", "3001"}, {"kind", 1},
                                                {"currency", "MYR"}, {"refund_cap", "5000"}});
    ShopDisputeJudgeController c(makeApi(), d);
    int closed = 0;
    // Adding 100 for a false keeps the two answers apart: closed is 1 only after exactly one
    // onDone(true).
    c.onDone = [&](bool changed) { closed += changed ? 1 : 100; };
    c.setResult(QStringLiteral("partial"));
    c.setLiable(QStringLiteral("store"));
    c.setAmount(QStringLiteral("50.01"));
    // Nothing is shown while the sheet is first filled in; the check shows its error from the
    // first go() on.
    EXPECT_TRUE(c.shownError().isEmpty());
    test::await(c.go());
    EXPECT_EQ(c.shownError(), QStringLiteral("admin_shopd_err_amount_over"));
    EXPECT_EQ(stepUps, 0);
    EXPECT_EQ(calls("/admin/shop/dispute/judge"), 0);
    // The shown error follows the input.
    c.setAmount(QStringLiteral("0"));
    EXPECT_EQ(c.shownError(), QStringLiteral("admin_shopd_err_amount"));
    c.setAmount(QStringLiteral("50.00"));
    c.setNote(QStringLiteral("  crushed box  "));
    EXPECT_TRUE(c.shownError().isEmpty());
    test::await(c.go());
    EXPECT_EQ(closed, 1);
    const Json sent = server.bodies.value(QStringLiteral("/admin/shop/dispute/judge")).last();
    // The typed 50.00 travels as minor units in a string, and the note loses its outer spaces.
    EXPECT_EQ(sent.value("refund_amount", std::string()), "5000");
    EXPECT_EQ(sent.value("note", std::string()), "crushed box");
    EXPECT_EQ(disputes.dispute(ids.value(0))->state, peer::ShopDisputePeer::kClosed);
}

TEST_F(ShopDisputeAdminControllersTest, OnlyTheKeysOfAChangedDisputeCloseARefusedSheet) {
    struct Case {
        bool reviewing;  // a judgement of it is under review: "shop.dispute_reviewing"
        int closed;
    };
    for (const Case& k : {Case{true, 1}, Case{false, 0}}) {
        // Two different disputes, because the review put on the first stays in the server for the
        // second round.
        const QString id = k.reviewing ? ids.value(6) : ids.value(7);
        // Held by the caller while reviewing; held by nobody otherwise ("shop.forbidden").
        if (k.reviewing) {
            server.assignee.insert(id, QString::fromLatin1(kStaffSn));
            server.reviewInst.insert(id, QStringLiteral("7001"));
            server.reviewState.insert(id, 1);
        }
        ShopDispute d = *ShopDispute::fromJson(Json{{"disputeid", toStd(id)}, {"merchantid", "3001"}, {"kind", 1}});
        ShopDisputeJudgeController c(makeApi(), d);
        int closed = 0;
        // onDone is what closes the sheet: a dispute under review can no longer be judged from it,
        // so it is called once, while a forbidden judgement leaves the sheet open.
        c.onDone = [&](bool) { ++closed; };
        c.setResult(QStringLiteral("keep"));
        c.setLiable(QStringLiteral("buyer"));
        test::await(c.go());
        EXPECT_EQ(closed, k.closed) << k.reviewing;
        // Busy has to drop after either refusal, or a sheet left open could not be used again.
        EXPECT_FALSE(c.busy());
    }
}

}  // namespace zk::shop_dispute_admin_controllers_test
