// A price list's items over scripted replies: pages appended by cursor, a
// refresh that overtakes a next page still loading, a failed next page that
// keeps the rows and retries the same cursor, points prices only while the
// capability is in effect, a saved row replacing its row in place, and the
// item sheet's checks and what it sends (a cleared price as none).
#include "features/shop/price/shop_price_items_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <deque>

namespace zk::test {

namespace shop_price_items_test_detail {

// Holds an answer until the test lets it go; shared, since an awaited value is copied.
struct Gate {
    std::shared_ptr<ReplyGate> reply = std::make_shared<ReplyGate>();
    Gate() { reply->held = true; }
    QCoro::Task<> pass() const { return reply->pass(); }
    void release() const { reply->release(); }
};

// Amounts are strings in minor units: 1250 is 12.50 in the MYR of store(). base and follow differ,
// so a mix-up between them shows, and a row built without a price has none of its own and follows
// the list.
ShopPriceItem item(const QString& skuid, std::optional<QString> price = std::nullopt, std::optional<QString> points = std::nullopt) {
    ShopPriceItem i;
    i.skuid = skuid;
    i.productid = QStringLiteral("88");
    i.title = QStringLiteral("Latte");
    i.specLabel = QStringLiteral("Large");
    i.base = QStringLiteral("1250");
    i.follow = QStringLiteral("1130");
    i.price = std::move(price);
    i.points = std::move(points);
    return i;
}

// page("a", 3, "c1") holds a0, a1 and a2 and gives c1 as the cursor of the page after it; an empty
// next marks the last page. The prefix tells which reply a row came from.
ShopPriceItemPage page(const QString& from, int count, const QString& next) {
    ShopPriceItemPage p;
    for (int i = 0; i < count; ++i) p.items << item(from + QString::number(i));
    p.next = next;
    return p;
}

// deps() hands out lambdas that hold this, so a Scripted must stay where it is and outlive the
// controller built from it; the tests declare it first, so it is destroyed last. A call of items
// takes the front answer, so a test has to queue one for each page that will be asked for.
struct Scripted {
    // Each answer in turn: a page, or none for a failure; a gate holds it when given.
    std::deque<std::pair<std::optional<ShopPriceItemPage>, Gate*>> answers;
    QStringList asked;  // the cursors
    // Counts replies that have passed their gate, failures included, while asked grows as soon as
    // a request is made. The gap between the two is the replies still held.
    int answered = 0;
    std::optional<ShopCaps> caps;  // none: the read fails
    std::optional<ShopPriceItem> sheetAnswer;
    QList<bool> sheetPoints;

