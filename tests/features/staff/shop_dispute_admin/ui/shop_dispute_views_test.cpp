// The queue and dispute pages as an operator sees them: a failed first load
// of a dispute shows a refusal as denied (no retry) and any other failure
// with its retry; the refund's amount is left out for refunds of kind 3 and
// the judge button says "rejudge" over a review; the queue's filter carries
// its badge while only the operator's own disputes are asked for, and a due
// time already past is drawn in the danger colour.
#include "features/staff/shop_dispute_admin/ui/shop_dispute_page_view.h"
#include "features/staff/shop_dispute_admin/ui/shop_dispute_queue_view.h"

#include "core/translator.h"
#include "features/staff/shop_dispute_admin/shop_dispute_page_controller.h"
#include "features/staff/shop_dispute_admin/shop_dispute_queue_controller.h"
#include "peer/admin_peer.h"
#include "peer/shop_dispute_admin_peer.h"
#include "peer/shop_dispute_peer.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace zk::shop_dispute_views_test {

// Checks what the two views draw for scripted replies; this helper wraps a value as a successful
// one. The fixture's api records each request's body and then answers from replies, or, with
// refuse set, from a peer that knows no staff. A test puts the view over its controller before
// calling onInit(), so the view is there from the start of the load, then spins until a named
// widget appears and reads the rest from the widget tree.
Json ok(Json value) { return Json{{"state", 1}, {"value", std::move(value)}}; }

class ShopDisputeViewsTest : public ::testing::Test {
protected:
    // Answers each path with its scripted reply; a path without one fails plainly.
    std::shared_ptr<AdminShopDisputeApi> api() {
        // The body is recorded ahead of the branches, so refused and failed requests are counted
        // by calls() as well.
        auto read = [this](QString path, Json body, bool) -> QCoro::Task<Result> {
            bodies[path] << body;
            if (refuse) {
                // The refusal is the peer's own, so the view sees the same key as from a real
                // answer and not one made up here.
                peer::PeerSession session;
                session.sn = QStringLiteral("10001");
                co_return Result::fromMap(refusing.answer(path, body, session).map);
            }
            if (!replies.contains(path)) co_return Result();
            co_return Result::fromMap(replies.value(path));
        };
        // Nothing here claims or judges, so the step-up has no scripted answer.
        auto stepUp = [](QString, Json) -> QCoro::Task<WriteOutcome<Json>> { co_return WriteOutcome<Json>::left(); };
        return std::make_shared<AdminShopDisputeApi>(std::move(read), std::move(stepUp));
    }
    // onInit() is left to the caller, who first lays a view over the controller.
    std::unique_ptr<ShopDisputePageController> page() {
        ShopDisputePageDeps deps;
        deps.api = api();
        ShopDisputeQueueItem row;
        row.disputeid = QStringLiteral("9001");
        row.merchantid = QStringLiteral("3001");
        return std::make_unique<ShopDisputePageController>(std::move(deps), row);
    }
    int calls(const char* path) const { return int(bodies.value(QString::fromLatin1(path)).size()); }

    bool refuse = false;  // answered as to someone who is no staff
    // refusing is built from pointers to nobody and disputes, so both are declared before it.
    peer::AdminPeer nobody;
    peer::ShopDisputePeer disputes{nullptr};
    peer::ShopDisputeAdminPeer refusing{&disputes, &nobody};
    QHash<QString, Json> replies;
    QHash<QString, QList<Json>> bodies;
};

TEST_F(ShopDisputeViewsTest, AFailedFirstLoadShowsARefusalAsDeniedAndElseARetry) {
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "failed");
        refuse = refused;
        // Emptied for each round, so that the 2 awaited below is the first load and the retry of
        // this round alone.
        bodies.clear();
        auto c = page();
        // Declared after c and therefore destroyed before it, as the view is given a bare pointer
        // to the controller.
        ShopDisputePageView view(c.get(), [] {});
        c->onInit();
        ASSERT_TRUE(test::spinUntil([&] { return view.findChild<AppLoadFailState*>(QStringLiteral("admin_shopd_page_error")); }));
        EXPECT_EQ(view.findChild<AppLoadFailState*>(QStringLiteral("admin_shopd_page_error"))->denied(), refused);
        auto* retry = view.findChild<QAbstractButton*>(QStringLiteral("admin_shopd_page_retry"));
        EXPECT_EQ(retry == nullptr, refused);
        // The refused round ends here: it has no retry to click.
        if (!retry) continue;
        retry->click();
        ASSERT_TRUE(test::spinUntil([&] { return calls("/admin/shop/dispute/detail") == 2; }));
    }
}

