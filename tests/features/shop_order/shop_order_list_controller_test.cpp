// The buyer order list's logic over a scripted list call: the tab from the
// route, only the newest load landing (a tab switched under a slow reply, a
// further page of an older load), paging by cursor without repeats, the
// search 400 ms after the last change, the filter sheet's value, prepare
// steps that drop orders and top the list up, and the store names.
#include "features/shop_order/shop_order_list_controller.h"

#include "core/async_util.h"
#include "models/shop/shop_query.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// The id goes in as a number and comes out as text, so card(7) has orderid "7" and no "N7".
// Merchant 9 is the default, and an empty `store` makes a nameless store.
Json card(int id, int merchant = 9, const char* store = "Kopi") {
    return Json{{"orderid", std::to_string(id)},
                {"merchantid", std::to_string(merchant)},
                {"no", "N" + std::to_string(id)},
                {"store", Json{{"name", store}}},
                {"state", 10},
                {"actions", Json::array({"pay"})}};
}

// Both ends are included: page(6, 9) holds orders 6, 7, 8 and 9. An empty cursor marks the last
// page.
Json page(int from, int to, const std::string& cursor = {}) {
    Json items = Json::array();
    for (int i = from; i <= to; ++i) items.push_back(card(i));
    return Json{{"items", items}, {"cursor", cursor}};
}

QStringList ids(const QList<ShopOrderCard>& cards) {
    QStringList out;
    for (const ShopOrderCard& c : cards) out << c.orderid;
    return out;
}

// Plays the server behind the controller: `serve` answers list calls from a queue, `hold` keeps
// replies back until `release`, and the clock moves only by hand. Tests can thus fix the order of
// replies and the time between actions exactly.
class ShopOrderListControllerTest : public ::testing::Test {
protected:
    struct Call {
        QString tab;
        ShopOrderFilter filter;
        QString cursor;
    };

    // The parameters are taken by value because the coroutine may still wait at the gate when the
    // caller's arguments are gone. The call is recorded on entry, so held and failing calls count
    // too.
    QCoro::Task<ShopOrderPage> serve(QString tab, ShopOrderFilter filter, QString cursor) {
        calls.append({tab, filter, cursor});
        // The answer is taken before the gate, so answers belong to calls in the order they were
        // made, whatever the order of release. An empty queue gives orders 1 to 3 with no cursor.
        Json answer = answers.isEmpty() ? page(1, 3) : answers.takeFirst();
        if (hold) {
            // Shared by this coroutine and `holds`: when release() takes the gate out of the list,
            // the signal object must still exist for the waiting side.
            auto gate = std::make_shared<FlightSignal>();
            holds.append(gate);
            co_await qCoro(gate.get(), &FlightSignal::done);
        }
        // A JSON string scripts a failure. "off" has to be tested first, since the next line takes
        // any string as an ordinary error. Both come after the gate, so a failure can be held back
        // as well.
        if (answer.is_string() && answer.get<std::string>() == "off") throw ShopFeatureOffError();
        if (answer.is_string()) throw std::runtime_error("shop.busy");
        co_return ShopOrderPage::fromJson(answer);
    }

    // Removes the gate it opens, so the ones behind it move down: with two held calls, release(0)
    // twice answers both in order, and release(1) then release(0) answers the newer first.
    void release(int i) {
        std::shared_ptr<FlightSignal> gate = holds.takeAt(i);
        Q_EMIT gate->done();
        QCoreApplication::processEvents();
    }

    // `prepare` is copied here, so a test sets it before calling make(). Answers, `hold` and the
    // clock are reached through the fixture and may change later; the controller must therefore go
    // before the fixture does.
    std::unique_ptr<ShopOrderListController> make() {
        ShopOrderListDeps d;
        d.list = [this](QString t, ShopOrderFilter f, QString c) { return serve(std::move(t), std::move(f), std::move(c)); };
        d.prepare = prepare;
        // Finishes without suspending, as if the buyer left the order page at once, so what the
        // controller does on return follows within the same settle().
        d.open = [this](QString merchantid, QString orderid) -> QCoro::Task<> {
            opened << merchantid + QLatin1Char('/') + orderid;
            co_return;
        };
        d.flushSent = [this] { ++flushes; };
        d.time = time.source();
        auto c = std::make_unique<ShopOrderListController>(std::move(d));
        return c;
    }

