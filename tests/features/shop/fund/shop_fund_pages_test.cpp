// The settlements list, the export sheet and the statistics page over held
// replies: pages joined by cursor and a refresh dropping a next page still on
// its way, a failure keeping what is shown; the sheet's days, its closing only
// on a success; the statistics' spans and only the last span's reply shown.
#include "features/shop/fund/shop_mfund_export_controller.h"
#include "features/shop/fund/shop_msettle_list_controller.h"
#include "features/shop/fund/shop_mstats_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/waker.h"
#include "support/test_util.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace zk::shop_fund_pages_test {

// Four passes, because work run in one pass of the event loop can post more for the next, and a
// released reply has to travel through the controller before the test looks at its state.
void settle() {
    for (int k = 0; k < 4; ++k) QCoreApplication::processEvents();
}

// One held request and what it answers (none: it fails).
template <typename T>
struct Held {
    // What the request was asked with, in an order each test's fake chooses and its expectations
    // rely on.
    QStringList args;
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    std::optional<T> answer;
};

// std::type_identity_t keeps the answer out of template deduction, so T comes from the list alone
// and a caller can pass a plain value or std::nullopt. The index must be that of a request already
// made.
template <typename T>
void release(QList<std::shared_ptr<Held<T>>>& calls, int i, std::type_identity_t<std::optional<T>> answer) {
    // The answer has to be in place before the gate opens, since the waiting coroutine reads it as
    // soon as it resumes.
    calls[i]->answer = std::move(answer);
    calls[i]->gate->notify();
    settle();
}

// Builds a page whose rows carry only an id, which is all idsOf compares. An empty next marks the
// last page.
ShopFundPage<ShopFundSettle> page(QStringList ids, QString next) {
    ShopFundPage<ShopFundSettle> p;
    for (const QString& id : ids) {
        ShopFundSettle s;
        s.settleid = id;
        p.items.append(s);
    }
    p.next = std::move(next);
    return p;
}

QStringList idsOf(const QList<ShopFundSettle>& items) {
    QStringList out;
    for (const ShopFundSettle& s : items) out << s.settleid;
    return out;
}

TEST(ShopMSettleListTest, PagesJoinByCursorARefreshDropsTheNextPageAndAFailureKeepsTheCards) {
    using Call = Held<ShopFundPage<ShopFundSettle>>;
    // Declared before the controller so that it outlives it, as the fake appends through a
    // reference. The shared pointers let a waiting coroutine keep its own request alive while the
    // list grows.
    QList<std::shared_ptr<Call>> calls;
    ShopMSettleListDeps d;
    d.settles = keepCaptures([&calls](QString merchantid, QString cursor) -> QCoro::Task<ShopFundPage<ShopFundSettle>> {
        auto call = std::make_shared<Call>();
        call->args = {merchantid, cursor};
        calls.append(call);
        co_await call->gate->next();
        if (!call->answer) throw std::runtime_error("down");
        co_return std::as_const(*call->answer);
    });
    ShopMSettleListController c(std::move(d), QStringLiteral("1001"));
    c.start();
    settle();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0]->args, (QStringList{"1001", ""}));
    release(calls, 0, page({"1", "2"}, "10"));
    EXPECT_EQ(idsOf(c.state().get().items), (QStringList{"1", "2"}));
    // The first call starts a request with cursor "10". The second finds it still on its way and
    // adds none, so the count goes from 1 to 2.
    c.more();
    c.more();  // one next page at a time
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1]->args[1], "10");
    // Refreshes while the request for cursor "10" is still held, which makes that request's reply
    // out of date.
    c.reload();
    settle();
    ASSERT_EQ(calls.size(), 3);
    // The old next page answers after the refresh began. Its row "3" is not joined and its cursor
    // "20" is not taken.
    release(calls, 1, page({"3"}, "20"));
    EXPECT_EQ(idsOf(c.state().get().items), (QStringList{"1", "2"}));
    // The refresh's own reply replaces the rows instead of adding to them, and frees the list to
    // ask for a next page again.
    release(calls, 2, page({"1", "2"}, "10"));
    c.more();
    settle();
    release(calls, 3, std::nullopt);
    EXPECT_EQ(idsOf(c.state().get().items), (QStringList{"1", "2"}));
    EXPECT_EQ(c.state().get().error, zk::tr(QStringLiteral("msg_load_failed")));
    // The cursor stays at "10" after the failure, so the next more() asks for the same page again
    // and skips no rows.
    EXPECT_EQ(c.state().get().cursor, "10");
    c.more();
    settle();
    release(calls, 4, page({"3"}, ""));
    EXPECT_EQ(idsOf(c.state().get().items), (QStringList{"1", "2", "3"}));
    // The successful retry also clears the error left by the failed attempt.
    EXPECT_FALSE(c.state().get().error);
    c.more();  // the last page: nothing further to ask
    settle();
    // The five are the first page, the dropped next page, the refresh, the failed next page and
    // its retry. The call to more() after the empty cursor adds no sixth.
    EXPECT_EQ(calls.size(), 5);
}

