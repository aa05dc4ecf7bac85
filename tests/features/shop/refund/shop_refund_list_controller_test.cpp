// The refund lists over scripted pages: a further page adds only refunds not
// shown yet and a cursor that is no id ends the list; a first-page load (a
// pull, a tab switch, coming back from a refund) overtakes older loads; a
// failed first page shows its error only with nothing on screen.
#include "features/shop/refund/shop_refund_list_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_refund_list_test {

// Feeds ShopRefundListController with pages scripted in memory and checks both the state it shows
// and the requests it makes. The buyer's and the store's list calls meet in serve(), which logs
// the key, picks the page and can park the reply on a gate until the test releases it. That gate
// lets a test act while a load is under way, or deliver an old reply after a newer one. Since
// serve() reads pages, fail and hold when the request arrives, they must be set before the call
// that triggers it.
Json item(const std::string& id) {
    return Json{{"refundid", id}, {"merchantid", "5"}, {"kind", 1}, {"reason", 3}, {"state", 10}, {"amount", "100"}};
}

// An empty cursor, the default, means no further page; pageOf({"1", "2"}, "100") gives two refunds
// and a next page at 100.
Json pageOf(std::initializer_list<std::string> ids, std::string cursor = "") {
    Json items = Json::array();
    for (const std::string& id : ids) items.push_back(item(id));
    return Json{{"items", items}, {"cursor", cursor}};
}

// Keeps the shown order and any duplicates, so a repeated refund is visible to the checks.
QStringList idsOf(const ShopRefundListState& s) {
    QStringList out;
    for (const ShopRefund& r : s.items) out << r.refundid;
    return out;
}

class ShopRefundListControllerTest : public ::testing::Test {
protected:
    // Pages by "tab|cursor"; a key held waits until released.
    QMap<QString, Json> pages;
    // Keys in the order requested, logged before any wait or failure, so held and failed requests
    // count too.
    QStringList asked;
    QSet<QString> hold;
    // Waiting replies, oldest first. The waiting coroutine shares ownership, so a gate can be
    // taken off the list and fired in one statement.
    QList<std::shared_ptr<FlightSignal>> gates;
    bool fail = false;
    QStringList opened;
    // While set, an opened refund counts as still on screen; null makes opening return at once.
    std::shared_ptr<FlightSignal> detailOpen;

    QCoro::Task<ShopRefundPage> serve(QString tab, QString cursor) {
        const QString key = tab + "|" + cursor;
        asked << key;
        // A key without a script gives an empty page, not an error.
        const Json page = pages.value(key, pageOf({}));
        // Fixed at the time of the request, so changing fail later does not alter a reply already
        // held.
        const bool failing = fail;
        if (hold.contains(key)) {
            auto gate = std::make_shared<FlightSignal>();
            gates.append(gate);
            co_await qCoro(gate.get(), &FlightSignal::done);
        }
        // Thrown after the gate, so a failure can arrive as late as a page can.
        if (failing) throw std::runtime_error("down");
        co_return ShopRefundPage::fromJson(page);
    }

    // The buyer's list uses the key prefix "buyer" whatever the tab; the store's uses the tab
    // name, as in "owe|".
    std::unique_ptr<ShopRefundListController> open(bool store = false, QString tab = "pending") {
        ShopRefundListDeps d;
        d.list = [this](QString cursor) { return serve("buyer", cursor); };
        d.mList = [this](QString mid, QString cursor, QString tab) {
            EXPECT_EQ(mid, "5");
            return serve(tab, cursor);
        };
        d.open = keepCaptures([this](QString mid, QString rid, bool store) -> QCoro::Task<> {
            // Logged before waiting, so a test can check what was opened while the refund is still
            // on screen.
            opened << mid + "/" + rid + (store ? " store" : "");
            if (detailOpen) co_await qCoro(detailOpen.get(), &FlightSignal::done);
        });
        ShopRefundListArgs args;
        args.store = store;
        args.merchantId = "5";
        args.initialTab = tab;
        auto c = std::make_unique<ShopRefundListController>(std::move(d), std::move(args));
        c->start();
        return c;
    }
    // Covers first and further pages alike. It does not show that a new request was made, so some
    // waits also check the length of asked.
    static bool idle(const ShopRefundListController& c) { return !c.state().get().loading && !c.state().get().loadingMore; }
};

