// The favourites page's state: where each tab's entries come from, the
// first-page cache, paging without repeats, removals one at a time and in
// batches (a failure puts entries back or stops the batch), the guest's one
// device write, the trail's day headers and the merge's note.
#include "features/shop/fav/shop_fav_controller.h"

#include "core/cache/resident_cache.h"
#include "core/keep_captures.h"
#include "services/shop/kit/shop_mem_store.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QDateTime>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace zk::shop_fav_controller_test {

// Tests the favourites controller without a view, by its page ids, its state and the requests it
// sends. The fixture's api records each request in sent and answers from the queue of its path in
// replies, so answers must be queued before the action that asks for them. Guest favourites and
// the trail live in a memory store, and a manual clock stands in for real time. A test queues
// answers, opens a tab through make(), spins until the state settles and then compares ids,
// request counts and toasts.
Json productItem(const QString& m, const QString& p) {
    return Json{{"kind", 1}, {"merchantid", toStd(m)}, {"productid", toStd(p)},
                {"card", Json{{"merchantid", toStd(m)}, {"productid", toStd(p)}, {"title", "T" + toStd(p)}}}};
}
// A store's entry is listed by its merchantid alone, such as "40"; a product's joins both ids,
// such as "31:1".
Json storeItem(const QString& m) {
    return Json{{"kind", 2}, {"merchantid", toStd(m)}, {"card", Json{{"merchantid", toStd(m)}, {"name", "S" + toStd(m)}}}};
}

class ShopFavControllerTest : public ::testing::Test {
protected:
    static Result success(const Json& value) {
        return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
    }
    static Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}}); }

    std::unique_ptr<ShopFavController> make(bool logged, ShopFavTab tab = ShopFavTab::products) {
        ShopFavDeps deps;
        // The controller gets plain pointers to the fixture's api, cache and clock, so it must be
        // gone before the fixture; as a local of each test it is.
        deps.api = &api;
        deps.resident = &resident;
        deps.loggedIn = [logged] { return logged; };
        deps.accountSn = [logged] { return logged ? QStringLiteral("1001") : QString(); };
        // Each call builds a new object over the same device store, so the data is shared through
        // the store and a test can seed it with an object of its own.
        deps.guestFav = [this] { return ShopGuestFav(store.device("shop_guest_fav"), &clock); };
        deps.trail = [this] { return ShopTrail(store.storeOf(), [] { return QStringLiteral("guest"); }, &clock); };
        deps.clock = &clock;
        // The number of the message type comes first, so a toast reads like "1:shopfav_removed"
        // and a test can check both parts.
        deps.toast = [this](const QString& text, MessageType type) { toasts << QString::number(int(type)) + ":" + text; };
        deps.confirmClear = [this]() -> QCoro::Task<bool> {
            // Counted when the question is put, so a test can wait for the question itself even if
            // the answer is no.
            ++asked;
            const bool yes = confirm;
            co_return yes;
        };
        auto c = std::make_unique<ShopFavController>(std::move(deps), ShopFavTab::products);
        c->open(tab);
        return c;
    }
    // What is queued runs; nothing waits for time.
    static void settle() { QCoreApplication::processEvents(); }
    QStringList listed(const ShopFavController& c) const { return c.pageIds(); }
    int posts(const QString& path) const {
        return int(std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first == path; }));
    }

    test::ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0)).toMSecsSinceEpoch()};
    // Takes the address of clock and so is declared after it.
    ResidentCache resident{&clock};
    test::ShopMemStore store;
    QList<QPair<QString, Json>> sent;
    // Answers by path; a set answers from setReplies in order, else success.
    QHash<QString, QList<Result>> replies;
    // A coroutine lambda's captures live in the closure and not in the coroutine's frame, and this
    // one can suspend at the sleep below; hence keepCaptures around it.
    ShopFavApi api{keepCaptures([this](QString path, Json body) -> QCoro::Task<Result> {
        sent.append({path, body});
        // A sleep of zero still goes through the event loop, so the caller carries on and can be
        // examined before the answer arrives.
        if (deferSets && path == "/shop/fav/set") co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        // Taken only after the possible wait: another request could add a path to the hash
        // meanwhile and leave an earlier reference dangling.
        QList<Result>& queue = replies[path];
        const Result answer = queue.isEmpty() ? success(Json::object()) : queue.takeFirst();
        co_return answer;
    })};
    bool deferSets = false;  // a switch answers on a later turn
    QStringList toasts;
    int asked = 0;
    bool confirm = true;
};

