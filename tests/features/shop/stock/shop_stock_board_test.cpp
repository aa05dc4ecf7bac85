// The pool list and the sold-out board over injected replies: the list's
// entries, count line and quota, the editor's location by scope, a slow reply
// overtaken by a newer load; the board's optimistic switch, the server's until
// time, a failure putting the row back, and an option switched under every
// product that lists it. Both filter sheets for a staff member held to some
// locations, with the page kept and with the page gone while the sheet is open.
#include "features/shop/stock/shop_soldout_controller.h"
#include "features/shop/stock/shop_stock_list_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/waker.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_stock_board_test {

// Wraps a value as a finished reply. QCoro tasks run as soon as they are called and nothing here
// waits, so the result is ready at once.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

// A store in state 1 whose rights are set by the callback, so each test states only the rights it
// is about.
ShopManage storeWith(std::function<void(ShopMy&)> my) {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.state = 1;
    my(m.my);
    return m;
}

// Builds a reply with pools numbered from 1. The count and the maximum are given separately, so
// they need not match the number of entries. Going through fromJson means the tests also cover how
// a reply is read.
ShopStockPage page(int pools, qint64 count, qint64 max, const char* next = "") {
    Json items = Json::array();
    for (int i = 1; i <= pools; ++i) items.push_back(Json{{"stockid", std::to_string(i)}, {"name", "P"}, {"mode", 1}, {"qty", "5"}});
    return ShopStockPage::fromJson(Json{{"items", items}, {"next", next}, {"count", count}, {"max", max}});
}

// Checks what the page derives from the staff member's rights, and that the quota is full when the
// count reaches the maximum.
TEST(ShopStockListTest, CountQuotaAndWhereANewPoolGoes) {
    struct Case {
        const char* name;
        std::function<void(ShopMy&)> my;
        QString editorLoc;
        bool mayCreate;
    };
    // With stock rights for the whole store a new pool goes to location "0". With rights only at 9
    // and 10 it goes to "10", although 9 is listed first, because the ids are ordered as text.
    // Without any stock right the location is "0", but nothing may be created.
    const QList<Case> cases{
        {"store-wide writer", [](ShopMy& m) { m.rel = 1; }, QStringLiteral("0"), true},
        {"reads everywhere, writes at 9 and 10",
         [](ShopMy& m) {
             m.perms = {QStringLiteral("product")};
             m.permsByLocation = {{QStringLiteral("9"), {QStringLiteral("stock")}}, {QStringLiteral("10"), {QStringLiteral("stock")}}};
             m.locations = {QStringLiteral("9"), QStringLiteral("10")};
         },
         QStringLiteral("10"), true},
        {"no stock right", [](ShopMy& m) { m.perms = {QStringLiteral("product")}; }, QStringLiteral("0"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ShopStockListDeps d;
        // Count and maximum are both 5, so the quota is full, and the count line must use the text
        // that names the maximum.
        d.list = [](QString, QString, QString, std::optional<qint64>, bool, QString) { return ready(page(5, 5, 5)); };
        ShopStockListController c(std::move(d), storeWith(k.my), {});
        test::await(c.load());
        EXPECT_EQ(c.editorLocation(), k.editorLoc);
        EXPECT_EQ(c.mayCreate(), k.mayCreate);
        EXPECT_TRUE(c.quotaFull());
        EXPECT_EQ(c.countText(), zk::tr(QStringLiteral("shopstk_count_max"), {{QStringLiteral("n"), QStringLiteral("5")}, {QStringLiteral("max"), QStringLiteral("5")}}));
    }
}

TEST(ShopStockListTest, ASlowReplyOvertakenByANewerLoadIsDropped) {
    auto gate = std::make_shared<Waker>();
    int calls = 0;
    ShopStockListDeps d;
    // The load without a keyword waits at the gate and would bring one pool; the search answers at
    // once with two. The size of the list therefore tells which reply is shown.
    d.list = keepCaptures([&](QString, QString keyword, QString, std::optional<qint64> mode, bool, QString) -> QCoro::Task<ShopStockPage> {
        ++calls;
        EXPECT_FALSE(mode.has_value());  // every mode
        if (keyword.isEmpty()) co_await gate->next();
        co_return page(keyword.isEmpty() ? 1 : 2, 2, 0);
    });
    ShopStockListController c(std::move(d), storeWith([](ShopMy& m) { m.rel = 1; }), {});
    c.start();
    // Starts while the first load is still waiting. Its keyword is trimmed, so the reply and
    // keyword() both see "beans".
    c.search(QStringLiteral(" beans "));
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().page.has_value(); }));
    // Opened only after the search result is in place, so that the older reply arrives last.
    // Running the events then lets it finish before the checks.
    gate->notify();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.state().get().page->items.size(), 2);
    EXPECT_EQ(c.keyword(), QStringLiteral("beans"));
    // The key depends on the keyword being set; the list itself has two entries here.
    EXPECT_EQ(c.emptyKey(), QStringLiteral("shopstk_empty_search"));
    EXPECT_EQ(calls, 2);
}

