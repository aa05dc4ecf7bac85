// The product list's state over injected replies: tabs and their counts, the
// cached first page, search and filter asking the server, "more" with a stale
// cursor, deleting, the quota and the badges of a row.
#include "features/shop/editing/shop_product_list_controller.h"

#include "core/cache/resident_cache.h"
#include "core/waker.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/product/shop_product_resident.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_product_list_test {

// One list request as the server saw it, with the tab kept beside the arguments because the
// controller passes it separately.
struct Call {
    QString tab;
    ShopProductListArgs args;
};

// Leaves out audit, stock and the other optional fields, so a test adds just those it is about.
// Without a title the product is called "P" plus its id.
Json row(const QString& id, const QString& title = {}) {
    return Json{{"productid", id.toStdString()}, {"title", title.isEmpty() ? ("P" + id).toStdString() : title.toStdString()},
                {"version", "v" + id.toStdString()}};
}

// Only the rows are required. By default the cursor is empty and there are no counts and no quota,
// as in a short list with nothing more to fetch.
ShopProductPage page(QList<Json> rows, QString next = {}, Json counts = Json::object(), Json quota = Json::object()) {
    Json items = Json::array();
    for (const Json& r : rows) items.push_back(r);
    return ShopProductPage::fromJson(
        Json{{"items", items}, {"next", next.toStdString()}, {"counts", counts}, {"quota", quota}});
}

// The server side: answers by a function of the call, optionally held until released.
struct Server {
    QList<Call> calls;
    std::function<ShopProductPage(const Call&)> answer = [](const Call&) { return page({row("1")}); };
    // Read when a call arrives. Turning it off lets later calls through but does not release those
    // already held, which need their own gate notified.
    bool hold = false;
    QList<std::shared_ptr<Waker>> gates;  // one per held call, released by the test
    // Counts replies that were handed out. A call that is still held, or whose answer throws, is
    // in calls but not in here.
    int answered = 0;
    QList<QStringList> removed;
    Result removeResult = Result::fromSuccess({});
};

// The call is taken by value, so it survives the wait at the gate. The Server is a plain pointer
// and must outlive the task.
QCoro::Task<ShopProductPage> reply(Server* s, Call call) {
    // Recorded before any waiting, so a test can wait for the request to arrive while its answer
    // is still held.
    s->calls.append(call);
    if (s->hold) {
        auto gate = std::make_shared<Waker>();
        s->gates.append(gate);
        co_await gate->next();
    }
    // Runs after the gate opens, so a held call gets the answer function in place at its release.
    // An exception thrown by it reaches the controller through the awaited task.
    ShopProductPage out = s->answer(call);
    ++s->answered;
    co_return std::move(out);
}

QCoro::Task<Result> removed(Server* s, QStringList what) {
    s->removed.append(what);
    // Returns a copy, which leaves removeResult in place for the next delete.
    co_return Result(std::as_const(s->removeResult));
}

Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", key}}); }

// Wraps a plain value in a finished task, for replies that have to be awaitable but need no delay.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

QCoro::Task<> nothing() { co_return; }

class ShopProductListTest : public ::testing::Test {
protected:
    // Kept apart from make() so that a test can replace single functions before it builds the
    // controller. The lambdas read confirm, chosen and server when called, so a test can change
    // them between steps.
    ShopProductListDeps deps() {
        ShopProductListDeps d;
        d.list = [this](QString, QString tab, ShopProductListArgs args) { return reply(&server, Call{tab, args}); };
        d.remove = [this](QString mid, QString pid, QString version) { return removed(&server, {mid, pid, version}); };
        // Controllers made in one test share this cache, so a second one can find the page that
        // the first one loaded.
        d.cache = &cache;
        d.show = [this](const Result& r) { shown << r.key(); };
        d.confirmDelete = [this](QString title) {
            asked << title;
            return ready(confirm);
        };
        d.pickFilter = [this](ShopProductFilter current, QList<QPair<QString, QString>>, QList<QPair<QString, QString>>) {
            // Keeps the filter the sheet was opened with, so a test can check what the controller
            // offered and not just what came back.
            offered = current;
            return ready(chosen);
        };
        d.openEditor = [this](ShopManage, QString pid) {
            edited << pid;
            return nothing();
        };
        return d;
    }

