// The operation log over held replies: the next page continues before the
// last entry, a second tap while it loads asks nothing, a new filter drops a
// page still on its way, a failed page keeps what is shown.
#include "features/shop/manage/shop_oplog_controller.h"

#include "core/keep_captures.h"
#include "core/waker.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_oplog_controller_test {

// Tests the paged log with a fake that parks each request in a Call of its own, gate included.
// Tests can thus answer requests in an order other than the one they were sent in. open() starts
// the controller, reply(i, ...) answers the i-th request and turns the event loop, and the shown
// ids and flags are then compared.
ShopOplogPage page(QStringList ids, bool more) {
    ShopOplogPage p;
    for (const QString& id : ids)
        p.logs << ShopOplog{id, QStringLiteral("1001"), QStringLiteral("Ana"), 3, 1700000000000};
    p.more = more;
    return p;
}

// One request: the filter's sn, the log id to continue before (empty for a first page), and the
// answer, set by reply().
struct Call {
    QString sn, before;
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    std::optional<ShopOplogPage> answer;
};

class ShopOplogControllerTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopOplogController> open() {
        ShopOplogDeps d;
        // The wrapper keeps the captures alive while the request is parked. The first argument,
        // the store id, is ignored.
        d.oplog = keepCaptures([this](QString, QString sn, QString before) -> QCoro::Task<ShopOplogPage> {
            auto call = std::make_shared<Call>();
            call->sn = sn;
            call->before = before;
            calls << call;
            co_await call->gate->next();
            // A reply without a page plays a lost connection.
            if (!call->answer) throw std::runtime_error("offline");
            co_return ShopOplogPage(*call->answer);
        });
        d.filterSheet = [this](ShopOplogFilter) -> QCoro::Task<std::optional<ShopOplogFilter>> {
            // An empty sheet is a dismissed one.
            co_return std::optional<ShopOplogFilter>(sheet);
        };
        auto c = std::make_unique<ShopOplogController>(std::move(d), QStringLiteral("7"));
        c->start();
        return c;
    }
    void reply(qsizetype i, std::optional<ShopOplogPage> answer) {
        // Set before the notify, since the parked request reads its answer as soon as it resumes.
        calls[i]->answer = std::move(answer);
        calls[i]->gate->notify();
        for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    }
    static QStringList ids(const ShopOplogState& s) {
        QStringList out;
        for (const ShopOplog& l : s.logs) out << l.logid;
        return out;
    }

    QList<std::shared_ptr<Call>> calls;
    std::optional<ShopOplogFilter> sheet;
};

TEST_F(ShopOplogControllerTest, EachNextPageStartsBeforeTheLastEntryShown) {
    auto c = open();
    // The first request goes out within start(), so no event has to be processed first.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0]->before, QString());
    reply(0, page({"90", "89"}, true));
    EXPECT_TRUE(c->state().get().loaded);
    c->more();
    c->more();
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.size(), 2) << "a second tap while the page loads asks nothing";
    // The last of "90", "89" is the cursor, so the next page brings "88" without repeating an
    // entry.
    EXPECT_EQ(calls[1]->before, QStringLiteral("89"));
    reply(1, page({"88"}, false));
    EXPECT_EQ(ids(c->state().get()), (QStringList{"90", "89", "88"}));
    EXPECT_FALSE(c->state().get().more);
}

TEST_F(ShopOplogControllerTest, ANewFilterDropsTheNextPageStillOnItsWay) {
    auto c = open();
    reply(0, page({"90", "89"}, true));
    c->more();
    QCoreApplication::processEvents();
    sheet = ShopOplogFilter{QStringLiteral("2002")};
    c->pickFilter();
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2]->sn, QStringLiteral("2002"));
    EXPECT_EQ(calls[2]->before, QString());
    reply(2, page({"70"}, false));
    // The old filter's page arrives last. Added to the list it would show "88" among the entries
    // of "2002".
    reply(1, page({"88"}, false));
    EXPECT_EQ(ids(c->state().get()), QStringList{"70"});
    EXPECT_EQ(c->state().get().filter.sn, QStringLiteral("2002"));
    // A dismissed sheet keeps the filter and loads nothing.
    sheet.reset();
    c->pickFilter();
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(ShopOplogControllerTest, AFailedPageKeepsTheEntriesAndItsRetryGoesOnFromThem) {
    auto c = open();
    reply(0, page({"90"}, true));
    c->more();
    QCoreApplication::processEvents();
    // Fails the second page; "90" stays, and so does the cursor taken from it.
    reply(1, std::nullopt);
    EXPECT_TRUE(c->state().get().failed);
    EXPECT_EQ(ids(c->state().get()), QStringList{"90"});
    c->more();
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2]->before, QStringLiteral("90"));
    reply(2, page({}, false));
    // An empty page is a success too and clears the failure.
    EXPECT_FALSE(c->state().get().failed);
}

TEST_F(ShopOplogControllerTest, AFirstPageThatFailsLeavesNothingLoaded) {
    auto c = open();
    reply(0, std::nullopt);
    EXPECT_FALSE(c->state().get().loaded);
    EXPECT_TRUE(c->state().get().failed);
    c->retry();
    QCoreApplication::processEvents();
    reply(1, page({}, false));
    // loaded means that a first page has arrived, even one without entries, which sets an empty
    // log apart from a failed one.
    EXPECT_TRUE(c->state().get().loaded);
    EXPECT_TRUE(c->state().get().logs.isEmpty());
}

}  // namespace zk::shop_oplog_controller_test
