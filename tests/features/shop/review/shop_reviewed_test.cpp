// The reviewed state of the buyer's orders and the steps of reviewing one:
// the prepare step asks once per page and drops what is done on the review
// tab, the answer's "pending" list alone marks orders done, a failed answer
// undoes earlier marks, the state belongs to one account, and the compose
// page gets only what is left, titled from the order's lines and store.
#include "features/shop/review/shop_reviewed.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Follows the review state from order cards to the compose page, with a fake loader in place of
// the server. Cards offering the "review" action become references such as "o:1001:2", made of the
// merchant id fixed in this helper and the order id. The loader's answer goes into ShopReviewed,
// which then says which orders and which items are done. What is left is turned into titled
// compose items. The tests share no state: each makes its own ShopReviewed, and those that need a
// loader make their own fake.
ShopOrderCard card(const QString& orderid, bool reviewable) {
    ShopOrderCard c;
    c.merchantid = QStringLiteral("1001");
    c.orderid = orderid;
    c.actions = reviewable ? QStringList{QStringLiteral("rebuy"), QStringLiteral("review")}
                           : QStringList{QStringLiteral("rebuy")};
    return c;
}

QStringList idsOf(const QList<ShopOrderCard>& cards) {
    QStringList out;
    for (const ShopOrderCard& c : cards) out << c.orderid;
    return out;
}

// A loader that records what it was asked and answers as told.
struct FakeReviewed {
    // Holds one entry per request, so its size counts the requests and each entry shows which
    // references were sent together.
    QList<QStringList> asked;
    // An empty optional plays the part of a failed request.
    std::optional<UgcReviewedResult> answer;
    // Runs after the request is recorded and before the answer is given, which lets a test change
    // something while the request is under way.
    std::function<void()> onAsk;
    ShopReviewedLoad load();
};

// A free coroutine that takes its arguments by value, so they are kept in the coroutine's own
// frame. The lambda in load() only forwards to it and may be destroyed while the task is pending;
// the fake itself has to outlive the task.
QCoro::Task<std::optional<UgcReviewedResult>> answerOf(FakeReviewed* server, QStringList refs) {
    server->asked.append(refs);
    if (server->onAsk) server->onAsk();
    co_return std::optional<UgcReviewedResult>(server->answer);
}

ShopReviewedLoad FakeReviewed::load() {
    return [this](QStringList refs) { return answerOf(this, std::move(refs)); };
}

// Assigning the list makes it present even when it is empty. That matters because an empty pending
// list means every order asked about is done, while a missing one marks nothing.
UgcReviewedResult pendingOnly(QStringList pending) {
    UgcReviewedResult r;
    r.pending = std::move(pending);
    return r;
}

// Orders 1 and 2 can be reviewed and order 3 can't, so one request goes out with two references.
// The answer leaves only order 2 pending, which makes order 1 done. The review tab then keeps 2
// and 3: an order that was never asked about isn't dropped.
TEST(ShopReviewPrepare, AsksOncePerPageAndDropsDoneOrdersOnlyOnTheReviewTab) {
    ShopReviewed state;
    FakeReviewed server;
    server.answer = pendingOnly({QStringLiteral("o:1001:2")});
    const QList<ShopOrderCard> page{card(QStringLiteral("1"), true), card(QStringLiteral("2"), true),
                                    card(QStringLiteral("3"), false)};

    const QList<ShopOrderCard> review =
        test::await(shopReviewPrepare(&state, server.load(), QStringLiteral("review"), page));
    ASSERT_EQ(server.asked.size(), 1);
    EXPECT_EQ(server.asked.first(), (QStringList{QStringLiteral("o:1001:1"), QStringLiteral("o:1001:2")}));
    EXPECT_EQ(idsOf(review), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));

    // The other tab asks again, although the state already holds an answer for these orders, and
    // returns the page whole. Order 1 is still marked as done; only the filtering depends on the
    // tab.
    const QList<ShopOrderCard> all = test::await(shopReviewPrepare(&state, server.load(), QStringLiteral("all"), page));
    EXPECT_EQ(server.asked.size(), 2);
    EXPECT_EQ(idsOf(all), idsOf(page));
    EXPECT_TRUE(state.isDone(page[0]));
    EXPECT_FALSE(state.isDone(page[1]));

    // A page without the action asks nothing.
    const QList<ShopOrderCard> none{card(QStringLiteral("3"), false)};
    EXPECT_EQ(idsOf(test::await(shopReviewPrepare(&state, server.load(), QStringLiteral("review"), none))),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(server.asked.size(), 2);
}