TEST_F(ShopDisputeViewsTest, TheRefundAmountAndTheJudgeButtonFollowTheRefundsKindAndTheReview) {
    struct Case {
        const char* name;
        int refundKind;
        const char* reviewInst;
        bool amountShown;
        const char* judgeKey;
    };
    // review_state is 1 in all three replies, so a review is told by its review_inst alone: only
    // "880001" turns the button's text into rejudge.
    for (const Case& k : QList<Case>{{"refund", 1, "", true, "admin_shopd_act_judge"},
                                     {"return and refund", 2, "880001", true, "admin_shopd_act_rejudge"},
                                     {"kind 3", 3, "", false, "admin_shopd_act_judge"}}) {
        SCOPED_TRACE(k.name);
        replies[QStringLiteral("/admin/shop/dispute/detail")] =
            ok(Json{{"disputeid", "9001"},
                    {"merchantid", "3001"},
                    {"currency", "MYR"},
                    {"kind", 1},
                    {"state", 20},
                    {"review_inst", k.reviewInst},
                    {"review_state", 1},
                    {"actions", Json::array({"judge"})},
                    {"refund", Json{{"refundid", "5001"}, {"kind", k.refundKind}, {"amount", "1250"}, {"reason", 1}}}});
        auto c = page();
        ShopDisputePageView view(c.get(), [] {});
        c->onInit();
        // The button keeps this object name with either text. Waiting for it also shows that the
        // reply has been drawn; before that, a missing amount would prove nothing.
        ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QAbstractButton*>(QStringLiteral("admin_shopd_act_judge")); }));
        EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("admin_shopd_refund_amount")) != nullptr, k.amountShown);
        EXPECT_EQ(view.findChild<QAbstractButton*>(QStringLiteral("admin_shopd_act_judge"))->text(),
                  zk::tr(QString::fromLatin1(k.judgeKey)));
    }
}

// Of the three rows 9001 is overdue, 9002 is not, and 9003 has no due time.
TEST_F(ShopDisputeViewsTest, TheMineFilterCarriesItsBadgeAndAPastDueTimeIsInTheDangerColour) {
    // Far in the past and far ahead of any clock the test runs under.
    replies[QStringLiteral("/admin/shop/dispute/queue")] =
        ok(Json{{"items", Json::array({Json{{"disputeid", "9001"}, {"merchantid", "3001"}, {"state", 10}, {"due_ms", 1000}},
                                       Json{{"disputeid", "9002"}, {"merchantid", "3001"}, {"state", 10},
                                            {"due_ms", 4102444800000}, {"assignee", "10001"}},
                                       Json{{"disputeid", "9003"}, {"merchantid", "3001"}, {"state", 10}}})}});
    ShopDisputeQueueDeps deps;
    deps.makeApi = [this] { return api(); };
    // Stands in for the filter's dialog: it is given the present setting and answers with the
    // opposite, so one call of filter() turns "mine" on and the next turns it off.
    deps.filter = [](bool mine) -> QCoro::Task<std::optional<bool>> { co_return !mine; };
    ShopDisputeQueueController c(std::move(deps));
    ShopDisputeQueueView view(&c);
    c.onInit();
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QLabel*>(QStringLiteral("admin_shopd_due_9002")); }));
    auto* filter = view.findChild<AppFilterButton*>(QStringLiteral("admin_shopd_filter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->count(), 0);
    const ThemeColor& theme = presentThemeColor();
    // WindowText is the palette role a label draws its text in.
    auto colour = [&view](const char* key) {
        return view.findChild<QLabel*>(QString::fromLatin1(key))->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(colour("admin_shopd_due_9001"), theme.dangerAction());
    EXPECT_NE(colour("admin_shopd_due_9002"), theme.dangerAction());
    // A missing due time gives no label at all; read as zero it would show as long past.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("admin_shopd_due_9003")), nullptr);

    c.filter();
    // Both parts are needed: the count goes up when the request is made, and busy drops only when
    // its answer is in.
    ASSERT_TRUE(test::spinUntil([&] { return calls("/admin/shop/dispute/queue") == 2 && !c.busy(); }));
    // The default is the opposite of what is expected, here and in the later check, so a request
    // without the key fails too.
    EXPECT_EQ(bodies.value(QStringLiteral("/admin/shop/dispute/queue")).last().value("mine", false), true);
    // The badge is waited for separately, since the view may follow the controller a little later.
    ASSERT_TRUE(test::spinUntil([&] { return filter->count() == 1; }));
    c.filter();
    ASSERT_TRUE(test::spinUntil([&] { return calls("/admin/shop/dispute/queue") == 3 && !c.busy(); }));
    EXPECT_EQ(bodies.value(QStringLiteral("/admin/shop/dispute/queue")).last().value("mine", true), false);
    ASSERT_TRUE(test::spinUntil([&] { return filter->count() == 0; }));
}

}  // namespace zk::shop_dispute_views_test
