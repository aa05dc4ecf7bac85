// The credit block over the dispute peer's credit call answered from the
// console's credit records (called in process): the active penalties of a
// merchant, a lift launched once while its form is open and the credit read
// again only after a submitted form; another merchant reloads and the older
// reply is dropped; denied, standalone shows the denied state only and
// embedded the fund links only.
#include "page_parts/staff/shop_ops_credit/shop_ops_credit_block_controller.h"
#include "page_parts/staff/shop_ops_credit/ui/shop_ops_credit_block.h"

#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "peer/admin_peer.h"
#include "peer/shop_dispute_admin_peer.h"
#include "peer/shop_dispute_peer.h"
#include "peer/shop_ops_peer.h"
#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QDateTime>

#include <map>

#include <gtest/gtest.h>

namespace zk::shop_ops_credit_block_test {

// Runs the credit block's controller and widget in process: deps() hands them an API whose posts
// go through post(), which waits at the reply gates and then lets server answer from the credit
// records in ops. A test holds a gate to freeze a call, changes something meanwhile, releases it
// and spins the event loop until the state settles. The switches sn, mayStart and outcome are read
// when a call runs, not when the block is built. What the block asked for, launched or opened is
// logged in string lists that the tests compare whole, so an extra call shows up too.
constexpr const char* kStaffSn = "10001";
constexpr const char* kCustomerSn = "10004";

class ShopOpsCreditBlockTest : public ::testing::Test {
protected:
    // Rights go to kStaffSn alone, which is why switching sn to kCustomerSn is enough to get a
    // denial. The credit records are linked here because ops is declared after server.
    void SetUp() override {
        admin.setStaff(QString::fromLatin1(kStaffSn), {});
        ops.grantAll(QString::fromLatin1(kStaffSn));
        ops.seedHolds();
        ops.seedCredit();
        server.creditRecords = &ops;
    }

    // Counts the call before any wait, so posted rises at once while server sees the request only
    // after both gates. The session is built after the waits, so the caller and the records are
    // those of the moment of release. Path and body are taken by value because the coroutine still
    // needs them after suspending.
    QCoro::Task<Result> post(QString path, Json body) {
        ++posted;
        co_await gate.pass();
        // operator[] makes a gate for a merchant on first use. Adding one to a std::map leaves
        // references to the others valid, so a call already waiting for another merchant is not
        // disturbed.
        co_await gates[jsonText(body.value("merchantid", Json()))].pass();
        peer::PeerSession session;
        session.sn = sn;
        const peer::SealedReply r = server.answer(path, body, session);
        co_return Result::fromMap(r.map, {});
    }