    // Work finished in one pass can queue more for the next, hence five. The manual clock does not
    // move here, so no search delay runs out.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    test::ManualTime time{1'800'000'000'000};
    QList<Call> calls;
    QList<Json> answers;
    bool hold = false;
    QList<std::shared_ptr<FlightSignal>> holds;
    ShopOrderListPrepare prepare;
    QStringList opened;
    int flushes = 0;
};

TEST_F(ShopOrderListControllerTest, TheRouteTabPicksTheTabAndPickingItAgainLoadsNothing) {
    const struct {
        const char* param;
        int index;
        const char* sent;
    } cases[] = {{"receive", 3, "receive"}, {"aftersale", 5, "aftersale"}, {"bogus", 0, "all"}, {"", 0, "all"}};
    for (const auto& k : cases) {
        // Only the calls are reset per case. `flushes` adds up over the four starts, so the 4 at
        // the end also shows that pickTab flushed nothing.
        calls.clear();
        auto c = make();
        c->start(QString::fromLatin1(k.param));
        settle();
        EXPECT_EQ(c->tab().get(), k.index) << k.param;
        ASSERT_EQ(calls.size(), 1) << k.param;
        EXPECT_EQ(calls[0].tab, QString::fromLatin1(k.sent));
        c->pickTab(k.index);
        settle();
        EXPECT_EQ(calls.size(), 1) << "the tab already shown does not load again";
    }
    EXPECT_EQ(flushes, 4) << "each opening sends what the payment page left unsent";
}

TEST_F(ShopOrderListControllerTest, ATabSwitchedUnderASlowReplyShowsOnlyTheNewTab) {
    hold = true;
    answers = {page(1, 3), page(7, 8)};
    auto c = make();
    c->start();
    settle();
    c->pickTab(1);
    // No settle() before this: the old tab's cards must go, and the new call be made, inside
    // pickTab itself.
    EXPECT_TRUE(c->state().get().cards.isEmpty());
    ASSERT_EQ(holds.size(), 2);
    release(1);  // "pay" answers first
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"7", "8"}));
    release(0);  // the late "all" page
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"7", "8"})) << "an older load's late answer changes nothing";
    EXPECT_FALSE(c->state().get().loading);
}

TEST_F(ShopOrderListControllerTest, FurtherPagesFollowTheCursorWithoutRepeatsAndStopAtItsEnd) {
    answers = {page(1, 6, "c1"), page(6, 9, "c2"), page(10, 10, "")};
    auto c = make();
    c->start();
    settle();
    c->nearEnd();
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].cursor, "c1");
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}))
        << "an order a further page repeats shows once";
    c->nearEnd();
    settle();
    EXPECT_EQ(calls[2].cursor, "c2");
    EXPECT_TRUE(c->state().get().cursor.isEmpty());
    c->nearEnd();
    settle();
    EXPECT_EQ(calls.size(), 3) << "an empty cursor asks for nothing";
}

TEST_F(ShopOrderListControllerTest, AFailedFurtherPageKeepsTheCursorSoTheNextScrollRetries) {
    // The first further page fails, the second try brings order 7: 6 + 1 = 7 cards. Had the
    // failure cleared the cursor, the third call would not be made.
    answers = {page(1, 6, "c1"), Json("busy"), page(7, 7)};
    auto c = make();
    c->start();
    settle();
    c->nearEnd();
    settle();
    EXPECT_EQ(c->state().get().cursor, "c1");
    EXPECT_FALSE(c->state().get().loadingMore);
    EXPECT_FALSE(c->state().get().failed) << "a further page fails quietly";
    c->nearEnd();
    settle();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2].cursor, "c1");
    EXPECT_EQ(c->state().get().cards.size(), 7);
}

TEST_F(ShopOrderListControllerTest, AFurtherPageOfAnOlderLoadNeitherAppendsNorClearsTheFlag) {
    answers = {page(1, 6, "c1"), page(20, 21), page(30, 31)};
    auto c = make();
    c->start();
    settle();
    // Held from here on, so the first load is complete while the further page (20, 21) and the
    // refresh (30, 31) wait as gates 0 and 1. Releasing the first makes the refresh gate 0.
    hold = true;
    c->nearEnd();
    settle();
    c->refresh();
    settle();
    ASSERT_EQ(holds.size(), 2);
    release(0);  // the further page of the first load
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"1", "2", "3", "4", "5", "6"}));
    release(0);
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"30", "31"}));
    EXPECT_FALSE(c->state().get().loadingMore);
}