    ShopPriceItemsDeps deps() {
        ShopPriceItemsDeps d;
        // Wrapped because this coroutine can suspend at a gate: a lambda coroutine reads its
        // captures through the closure object, not from its own frame, so the closure has to live
        // until the reply ends. caps and edit below never suspend and go without.
        d.items = keepCaptures([this](QString, QString, QString after) -> QCoro::Task<ShopPriceItemPage> {
            asked << after;
            // Copied out and popped before the gate, so a second request made while this one is
            // held gets the next answer rather than the same one.
            auto [answer, gate] = answers.front();
            answers.pop_front();
            if (gate) co_await gate->pass();
            ++answered;
            if (!answer) throw ShopPriceError(Result::fromMap(Json{{"state", -1}, {"key", "x"}, {"message", "Server busy"}}));
            ShopPriceItemPage out = *answer;
            co_return out;
        });
        d.caps = [this](QString) -> QCoro::Task<ShopCaps> {
            if (!caps) throw std::runtime_error("offline");
            ShopCaps out = *caps;
            co_return out;
        };
        d.edit = [this](ShopManage, QString, QString, ShopPriceItem, bool pointsOn) -> QCoro::Task<std::optional<ShopPriceItem>> {
            sheetPoints << pointsOn;
            std::optional<ShopPriceItem> out = sheetAnswer;
            co_return out;
        };
        return d;
    }
};

ShopManage store(qint64 state = 1) {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.currency = QStringLiteral("MYR");
    m.state = state;
    m.my.rel = 1;
    return m;
}

ShopPriceList plist() {
    ShopPriceList l;
    l.plid = QStringLiteral("31");
    l.name = QStringLiteral("Mall");
    return l;
}

QStringList skus(const ShopPriceItemsState& s) {
    QStringList out;
    for (const ShopPriceItem& i : s.rows) out << i.skuid;
    return out;
}

// on and effective are set apart because the controller must go by effective: capsWith(false) is a
// capability that is switched on yet not in effect, and pointsOn has to stay false.
ShopCaps capsWith(bool effective) {
    return ShopCaps::fromJson(Json{{"caps", Json::array({Json{{"code", "points_price"}, {"on", true}, {"effective", effective}}})}});
}


TEST(ShopPriceItemsTest, PagesAppendByCursorAndARefreshOvertakesANextPageStillLoading) {
    Scripted s;
    Gate slow;
    s.answers.push_back({page("a", 100, "c1"), nullptr});
    s.answers.push_back({page("b", 100, "c2"), &slow});
    s.answers.push_back({page("r", 3, ""), nullptr});
    s.caps = capsWith(true);
    ShopPriceItemsController c(s.deps(), store(), plist(), QString());
    c.start();
    ASSERT_TRUE(spinUntil([&] { return c.state().get().loaded; }));
    EXPECT_EQ(c.state().get().rows.size(), 100);
    EXPECT_EQ(c.state().get().next, "c1");
    EXPECT_TRUE(c.state().get().pointsOn);
    c.more();
    EXPECT_TRUE(c.state().get().loading);
    c.more();  // refused beside the running load
    EXPECT_EQ(s.asked, (QStringList{"", "c1"}));
    // load(true) is not refused as more() was: it starts again from the empty cursor and takes the
    // third, ungated answer, so it ends while the c1 request is still held.
    await(c.load(true));  // the pull
    EXPECT_EQ(skus(c.state().get()), (QStringList{"r0", "r1", "r2"}));
    slow.release();
    // Waits for the late b page to leave its gate; otherwise the checks below could hold simply
    // because it had not come back yet. Dropping it must leave the refresh's rows, its empty
    // cursor instead of c2, and loading off.
    ASSERT_TRUE(spinUntil([&] { return s.answered == 3; }));
    EXPECT_EQ(skus(c.state().get()), (QStringList{"r0", "r1", "r2"})) << "the older next page is dropped";
    EXPECT_EQ(c.state().get().next, "");
    EXPECT_FALSE(c.state().get().loading);
    EXPECT_EQ(s.asked, (QStringList{"", "c1", ""}));
}

TEST(ShopPriceItemsTest, AFailedNextPageKeepsTheRowsAndItsRetryAsksForTheSamePage) {
    Scripted s;
    s.answers.push_back({page("a", 2, "c1"), nullptr});
    s.answers.push_back({std::nullopt, nullptr});
    s.answers.push_back({page("b", 1, ""), nullptr});
    ShopPriceItemsController c(s.deps(), store(), plist(), QString());
    c.start();
    ASSERT_TRUE(spinUntil([&] { return c.state().get().loaded; }));
    EXPECT_FALSE(c.state().get().pointsOn) << "capabilities unreadable: no points";
    await(c.load(false));
    EXPECT_EQ(c.state().get().error, std::optional<QString>("Server busy"));
    EXPECT_EQ(skus(c.state().get()), (QStringList{"a0", "a1"}));
    // retry() repeats the load that failed, and the failure did not move the cursor, so c1 is
    // asked for twice and b0 lands after a1. Had it refreshed instead, b0 would stand alone.
    c.retry();
    ASSERT_TRUE(spinUntil([&] { return !c.state().get().loading; }));
    EXPECT_EQ(s.asked, (QStringList{"", "c1", "c1"}));
    EXPECT_EQ(skus(c.state().get()), (QStringList{"a0", "a1", "b0"}));
    EXPECT_FALSE(c.state().get().error);
}

TEST(ShopPriceItemsTest, ASavedRowReplacesItsRowInPlaceAndALockedStoreOpensNone) {
    Scripted s;
    s.answers.push_back({page("a", 3, ""), nullptr});
    s.caps = capsWith(false);
    ShopPriceItemsController c(s.deps(), store(), plist(), QStringLiteral("2"));
    c.start();
    ASSERT_TRUE(spinUntil([&] { return c.state().get().loaded; }));
    EXPECT_FALSE(c.state().get().pointsOn) << "on but not in effect";
    // The sheet's answer has the skuid of row 1 and the price "0". Zero is an own price, not a
    // missing one, so the row must stop following and carry the override tag.
    s.sheetAnswer = item(QStringLiteral("a1"), QStringLiteral("0"));
    await(c.editRow(1));
    EXPECT_EQ(s.sheetPoints, (QList<bool>{false}));
    EXPECT_EQ(c.state().get().rows.at(1).price, std::optional<QString>("0"));
    EXPECT_EQ(skus(c.state().get()), (QStringList{"a0", "a1", "a2"}));
    const ShopPriceItemRowText own = c.rowText(c.state().get().rows.at(1));
    EXPECT_FALSE(own.following);
    EXPECT_EQ(own.tag, zk::tr("shopr_items_override"));
    EXPECT_EQ(own.title, QString::fromUtf8("Latte \u00b7 Large"));
    const ShopPriceItemRowText follows = c.rowText(c.state().get().rows.at(0));
    EXPECT_TRUE(follows.following);
    EXPECT_EQ(follows.tag, zk::tr("shopr_items_follow"));

    Scripted l;
    l.answers.push_back({page("a", 1, ""), nullptr});
    ShopPriceItemsController locked(l.deps(), store(4), plist(), QString());
    locked.start();
    ASSERT_TRUE(spinUntil([&] { return locked.state().get().loaded; }));
    EXPECT_FALSE(locked.canEdit());
    // Row 0 exists, so it is the store's state 4 that keeps the sheet from opening, not a bad
    // index.
    locked.edit(0);
    EXPECT_TRUE(l.sheetPoints.isEmpty());
}

TEST(ShopPriceItemSheetTest, ASaveSendsTheRowWithAClearedPriceAsNoneAndRefusesBadAmounts) {
    struct Case {
        const char* name;
        QString price, points;
        bool pointsOn;
        bool sent;
        std::optional<QString> sentPrice, sentPoints;
    };
    // The row starts with price 990 and points 40, so clearing a field is a real change. A price
    // is trimmed and scaled by two decimals, " 12.5 " to 1250, points lose leading zeros, "007" to
    // "7", and a third decimal or a fraction of a point is refused. With pointsOn false the typed
    // 999 is ignored and the row's 40 goes out, so hiding points does not wipe them.
    const QList<Case> cases{
        {"cleared follows the list", "", "", true, true, std::nullopt, std::nullopt},
        {"zero is an own price", "0", "", true, true, QString("0"), std::nullopt},
        {"decimals in minor units", " 12.5 ", "007", true, true, QString("1250"), QString("7")},
        {"too many decimals", "1.234", "", true, false, {}, {}},
        {"not a number", "abc", "", true, false, {}, {}},
        {"bad points", "1", "1.5", true, false, {}, {}},
        {"points hidden keep the row's", "2", "999", false, true, QString("200"), QString("40")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QList<QList<ShopPriceItemRow>> sent;
        QStringList locs;
        ShopPriceItemSheetDeps d;
        d.save = [&](QString, QString, QList<ShopPriceItemRow> rows, QString loc) -> QCoro::Task<Result> {
            sent << rows;
            locs << loc;
            co_return Result::fromSuccess({});
        };
        ShopPriceItemSheetController c(std::move(d), store(), QStringLiteral("31"), QStringLiteral("2"),
                                       item(QStringLiteral("a0"), QStringLiteral("990"), QStringLiteral("40")), k.pointsOn);
        EXPECT_EQ(c.priceInput().value(), "9.90");
        std::optional<ShopPriceItem> saved;
        QObject frame;  // dies before the locals the lambdas below write, and ends their connections
        QObject::connect(&c, &ShopPriceItemSheetController::finished, &frame,
                         [&](const ShopPriceItem& i) { saved = i; });
        c.priceInput().setText(k.price);
        c.pointsInput().setText(k.points);
        await(c.save());
        ASSERT_EQ(sent.size(), k.sent ? 1 : 0);
        if (!k.sent) {
            EXPECT_TRUE(c.priceError() || c.pointsError());
            // Reads the price's error first and falls back to the points', since "bad points" has
            // a valid price and its error sits on the other field.
            EXPECT_EQ(c.priceError().value_or(c.pointsError().value_or("")), zk::tr("shopr_err_amount"));
            EXPECT_FALSE(saved);
            continue;
        }
        ASSERT_EQ(sent.first().size(), 1);
        EXPECT_EQ(sent.first().first(), (ShopPriceItemRow{"a0", k.sentPrice, k.sentPoints}));
        EXPECT_EQ(locs, (QStringList{"2"}));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->price, k.sentPrice);
        EXPECT_EQ(saved->points, k.sentPoints);
        EXPECT_EQ(saved->follow, "1130") << "every other field as it was";
    }
}

TEST(ShopPriceItemSheetTest, AFailedSaveKeepsTheSheetAndASecondSaveWaitsForTheFirst) {
    Gate slow;
    int calls = 0;
    ShopPriceItemSheetDeps d;
    // Wrapped since the save stays suspended at the gate while the test goes on. The counter rises
    // before the wait, so a second call would be seen even if its reply were held.
    d.save = keepCaptures([&](QString, QString, QList<ShopPriceItemRow>, QString) -> QCoro::Task<Result> {
        ++calls;
        co_await slow.pass();
        co_return Result::fromMap(Json{{"state", -1}, {"key", "shop.bad_price"}, {"message", "no"}});
    });
    ShopPriceItemSheetController c(std::move(d), store(), QStringLiteral("31"), QString(), item(QStringLiteral("a0")), false);
    bool finished = false;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&c, &ShopPriceItemSheetController::finished, &frame,
                     [&](const ShopPriceItem&) { finished = true; });
    c.priceInput().setText(QStringLiteral("5"));
    c.saveNow();
    EXPECT_TRUE(c.state().get().busy);
    // Refused while busy and not queued: calls is still 1 once the first reply has ended.
    c.saveNow();
    slow.release();
    ASSERT_TRUE(spinUntil([&] { return !c.state().get().busy; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(finished);
}

}  // namespace shop_price_items_test_detail

}  // namespace zk::test