    // The callbacks capture the fixture itself, so a block built from them must be gone before the
    // fixture is.
    ShopOpsCreditBlockDeps deps() {
        ShopOpsCreditBlockDeps d;
        d.makeApi = [this] {
            return std::make_shared<AdminShopDisputeApi>(
                [this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                [](QString, Json) { return readyTask(WriteOutcome<Json>::left()); });
        };
        d.canStart = [this](QString biztype) {
            asked << biztype;
            return readyTask(mayStart);
        };
        // A coroutine lambda reaches its captures through the lambda object, not its own frame, so
        // that object has to live for as long as the call is suspended at formGate.
        d.launch = keepCaptures([this](QWidget*, QString biztype, Json data) -> QCoro::Task<std::optional<ShopOpsStartResult>> {
            // Logged before the wait, so a test can check what was launched while the form is
            // still open; outcome is read after it and may be changed until then.
            launched << biztype + QLatin1Char(' ') + QString::fromStdString(data.dump());
            co_await formGate.pass();
            co_return outcome;
        });
        d.openFund = [this](QString merchantid) {
            opened << QStringLiteral("fund ") + merchantid;
            return readyTask();
        };
        d.openQrHistory = [this](QString merchantid) {
            opened << QStringLiteral("qr ") + merchantid;
            return readyTask();
        };
        return d;
    }

    // start() sends the credit request before it returns, so gates meant to hold that request must
    // be set before this is called.
    std::unique_ptr<ShopOpsCreditBlockController> block(const char* merchantid, bool standalone = true) {
        auto c = std::make_unique<ShopOpsCreditBlockController>(deps(), QString::fromLatin1(merchantid), standalone);
        c->start();
        return c;
    }

    // Gives an empty list both for no penalties and for no credit loaded; a test that must tell
    // them apart checks state().credit first.
    static QStringList penaltyIds(const ShopOpsCreditBlockController& c) {
        QStringList out;
        if (c.state().credit)
            for (const ShopPenalty& p : c.state().credit->penalties) out << p.penaltyid;
        return out;
    }

    // Counts the requests that reached the server. One still waiting at a gate is in posted but
    // not here.
    int creditCalls() const { return int(server.bodies.value(QStringLiteral("/admin/shop/credit/get")).size()); }
    int posted = 0;  // also the calls still held

    peer::AdminPeer admin;
    peer::ShopDisputePeer disputes{nullptr};
    peer::ShopDisputeAdminPeer server{&disputes, &admin};
    // Runs on the real clock, so end times can only be compared with the current time, not with
    // fixed values.
    peer::ShopOpsPeer ops{&admin, nullptr, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    test::ReplyGate gate;
    std::map<QString, test::ReplyGate> gates;  // by merchant
    // Stands for the open form: while held, the launch does not return.
    test::ReplyGate formGate;
    QString sn = QString::fromLatin1(kStaffSn);
    // Three answers: true or false when the startable list is known, nullopt when it is not.
    std::optional<bool> mayStart = true;
    // ok means the form was submitted; nullopt means it was left without sending.
    std::optional<ShopOpsStartResult> outcome = ShopOpsStartResult::ok;
    QStringList asked;
    QStringList launched;
    QStringList opened;
};

TEST_F(ShopOpsCreditBlockTest, ALiftRunsOnceWhileItsFormIsOpenAndASubmittedFormReadsTheCreditAgain) {
    auto c = block(peer::ShopOpsPeer::kCreditMerchant);
    // Both flags are awaited because the checks below need the credit as well as the answer about
    // startable types.
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().loading && c->state().startableChecked; }));
    // Lifted and ended penalties are not the merchant's any more.
    EXPECT_EQ(penaltyIds(*c), (QStringList{"5601", "5602"}));
    EXPECT_GT(c->state().credit->penalties.at(0).endMs, QDateTime::currentMSecsSinceEpoch());  // ends in 30 days
    EXPECT_EQ(c->state().credit->tier, 2);
    EXPECT_EQ(asked, (QStringList{"shop_penalty"}));
    EXPECT_TRUE(c->shown().liftEnabled);

    formGate.held = true;
    c->lift(nullptr, c->state().credit->penalties.at(0));
    ASSERT_TRUE(c->state().launching);
    EXPECT_FALSE(c->shown().liftEnabled);
    EXPECT_FALSE(c->shown().penaltyEnabled);
    // One launch at a time: neither another lift nor a new penalty starts.
    c->lift(nullptr, c->state().credit->penalties.at(1));
    c->askPenalty(nullptr);
    // Three calls were made, but the list holds one entry: the second lift and the new penalty
    // were turned away while launching was set.
    EXPECT_EQ(launched, (QStringList{R"(shop_penalty {"merchantid":"3005","op":"lift","penaltyid":"5601"})"}));
    // Approved meanwhile; the submitted form reads the credit as it now stands.
    ops.applyPenalty(Json{{"merchantid", "3005"}, {"op", "lift"}, {"penaltyid", "5601"}}, QStringLiteral("9"));
    // Taken before the release, so the wait below can demand exactly one further read.
    const int before = creditCalls();
    formGate.release();
    // The loading check matters: the call is counted when the server gets it, and the state could
    // still hold the old penalties at that point.
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().launching && creditCalls() == before + 1 && !c->state().loading; }));
    EXPECT_EQ(penaltyIds(*c), (QStringList{"5602"}));

    // A form left without sending changes nothing and reads nothing.
    outcome.reset();
    c->askPenalty(nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().launching; }));
    // A new penalty carries the merchant only; op and penaltyid belong to a lift.
    EXPECT_EQ(launched.last(), QStringLiteral(R"(shop_penalty {"merchantid":"3005"})"));
    EXPECT_EQ(creditCalls(), before + 1);

    c->openFund();
    c->openQrHistory();
    EXPECT_EQ(opened, (QStringList{"fund 3005", "qr 3005"}));
}