    // Merchant "7" and the version from row() are what a delete is expected to send.
    std::unique_ptr<ShopProductListController> make(const QString& tab = QStringLiteral("on")) {
        ShopManage store;
        store.merchantid = QStringLiteral("7");
        store.my.rel = 1;
        store.my.perms = {QStringLiteral("product")};
        return std::make_unique<ShopProductListController>(deps(), store, tab);
    }

    // Declared before the cache, which holds a pointer to it: members are built in this order and
    // destroyed in reverse. No test here moves the clock, so cached pages do not grow old.
    test::ManualClock clock;
    ResidentCache cache{&clock};
    Server server;
    QStringList shown, asked, edited;
    bool confirm = true;
    // An empty value stands for a sheet that was closed without a choice.
    std::optional<ShopProductFilter> chosen;
    ShopProductFilter offered;
};

TEST_F(ShopProductListTest, OpensOnTheGivenTabOrOnAndLabelsTabsWithTheirCounts) {
    EXPECT_EQ(make("draft")->tabCode(), "draft");
    EXPECT_EQ(make("bogus")->tabCode(), "on") << "an unknown tab opens on \"on\"";
    server.answer = [](const Call&) {
        // The label indexes below follow the tab order: 0 is all, 1 is on, 2 is off and 4 is
        // draft.
        return page({row("1")}, {}, Json{{"on", 12}, {"off", 0}, {"draft", 3}});
    };
    auto list = make();
    test::await(list->load());
    EXPECT_EQ(list->tabLabel(0), "shopp_tab_all") << "\"all\" never shows a count";
    EXPECT_EQ(list->tabLabel(1), "shopp_tab_on 12");
    EXPECT_EQ(list->tabLabel(2), "shopp_tab_off") << "a count of 0 shows no number";
    EXPECT_EQ(list->tabLabel(4), "shopp_tab_draft 3");
}

TEST_F(ShopProductListTest, AnUnfilteredFirstPageComesFromTheCacheUntilForcedAndAfterTheEditorCloses) {
    auto list = make();
    test::await(list->load());
    ASSERT_EQ(server.calls.size(), 1);
    EXPECT_TRUE(server.calls[0].args.after.isEmpty());

    // Opened again within the cache's time: the page shows at once, with no request.
    auto again = make();
    // Checked before any load call, so the constructor itself must have taken the page from the
    // cache.
    ASSERT_TRUE(again->state().get().page);
    test::await(again->load());
    EXPECT_EQ(server.calls.size(), 1);
    test::await(again->load(true));
    EXPECT_EQ(server.calls.size(), 2) << "a forced load asks the server";

    // Switching back to a cached tab shows it at once.
    again->switchTab(2);
    // Tab 2 has not been loaded yet, so this switch costs the third request. Going back to tab 1
    // costs none.
    ASSERT_TRUE(test::spinUntil([&] { return !again->state().get().loading; }));
    EXPECT_EQ(server.calls.size(), 3);
    again->switchTab(1);
    EXPECT_TRUE(again->state().get().page) << "the cached page shows before its load ends";
    ASSERT_TRUE(test::spinUntil([&] { return !again->state().get().loading; }));
    EXPECT_EQ(server.calls.size(), 3);

    // The editor stub finishes at once, and open goes on to reload the list, so awaiting it covers
    // the reload too.
    test::await(again->open("5"));
    EXPECT_EQ(edited, QStringList{"5"});
    EXPECT_EQ(server.calls.size(), 4) << "after the editor closes the list reloads from the server";
}