TEST_F(ShopOrderListControllerTest, ARefreshKeepsTheCardsUntilItsReplyAndATabChangeEmptiesAtOnce) {
    answers = {page(1, 2), page(3, 4), page(5, 6)};
    auto c = make();
    c->start();
    settle();
    hold = true;
    c->refresh();
    settle();
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"1", "2"}));
    EXPECT_TRUE(c->state().get().loading);
    release(0);
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"3", "4"}));
    c->pickTab(2);
    EXPECT_TRUE(c->state().get().cards.isEmpty());
    // Ends the call held by pickTab, so no coroutine is left waiting at the gate when the
    // controller is destroyed.
    release(0);
}

TEST_F(ShopOrderListControllerTest, TheSearchGoesOut400MsAfterTheLastChangeEvenForTheSameText) {
    auto c = make();
    c->start();
    settle();
    // Changes fall at 0, 100, 200, 300 and 400 ms, and the loop ends at 500. A delay counted from
    // the first change would have run out at 400, which the check after the loop would catch;
    // counted from the last one it ends at 800.
    for (const char* typed : {"k", "ko", "kop", "kopi", " kopi "}) {
        c->query(QString::fromLatin1(typed));
        time.advance(100);
    }
    settle();
    EXPECT_EQ(calls.size(), 1) << "nothing while typing";
    time.advance(300);
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].filter.q, "kopi");
    c->query(QStringLiteral("kopi"));
    time.advance(400);
    settle();
    EXPECT_EQ(calls.size(), 3) << "the same text searches again";
    c->query(QString());
    time.advance(400);
    settle();
    ASSERT_EQ(calls.size(), 4);
    EXPECT_TRUE(calls[3].filter.q.isEmpty()) << "the clear button searches with no text";
}

TEST_F(ShopOrderListControllerTest, TheFilterSheetsValueReloadsOnlyWhenTheFilterChanges) {
    auto c = make();
    c->start();
    settle();
    c->applyFilter(ShopOrderFilterPick{});
    settle();
    EXPECT_EQ(calls.size(), 1) << "an unchanged filter loads nothing";
    // The manual clock stands still, so the range start can be compared exactly: 30 days of
    // 86,400,000 ms are 2,592,000,000 ms before this moment.
    const qint64 now = time.clock.nowMs();
    c->applyFilter(ShopOrderFilterPick{ShopOrderRange::d30, QStringLiteral("9"), 3});
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].filter.fromMs, now - 2'592'000'000);
    EXPECT_EQ(calls[1].filter.merchantid, "9");
    EXPECT_EQ(calls[1].filter.method, 3);
    EXPECT_EQ(calls[1].filter.count(), 3);
    EXPECT_EQ(c->filterPick(), (ShopOrderFilterPick{ShopOrderRange::d30, QStringLiteral("9"), 3}));
    // The pick stays equal but its start in ms moves on by 1000, so comparing picks instead of the
    // resulting filters would miss the reload.
    time.advance(1000);
    c->applyFilter(ShopOrderFilterPick{ShopOrderRange::d30, QStringLiteral("9"), 3});
    settle();
    EXPECT_EQ(calls.size(), 3) << "the same range counted from a later now is a new filter";
}

TEST_F(ShopOrderListControllerTest, AWaitingTabShowsThePreparedListAndTopsItUpToSix) {
    int runs = 0;
    prepare.any = [] { return true; };
    prepare.wait = [](const QString& tab) { return tab == QLatin1String("review"); };
    // Drops every order below 9: "already reviewed".
    prepare.run = [&runs](QString, QList<ShopOrderCard> cards) -> QCoro::Task<QList<ShopOrderCard>> {
        ++runs;
        QList<ShopOrderCard> kept;
        for (const ShopOrderCard& c : cards)
            if (c.orderid.toInt() >= 9) kept << c;
        co_return kept;
    };
    Json second = page(3, 5, "c2");
    second["items"].push_back(card(11));
    // After the drop, page one leaves 9 and 10 (2 shown), page two adds 11 (3), page three adds 12
    // to 15 (7). Both 2 and 3 are below 6, so two further loads start without nearEnd().
    answers = {page(1, 10, "c1"), second, page(12, 15, "")};
    auto c = make();
    c->start(QStringLiteral("review"));
    settle();
    ASSERT_EQ(calls.size(), 3) << "fewer than 6 shown after a drop: the list loads on by itself";
    EXPECT_EQ(calls[1].cursor, "c1");
    EXPECT_EQ(calls[2].cursor, "c2");
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"9", "10", "11", "12", "13", "14", "15"}));
    EXPECT_EQ(runs, 3);
    ASSERT_EQ(c->state().get().stores.size(), 1) << "stores come from the unprepared first page";
}