// Three products, each with its own SKU on sale and all with the same option o1, sold out until
// 500. A change to o1 therefore has to show in three places, a change to a SKU in one.
ShopSoldoutPage board() {
    Json products = Json::array();
    for (const char* pid : {"p1", "p2", "p3"})
        products.push_back(Json{{"productid", pid},
                                {"title", pid},
                                {"skus", Json::array({Json{{"skuid", std::string("s-") + pid}, {"soldout", false}}})},
                                {"options", Json::array({Json{{"optid", "o1"}, {"soldout", true}, {"until_ms", 500}}})}});
    return ShopSoldoutPage::fromJson(Json{{"items", products}, {"next", ""}});
}

// Finds a row in the controller's current state. The products must be loaded, and an unknown id
// gives null. The pointer leads into that state, so the tests look the row up again after each
// change instead of keeping it.
const ShopSoldoutRow* rowOf(const ShopSoldoutController& c, const QString& pid, const QString& id) {
    for (const ShopSoldoutProduct& p : *c.state().get().products)
        if (p.productid == pid)
            for (const ShopSoldoutRow& r : p.rows)
                if (r.id == id) return &r;
    return nullptr;
}

TEST(ShopSoldoutTest, ASwitchShowsAtOnceAndTheServerDecidesTheUntilTime) {
    auto gate = std::make_shared<Waker>();
    QList<ShopSoldoutMark> sent;
    QList<QStringList> productids;
    // The numbers come as texts here, "1" and "9000", and must still be read as numbers.
    Result reply = Result::fromMap(Json{{"state", 1}, {"value", {{"items", Json::array({Json{{"src", "1"}, {"srcid", "s-p2"}, {"soldout", true}, {"until_ms", "9000"}}})}}}});
    ShopSoldoutDeps d;
    d.soldouts = [](QString, QString, QString, bool, QString) { return ready(board()); };
    // This lambda is a coroutine and reads reply after its wait. Captures are reached through the
    // lambda object and not kept in the coroutine's frame, so that object must still exist when
    // the wait ends.
    d.setSoldout = keepCaptures([&](QString, QString, QList<ShopSoldoutMark> items, QStringList p) -> QCoro::Task<Result> {
        sent << items;
        productids << p;
        // Keeps the request open, so the test can look at the row after the switch and before the
        // server's answer.
        co_await gate->next();
        co_return reply;
    });
    ShopSoldoutController c(std::move(d), storeWith([](ShopMy& m) { m.rel = 1; }), {});
    test::await(c.load());
    // A copy of the row as it was before the switch, which the second press below passes again.
    const ShopSoldoutRow sku = *rowOf(c, QStringLiteral("p2"), QStringLiteral("s-p2"));
    c.toggleRow(QStringLiteral("p2"), sku, true);
    EXPECT_TRUE(rowOf(c, QStringLiteral("p2"), QStringLiteral("s-p2"))->soldout);
    EXPECT_FALSE(rowOf(c, QStringLiteral("p1"), QStringLiteral("s-p1"))->soldout);
    // The key joins src and id, so a SKU and an option with the same id would not block each
    // other.
    EXPECT_TRUE(c.state().get().busy.contains(QStringLiteral("1:s-p2")));
    c.toggleRow(QStringLiteral("p2"), sku, true);  // busy: one request per row
    EXPECT_EQ(sent.size(), 1);
    EXPECT_EQ(productids.first(), QStringList{QStringLiteral("p2")});
    gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().busy.isEmpty(); }));
    // The press gave no time of its own; the 9000 comes from the reply.
    EXPECT_EQ(rowOf(c, QStringLiteral("p2"), QStringLiteral("s-p2"))->untilMs, 9000);

    // A time outside 64 bits is no time.
    reply = Result::fromMap(Json{{"state", 1}, {"value", {{"items", Json::array({Json{{"src", "1"}, {"srcid", "s-p1"}, {"soldout", true}, {"until_ms", 1e300}}})}}}});
    c.toggleRow(QStringLiteral("p1"), *rowOf(c, QStringLiteral("p1"), QStringLiteral("s-p1")), true);
    gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().busy.isEmpty(); }));
    EXPECT_TRUE(rowOf(c, QStringLiteral("p1"), QStringLiteral("s-p1"))->soldout);
    EXPECT_EQ(rowOf(c, QStringLiteral("p1"), QStringLiteral("s-p1"))->untilMs, 0);
}

