// The stock log's loads over a scripted client: a refresh overtakes an older
// first page, a failed refresh keeps what is shown, next pages skip entries
// already listed and fail quietly, and a new reason starts over.
#include "features/shop/stock/shop_stock_log_controller.h"

#include "core/keep_captures.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <deque>

namespace zk::test {

namespace shop_stock_log_controller_test_detail {

// Holds an answer until the test lets it go.
struct Gate {
    // Holds one coroutine at most; a second one waiting at the same gate would replace the first,
    // which would then never be resumed.
    std::coroutine_handle<> waiter;
    bool open = false;
    // A gate released before it is awaited lets the coroutine run straight on.
    bool await_ready() const noexcept { return open; }
    void await_suspend(std::coroutine_handle<> h) noexcept { waiter = h; }
    void await_resume() const noexcept {}
    void release() {
        open = true;
        // The handle is cleared before the resume, so a second release() finds nothing and cannot
        // resume a coroutine that has already moved on or finished.
        if (auto h = std::exchange(waiter, nullptr)) h.resume();
    }
};

ShopStockLog entry(const QString& logid, qint64 reason = 1) {
    ShopStockLog l;
    l.logid = logid;
    l.reason = reason;
    return l;
}

// The arguments of one request, kept in the order of the calls so that tests can check where a
// page was asked to continue.
struct Asked {
    std::optional<qint64> reason;
    QString before;
};

// Plays the client. The callbacks point back to this object, so it has to outlive the controller;
// the tests get this by declaring it first.
struct Scripted {
    // Each answer in turn: a page, or none for a failure; a gate holds it when given.
    std::deque<std::pair<std::optional<ShopStockLogPage>, Gate*>> answers;
    QList<Asked> asked;
    std::optional<qint64> picked;