TEST_F(ShopOrderListControllerTest, ElsewhereTheStepsRunAfterTheCardsShowAndOnlyRedrawThem) {
    auto gate = std::make_shared<FlightSignal>();
    prepare.any = [] { return true; };
    prepare.wait = [](const QString&) { return false; };
    // The empty result makes the difference visible: were it taken over, the three cards would
    // vanish.
    prepare.run = [gate](QString, QList<ShopOrderCard>) -> QCoro::Task<QList<ShopOrderCard>> {
        co_await qCoro(gate.get(), &FlightSignal::done);
        co_return QList<ShopOrderCard>();
    };
    auto c = make();
    c->start();
    settle();
    EXPECT_EQ(c->state().get().cards.size(), 3) << "shown before the steps end";
    const int layout = c->state().get().layout;
    Q_EMIT gate->done();
    settle();
    EXPECT_EQ(c->state().get().cards.size(), 3) << "the prepared list is not used here";
    EXPECT_EQ(c->state().get().layout, layout + 1) << "the cards draw their actions again";

    prepare = {};
    auto plain = make();
    plain->start();
    settle();
    const int once = plain->state().get().layout;
    settle();
    EXPECT_EQ(plain->state().get().layout, once) << "no step: no background pass";
}

TEST_F(ShopOrderListControllerTest, FailuresPickThePanelAndAFailedRefreshKeepsTheCards) {
    answers = {Json("off")};
    auto off = make();
    off->start();
    settle();
    EXPECT_TRUE(off->state().get().off);

    answers = {Json("busy"), page(1, 2), Json("busy")};
    auto c = make();
    c->start();
    settle();
    EXPECT_TRUE(c->state().get().failed);
    EXPECT_FALSE(c->state().get().loading);
    c->retry();
    settle();
    EXPECT_FALSE(c->state().get().failed);
    c->refresh();
    settle();
    EXPECT_TRUE(c->state().get().failed);
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"1", "2"})) << "the inline error shows over the kept cards";
}

TEST_F(ShopOrderListControllerTest, StoreNamesGrowFromFirstPagesOnly) {
    Json first = page(1, 1, "c1");
    first["items"].push_back(card(2, 12, "Gadgets"));
    // Merchant 13 has an empty name and merchant 14 comes on a further page, so neither enters the
    // list; merchant 15 comes on another tab's first page and is appended to the names already
    // there.
    first["items"].push_back(card(3, 13, ""));
    Json more = Json{{"items", Json::array({card(4, 14, "Crafts")})}, {"cursor", ""}};
    answers = {first, more, Json{{"items", Json::array({card(5, 15, "Tokyo")})}}};
    auto c = make();
    c->start();
    settle();
    c->nearEnd();
    settle();
    QList<QPair<QString, QString>> want{{"9", "Kopi"}, {"12", "Gadgets"}};
    EXPECT_EQ(c->state().get().stores, want) << "nameless stores and further pages add none";
    c->pickTab(1);
    settle();
    want.append(qMakePair(QStringLiteral("15"), QStringLiteral("Tokyo")));
    EXPECT_EQ(c->state().get().stores, want);
}

TEST_F(ShopOrderListControllerTest, ComingBackFromAnOrderReloadsKeepingTheCards) {
    answers = {page(1, 2), page(1, 3)};
    auto c = make();
    c->start();
    settle();
    // The second card is order 2 of merchant 9, hence "9/2". The reload brings a third order,
    // which tells it apart from the kept two.
    c->open(c->state().get().cards[1]);
    settle();
    EXPECT_EQ(opened, QStringList({"9/2"}));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(c->state().get().cards.size(), 3);
}

TEST_F(ShopOrderListControllerTest, AClosedPageTakesNoReply) {
    hold = true;
    auto c = make();
    c->start();
    settle();
    c->onClose();
    release(0);
    EXPECT_TRUE(c->state().get().cards.isEmpty());
    // Still true: the late reply to a closed page writes neither the cards nor the end of loading.
    EXPECT_TRUE(c->state().get().loading);
}

}  // namespace
}  // namespace zk