TEST_F(ShopProductListTest, SearchAndFilterAlwaysAskTheServerWithTheirNarrowing) {
    auto list = make();
    test::await(list->load());
    list->search("  tea  ");
    // The request is counted before its answer is in, so both conditions are needed before the
    // state can be checked.
    ASSERT_TRUE(test::spinUntil([&] { return server.calls.size() == 2 && !list->state().get().loading; }));
    EXPECT_EQ(server.calls[1].args.keyword, "tea");
    // Trimming leaves an empty keyword, so the list is back to the page that the first load
    // cached, and the count stays at 2.
    list->search("   ");
    ASSERT_TRUE(test::spinUntil([&] { return !list->state().get().loading; }));
    EXPECT_TRUE(list->unfiltered()) << "a search of blanks clears the keyword";
    EXPECT_EQ(server.calls.size(), 2) << "the unfiltered page comes from the cache, which is fresh";

    chosen = ShopProductFilter{"0", "", "all", "out"};
    test::await(list->openFilter());
    // The sheet gets the filter in force before the choice: the tab "on", and nothing left of the
    // cleared search.
    EXPECT_EQ(offered, (ShopProductFilter{"", "", "on", ""}));
    ASSERT_EQ(server.calls.size(), 3);
    // The tab is part of the filter, so choosing "all" in the sheet moves the list off "on" as
    // well.
    EXPECT_EQ(server.calls[2].tab, "all");
    EXPECT_EQ(server.calls[2].args.section, "0");
    EXPECT_EQ(server.calls[2].args.stock, "out");
    // Section "0" and stock "out" make two. The section counts although it stands for the
    // unsectioned products.
    EXPECT_EQ(list->filterCount(), 2) << "the tab is not counted";
    EXPECT_EQ(list->emptyKey(), "shopp_empty_search");

    // The same values again change nothing and load nothing.
    test::await(list->openFilter());
    EXPECT_EQ(server.calls.size(), 3);
    chosen.reset();
    test::await(list->openFilter());
    EXPECT_EQ(server.calls.size(), 3) << "a dismissed sheet changes nothing";
}

TEST_F(ShopProductListTest, AFilterOpenedBeforeTheSectionsCameWaitsForThemOnce) {
    ShopProductListDeps d = deps();
    // A local counter that hides the fixture's list of the same name, so the sections stub
    // captures this one.
    int asked = 0;
    d.sections = [&asked](QString) -> QCoro::Task<QList<ShopSection>> {
        ++asked;
        ShopSection s;
        s.sectionid = QStringLiteral("503");
        co_return QList<ShopSection>{s};
    };
    QStringList offeredSections;
    d.pickFilter = [&offeredSections](ShopProductFilter, QList<QPair<QString, QString>> sections,
                                      QList<QPair<QString, QString>>) {
        // Emptied on each opening, so the checks see what the latest sheet was offered and not a
        // sum of both.
        offeredSections.clear();
        for (const auto& [id, name] : sections) offeredSections << id;
        // The sheet is dismissed, so neither opening changes the filter.
        return ready(std::optional<ShopProductFilter>());
    };
    ShopManage store;
    store.merchantid = QStringLiteral("7");
    store.my.rel = 1;
    // Built by hand because make() would use the fixture's unchanged deps.
    ShopProductListController list(std::move(d), store, QStringLiteral("on"));
    // Opened before the list's own start asked for the sections.
    test::await(list.openFilter());
    EXPECT_EQ(offeredSections, QStringList{QStringLiteral("503")});
    test::await(list.openFilter());
    EXPECT_EQ(asked, 1) << "known sections are not asked for again";
    EXPECT_EQ(offeredSections, QStringList{QStringLiteral("503")});
}