TEST(ShopMFundExportTest, TheSheetAsksForTheChosenDaysAndClosesOnlyOnASuccess) {
    using Call = Held<std::optional<Result>>;
    QList<std::shared_ptr<Call>> calls;
    ShopMFundExportDeps d;
    d.request = keepCaptures([&calls](QString merchantid, QDate from, qint64 kind, QDate to) -> QCoro::Task<std::optional<Result>> {
        auto call = std::make_shared<Call>();
        call->args = {merchantid, from.toString(Qt::ISODate), QString::number(kind), to.toString(Qt::ISODate)};
        calls.append(call);
        co_await call->gate->next();
        // T is itself optional here, so answer has two levels. No answer and an answer holding no
        // Result both come back as an empty reply, and this fake never throws.
        co_return call->answer.value_or(std::nullopt);
    });
    // Differs from the day given in the arguments, so a range ending on 1 March can only have come
    // from the arguments.
    d.deviceToday = [] { return QDate(2024, 7, 9); };
    ShopMFundExportController c(std::move(d), ShopMFundExportArgs{QStringLiteral("1001"), QDate(2024, 3, 1), {}});
    QSignalSpy closed(&c, &ShopMFundExportController::closeWith);
    // The sheet opens on the month so far. Today is the first of March, so both ends fall on the
    // same day.
    EXPECT_EQ(c.daysText(), "2024-03-01 ~ 2024-03-01");
    c.setRange(QStringLiteral("last_30"));
    // Thirty days counting both ends: 29 in February 2024 and the first of March.
    EXPECT_EQ(c.daysText(), "2024-02-01 ~ 2024-03-01");
    c.setKind(2);  // not offered
    EXPECT_EQ(c.state().get().kind, 1);
    c.setKind(3);
    c.submit();
    settle();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0]->args, (QStringList{"1001", "2024-02-01", "3", "2024-03-01"}));
    EXPECT_TRUE(c.state().get().busy);
    // Neither the new range nor the second submit takes effect while the first request is held:
    // the count stays at 1 and the range stays as sent.
    c.setRange(QStringLiteral("last_month"));  // not while busy
    c.submit();
    settle();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(c.state().get().range, "last_30");
    // Refused, then left: the sheet stays with its choices.
    release(calls, 0, std::optional<Result>(Result::fromErrorCode(QStringLiteral("1000"), QStringLiteral("Not now"))));
    // This reaches the fake only if the refusal cleared busy; otherwise there would be no request
    // at index 1 to release.
    c.submit();
    settle();
    release(calls, 1, std::optional<Result>());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(c.state().get().busy);
    EXPECT_EQ(c.state().get().kind, 3);
    c.submit();
    settle();
    release(calls, 2, std::optional<Result>(Result::fromMap(Json{{"state", 1}, {"value", Json{{"exportid", "7"}}}})));
    ASSERT_EQ(closed.count(), 1);
    // The signal's first argument is true, telling the opener that an export was started.
    EXPECT_TRUE(closed.first().first().toBool());
    // Without the server's today, the device's.
    ShopMFundExportController device(ShopMFundExportDeps{{}, [] { return QDate(2024, 7, 9); }}, ShopMFundExportArgs{});
    // Arguments with no date fall back to deviceToday, and the opening range again runs from the
    // first of the month to that day.
    EXPECT_EQ(device.daysText(), "2024-07-01 ~ 2024-07-09");
}

TEST(ShopMStatsTest, EachSpanAsksItsDaysEndingTodayAndOnlyTheLastReplyShows) {
    using Call = Held<ShopStats>;
    QList<std::shared_ptr<Call>> calls;
    QString failMessage;
    ShopMStatsDeps d;
    // The coroutine reads failMessage after it has been suspended. A lambda's captures live in the
    // lambda object and not in the coroutine's frame, hence keepCaptures.
    d.stats = keepCaptures([&calls, &failMessage](QString, QString from, QString to) -> QCoro::Task<ShopStats> {
        auto call = std::make_shared<Call>();
        call->args = {from, to};
        calls.append(call);
        co_await call->gate->next();
        if (!call->answer) throw ShopFundFailure(QStringLiteral("shop.forbidden"), failMessage);
        co_return std::as_const(*call->answer);
    });
    d.today = [] { return QDate(2024, 3, 5); };
    ShopMStatsController c(std::move(d), QStringLiteral("1001"));
    c.start();
    c.setSpan(1);
    c.setSpan(2);
    // Choosing the span already chosen asks nothing: start and the two real changes make three
    // requests.
    c.setSpan(2);
    settle();
    ASSERT_EQ(calls.size(), 3);
    // The spans are 7, 30 and 90 days counting both ends. For the first, 28 and 29 February plus
    // five days of March make 7.
    EXPECT_EQ(calls[0]->args, (QStringList{"2024-02-28", "2024-03-05"}));
    EXPECT_EQ(calls[1]->args, (QStringList{"2024-02-05", "2024-03-05"}));
    EXPECT_EQ(calls[2]->args, (QStringList{"2023-12-07", "2024-03-05"}));
    ShopStats last;
    last.tz = QStringLiteral("Asia/Kuala_Lumpur");
    // Released newest first, so both older replies arrive after the one that should stay.
    release(calls, 2, last);
    ShopStats older;
    older.tz = QStringLiteral("UTC");
    release(calls, 0, older);
    // A late failure is dropped just as a late success is: it leaves no error and does not bring
    // loading back.
    release(calls, 1, std::nullopt);
    EXPECT_FALSE(c.state().get().loading);
    EXPECT_FALSE(c.state().get().error);
    EXPECT_EQ(c.state().get().stats->tz, "Asia/Kuala_Lumpur");
    for (const QString& message : {QString(), QStringLiteral("Finance staff only")}) {
        failMessage = message;
        c.reload();
        settle();
        // The reload's request is the newest in the list. failMessage is set before the release
        // because the fake reads it on resuming.
        release(calls, int(calls.size()) - 1, std::nullopt);
        // A server message is shown as it came; an empty one gives way to the general load-failed
        // text.
        EXPECT_EQ(c.state().get().error, message.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : message);
    }
}

}  // namespace zk::shop_fund_pages_test
