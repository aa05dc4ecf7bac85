// The merchant promotions list over held replies: a tab change or a refresh
// drops the next page still on its way, a failed next page keeps the rows and
// its cursor for another try, an empty cursor ends the paging, the feature
// switched off, the editor's close reloading the first page; and the cards'
// labels, issue counts and budget line, the console entry's visibility.
#include "features/shop/promo/shop_mpromo_list_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/waker.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/promo/shop_promo_failure.h"
#include "services/shop/promo/ui/shop_promo_m_pages.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_mpromo_list_test {

// Lays the changes over a valid base of kind 2 and state 1, key by key, so a test names only what
// matters to it: promo("1", {{"state", 7}}) keeps kind 2 and the name "P1" but has state 7. The
// result goes through fromJson, as JSON from a server would.
ShopPromo promo(const char* id, Json changes = Json::object()) {
    Json p{{"promoid", id}, {"kind", 2}, {"name", std::string("P") + id}, {"state", 1}};
    for (auto it = changes.begin(); it != changes.end(); ++it) p[it.key()] = it.value();
    return ShopPromo::fromJson(p);
}

// The next argument ends up as the cursor in the controller's state; an empty one means there is
// no further page.
ShopPromoPage page(QList<ShopPromo> items, QString next) {
    ShopPromoPage p;
    p.items = std::move(items);
    p.next = std::move(next);
    return p;
}

// One held request of the list.
struct Call {
    qint64 state = 0;
    QString cursor;
    // The request's coroutine waits here until the test releases it, which lets a test answer
    // requests late or out of order.
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    // Empty until reply() fills it. It may throw instead of returning a page, and the exception
    // then reaches the controller as the request's failure.
    std::function<ShopPromoPage()> answer;
};

class ShopMPromoListTest : public ::testing::Test {
protected:
    // Returns a controller already started, with its first request recorded in calls and still
    // unanswered.
    std::unique_ptr<ShopMPromoListController> open() {
        ShopMPromoListDeps d;
        // Captures of a coroutine lambda live in the closure, not in the coroutine's frame. Here
        // the captured this is used only before the wait; after the gate the body relies on call
        // alone, which the frame holds by shared pointer.
        d.list = keepCaptures([this](QString, qint64 state, QString cursor) -> QCoro::Task<ShopPromoPage> {
            auto call = std::make_shared<Call>();
            call->state = state;
            call->cursor = cursor;
            calls.append(call);
            co_await call->gate->next();
            co_return call->answer();
        });
        // Finishes without suspending, so the editor counts as closed at once and the reload that
        // follows is already in calls when open() or add() returns.
        d.openEditor = [this](ShopManage, std::optional<ShopPromo> p) -> QCoro::Task<> {
            opened << (p ? p->promoid : QStringLiteral("new"));
            co_return;
        };
        ShopManage s;
        s.merchantid = "1001";
        auto c = std::make_unique<ShopMPromoListController>(std::move(d), s);
        c->start();
        return c;
    }
    // Answers request i, counted in the order the controller sent them, whichever are still
    // waiting.
    void reply(int i, std::function<ShopPromoPage()> answer) {
        // Must be set before the gate is notified: the resumed request calls it, and an empty
        // std::function would throw.
        calls[i]->answer = std::move(answer);
        calls[i]->gate->notify();
        // Runs the event loop a few rounds so that what the resumed request queued is done before
        // the test looks at the state.
        for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
    }

    // Only ever appended to, so an index keeps meaning the same request for the whole test.
    QList<std::shared_ptr<Call>> calls;
    QStringList opened;
};