TEST_F(ShopProductListTest, AnAnswerOfAnOlderLoadIsDropped) {
    auto list = make();
    server.hold = true;
    // The product tells which request was answered: "20" belongs to the tab off, "10" to the tab
    // on.
    server.answer = [](const Call& c) { return page({row(c.tab == "off" ? "20" : "10")}); };
    list->start();
    ASSERT_TRUE(test::spinUntil([&] { return server.calls.size() >= 1; }));
    // Sends the second request while the first is still held, which leaves two loads under way.
    list->switchTab(2);
    ASSERT_TRUE(test::spinUntil([&] { return server.calls.size() >= 2; }));
    server.hold = false;
    server.gates[1]->notify();  // the newer answer first, then the older one
    ASSERT_TRUE(test::spinUntil([&] { return !list->state().get().loading; }));
    // The older answer arrives last. If it were accepted, the tab off would show product 10.
    server.gates[0]->notify();
    ASSERT_TRUE(test::spinUntil([&] { return server.answered == 2; }));
    QCoreApplication::processEvents();  // the older answer's load finishes on this turn
    ASSERT_TRUE(list->state().get().page);
    EXPECT_EQ(list->state().get().page->items.value(0).productid, "20");
}

TEST_F(ShopProductListTest, MoreAppendsAndAStaleCursorShowsItsMessageAndReloads) {
    // The first page holds 1 and 2, and the cursor "c1" gives 2 and 3, overlapping on purpose.
    // "c2" is refused as stale, and any other cursor would fail as busy.
    server.answer = [](const Call& c) {
        if (c.args.after.isEmpty()) return page({row("1"), row("2")}, "c1");
        if (c.args.after == "c1") return page({row("2"), row("3")}, "c2");
        if (c.args.after == "c2") throw ShopManageError(failure("shop.cursor_stale"));
        throw ShopManageError(failure("shop.busy"));
    };
    auto list = make();
    test::await(list->load());
    test::await(list->loadMore());
    // Two rows plus two rows, less the repeated product 2, makes three.
    ASSERT_EQ(list->state().get().page->items.size(), 3) << "a product already listed is skipped";
    test::await(list->loadMore());
    EXPECT_EQ(shown.size(), 1);
    // The four calls are the first page, "c1", the refused "c2" and the reload without a cursor.
    EXPECT_EQ(server.calls.size(), 4) << "the stale cursor reloads the first page";
    EXPECT_TRUE(server.calls[3].args.after.isEmpty());
    // The reload replaces the three collected rows with the first page's two and does not append
    // to them.
    EXPECT_EQ(list->state().get().page->items.size(), 2);
    EXPECT_FALSE(list->state().get().loadingMore);
}

TEST_F(ShopProductListTest, OtherFailuresOfMoreLeaveTheListAsItWas) {
    server.answer = [](const Call& c) -> ShopProductPage {
        if (c.args.after.isEmpty()) return page({row("1")}, "c1");
        throw ShopManageError(failure("shop.busy"));
    };
    auto list = make();
    test::await(list->load());
    test::await(list->loadMore());
    // Unlike a stale cursor, this failure shows no message and causes no reload, so the count
    // stays at two calls.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(server.calls.size(), 2);
    EXPECT_EQ(list->state().get().page->next, "c1") << "the \"more\" row stays for another try";
}

TEST_F(ShopProductListTest, DeletingAsksThenReloadsFromTheServerWhetherItWorkedOrNot) {
    auto list = make();
    test::await(list->load());
    // Kept as a copy, because each reload replaces the page it came from.
    ShopProductBrief p = list->state().get().page->items.value(0);
    confirm = false;
    test::await(list->remove(p));
    EXPECT_TRUE(server.removed.isEmpty()) << "nothing is deleted without confirmation";
    confirm = true;
    test::await(list->remove(p));
    // Merchant, product and version are sent, so the server can refuse a delete based on an
    // outdated version.
    EXPECT_EQ(server.removed, (QList<QStringList>{{"7", "1", "v1"}}));
    EXPECT_EQ(asked, (QStringList{"P1", "P1"}));
    // The first load and the reload after the confirmed delete. The declined one caused no
    // request.
    EXPECT_EQ(server.calls.size(), 2);
    server.removeResult = failure("shop.conflict");
    test::await(list->remove(p));
    EXPECT_EQ(server.calls.size(), 3) << "a failed delete reloads too";
}