TEST_F(ShopFavControllerTest, EachServerTabLoadsOnceWhenFirstEnteredAndTheTrailAsksNothing) {
    ShopTrail(store.storeOf(), [] { return QStringLiteral("guest"); }, &clock).add("31", "7");
    // Answers go out in the order of asking, so products must be entered before stores, as the
    // switches below do.
    replies["/shop/fav/list"] = {success(Json{{"items", Json::array({productItem("31", "1")})}}),
                                 success(Json{{"items", Json::array({storeItem("40")})}})};
    auto c = make(true, ShopFavTab::trail);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(listed(*c), QStringList({"31:7"}));
    c->switchTab(0);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().products.loaded; }));
    EXPECT_EQ(listed(*c), QStringList({"31:1"}));
    c->switchTab(1);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().stores.loaded; }));
    EXPECT_EQ(sent[1].second["kind"], 2);
    // Both tabs are loaded by now; going back and forth must leave the count of list requests at
    // two.
    c->switchTab(0);
    c->switchTab(1);
    settle();
    EXPECT_EQ(posts("/shop/fav/list"), 2) << "a loaded tab is not asked again";
}

TEST_F(ShopFavControllerTest, ACachedFirstPageShowsAtOnceAndStaysWhenTheFetchFails) {
    // "p" is the key of the products page and "s" that of the stores page, which the removal test
    // reads.
    resident.put(ShopFavController::zone(), "p",
                 ShopFavPage::fromJson(Json{{"items", Json::array({productItem("31", "1")})}, {"next", "o30"}}, 1));
    resident.invalidate(ShopFavController::zone());  // stale still shows
    replies["/shop/fav/list"] = {failure("shop.busy")};
    auto c = make(true);
    EXPECT_EQ(listed(*c), QStringList({"31:1"})) << "before any reply";
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().products.loading; }));
    // The fetch did fail, but with cached entries on show the tab does not turn into an error
    // page.
    EXPECT_FALSE(c->state().get().products.failed);
    EXPECT_EQ(listed(*c), QStringList({"31:1"}));

    replies["/shop/fav/list"] = {failure("feature.off")};
    // The stores tab has no cached page, so here a failed fetch does set the failed flag.
    auto bare = make(true, ShopFavTab::stores);
    ASSERT_TRUE(test::spinUntil([&] { return bare->state().get().stores.failed; }));
}

TEST_F(ShopFavControllerTest, NextPagesDropRepeatsAndAFailedPageKeepsTheEntries) {
    // The second page repeats 31:2, so two pages of two entries make three. The third answer
    // fails.
    replies["/shop/fav/list"] = {
        success(Json{{"items", Json::array({productItem("31", "1"), productItem("31", "2")})}, {"next", "o2"}}),
        success(Json{{"items", Json::array({productItem("31", "2"), productItem("31", "3")})}, {"next", "o4"}}),
        failure("shop.busy")};
    auto c = make(true);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().products.loaded; }));
    c->loadMore();
    ASSERT_TRUE(test::spinUntil([&] { return listed(*c).size() == 3; }));
    EXPECT_EQ(listed(*c), QStringList({"31:1", "31:2", "31:3"}));
    // The cursor sent is the next value of the page before.
    EXPECT_EQ(sent[1].second["after"], "o2");
    EXPECT_EQ(sent[1].second["limit"], 30);
    c->loadMore();
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().products.moreFailed; }));
    EXPECT_EQ(listed(*c).size(), 3);
    c->loadMore();  // not again until retried
    settle();
    EXPECT_EQ(posts("/shop/fav/list"), 3);
}

TEST_F(ShopFavControllerTest, AFailedRemovalPutsTheEntryBackAtItsPlace) {
    replies["/shop/fav/list"] = {success(Json{{"items", Json::array({storeItem("40"), storeItem("41"), storeItem("42")})}})};
    auto c = make(true, ShopFavTab::stores);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().stores.loaded; }));
    replies["/shop/fav/set"] = {failure("shop.busy"), success(Json{{"on", false}})};
    // Without the delay the failure would arrive inside deleteOne() and the entry would be back
    // before the check for its absence.
    deferSets = true;
    c->deleteOne("41");
    EXPECT_EQ(listed(*c), QStringList({"40", "42"})) << "gone before the reply";
    ASSERT_TRUE(test::spinUntil([&] { return listed(*c).size() == 3; }));
    // Back at index 1 between its neighbours, not added at the end.
    EXPECT_EQ(listed(*c), QStringList({"40", "41", "42"}));
    // A store's removal still sends productid, as an empty string.
    EXPECT_EQ(sent.last().second, (Json{{"kind", 2}, {"merchantid", "41"}, {"productid", ""}, {"on", false}}));
    c->deleteOne("41");
    ASSERT_TRUE(test::spinUntil([&] { return !toasts.isEmpty() && toasts.last().endsWith("shopfav_removed"); }));
    EXPECT_EQ(listed(*c), QStringList({"40", "42"}));
    EXPECT_EQ(resident.peek<ShopFavPage>(ShopFavController::zone(), "s")->items.size(), 2) << "the cached page follows";
}