// The option is listed under three products, so a failed switch has to be taken back under each of
// them, both the mark and its time.
TEST(ShopSoldoutTest, AFailedSwitchOfAnOptionRestoresItUnderEveryProduct) {
    ShopSoldoutDeps d;
    QList<QStringList> productids;
    d.soldouts = [](QString, QString, QString, bool, QString) { return ready(board()); };
    // Not a coroutine itself: it notes the ids and returns a finished reply, so nothing reads its
    // captures later.
    d.setSoldout = [&](QString, QString, QList<ShopSoldoutMark>, QStringList p) {
        productids << p;
        return ready(Result::fromMap(Json{{"state", -1}, {"key", "sys.busy"}}));
    };
    ShopSoldoutController c(std::move(d), storeWith([](ShopMy& m) { m.rel = 1; }), {});
    test::await(c.load());
    // Copied before the switch. The option is sold out until 500 at this point, the state that
    // must return.
    const ShopSoldoutRow opt = *rowOf(c, QStringLiteral("p1"), QStringLiteral("o1"));
    test::await(c.toggle(QStringLiteral("p1"), opt, false));
    // An option belongs to no single product, so "0" is sent instead of p1. A SKU sends its own
    // product's id.
    EXPECT_EQ(productids.first(), QStringList{QStringLiteral("0")});
    for (const char* pid : {"p1", "p2", "p3"}) {
        const ShopSoldoutRow* r = rowOf(c, QString::fromLatin1(pid), QStringLiteral("o1"));
        EXPECT_TRUE(r->soldout) << pid;
        EXPECT_EQ(r->untilMs, 500) << pid;
    }
    EXPECT_TRUE(c.state().get().busy.isEmpty());
}

// Stock rights at two locations only; the ids are built at run time so that
// their texts live on the heap, where a text freed twice is seen.
ShopManage locationLimited() {
    return storeWith([](ShopMy& m) {
        // The right that applies everywhere is not a stock right, so stock can be reached only
        // through the two locations added below.
        m.perms = {QStringLiteral("order")};
        for (const int id : {9, 10}) {
            m.permsByLocation.append({QString::number(id), {QStringLiteral("stock")}});
            m.locations.append(QString::number(id));
        }
    });
}

// The sheet's answer after the gate opens; a free coroutine, since the deps
// holding the caller's lambda go with a closed page.
template <typename F>
QCoro::Task<std::optional<F>> answerAfter(std::shared_ptr<Waker> gate, F answer) {
    // The gate and the answer are parameters held by the coroutine itself, so they remain valid
    // when the controller and its deps are gone.
    co_await gate->next();
    co_return answer;
}