TEST_F(ShopMPromoListTest, OnlyTheNewestFirstPageAndItsNextPagesChangeTheRows) {
    auto c = open();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(c->state().get().loading);
    reply(0, [] { return page({promo("1"), promo("2")}, "c2"); });
    ASSERT_EQ(c->state().get().rows.size(), 2);

    // The argument is the distance left to the end of the list; the negative value below stands
    // for a scroll past the end and loads just as zero does.
    c->scrolled(500);
    EXPECT_EQ(calls.size(), 1) << "far from the end";
    c->scrolled(-5);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1]->cursor, "c2");
    c->scrolled(0);
    EXPECT_EQ(calls.size(), 2) << "never while one loads";

    // A tab change while the next page is out: the late page is dropped.
    c->setTab(2);
    // The new tab's first page goes out at once, without waiting for request 1, which is still
    // held.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2]->state, 2);
    EXPECT_EQ(calls[2]->cursor, "");
    EXPECT_TRUE(c->state().get().rows.isEmpty());
    // Were this late page applied, promotion 3 would show under tab 2 and "c3" would become that
    // tab's cursor.
    reply(1, [] { return page({promo("3")}, "c3"); });
    EXPECT_TRUE(c->state().get().rows.isEmpty());
    reply(2, [] { return page({promo("8", {{"state", 2}})}, ""); });
    ASSERT_EQ(c->state().get().rows.size(), 1);
    EXPECT_EQ(c->state().get().rows[0].promoid, "8");
    c->setTab(2);
    EXPECT_EQ(calls.size(), 3) << "the tab shown";
    c->scrolled(0);
    EXPECT_EQ(calls.size(), 3) << "no cursor: the paging has ended";
}

TEST_F(ShopMPromoListTest, AFailedNextPageKeepsTheListAndIsTriedAgain) {
    auto c = open();
    reply(0, [] { return page({promo("1")}, "c2"); });
    c->scrolled(0);
    // The throw happens inside the answer, so it leaves through the request's co_return and meets
    // the controller where it awaits the page.
    reply(1, []() -> ShopPromoPage { throw ShopPromoFailure("shop.busy", "Busy"); });
    EXPECT_EQ(c->state().get().rows.size(), 1);
    EXPECT_EQ(c->state().get().cursor, "c2");
    EXPECT_FALSE(c->state().get().error) << "a next page's failure shows nothing";
    c->scrolled(0);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2]->cursor, "c2");
    // The retried page is appended: one row kept from the first page plus this one makes two.
    reply(2, [] { return page({promo("2")}, ""); });
    EXPECT_EQ(c->state().get().rows.size(), 2);

    // A first page's failure: the server's message, else the generic one.
    c->reload();
    reply(3, []() -> ShopPromoPage { throw ShopPromoFailure("shop.no_permission", "Not allowed"); });
    EXPECT_EQ(c->state().get().error, QString("Not allowed"));
    // A failed reload leaves the two rows loaded earlier in place beside the error.
    EXPECT_EQ(c->state().get().rows.size(), 2);
    c->reload();
    // The old error goes as soon as the reload starts, before its answer is in.
    EXPECT_FALSE(c->state().get().error);
    // With neither key nor message to show, the controller falls back to its own text.
    reply(4, []() -> ShopPromoPage { throw ShopPromoFailure("", ""); });
    EXPECT_EQ(c->state().get().error, zk::tr("msg_load_failed"));

    c->reload();
    reply(5, []() -> ShopPromoPage { throw ShopFeatureOffError(); });
    EXPECT_TRUE(c->state().get().featureOff);
    c->add();
    EXPECT_TRUE(opened.isEmpty()) << "nothing to add while the shop is off";
}