TEST_F(ShopFavControllerTest, ABatchStopsAtItsFirstFailureAndKeepsTheRestSelected) {
    replies["/shop/fav/list"] = {success(Json{{"items", Json::array({productItem("31", "1"), productItem("31", "2"),
                                                                     productItem("31", "3")})}})};
    auto c = make(true);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().products.loaded; }));
    c->enterSelection();
    c->selectAll();
    // One success, then a failure: 31:1 goes, 31:2 stays, and 31:3 would get the default success
    // if it were asked for.
    replies["/shop/fav/set"] = {success(Json::object()), failure("shop.busy")};
    c->deleteSelected();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().busy; }));
    EXPECT_EQ(listed(*c), QStringList({"31:2", "31:3"}));
    EXPECT_TRUE(c->selection().on());
    EXPECT_EQ(c->selection().ids(), QStringList({"31:2", "31:3"}));
    // The selection must be open again, so that the user can change it or retry the two that are
    // left.
    EXPECT_FALSE(c->selection().locked());
    EXPECT_TRUE(toasts.contains("1:shopfav_removed"));
    EXPECT_EQ(posts("/shop/fav/set"), 2) << "the third is not tried";

    // Ids no loaded entry has count as done.
    c->selection().keepOnly({});
    c->enterSelection();
    // No entry has this id, so the batch ends the selection without sending a request.
    c->selection().toggle("99:9");
    c->deleteSelected();
    ASSERT_TRUE(test::spinUntil([&] { return !c->selection().on(); }));
    EXPECT_EQ(posts("/shop/fav/set"), 2);
}

TEST_F(ShopFavControllerTest, AGuestRemovesFromTheDeviceInOneWriteAndNeverAsksTheServer) {
    {
        ShopGuestFav fav(store.device("shop_guest_fav"), &clock);
        for (const char* m : {"40", "41", "42"}) fav.set(2, m, {}, true);
        fav.set(1, "31", "7", true);
    }
    auto c = make(false, ShopFavTab::stores);
    // Added as 40, 41, 42 and listed newest first.
    EXPECT_EQ(listed(*c), QStringList({"42", "41", "40"}));
    // Taken after the seeding, so only the writes of the removal are counted.
    const int writes = store.writes();
    c->enterSelection();
    c->selection().toggle("42");
    c->selection().toggle("40");
    c->deleteSelected();
    // Two entries go in a single write, and at once: a guest's removal waits for no reply, so
    // nothing is spun here.
    EXPECT_EQ(store.writes(), writes + 1);
    EXPECT_EQ(listed(*c), QStringList({"41"}));
    EXPECT_FALSE(c->selection().on());
    c->switchTab(0);
    c->deleteOne("31:7");
    EXPECT_TRUE(listed(*c).isEmpty());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ShopFavControllerTest, ClearingTheTrailAsksFirst) {
    ShopTrail(store.storeOf(), [] { return QStringLiteral("guest"); }, &clock).add("31", "7");
    auto c = make(false, ShopFavTab::trail);
    confirm = false;
    c->clearTrail();
    ASSERT_TRUE(test::spinUntil([&] { return asked == 1; }));
    // Lets the code after the "no" run; otherwise the entry could still be there only because
    // nothing had happened yet.
    settle();
    EXPECT_EQ(listed(*c).size(), 1);
    confirm = true;
    c->clearTrail();
    ASSERT_TRUE(test::spinUntil([&] { return listed(*c).isEmpty(); }));
    EXPECT_TRUE(toasts.isEmpty()) << "no message follows a clear";
}

TEST(ShopFavDayLabelTest, DaysAcrossMonthAndYearEnds) {
    // Noon, while now is 08:00, so the label has to go by calendar day: noon on 29 February is
    // only 20 hours before now and still yesterday, and noon on 1 March is later than now and
    // still today.
    const auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch(); };
    const qint64 now = QDateTime(QDate(2028, 3, 1), QTime(8, 0)).toMSecsSinceEpoch();
    EXPECT_EQ(shopFavDayLabel(at(2028, 3, 1), now), "shopfav_day_today");
    EXPECT_EQ(shopFavDayLabel(at(2028, 2, 29), now), "shopfav_day_yesterday") << "the last day of February";
    // An older day of the same year gets the month and day label; one from another year, as on the
    // next line, gets the label with the year.
    EXPECT_EQ(shopFavDayLabel(at(2028, 1, 5), now), "shopfav_day_md");
    EXPECT_EQ(shopFavDayLabel(at(2027, 12, 31), now), "shopfav_day_ymd");
    EXPECT_EQ(shopFavTabOf("stores"), ShopFavTab::stores);
    EXPECT_EQ(shopFavTabOf("trail"), ShopFavTab::trail);
    // An unknown name falls back to the products tab.
    EXPECT_EQ(shopFavTabOf("x"), ShopFavTab::products);
}

}  // namespace zk::shop_fav_controller_test
