// The after-sale hooks in the order pages: which refund page the buyer's
// "refund" and the store's action open from the refunds an order's timeline
// names, when the order page reloads, and who sees the console's rows.
#include "services/shop/refund/ui/shop_refund_hooks.h"

#include "core/uncaught_error.h"
#include "services/shop/order/shop_order_api.h"
#include "support/test_util.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace shop_refund_hooks_test_detail {

// Runs the buyer's action and the store's hook with the pages, the picker and the order reply
// replaced by coroutines that write down what they were asked. The buyer's path reads the order
// first, gathers refund ids from its timeline, may ask the picker, opens pages and then reloads;
// the store's path starts from an order already parsed. The fixture's lists of opened pages and
// asked pickers, plus a reload counter, form the trace that tests compare, so they are cleared
// between runs.
Json stepNaming(const char* refundid) {
    return Json{{"step", "refund"}, {"actor", "buyer"}, {"at_ms", 1}, {"args", {{"refundid", refundid}}}};
}

// Wraps a timeline in a successful reply for order 9 of merchant 7, the same ids that runBuyer
// puts on its card.
Result orderReply(Json timeline) {
    return Result::fromMap(Json{{"state", 1},
                                {"key", "system.success"},
                                {"value", {{"order", {{"orderid", "9"}, {"merchantid", "7"}}}, {"timeline", timeline}}}});
}

}  // namespace shop_refund_hooks_test_detail

namespace hd = shop_refund_hooks_test_detail;

class ShopRefundHooksTest : public ::testing::Test {
protected:
    // Read when the request runs, not when the api is built, so a test can set it at any point
    // before runBuyer.
    Json timeline = Json::array();
    bool orderFails = false;
    ShopOrderApi orders{[this](QString, Json, bool) -> QCoro::Task<Result> {
        if (orderFails) co_return Result::fromMap(Json{{"state", 0}, {"key", "shop.not_found"}, {"value", nullptr}});
        co_return hd::orderReply(timeline);
    }};
    ShopRefundPages pages;
    QWidget page;  // the order page the action runs from
    QStringList opened;
    // What the picker answers: a refund id, "all", "apply", or no value when it is dismissed.
    std::optional<QString> pickAnswer;
    QList<QStringList> asked;
    // The refund id that the application page returns once the buyer has applied.
    QString applied = QStringLiteral("501");
    int reloads = 0;

    // The pages leave short texts, such as "apply 7/9" or "detail 7/501 buyer", so one list shows
    // both which pages opened and in which order.
    ShopRefundHooksTest() {
        pages.apply = [this](QWidget*, QString m, QString o) -> QCoro::Task<QString> {
            opened << "apply " + m + "/" + o;
            co_return applied;
        };
        pages.detail = [this](QWidget*, QString m, QString r, bool store) -> QCoro::Task<> {
            opened << QStringLiteral("detail %1/%2 %3").arg(m, r, store ? "store" : "buyer");
            // Needed although nothing is awaited: without a co_return the lambda would be a plain
            // function that returns no task.
            co_return;
        };
        pages.buyerList = [this](QWidget*) -> QCoro::Task<> {
            opened << QStringLiteral("buyer list");
            co_return;
        };
        pages.storeList = [this](QWidget*, QString m, bool canEdit, QString tab) -> QCoro::Task<> {
            opened << QStringLiteral("store list %1 %2 %3").arg(m, canEdit ? "edit" : "view", tab);
            co_return;
        };
    }
    // The result points into the fixture, so it must not outlive the test.
    ShopRefundHookDeps deps() {
        ShopRefundHookDeps d;
        d.pages = &pages;
        d.pick = [this](QWidget*, QString, QStringList ids, bool store, bool apply) -> QCoro::Task<std::optional<QString>> {
            // An entry holds the ids in the order offered, then the side, then whether applying
            // was offered, as in "5", "7", "buyer", "apply".
            asked << (ids + QStringList{store ? "store" : "buyer", apply ? "apply" : "no apply"});
            co_return pickAnswer;
        };
        return d;
    }
    void runBuyer() {
        ShopOrderActionCtx ctx;
        ctx.context = &page;
        ctx.card.merchantid = QStringLiteral("7");
        ctx.card.orderid = QStringLiteral("9");
        ctx.api = &orders;
        ctx.onDone = [this]() -> QCoro::Task<> {
            ++reloads;
            co_return;
        };
        // Waits for the action to end within this statement, so the local context and the
        // temporary action outlive the coroutine that uses them.
        test::await(shopRefundBuyerAction(deps()).run(ctx));
    }
};

TEST_F(ShopRefundHooksTest, BuyerWithoutRefundsGoesStraightToTheApplicationAndLandsOnTheNewOne) {
    runBuyer();
    EXPECT_TRUE(asked.isEmpty()) << "no picker";
    // The empty timeline gives no ids, so the application opens without a question; it returns 501
    // and that refund's page follows.
    EXPECT_EQ(opened, (QStringList{"apply 7/9", "detail 7/501 buyer"}));
    EXPECT_EQ(reloads, 1);

    opened.clear();
    applied.clear();  // left without applying: only the reload
    orderFails = true;  // and an order that cannot be read counts as one without refunds
    runBuyer();
    EXPECT_EQ(opened, QStringList{"apply 7/9"});
    // The counter was not reset, so 2 means one reload for each run.
    EXPECT_EQ(reloads, 2);
}

