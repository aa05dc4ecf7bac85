/*
 * Checks a list that loads its rows page by page, against a fake server whose requests can be
 * held, failed or garbled. The list works out the page to ask for from the number of rows it
 * holds, skips rows whose key it already shows, and ends on a page of fewer than twenty. Many
 * tests change the server's rows between or during requests and then compare the page numbers
 * asked, which shows whether an outdated page was dropped and the right one asked again. The last
 * test covers the parser that turns a reply into a list or an error.
 */
#include "page_parts/staff/kit/admin_paged_state.h"
#include "page_parts/staff/kit/parse_list.h"

#include "core/rx.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {

namespace admin_paged_test_detail {

// A server list of rows "r0", "r1", ... served 20 a page; a held page waits
// until release().
class FakeServer {
public:
    explicit FakeServer(int rows) {
        for (int i = 0; i < rows; ++i) this->rows << QStringLiteral("r%1").arg(i);
    }
    QStringList rows;
    QList<int> asked;
    bool hold = false;
    bool failNext = false;
    bool garbleNext = false;
    // The number of requests suspended at the gate; tests check it to be sure that a page is
    // really in flight before they change anything.
    int waiting = 0;

    void release() {
        // Cleared before the signal, so that a page asked for by a resumed request is not held in
        // its turn.
        hold = false;
        Q_EMIT m_gate.changed();
    }

    QCoro::Task<std::optional<QList<QString>>> page(int n) {
        asked << n;
        if (hold) {
            ++waiting;
            // The rows are read only after this point, so a held page answers with what the server
            // has at the release, not at the request.
            co_await qCoro(&m_gate, &RxNotifier::changed);
            --waiting;
        }
        if (failNext) {
            // The flag is cleared before the throw, so one failure is served and the retry goes
            // through.
            failNext = false;
            throw LoadFailError(Result::fromErrorCode(QStringLiteral("system.busy"), QStringLiteral("busy")));
        }
        if (garbleNext) {
            garbleNext = false;
            throw std::runtime_error("garbled");
        }
        // Pages count from 1, and a page past the end is an empty list rather than an error.
        co_return rows.mid((n - 1) * 20, 20);
    }

private:
    RxNotifier m_gate;
};

// The server is declared first because the list's loader calls into it. The second function gives
// a row's key, which here is the row itself.
struct Fixture {
    explicit Fixture(int rows) : server(rows), list([this](int n) { return server.page(n); }, [](const QString& s) { return s; }) {}
    FakeServer server;
    AdminPagedState<QString> list;
};

}  // namespace admin_paged_test_detail

namespace apd = admin_paged_test_detail;