TEST_F(ShopRefundListControllerTest, FurtherPagesAddOnlyNewRefundsUntilTheCursorEnds) {
    pages["buyer|"] = pageOf({"1", "2"}, "100");
    pages["buyer|100"] = pageOf({"2", "3", "3"}, "0");  // repeats the shown 2; "0" ends the list
    auto c = open();
    ASSERT_TRUE(test::spinUntil([&] { return idle(*c); }));
    EXPECT_EQ(idsOf(c->state().get()), (QStringList{"1", "2"}));
    c->more();
    ASSERT_TRUE(test::spinUntil([&] { return idsOf(c->state().get()).size() > 2; }));
    // Refunds are compared with those shown before the page came, not within the page: 2 is
    // dropped, while both 3s stay.
    EXPECT_EQ(idsOf(c->state().get()), (QStringList{"1", "2", "3", "3"}));
    EXPECT_TRUE(c->state().get().cursor.isEmpty());
    // With the cursor empty this must ask for nothing, so the log still holds two keys.
    c->more();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, (QStringList{"buyer|", "buyer|100"}));

    // A cursor that is no id ends it too.
    pages["buyer|"] = pageOf({"1"}, "next");
    c->reload();
    ASSERT_TRUE(test::spinUntil([&] { return asked.size() == 3 && idle(*c); }));
    c->more();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(ShopRefundListControllerTest, OneFurtherPageAtATimeAndAFailedOneLeavesNoTrace) {
    pages["buyer|"] = pageOf({"1"}, "100");
    pages["buyer|100"] = pageOf({"2"});
    hold << "buyer|100";
    auto c = open();
    ASSERT_TRUE(test::spinUntil([&] { return idle(*c); }));
    // Set after the first page is in, so the failure hits the further page alone.
    fail = true;
    c->more();
    // Ignored while the first call is in flight, which is why asked holds "buyer|100" once.
    c->more();
    EXPECT_TRUE(c->state().get().loadingMore);
    Q_EMIT gates.takeFirst()->done();
    ASSERT_TRUE(test::spinUntil([&] { return idle(*c); }));
    EXPECT_EQ(asked, (QStringList{"buyer|", "buyer|100"}));
    EXPECT_FALSE(c->state().get().error);
    EXPECT_EQ(c->state().get().cursor, "100");  // scrolling again retries
    EXPECT_EQ(idsOf(c->state().get()), QStringList{"1"});
}

TEST_F(ShopRefundListControllerTest, AFailedFirstPageShowsItsErrorAndAReloadKeepsTheShownItems) {
    fail = true;
    auto c = open();
    ASSERT_TRUE(test::spinUntil([&] { return idle(*c); }));
    EXPECT_EQ(c->state().get().error, QString("sys_load_failed"));
    fail = false;
    pages["buyer|"] = pageOf({"1"}, "100");
    c->reload();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().items.isEmpty(); }));
    // A successful load clears the error left by the failed one.
    EXPECT_FALSE(c->state().get().error);

    hold << "buyer|";
    c->reload();
    // The old items stay while the first page reloads; no further page meanwhile.
    EXPECT_EQ(idsOf(c->state().get()), QStringList{"1"});
    // The cursor is emptied as the reload starts, so more() has nothing to follow until the new
    // first page brings one.
    EXPECT_TRUE(c->state().get().cursor.isEmpty());
    c->more();
    EXPECT_FALSE(c->state().get().loadingMore);
    fail = true;
    Q_EMIT gates.takeFirst()->done();
    ASSERT_TRUE(test::spinUntil([&] { return idle(*c); }));
    EXPECT_EQ(idsOf(c->state().get()), QStringList{"1"});

    // feature.off replaces the body.
    ShopRefundListDeps off;
    // With no co_await or co_return this is a plain function, so it throws from the call itself
    // and not from an awaited task; the controller has to handle that as well.
    off.list = [](QString) -> QCoro::Task<ShopRefundPage> { throw ShopFeatureOffError(); };
    ShopRefundListController offList(std::move(off), {});
    offList.start();
    ASSERT_TRUE(test::spinUntil([&] { return offList.state().get().featureOff; }));
}