// An order is done when it was asked about and isn't in the pending list: asking for 1 and 2 with
// 2 pending marks only 1. Each case runs on a new state, so no result carries over to the next.
TEST(ShopReviewPrepare, OnlyThePendingListMarksOrdersDoneAndAFailureUndoesTheMarks) {
    const QStringList refs{QStringLiteral("o:1001:1"), QStringLiteral("o:1001:2")};
    const ShopOrderCard one = card(QStringLiteral("1"), true);
    const ShopOrderCard two = card(QStringLiteral("2"), true);
    struct Case {
        const char* name;
        std::optional<UgcReviewedResult> answer;
        bool oneDone;
        bool twoDone;
    };
    UgcReviewedResult saysReviewed;
    saysReviewed.reviewed = refs;  // without "pending": nothing is done
    const std::vector<Case> cases{
        {"pending names the second", pendingOnly({refs[1]}), true, false},
        {"no pending list", saysReviewed, false, false},
        {"failed", std::nullopt, false, false},
        {"empty pending", pendingOnly({}), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopReviewed state;
        // Starting with both orders done gives the false results meaning. On a new state they
        // would hold even if a failed answer or one without a pending list left earlier marks in
        // place.
        state.apply(refs, pendingOnly({}));  // an earlier answer marked both done
        state.apply(refs, c.answer);
        EXPECT_EQ(state.isDone(one), c.oneDone);
        EXPECT_EQ(state.isDone(two), c.twoDone);
    }
}

// The state reads the account through a callback on a local string, so assigning that string acts
// as a change of sign-in. Nothing tells the state about it; the next question has to notice.
TEST(ShopReviewed, ForgetsItsEntriesWhenTheAccountChangesAndDropsAnotherAccountsAnswer) {
    QString account = QStringLiteral("alice");
    ShopReviewed state([&account] { return account; });
    const ShopOrderCard order = card(QStringLiteral("1"), true);
    const QStringList refs{QStringLiteral("o:1001:1")};
    UgcReviewedResult answer = pendingOnly({});
    // The empty pending list marks the order as done, and this entry does the same for its store
    // item, so both levels can be checked before and after the switch.
    answer.items.insert(refs[0], {UgcReviewedItem{17, QStringLiteral("1001"), QString(), true}});
    const ShopOrderReviewItem store{17, QStringLiteral("1001"), QString(), QString()};

    state.apply(refs, answer);
    EXPECT_TRUE(state.isDone(order));
    EXPECT_TRUE(state.itemDone(refs[0], store));

    account = QStringLiteral("bob");
    EXPECT_FALSE(state.isDone(order));
    EXPECT_FALSE(state.itemDone(refs[0], store));

    // Asked as alice, answered after bob signed in: not bob's state.
    state.apply(refs, answer, QStringLiteral("alice"));
    EXPECT_FALSE(state.isDone(order));

    // A prepare run that outlives the switch keeps nothing either.
    FakeReviewed server;
    server.answer = answer;
    // The prepare run starts as bob and the account becomes carol before the answer is returned.
    // That answer would normally mark the order as done and drop it from the review tab; the order
    // stays in the list and unmarked.
    server.onAsk = [&account] { account = QStringLiteral("carol"); };
    const QList<ShopOrderCard> kept =
        test::await(shopReviewPrepare(&state, server.load(), QStringLiteral("review"), QList<ShopOrderCard>{order}));
    EXPECT_EQ(kept.size(), 1);
    EXPECT_FALSE(state.isDone(order));
}

ShopOrderLine line(const QString& id, const QString& title, const QString& spec, QStringList picks) {
    ShopOrderLine l;
    l.lineid = id;
    l.title = title;
    l.spec = spec;
    l.picksView = std::move(picks);
    return l;
}

TEST(ShopReviewComposeItems, KeepsWhatIsLeftAndTitlesItFromTheLinesAndStore) {
    ShopOrderDetail detail;
    detail.order = card(QStringLiteral("778"), true);
    detail.lines = {line(QStringLiteral("55"), QStringLiteral("Mug"), QStringLiteral("Red"),
                         {QStringLiteral("Large"), QStringLiteral("Gift wrap")}),
                    line(QStringLiteral("56"), QStringLiteral("Plate"), QString(), {})};
    const QString ref = QStringLiteral("o:1001:778");
    ShopOrderReview review{ref, 0,
                           {{19, QStringLiteral("p1"), QStringLiteral("l:55"), QString()},
                            {19, QStringLiteral("p2"), QStringLiteral("l:56"), QStringLiteral("56")},
                            {19, QStringLiteral("p3"), QStringLiteral("l:99"), QString()},
                            {17, QStringLiteral("1001"), QString(), QString()}}};

    ShopReviewed state;
    // The order itself is still pending, so only the item entries decide what is left out. An
    // entry has to match the order part as well as type and id: "p1" reviewed under "l:54" leaves
    // "p1" under "l:55" open.
    UgcReviewedResult answer = pendingOnly({ref});
    answer.items.insert(ref, {UgcReviewedItem{17, QStringLiteral("1001"), QString(), true},
                              UgcReviewedItem{19, QStringLiteral("p2"), QStringLiteral("l:56"), true},
                              // reviewed, but another part of the order: not this item
                              UgcReviewedItem{19, QStringLiteral("p1"), QStringLiteral("l:54"), true}});
    state.apply({ref}, answer);

    const ShopOrderReview left = shopReviewLeft(state, review);
    EXPECT_EQ(left.sourceRef, ref);
    ASSERT_EQ(left.items.size(), 2);
    const QList<UgcComposeItem> items = shopReviewComposeItems(detail, left);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].title, QStringLiteral("Mug"));
    EXPECT_EQ(items[0].subtitle, QStringLiteral("Red \u00b7 Large \u00b7 Gift wrap"));
    EXPECT_EQ(items[0].sourceSub, QStringLiteral("l:55"));
    EXPECT_EQ(items[1].title, zk::tr(QStringLiteral("shopv_ugc_type_product")));
    EXPECT_TRUE(items[1].subtitle.isEmpty());

    // Everything: the store without a name takes the type's name; a line without spec or picks has no subtitle.
    const QList<UgcComposeItem> all = shopReviewComposeItems(detail, review);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[1].title, QStringLiteral("Plate"));
    EXPECT_TRUE(all[1].subtitle.isEmpty());
    EXPECT_EQ(all[3].type, 17);
    EXPECT_TRUE(all[3].sourceSub.isEmpty());
    EXPECT_EQ(all[3].title, zk::tr(QStringLiteral("shopv_ugc_type_store")));
    // The store's title is read from the order detail on each call, so the same review gives the
    // type's name before this assignment and the store's own name after it.
    detail.order.store.name = QStringLiteral("Corner shop");
    EXPECT_EQ(shopReviewComposeItems(detail, review)[3].title, QStringLiteral("Corner shop"));
}

}  // namespace
}  // namespace zk