TEST_F(ShopMPromoListTest, TheEditorsCloseReloadsTheFirstPageWhateverItAnswered) {
    auto c = open();
    reply(0, [] { return page({promo("1")}, ""); });
    c->open(c->state().get().rows[0]);
    EXPECT_EQ(opened, (QStringList{"1"}));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1]->cursor, "");
    // Promotion 1 is gone from this answer; adding must still work from an empty list and reload
    // once more.
    reply(1, [] { return page({}, ""); });
    c->add();
    EXPECT_EQ(opened, (QStringList{"1", "new"}));
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(ShopMPromoListTest, CardsWordTheirKindStateIssueCountAndBudget) {
    // Neither kind 0 nor state 7 has a label of its own, so both fall back to the unknown texts
    // and the neutral tone rather than an empty card.
    const ShopMPromoCard odd = ShopMPromoListController::cardOf(promo("1", {{"kind", 0}, {"state", 7}}));
    EXPECT_EQ(odd.key, "shop_promo_item_1");
    EXPECT_EQ(odd.kindLabel, zk::tr("spromo_kind_unknown"));
    EXPECT_EQ(odd.stateLabel, zk::tr("spromo_state_unknown"));
    EXPECT_EQ(odd.stateTone, "neutral");
    EXPECT_EQ(ShopMPromoListController::cardOf(promo("1", {{"state", 2}})).stateTone, "success");

    const ShopMPromoCard open = ShopMPromoListController::cardOf(promo("2", {{"kind", 1}, {"issued", 12}}));
    EXPECT_EQ(open.issued, zk::tr("spromo_issued_n", {{"n", "12"}}));
    // With issue_max 50 the label reads 12 of 50; without it, as above, just the count 12.
    const ShopMPromoCard capped = ShopMPromoListController::cardOf(promo("3", {{"kind", 1}, {"issued", 12}, {"issue_max", 50}}));
    EXPECT_EQ(capped.issued, zk::tr("spromo_issued_of", {{"n", "12"}, {"max", "50"}}));
    EXPECT_TRUE(ShopMPromoListController::cardOf(promo("4")).issued.isEmpty()) << "only coupons count";

    // Amounts are in minor units: "150" with two decimals is MYR 1.50, to be set against the
    // budget of "1000", MYR 10.00, below.
    const Json used{{"fiat", "MYR"}, {"amount", "150"}, {"decimals", 2}};
    EXPECT_FALSE(ShopMPromoListController::cardOf(
                     promo("5", {{"budget", {{"fiat", "MYR"}, {"amount", "0"}, {"decimals", 2}}}, {"used", used}}))
                     .budgetLine)
        << "a zero budget shows no line";
    const ShopMPromoCard spent =
        ShopMPromoListController::cardOf(promo("6", {{"budget", {{"fiat", "MYR"}, {"amount", "1000"}, {"decimals", 2}}}, {"used", used}}));
    EXPECT_TRUE(spent.budgetLine);
    EXPECT_EQ(spent.usedText, shopAmountString(ShopAmount::ofFiat("150", "MYR")));
}

TEST(ShopPromoConsoleEntryTest, TheRowShowsToTheOwnerAndStoreWidePromoStaffOnly) {
    ShopPromoMPages pages;
    const QList<ShopConsoleRow> entries = shopPromoConsoleRows(pages);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].key, "shop_manage_promo");
    EXPECT_EQ(entries[0].title, zk::tr("spromo_m_title"));
    // Asks the row's own visibility rule about a store that differs only in what the viewer may do
    // there.
    const auto shown = [&](ShopMy my) {
        ShopManage store;
        store.my = std::move(my);
        return entries[0].shownFor(store);
    };
    ShopMy owner;
    // An owner is known by rel alone and needs no entry in perms.
    owner.rel = 1;
    ShopMy staff;
    staff.perms = {"promo"};
    ShopMy atOnePlace;
    // The same "promo" permission, but granted under location L1 only, with the store-wide perms
    // left empty.
    atOnePlace.permsByLocation = {{"L1", {"promo"}}};
    ShopMy other;
    other.perms = {"product"};
    EXPECT_TRUE(shown(owner));
    EXPECT_TRUE(shown(staff));
    EXPECT_FALSE(shown(atOnePlace)) << "a location's permission does not count";
    EXPECT_FALSE(shown(other));
    test::await(entries[0].open(ShopManage{}));  // nothing registered: nothing opens
}

}  // namespace zk::shop_mpromo_list_test