// A reset must lead to a location this person may use, not to the whole store. If the page closes
// while the sheet is open, the late answer must be ignored without touching the destroyed
// controller.
TEST(ShopStockFilterTest, ALocationLimitedFilterSheetResetsToTheFirstLocationAndOutlivesItsPage) {
    const QString first = QString::number(10);  // "10" sorts before "9"
    const QString other = QString::number(9);
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "page gone while the sheet is open" : "page kept");
        auto gate = std::make_shared<Waker>();
        QStringList listedAt;
        std::optional<ShopStockFilter> reset;
        ShopStockListDeps d;
        d.list = [&](QString, QString, QString loc, std::optional<qint64>, bool, QString) {
            listedAt << loc;
            return ready(page(1, 1, 0));
        };
        // The second filter is the one the sheet's reset returns to. It is noted here, and the
        // answer is held back until the gate opens.
        d.pickFilter = [&](ShopStockFilter, ShopStockFilter r, QList<QPair<QString, QString>>) {
            reset = r;
            return answerAfter(gate, ShopStockFilter{other, true, -1});
        };
        auto c = std::make_unique<ShopStockListController>(std::move(d), locationLimited(), QList<ShopLocation>{});
        // Runs up to the open sheet before returning, so reset is already filled on the next line.
        // The test holds the task, which lets it outlive the controller.
        QCoro::Task<> sheet = c->openFilter();
        ASSERT_TRUE(reset.has_value());
        EXPECT_EQ(*reset, (ShopStockFilter{first, false, -1}));
        // Destroys the controller while openFilter() is still waiting for the sheet's answer.
        if (closeFirst) c.reset();
        gate->notify();
        test::await(std::move(sheet));
        if (closeFirst) {
            // The answer arrived after the page had gone, so it must not start a load.
            EXPECT_TRUE(listedAt.isEmpty());
            continue;
        }
        // Exactly one load, at the chosen location: opening the sheet loads nothing by itself.
        EXPECT_EQ(listedAt, QStringList{other});
        // Location 9 instead of 10 counts as one and the switched flag as another. The -1 is the
        // same as in the reset filter and adds nothing.
        EXPECT_EQ(c->filterCount(), 2);
        EXPECT_EQ(c->filter(), (ShopStockFilter{other, true, -1}));
    }
}

// The same rules for the sold-out board, whose filter has only a location and a flag. It has its
// own controller, so resetting and closing are checked again here.
TEST(ShopStockFilterTest, ALocationLimitedSoldOutSheetResetsToTheFirstLocationAndOutlivesItsPage) {
    const QString first = QString::number(10);
    const QString other = QString::number(9);
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "page gone while the sheet is open" : "page kept");
        auto gate = std::make_shared<Waker>();
        QStringList listedAt;
        std::optional<ShopSoldoutFilter> reset;
        ShopSoldoutDeps d;
        // The location is the second argument here, while the pool list gets it as the third.
        d.soldouts = [&](QString, QString loc, QString, bool, QString) {
            listedAt << loc;
            return ready(board());
        };
        d.pickFilter = [&](ShopSoldoutFilter, ShopSoldoutFilter r, QList<QPair<QString, QString>>) {
            reset = r;
            return answerAfter(gate, ShopSoldoutFilter{other, true});
        };
        auto c = std::make_unique<ShopSoldoutController>(std::move(d), locationLimited(), QList<ShopLocation>{});
        // The board has not been loaded before the sheet opens, so any entry in listedAt comes
        // from the sheet's answer.
        QCoro::Task<> sheet = c->openFilter();
        ASSERT_TRUE(reset.has_value());
        EXPECT_EQ(*reset, (ShopSoldoutFilter{first, false}));
        if (closeFirst) c.reset();
        gate->notify();
        test::await(std::move(sheet));
        if (closeFirst) {
            EXPECT_TRUE(listedAt.isEmpty());
            continue;
        }
        EXPECT_EQ(listedAt, QStringList{other});
        // The location and the flag both differ from the reset filter, so both count.
        EXPECT_EQ(c->filterCount(), 2);
        // Choosing 9 changes the filter but not the default, so a later reset still leads back to
        // 10.
        EXPECT_EQ(c->defaultLoc(), first);
    }
}

}  // namespace shop_stock_board_test
}  // namespace zk