TEST(AdminPagedState, PagesOfTwentyEndOnAShortPage) {
    struct Case {
        const char* name;
        int rows;
        int scrolls;  // next() calls after the first page
        QList<int> asked;
        int shown;
        bool ended;
    } cases[] = {
        {"empty", 0, 2, {1}, 0, true},
        {"19 rows end the list", 19, 2, {1}, 19, true},
        {"20 rows leave it open", 20, 0, {1}, 20, false},
        {"20 rows then an empty page", 20, 3, {1, 2}, 20, true},
        {"45 rows in three pages", 45, 4, {1, 2, 3}, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apd::Fixture f(c.rows);
        test::await(f.list.reload());
        // More scrolls than pages on purpose: once the list has ended, further calls must ask
        // nothing, so asked stays at the pages listed.
        for (int i = 0; i < c.scrolls; ++i) test::await(f.list.next());
        EXPECT_EQ(f.server.asked, c.asked);
        EXPECT_EQ(f.list.items().size(), c.shown);
        EXPECT_EQ(f.list.ended(), c.ended);
        EXPECT_FALSE(f.list.loading());
    }
}

TEST(AdminPagedState, ARepeatedRowIsAppendedOnceAndThePageAskedAgain) {
    apd::Fixture f(40);
    test::await(f.list.reload());
    // The server's order moved: a new row came first, pushing r19 onto page 2.
    f.server.rows.prepend(QStringLiteral("new"));
    // Page 2 now holds r19 to r38. One of them is a repeat, so 19 rows are added to the 20.
    test::await(f.list.next());
    EXPECT_EQ(f.list.items().size(), 39);  // r19 was shown already
    // The end is judged by the page as served, which was a full 20, not by the 19 rows that were
    // new.
    EXPECT_FALSE(f.list.ended());
    // 39 rows held ask for page 2 again: nothing new while the order stays.
    test::await(f.list.next());
    EXPECT_EQ(f.server.asked, (QList<int>{1, 2, 2}));
    EXPECT_EQ(f.list.items().size(), 39);
    // Once the new row has gone, page 2 brings the row that was pushed out of sight.
    f.server.rows.removeFirst();
    // With 39 rows held the page is 39 / 20 + 1 = 2, now r20 to r39, of which only r39 is missing
    // from the list.
    test::await(f.list.next());
    EXPECT_EQ(f.list.items().size(), 40);
    EXPECT_EQ(f.list.items().last(), QStringLiteral("r39"));
    EXPECT_FALSE(f.list.items().contains(QStringLiteral("new")));
}

TEST(AdminPagedState, ARemovalWhileAPageIsInFlightDropsItAndAsksAgain) {
    apd::Fixture f(60);
    test::await(f.list.reload());
    test::await(f.list.next());
    ASSERT_EQ(f.list.items().size(), 40);
    f.server.hold = true;
    auto inFlight = f.list.next();
    ASSERT_EQ(f.server.waiting, 1);
    ASSERT_TRUE(f.list.loading());
    // A row decided elsewhere leaves the server and the list.
    f.server.rows.removeAll(QStringLiteral("r5"));
    // Page 3 was asked for with 40 rows held. The removal shifts the server's rows by one, so
    // landing that page would skip r40 for good.
    f.list.remove(QStringLiteral("r5"));
    f.server.release();
    test::await(std::move(inFlight));
    // Page 3 was dropped; 39 rows held ask for page 2, which brings r40.
    EXPECT_EQ(f.server.asked, (QList<int>{1, 2, 3, 2}));
    // 40 rows are held again, so this asks for page 3, r41 to r59. Those 19 rows end the list at
    // 59, and the next call asks nothing.
    test::await(f.list.next());
    test::await(f.list.next());
    EXPECT_TRUE(f.list.ended());
    EXPECT_EQ(f.list.items().size(), 59);
    EXPECT_EQ(QSet<QString>(f.list.items().begin(), f.list.items().end()).size(), 59);
}

TEST(AdminPagedState, RemovingDownToFourAsksForMoreUnlessEnded) {
    struct Case {
        const char* name;
        int rows;
        int removed;
        QList<int> asked;
        int shownAfter;
    } cases[] = {
        // 5 left ask nothing; at 4 the list asks page 1 of what the server has left.
        {"open list, 5 left", 25, 15, {1}, 5},
        {"open list, 4 left", 25, 16, {1, 1}, 9},
        {"ended list", 6, 2, {1}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apd::Fixture f(c.rows);
        test::await(f.list.reload());
        // With 16 of 25 rows removed, 4 of the 20 shown remain and the server has 9. Page 1 then
        // brings all 9, of which 5 are new. The ended list also gets down to 4 but has nothing
        // more to ask for.
        for (int i = 0; i < c.removed; ++i) {
            const QString row = QStringLiteral("r%1").arg(i);
            f.server.rows.removeAll(row);
            f.list.remove(row);
        }
        EXPECT_FALSE(f.list.loading());
        EXPECT_EQ(f.server.asked, c.asked);
        EXPECT_EQ(f.list.items().size(), c.shownAfter);
    }
}

TEST(AdminPagedState, ReplaceSwapsOnlyAShownRow) {
    // The key is kept apart from the value, so a row can be replaced by one with the same key and
    // different contents.
    struct Row {
        QString key;
        int v = 0;
    };
    AdminPagedState<Row> list(
        [](int) -> QCoro::Task<std::optional<QList<Row>>> { co_return QList<Row>{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}; },
        [](const Row& r) { return r.key; });
    int changes = 0;
    list.onChanged = [&changes] { ++changes; };
    test::await(list.reload());
    const int before = changes;
    list.replace({QStringLiteral("x"), 9});
    // An unknown key neither adds a row nor announces a change.
    EXPECT_EQ(changes, before);
    list.replace({QStringLiteral("b"), 7});
    EXPECT_EQ(list.items()[1].v, 7);
    EXPECT_EQ(list.items()[0].v, 1);
}

TEST(AdminPagedState, AFailedPageKeepsTheRowsAndTheRetryAsksTheSamePage) {
    apd::Fixture f(30);
    test::await(f.list.reload());
    f.server.failNext = true;
    test::await(f.list.next());
    EXPECT_TRUE(f.list.failed());
    ASSERT_TRUE(f.list.error());
    EXPECT_EQ(f.list.error()->result().code(), QStringLiteral("system.busy"));
    EXPECT_EQ(f.list.items().size(), 20);
    EXPECT_FALSE(f.list.ended());
    // This failure carries no result, so failed is set but error stays empty, and the one from the
    // attempt before must not linger.
    f.server.garbleNext = true;
    test::await(f.list.next());
    EXPECT_TRUE(f.list.failed());
    EXPECT_FALSE(f.list.loading());
    EXPECT_FALSE(f.list.error());
    test::await(f.list.next());
    EXPECT_FALSE(f.list.failed());
    // A failure leaves the 20 rows held, so each retry works out page 2 again.
    EXPECT_EQ(f.server.asked, (QList<int>{1, 2, 2, 2}));
    EXPECT_EQ(f.list.items().size(), 30);
}

TEST(AdminPagedState, AReloadDuringAPageNeverLandsTheOlderPage) {
    apd::Fixture f(50);
    test::await(f.list.reload());
    f.server.hold = true;
    auto old = f.list.next();  // page 2 of the old list
    ASSERT_EQ(f.server.waiting, 1);
    // Meanwhile the list changed on the server and the page reloads.
    f.server.rows = QStringList{QStringLiteral("fresh")};
    auto again = f.list.reload();
    // The reload empties the list at once but waits for the held request before it asks page 1.
    EXPECT_TRUE(f.list.items().isEmpty());
    EXPECT_EQ(f.server.asked, (QList<int>{1, 2}));  // no second request in flight
    f.server.release();
    test::await(std::move(old));
    test::await(std::move(again));
    EXPECT_EQ(f.server.asked, (QList<int>{1, 2, 1}));
    EXPECT_EQ(f.list.items(), QList<QString>{QStringLiteral("fresh")});
    EXPECT_TRUE(f.list.ended());
}

TEST(AdminPagedState, APageLandingAfterTheListWentIsDropped) {
    auto server = std::make_unique<apd::FakeServer>(30);
    server->hold = true;
    auto list = std::make_unique<AdminPagedState<QString>>([s = server.get()](int n) { return s->page(n); },
                                                           [](const QString& s) { return s; });
    auto pending = list->reload();
    // The list goes while its own load is suspended. The resumed load must notice that and leave
    // the freed list alone; the server outlives both.
    list.reset();
    server->release();
    test::await(std::move(pending));
    EXPECT_EQ(server->asked, (QList<int>{1}));
}

TEST(ParseList, ReadsObjectsOrFailsTheList) {
    const auto readName = [](const Json& m) -> std::optional<QString> {
        if (!m.contains("name")) return std::nullopt;
        return QString::fromStdString(m["name"].get<std::string>());
    };
    const auto ok = [](const char* value) { return Result::fromMap(Json{{"state", 1}, {"value", Json::parse(value)}}); };
    EXPECT_EQ(parseList(readName, ok(R"([{"name":"a"},{"name":"b"}])")), (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    // The rows may come as a bare array or under items, and a success without any list reads as
    // empty.
    EXPECT_TRUE(parseList(readName, ok(R"({"items":[]})")).isEmpty());
    EXPECT_TRUE(parseList(readName, Result::fromSuccess(QStringLiteral("ok"))).isEmpty());
    // One bad entry fails the whole list instead of being skipped: a 3 that is no object, and an
    // object the reader turns down.
    for (const char* bad : {R"([{"name":"a"},3])", R"([{"other":1}])"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseList(readName, ok(bad)), LoadFailError);
    }
    const Result failure = Result::fromErrorCode(QStringLiteral("system.permission_denied"), QStringLiteral("no"));
    try {
        // A failed reply is thrown on with its own code, so the caller can tell a refusal from a
        // reply that could not be read.
        parseList(readName, failure);
        ADD_FAILURE() << "read a failure";
    } catch (const LoadFailError& e) {
        EXPECT_EQ(e.result().code(), QStringLiteral("system.permission_denied"));
    }
}

}  // namespace zk