TEST_F(ShopRefundHooksTest, BuyerPicksAmongTheOrdersRefundsFromTheNewestStep) {
    // Refund 5 is named twice but must be offered once.
    timeline = Json::array({hd::stepNaming("5"), hd::stepNaming("7"), hd::stepNaming("5"), hd::stepNaming("0")});
    struct Case {
        std::optional<QString> answer;
        QStringList opened;
        int reloads;
    };
    // Whatever is chosen, the order reloads once, after the pages are done; choosing "apply" takes
    // the same way as an order without refunds.
    const QList<Case> cases{
        {std::nullopt, {}, 0},  // dismissed: nothing opens, no reload
        {QStringLiteral("7"), {"detail 7/7 buyer"}, 1},
        {QStringLiteral("all"), {"buyer list"}, 1},
        {QStringLiteral("apply"), {"apply 7/9", "detail 7/501 buyer"}, 1},
    };
    for (const Case& c : cases) {
        opened.clear();
        asked.clear();
        reloads = 0;
        pickAnswer = c.answer;
        runBuyer();
        ASSERT_EQ(asked.size(), 1);
        // Walked from the newest step: its 5 first, then 7; the zero id is no id.
        EXPECT_EQ(asked[0], (QStringList{"5", "7", "buyer", "apply"}));
        EXPECT_EQ(opened, c.opened) << c.answer.value_or("none").toStdString();
        EXPECT_EQ(reloads, c.reloads);
    }
}

TEST_F(ShopRefundHooksTest, StoreOpensTheOneRefundTheListOrAsks) {
    struct Case {
        Json timeline;
        std::optional<QString> answer;
        QStringList opened;
        bool asks;
    };
    // No refund opens the list, one opens directly, and two or more need a question. In the first
    // two cases the picker's answer is not used, hence no value.
    const QList<Case> cases{
        {Json::array(), std::nullopt, {"store list 7 view pending"}, false},
        {Json::array({hd::stepNaming("5")}), std::nullopt, {"detail 7/5 store"}, false},
        {Json::array({hd::stepNaming("5"), hd::stepNaming("6")}), QStringLiteral("5"), {"detail 7/5 store"}, true},
        {Json::array({hd::stepNaming("5"), hd::stepNaming("6")}), QStringLiteral("all"), {"store list 7 view pending"}, true},
        {Json::array({hd::stepNaming("5"), hd::stepNaming("6")}), std::nullopt, {}, true},
    };
    for (const Case& c : cases) {
        opened.clear();
        asked.clear();
        pickAnswer = c.answer;
        ShopOrderDetail detail = ShopOrderDetail::fromJson(
            Json{{"order", {{"orderid", "9"}, {"merchantid", "7"}}}, {"timeline", c.timeline}});
        // No widget is passed as the context; the recording pages and picker ignore that argument.
        test::await(shopRefundStoreHook(deps(), nullptr, detail));
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(!asked.isEmpty(), c.asks);
        // The timeline names 5 and then 6, so this order shows that ids are gathered from the
        // newest step backwards.
        if (!asked.isEmpty()) EXPECT_EQ(asked[0], (QStringList{"6", "5", "store", "no apply"}));
    }
}

TEST_F(ShopRefundHooksTest, ConsoleRowsByStanding) {
    const QList<ShopConsoleRow> rows = shopRefundConsoleRows(pages);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].key, QStringLiteral("shop_manage_refunds"));
    EXPECT_EQ(rows[1].key, QStringLiteral("shop_manage_credit"));
    struct Case {
        const char* who;
        Json my;
        bool refunds;
        bool credit;
    };
    // Within these braces a list of plain strings becomes a JSON array, while a pair inside double
    // braces becomes an object, here one keyed by the location "12". A right held at a single
    // location is enough for the refunds row; the credit row takes the owner.
    const QList<Case> cases{
        {"owner", Json{{"rel", 1}}, true, true},
        {"store-wide", Json{{"rel", 2}, {"perms", {"aftersale"}}}, true, false},
        {"one location", Json{{"rel", 2}, {"perms_by_location", {{"12", {"aftersale"}}}}}, true, false},
        {"none", Json{{"rel", 2}, {"perms", {"orders"}}}, false, false},
    };
    for (const Case& c : cases) {
        ShopManage in;
        in.my = ShopMy::fromJson(c.my);
        EXPECT_EQ(rows[0].shownFor(in), c.refunds) << c.who;
        EXPECT_EQ(rows[1].shownFor(in), c.credit) << c.who;
    }
    ShopManage store;
    store.merchantid = QStringLiteral("7");
    store.my = ShopMy::fromJson(Json{{"rel", 2}, {"perms", {"aftersale", "settings"}}});
    // The row's task is started without waiting for it, so its effect is awaited by spinning the
    // event loop; the store object stays alive until the test ends.
    runDetached(rows[0].open(store), QStringLiteral("refunds row"));
    ASSERT_TRUE(spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"store list 7 edit pending"}) << "the address button only with settings";
}

}  // namespace zk::test