TEST_F(ShopRefundListControllerTest, SwitchingTabsDropsTheOldTabsReply) {
    pages["pending|"] = pageOf({"1"});
    pages["owe|"] = pageOf({"7"});
    hold << "pending|";
    auto c = open(true, "pending");
    // Index 2 is "owe". Its load starts while the pending one is still held, and its reply comes
    // first.
    c->setTab(2);
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().items.isEmpty(); }));
    Q_EMIT gates.takeFirst()->done();  // the old tab answers late
    QCoreApplication::processEvents();
    // The late reply with refund 1 must not replace or join refund 7.
    EXPECT_EQ(idsOf(c->state().get()), QStringList{"7"});
    EXPECT_EQ(asked, (QStringList{"pending|", "owe|"}));
    c->setTab(2);  // the same tab: no load
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(ShopRefundListControllerTest, TabsByNameAndLabels) {
    struct Case {
        QString name;
        int index;
        QString label;
    };
    // An unknown name selects index 0, the pending tab, but gets the label of the "all" tab.
    for (const Case& t : QList<Case>{{"pending", 0, "shopmr_tab_pending"},
                                     {"return", 1, "shopmr_tab_return"},
                                     {"owe", 2, "shopmr_tab_owe"},
                                     {"dispute", 3, "shopmr_tab_dispute"},
                                     {"all", 4, "shopmr_tab_all"},
                                     {"made_up", 0, "shopmr_tab_all"}}) {
        EXPECT_EQ(ShopRefundListController::tabIndex(t.name), t.index) << t.name.toStdString();
        EXPECT_EQ(ShopRefundListController::tabLabel(t.name), t.label) << t.name.toStdString();
    }
    auto c = open(true, "made_up");
    ASSERT_TRUE(test::spinUntil([&] { return idle(*c); }));
    // The request carries the name of the tab chosen, not the unknown name passed in.
    EXPECT_EQ(asked, QStringList{"pending|"});
}

TEST_F(ShopRefundListControllerTest, ComingBackFromARefundReloadsTheFirstPage) {
    pages["buyer|"] = pageOf({"1"});
    pages["return|"] = pageOf({"4"});
    detailOpen = std::make_shared<FlightSignal>();
    auto buyer = open();
    ASSERT_TRUE(test::spinUntil([&] { return idle(*buyer); }));
    ShopRefund other = buyer->state().get().items[0];
    // Differs from the list's own merchant id 5, so the check below shows which of the two is
    // used.
    other.merchantid = "9";
    buyer->open(other);
    EXPECT_EQ(opened, QStringList{"9/1"});  // the refund's own store
    // No reload while the refund is still open; the second request follows when detailOpen fires.
    EXPECT_EQ(asked.size(), 1);
    Q_EMIT detailOpen->done();
    ASSERT_TRUE(test::spinUntil([&] { return asked.size() == 2; }));

    detailOpen = nullptr;
    auto store = open(true, "return");
    ASSERT_TRUE(test::spinUntil([&] { return idle(*store); }));
    store->open(store->state().get().items[0]);
    // Two requests from the buyer's list, then the store's first page and its reload, make four.
    ASSERT_TRUE(test::spinUntil([&] { return asked.size() == 4; }));
    EXPECT_EQ(opened.last(), "5/4 store");
    EXPECT_EQ(asked.last(), "return|");
}

TEST_F(ShopRefundListControllerTest, RepliesAfterThePageClosedChangeNothing) {
    hold << "buyer|";
    pages["buyer|"] = pageOf({"1"});
    auto c = open();
    // Closed while the first page is still held, so the reply finds the page gone.
    c->onClose();
    Q_EMIT gates.takeFirst()->done();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->state().get().items.isEmpty());
    // Still set because nothing is written after closing, not even the end of the load.
    EXPECT_TRUE(c->state().get().loading);
}

}  // namespace zk::shop_refund_list_test