TEST_F(ShopProductListTest, AFeatureOffReplyAndAFailedLoadAreTold) {
    // The lambda does nothing but throw, so its return type has to be written out. It would
    // otherwise be void and not fit the answer function.
    server.answer = [](const Call&) -> ShopProductPage { throw ShopFeatureOffError(); };
    auto list = make();
    test::await(list->load());
    EXPECT_TRUE(list->state().get().featureOff);
    server.answer = [](const Call&) -> ShopProductPage { throw ShopManageError(failure("shop.busy")); };
    test::await(list->load(true));
    // A new load clears the earlier feature-off mark even though it fails itself, so the two
    // states are not shown together.
    EXPECT_FALSE(list->state().get().featureOff);
    EXPECT_TRUE(list->state().get().failed);
}

TEST_F(ShopProductListTest, TheQuotaIsFullOnlyWithAQuota) {
    struct Case {
        int products, used;
        bool full;
    };
    // Products is the limit. With 0 there is none, so 5 used products do not make the quota full
    // although 5 is more than 0.
    for (const Case& c : {Case{10, 10, true}, Case{10, 9, false}, Case{0, 5, false}}) {
        server.answer = [c](const Call&) { return page({row("1")}, {}, {}, Json{{"products", c.products}, {"used", c.used}}); };
        auto list = make();
        // Forced because the cases share one cache: a plain load would show the previous case's
        // page with its quota.
        test::await(list->load(true));
        EXPECT_EQ(list->quotaFull(), c.full) << c.products << "/" << c.used;
    }
}

TEST(ShopProductBadgesTest, StateAndStockBadgesFollowTheRules) {
    struct Case {
        Json fields;
        QStringList keys;
    };
    // A ban hides the hold, and a hold hides the rejection, while the official badge stands in
    // front of the review badge. A product with one sku gets the out badge without a number, one
    // with several gets the counted form, and full stock gives no badge.
    const Case cases[] = {
        {Json{{"ban", 1}, {"hold", 1}}, {"shopp_badge_banned"}},
        {Json{{"hold", 1}, {"audit", 3}}, {"shopp_badge_hold"}},
        {Json{{"audit", 3}}, {"shopp_badge_rejected"}},
        {Json{{"audit", 1}, {"official", true}}, {"shopm_official", "shopp_badge_review"}},
        {Json{{"stock", {{"out", 2}, {"low", 0}, {"skus", 5}}}}, {"shopstk_badge_out_n"}},
        {Json{{"stock", {{"out", 1}, {"low", 0}, {"skus", 1}}}}, {"shopstk_badge_out"}},
        {Json{{"stock", {{"out", 0}, {"low", 3}, {"skus", 4}}}}, {"shopstk_badge_low_n"}},
        {Json{{"stock", {{"out", 0}, {"low", 0}, {"skus", 4}}}}, {}},
    };
    for (const Case& c : cases) {
        Json j = row("1");
        // Lays the case's fields over a plain row, so whatever a case does not name keeps its
        // default.
        j.update(c.fields);
        QStringList keys;
        for (const ShopRowBadge& b : shopProductBadges(ShopProductBrief::fromJson(j))) keys << b.key;
        EXPECT_EQ(keys, c.keys) << c.fields.dump();
    }
    // The values are out, low and skus, so two of five are sold out and the badge's number is 2.
    auto out = shopProductStockBadge(ShopProductStock{2, 0, 5});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->n, 2);
    EXPECT_EQ(out->objectName, "shop_product_stock_badge");
}

}  // namespace shop_product_list_test
}  // namespace zk