// The gates are set up before the block exists, and each posted check confirms that a request is
// really under way before the replies are put in reverse order.
TEST_F(ShopOpsCreditBlockTest, AnotherMerchantLoadsAgainAndTheOlderReplyIsDropped) {
    gates[QStringLiteral("3005")].held = true;
    gates[QStringLiteral("3001")].held = true;
    auto c = block(peer::ShopOpsPeer::kCreditMerchant);
    ASSERT_EQ(posted, 1);
    c->setMerchant(QStringLiteral("3001"));
    ASSERT_EQ(posted, 2);
    // The newer merchant answers first, the older one after it.
    gates[QStringLiteral("3001")].release();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().loading; }));
    gates[QStringLiteral("3005")].release();
    // The dropped reply leaves no state to wait for, so the loop is simply given a few rounds in
    // which a wrong overwrite could happen.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(c->state().credit);
    // These values are 3001's. Had the older reply won, the penalties would be 5601 and 5602.
    EXPECT_EQ(c->state().credit->score, 90);
    EXPECT_EQ(penaltyIds(*c), (QStringList{"5501"}));
    // The same merchant again reads nothing.
    c->setMerchant(QStringLiteral("3001"));
    EXPECT_EQ(posted, 2);
    // Closed while a load runs: its reply changes nothing.
    gate.held = true;
    c->reload();
    // Changed while the reload waits at the gate, so its reply would carry 10; a score still at 90
    // shows that the reply was ignored after onClose().
    ops.creditOf(QStringLiteral("3001"))["score"] = 10;
    c->onClose();
    gate.release();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(c->state().credit->score, 90);
}

TEST_F(ShopOpsCreditBlockTest, ADenialShowsTheDeniedStateStandaloneAndOnlyTheFundLinksEmbedded) {
    sn = QString::fromLatin1(kCustomerSn);  // no staff member
    mayStart = std::nullopt;
    for (const bool standalone : {true, false}) {
        ShopOpsCreditBlock view(deps(), QString::fromLatin1(peer::ShopOpsPeer::kCreditMerchant), standalone);
        view.resize(400, 600);
        view.show();
        ASSERT_TRUE(test::spinUntil([&] { return view.controller().state().denied; })) << standalone;
        // The denied flag is in the controller's state; these rounds let the widgets catch up
        // before they are looked for.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // Tells whether a widget of that name exists anywhere below the view, not whether it is
        // visible.
        auto here = [&](const char* name) { return view.findChild<QWidget*>(QString::fromLatin1(name)) != nullptr; };
        EXPECT_EQ(here("admin_shop_ops_denied_credit"), standalone);
        EXPECT_EQ(here("shopops_store_fund"), !standalone);
        EXPECT_EQ(here("shopops_store_qr_history"), !standalone);
        EXPECT_FALSE(here("shopops_credit_title"));
        // mayStart is unknown in this test as well, yet the denial leaves no room for the warning
        // about it.
        EXPECT_FALSE(here("shopops_credit_startable_warn"));
        EXPECT_FALSE(here("shopops_credit_card"));
    }
}

// The caller is still staff here, so the credit itself loads; only the answer about what may be
// started is unknown.
TEST_F(ShopOpsCreditBlockTest, WithTheStartableListUnknownTheCardHasNoLiftAndNoPenaltyRow) {
    mayStart = std::nullopt;
    ShopOpsCreditBlock view(deps(), QString::fromLatin1(peer::ShopOpsPeer::kCreditMerchant), true);
    view.resize(400, 800);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>(QStringLiteral("shopops_credit_card")) != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] {
        return view.findChild<QWidget*>(QStringLiteral("shopops_credit_startable_warn")) != nullptr;
    }));
    // 5601 is an active penalty of this merchant, so its lift button is absent because of the
    // unknown list and not for want of a penalty.
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("shopc_lift_5601")), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("shopops_credit_penalty")), nullptr);
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("shopops_store_fund")), nullptr);
}

}  // namespace zk::shop_ops_credit_block_test
