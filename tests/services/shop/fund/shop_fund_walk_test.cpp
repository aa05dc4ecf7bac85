// The statement walk over scripted replies: how a cut reply is split at its
// oldest period, twelve windows at most, an empty reply without older lines
// ending the walk, and a walk dropped once its page moved on.
#include "services/shop/fund/shop_fund_walk.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_fund_walk_test {

// The asset and the method are the same for every line, so the tests tell lines apart by period
// alone.
ShopFundStatement line(const char* period) {
    ShopFundStatement s;
    s.period = QString::fromLatin1(period);
    s.asset = QStringLiteral("MYR");
    s.method = 1;
    return s;
}

ShopFundStatements reply(QList<const char*> periods, bool hasMore, bool truncated) {
    ShopFundStatements r;
    for (const char* p : periods) r.items.append(line(p));
    r.hasMore = hasMore;
    r.truncated = truncated;
    return r;
}

QStringList periodsOf(const QList<ShopFundStatement>& lines) {
    QStringList out;
    for (const ShopFundStatement& l : lines) out << l.period;
    return out;
}

TEST(ShopFundWalkStepTest, ACutReplyIsSplitAtItsOldestPeriod) {
    // `monthly.next` is where the walk goes on when the reply itself gives no reason to start
    // elsewhere.
    const ShopFundWindow monthly = shopFundStmtWindow(QDate(2024, 4, 20), true);
    struct Case {
        const char* name;
        ShopFundStatements reply;
        QStringList kept;
        // The date the following window starts back from; nullopt ends the walk.
        std::optional<QDate> next;
        // Set only when lines may be missing for good. A cut that the next window makes up for
        // leaves it false.
        bool truncated;
    };
    // The oldest period of a cut reply may be incomplete. With two months in it, the older one is
    // dropped by its period, not its place in the list, and asked again from 1 March. With one
    // month, dropping it would leave nothing, so its lines are kept, the walk goes on at 1
    // February and the result is marked truncated. "Q1" gives no date to go on from, so the walk
    // ends.
    const QList<Case> cases = {
        {"whole, older lines", reply({"M2024-04", "M2024-03"}, true, false), {"M2024-04", "M2024-03"}, monthly.next, false},
        {"whole, nothing older", reply({"M2024-04"}, false, false), {"M2024-04"}, std::nullopt, false},
        {"cut over two months", reply({"M2024-04", "M2024-03", "M2024-04"}, true, true), {"M2024-04", "M2024-04"},
         QDate(2024, 3, 1), false},
        {"cut within one month", reply({"M2024-03", "M2024-03"}, false, true), {"M2024-03", "M2024-03"}, QDate(2024, 2, 1),
         true},
        {"cut within one odd period", reply({"Q1", "Q1"}, true, true), {"Q1", "Q1"}, std::nullopt, true},
        {"cut but empty", reply({}, true, true), {}, monthly.next, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShopFundWalk step = shopFundWalkStep(c.reply, monthly);
        EXPECT_EQ(periodsOf(step.lines), c.kept);
        EXPECT_EQ(step.next, c.next);
        EXPECT_EQ(step.truncated, c.truncated);
    }
}

class ShopFundWalkTest : public ::testing::Test {
protected:
    // Answers the windows asked, in order, from the scripted replies; then empty ones.
    ShopFundStmtsRead reader() {
        return [this](QString from, bool, QString to) -> QCoro::Task<ShopFundStatements> {
            asked << from + QStringLiteral("..") + to;
            // The script's position comes from the size of `asked`, so clearing `asked` also
            // starts the script again from its first reply.
            const qsizetype i = asked.size() - 1;
            co_return i < replies.size() ? replies[i] : ShopFundStatements{};
        };
    }
    QStringList asked;
    QList<ShopFundStatements> replies;
};

TEST_F(ShopFundWalkTest, EmptyWindowsAreWalkedOverUntilOneHasLinesButTwelveAtMost) {
    for (int i = 0; i < 11; ++i) replies << reply({}, true, false);
    replies << reply({"D2023-04-10"}, true, false);
    const auto found = test::await(shopFundWalk(QDate(2024, 3, 15), false, reader(), {}));
    ASSERT_TRUE(found);
    EXPECT_EQ(asked.size(), 12);
    // A daily window holds 31 days with both ends included: 14 to 29 February is 16 days and 1 to
    // 15 March is 15. The next one ends the day before, on 13 February.
    EXPECT_EQ(asked.first(), "D2024-02-14..D2024-03-15");
    EXPECT_EQ(asked[1], "D2024-01-14..D2024-02-13");
    EXPECT_EQ(periodsOf(found->lines), QStringList{"D2023-04-10"});
    EXPECT_TRUE(found->next);

    // Twelve empty windows, the last still with older lines: the next walk goes on from there.
    asked.clear();
    replies.clear();
    for (int i = 0; i < 12; ++i) replies << reply({}, true, false);
    const auto empty = test::await(shopFundWalk(QDate(2024, 3, 15), false, reader(), {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(asked.size(), 12);
    EXPECT_TRUE(empty->lines.isEmpty());
    ASSERT_TRUE(empty->next);
    // Twelve windows of 31 days are 372 days, and 15 March 2024 less 372 days is 9 March 2023. The
    // next walk starts exactly where this one stopped, with no gap or overlap.
    EXPECT_EQ(shopFundStmtWindow(*empty->next, false).to, "D2023-03-09");

    // Nothing older: the walk ends at its first window.
    asked.clear();
    replies = {reply({}, false, false)};
    const auto done = test::await(shopFundWalk(QDate(2024, 3, 15), false, reader(), {}));
    ASSERT_TRUE(done);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(done->next);
}

TEST_F(ShopFundWalkTest, ACutMonthIsAskedAgainInFullByTheNextWalk) {
    replies << reply({"M2024-04", "M2024-04", "M2024-03"}, true, true);
    const auto first = test::await(shopFundWalk(QDate(2024, 4, 20), true, reader(), {}));
    ASSERT_TRUE(first);
    EXPECT_EQ(periodsOf(first->lines), (QStringList{"M2024-04", "M2024-04"}));
    EXPECT_FALSE(first->truncated);
    // March was cut, so its one line is held back and the walk resumes on 1 March, not at the
    // window before.
    ASSERT_EQ(first->next, QDate(2024, 3, 1));
    asked.clear();
    replies = {reply({"M2024-03"}, false, false)};
    const auto more = test::await(shopFundWalk(*first->next, true, reader(), {}));
    // A monthly window takes in twelve months up to that of its start date, so starting from 1
    // March asks for the whole of March again.
    EXPECT_EQ(asked, QStringList{"M2023-04..M2024-03"});
    EXPECT_EQ(periodsOf(more->lines), QStringList{"M2024-03"});
}

TEST_F(ShopFundWalkTest, AWalkWhosePageMovedOnIsDroppedAfterItsReply) {
    replies << reply({}, true, false) << reply({"D2024-01-01"}, true, false);
    int checks = 0;
    // The check runs after each reply. It is true after the first, empty one, so a second window
    // is asked; it is false after the second, and the walk returns nullopt although that reply had
    // lines.
    const auto dropped = test::await(shopFundWalk(QDate(2024, 3, 15), false, reader(), [&checks] { return ++checks < 2; }));
    EXPECT_FALSE(dropped.has_value());
    EXPECT_EQ(asked.size(), 2);
}

}  // namespace zk::shop_fund_walk_test