    ShopStockLogDeps deps() {
        ShopStockLogDeps d;
        // This coroutine may suspend at a gate, and a lambda's captures live in the lambda object,
        // not in the coroutine frame. They have to be kept alive until it resumes, as it might
        // otherwise run on after the object is gone.
        d.log = keepCaptures([this](QString, QString, std::optional<qint64> reason, QString before) -> QCoro::Task<ShopStockLogPage> {
            asked.append({reason, before});
            // Copied and taken off the queue before the wait, so a second request made while this
            // one is held gets the next answer. Without that, a refresh could not overtake it.
            auto [page, gate] = answers.front();
            answers.pop_front();
            if (gate) co_await *gate;
            if (!page) throw std::runtime_error("offline");
            ShopStockLogPage answer = *page;  // the task's return moves what it is given
            co_return answer;
        });
        d.pickReason = [this](qint64) -> QCoro::Task<std::optional<qint64>> {
            std::optional<qint64> answer = picked;
            co_return answer;
        };
        return d;
    }
};

ShopStockLogPage page(QList<ShopStockLog> items, bool more) { return ShopStockLogPage{std::move(items), more}; }

ShopStockItem pool() {
    ShopStockItem p;
    p.stockid = "9";
    return p;
}

// Gives an empty list both for no answer yet and for an empty log, so a test that needs the
// difference looks at items itself.
QStringList ids(const ShopStockLogState& s) {
    QStringList out;
    if (s.items)
        for (const ShopStockLog& l : *s.items) out << l.logid;
    return out;
}

}  // namespace shop_stock_log_controller_test_detail

namespace log_test = shop_stock_log_controller_test_detail;

TEST(ShopStockLogControllerTest, ARefreshOvertakesTheFirstLoadAndAFailedRefreshKeepsTheEntries) {
    log_test::Scripted s;
    log_test::Gate slow;
    // The first answer waits at the gate, the second comes at once, and the third is a failure.
    s.answers.push_back({log_test::page({log_test::entry("old")}, false), &slow});
    s.answers.push_back({log_test::page({log_test::entry("3"), log_test::entry("2")}, true), nullptr});
    s.answers.push_back({std::nullopt, nullptr});
    ShopStockLogController c(s.deps(), ShopManage{}, log_test::pool());
    c.start();
    EXPECT_TRUE(c.state().get().loading);
    EXPECT_FALSE(c.state().get().items) << "nothing until the first answer";
    // The held request has already taken "old", so this load gets the entries 3 and 2 and finishes
    // first.
    await(c.load());
    // Resumes the held load within this call, so the next check already sees what the late answer
    // did.
    slow.release();
    EXPECT_EQ(log_test::ids(c.state().get()), (QStringList{"3", "2"})) << "the older answer is dropped";
    EXPECT_TRUE(c.state().get().more);

    await(c.load());
    EXPECT_TRUE(c.state().get().failed);
    EXPECT_FALSE(c.state().get().loading);
    EXPECT_EQ(log_test::ids(c.state().get()), (QStringList{"3", "2"})) << "a failed refresh keeps what is shown";
    ASSERT_EQ(s.asked.size(), 3);
    EXPECT_FALSE(s.asked[0].reason) << "every reason goes as none";
    EXPECT_EQ(s.asked[0].before, "");
}

TEST(ShopStockLogControllerTest, NextPagesContinueBeforeTheLastEntryAndSkipWhatIsListed) {
    log_test::Scripted s;
    s.answers.push_back({log_test::page({log_test::entry("5"), log_test::entry("4")}, true), nullptr});
    // Entry 4 comes back a second time, as happens when pages overlap. It must not be listed
    // twice, so 5, 4 and 4, 3 give 5, 4, 3.
    s.answers.push_back({log_test::page({log_test::entry("4"), log_test::entry("3")}, true), nullptr});
    s.answers.push_back({std::nullopt, nullptr});
    ShopStockLogController c(s.deps(), ShopManage{}, log_test::pool());
    await(c.load());
    c.loadMore();
    EXPECT_TRUE(spinUntil([&] { return !c.state().get().loadingMore; }));
    EXPECT_EQ(log_test::ids(c.state().get()), (QStringList{"5", "4", "3"}));
    EXPECT_EQ(s.asked[1].before, "4");
    c.loadMore();
    // The empty queue proves that the third request was really made; the flag alone is also false
    // before it starts.
    EXPECT_TRUE(spinUntil([&] { return s.answers.empty() && !c.state().get().loadingMore; }));
    EXPECT_EQ(s.asked[2].before, "3");
    EXPECT_FALSE(c.state().get().failed) << "a failed next page says nothing";
    EXPECT_TRUE(c.state().get().more) << "and can be asked again";
}

TEST(ShopStockLogControllerTest, ANewReasonStartsOverAndTheSameReasonDoesNothing) {
    log_test::Scripted s;
    s.answers.push_back({log_test::page({log_test::entry("5")}, false), nullptr});
    s.answers.push_back({log_test::page({log_test::entry("2", 3)}, false), nullptr});
    ShopStockLogController c(s.deps(), ShopManage{}, log_test::pool());
    await(c.load());
    // 0 is the reason in force from the start, so picking it changes nothing.
    s.picked = 0;
    c.filter();
    EXPECT_EQ(s.asked.size(), 1) << "the same reason loads nothing";
    s.picked = 3;
    c.filter();
    EXPECT_TRUE(spinUntil([&] { return s.answers.empty() && !c.state().get().loading; }));
    EXPECT_EQ(c.state().get().reason, 3);
    EXPECT_EQ(s.asked.last().reason, 3);
    // Entry 5 from the unfiltered list is gone: the new answer replaces the list and is not added
    // to it.
    EXPECT_EQ(log_test::ids(c.state().get()), (QStringList{"2"}));
}

TEST(ShopStockLogControllerTest, DetailsJoinWhatIsKnown) {
    ShopStockLog bare = log_test::entry("1");
    bare.createMs = 1'700'000'000'000;
    // With no note, actor or slot this is the bare time, which serves below as the expected last
    // part.
    const QString when = ShopStockLogController::details(bare);
    EXPECT_FALSE(when.isEmpty());
    EXPECT_FALSE(when.contains(QString::fromUtf8("\u00b7"))) << "only the time";
    ShopStockLog full = bare;
    full.note = "broken";
    full.actorName = "Ana";
    full.slotMs = 1'700'003'600'000;
    // Splitting at the separator checks the order as well as the contents: note, actor, slot,
    // time.
    const QStringList parts = ShopStockLogController::details(full).split(QString::fromUtf8(" \u00b7 "));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "broken");
    EXPECT_EQ(parts[1], "Ana");
    // Compared with the bare key, so this relies on no text being loaded for it.
    EXPECT_EQ(parts[2], "shopstk_log_slot");
    EXPECT_EQ(parts[3], when);
}

}  // namespace zk::test
