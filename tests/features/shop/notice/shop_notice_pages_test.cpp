// The notice pages' states over a scripted notice server and the real memory
// cache: the list shows a cached category at once, merges on opening and
// shrinks on a pull, marks read once and asks nothing for a fresh read
// category, pages without repeats, puts a refused deletion back and drops a
// row the landing removed from the cache; the broadcast page shows a cached
// copy first, turns gone and prunes the cache, keeps a read copy read and
// unsubscribes without writing when already muted; the preferences roll back a
// refused write and refuse a second one meanwhile.
#include "core/cache/resident_cache.h"
#include "features/shop/notice/notice_script.h"
#include "features/shop/shell/shop_bcast_controller.h"
#include "features/shop/shell/shop_notice_list_controller.h"
#include "features/shop/shell/shop_notice_prefs_controller.h"
#include "repositories/shop/common/shop_notice_api.h"
#include "services/shop/notice/shop_notice_cache.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/translate_handle.h"
#include "widgets/translate_service.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace shop_notice_pages_test_detail {

// Drives the notice list, broadcast and preferences controllers through a real ShopNoticeApi whose
// transport is a NoticeScript, so a test can check both the state a page shows and the calls it
// sent. The helpers build notices either as a server reply or as a cached page, and the fixture
// wires server, cache and callbacks into one set of dependencies. A test scripts replies and cache
// first, then starts a controller and waits for its state to settle. Where the moment before an
// answer matters, holding is set ahead of the call and releaseAll lets the answer through.
Json item(int id, bool unread = false, const char* cat = "promo") {
    return Json{
        {"noticeid", std::to_string(id)}, {"cat", cat}, {"title", "n" + std::to_string(id)}, {"unread", unread}};
}

// Rows get item's default category, promo, even where a test serves the page for order or ship;
// those tests compare ids, so it makes no difference to them. An empty next means that no page
// follows.
Json page(std::initializer_list<int> ids, const char* next, bool unread = false) {
    Json items = Json::array();
    for (int id : ids) items.push_back(item(id, unread));
    return noticeOk(Json{{"items", items}, {"next", next}});
}

// Builds its rows from item through fromJson, so a cached notice and a served one with the same
// arguments start from the same JSON.
ShopNoticePage cached(std::initializer_list<int> ids, const char* next, bool unread = false) {
    ShopNoticePage p;
    for (int id : ids) p.items.append(ShopNoticeItem::fromJson(item(id, unread)));
    p.next = QString::fromLatin1(next);
    return p;
}

// Order is kept, so a comparison checks the position of the rows as well as which are there. toInt
// turns text that is no int into 0, which is enough for the small ids used here.
QList<int> ids(const QList<ShopNoticeItem>& items) {
    QList<int> out;
    for (const auto& i : items) out << i.noticeid.toInt();
    return out;
}

// Answers at once with a fixed text and remembers nothing, so a broadcast can get its translation
// handle without a call to the scripted server.
class FixedTranslate : public TranslateService {
public:
    QCoro::Task<std::optional<QMap<QString, QString>>> fetch(int, QString) override {
        co_return QMap<QString, QString>{{QStringLiteral("t"), QStringLiteral("T")}};
    }
    QCoro::Task<bool> remembered(int, QString) override { co_return false; }
    QCoro::Task<> remember(int, QString) override { co_return; }
    QCoro::Task<> forget(int, QString) override { co_return; }
};

}  // namespace shop_notice_pages_test_detail

using namespace shop_notice_pages_test_detail;

// The order of the members matters: api posts to server and cache keeps the clock's address, so
// each is declared after what it uses and is destroyed before it.
class ShopNoticePagesTest : public ::testing::Test {
protected:
    // Finishes the replies a test left held while the fixture's members still exist. releaseAll
    // passes over gates that are already finished, so it can follow another one in the test body.
    void TearDown() override { server.releaseAll(); }

    // The callbacks capture the fixture, so a controller built from them must not outlive it. They
    // look at onLand and translator when called, not when deps runs, so a test can set either one
    // later.
    ShopNoticePagesDeps deps() {
        ShopNoticePagesDeps d;
        d.api = &api;
        d.cache = &cache;
        // onLand runs before the task completes, so a change it makes to the cache is already in
        // place when the controller's wait for the landing ends.
        d.land = [this](ShopNoticeLandReq r) -> QCoro::Task<> {
            landed << r;
            if (onLand) onLand();
            co_return;
        };
        d.translator = [this]() -> TranslateService* { return translator; };
        d.say = [this](QString text, MessageType) { said << text; };
        return d;
    }
    // The controller is owned by the caller, so a test can end a visit with reset and open the
    // category again. hasUnread is what the opener reports; true makes the list ask the server
    // even over a fresh cached page.
    std::unique_ptr<ShopNoticeListController> list(ShopMsgCat cat, bool hasUnread) {
        auto c = std::make_unique<ShopNoticeListController>(deps(), cat, hasUnread);
        c->start();
        return c;
    }
    // A category that is not cached reads as an empty page. Check that there are items before
    // taking the first, as the polling below does.
    ShopNoticePage held(const char* cat) {
        return cache.peek<ShopNoticePage>(kShopNoticeZone, QString::fromLatin1(cat)).value_or(ShopNoticePage{});
    }

    NoticeScript server;
    ShopNoticeApi api{[this](QString path, Json body, bool silent) { return server.post(path, body, silent); }};
    ManualClock clock;
    ResidentCache cache{&clock};
    QList<ShopNoticeLandReq> landed;
    std::function<void()> onLand;
    QStringList said;
    TranslateService* translator = nullptr;
};

TEST_F(ShopNoticePagesTest, TheListMergesOnOpeningShrinksOnAPullAndAsksNothingForAFreshReadCategory) {
    server.replies["/shop/notice/read"] = noticeOk(Json::object());
    server.replies["/shop/notice/list"] = page({52, 51, 50}, "50", true);
    cache.put(kShopNoticeZone, QStringLiteral("promo"), cached({50, 49, 48, 47, 46}, "46"));
    clock.advance(301'000);  // the entry is stale

    // Must be set before the controller starts, because post decides whether to hold at the moment
    // of the call. The list request then waits while the cached rows are checked.
    server.holding = true;
    auto c = list(ShopMsgCat::promo, false);
    EXPECT_EQ(ids(c->state().items), (QList<int>{50, 49, 48, 47, 46})) << "the cached notices show at once";
    EXPECT_FALSE(c->state().loading);
    // Also clears holding, so the read mark that follows the list page is answered without a
    // second release.
    server.releaseAll();
    ASSERT_TRUE(spinUntil([&] { return c->state().items.size() == 7; }));
    // The served page 52, 51, 50 meets the cached 50 to 46 at 50, so 50 appears once and 49 to 46
    // stay as the tail. The cursor is then the cached 46, since the served 50 would fetch the tail
    // again.
    EXPECT_EQ(ids(c->state().items), (QList<int>{52, 51, 50, 49, 48, 47, 46}));
    EXPECT_EQ(c->state().next, "46");
    // The list was opened with hasUnread false, so it is the unread rows in the served page that
    // cause this report.
    ASSERT_TRUE(spinUntil([&] { return server.count("/shop/notice/read") == 1; }));
    EXPECT_EQ(server.of("/shop/notice/read").first().body.dump(), R"({"cat":"promo"})");
    ASSERT_TRUE(spinUntil([&] { return !held("promo").items.isEmpty() && !held("promo").items.first().unread; }))
        << "the cache holds them read";

    EXPECT_TRUE(c->state().items.first().unread) << "the rows keep their marks while the page is open";

    // The server still replies with the same three unread rows. Seven rows shrink to three, and
    // the unread marks in the reply do not cause a second report.
    await(c->load(false));
    EXPECT_EQ(ids(c->state().items), (QList<int>{52, 51, 50})) << "a pull replaces what the cache held";
    EXPECT_EQ(server.count("/shop/notice/read"), 1) << "marked once per visit";
    c.reset();

    // Reopened within five minutes with nothing unread reported: nothing is asked.
    server.calls.clear();
    // The entry is put again at the clock's present time, so its age is 0 and it counts as fresh,
    // unlike the one aged by 301 seconds above.
    cache.put(kShopNoticeZone, QStringLiteral("promo"), cached({52, 51, 50}, "50"));
    auto again = list(ShopMsgCat::promo, false);
    // Gives queued work a chance to run, so that the empty call list below does not just come from
    // looking too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(ids(again->state().items), (QList<int>{52, 51, 50}));
    EXPECT_TRUE(server.calls.isEmpty());
}

TEST_F(ShopNoticePagesTest, TheListPagesWithoutRepeatsAndRetriesAFailedPageOnlyWhenAsked) {
    // Each list call takes the next reply: the first page, a failure, then a page that repeats 58.
    // A fourth call would find the queue empty and get the shop.not_found default.
    server.queued["/shop/notice/list"] = {page({60, 59, 58}, "58"), noticeFail("shop.busy"), page({58, 57}, "")};
    auto c = list(ShopMsgCat::order, false);
    ASSERT_TRUE(spinUntil([&] { return !c->state().loading; }));
    EXPECT_EQ(server.count("/shop/notice/read"), 0) << "nothing unread, nothing reported";
    // This call starts the second list request, which takes the queued failure and sets
    // moreFailed.
    c->scrolled(120);
    ASSERT_TRUE(spinUntil([&] { return c->state().moreFailed; }));
    c->scrolled(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("/shop/notice/list"), 2) << "scrolling does not retry a failed page";
    // The explicit retry takes the third reply. The failure left the cursor at 58, so the request
    // asks before 58; the repeated 58 is dropped, 57 is added and the empty next ends the list.
    await(c->loadMore(true));
    EXPECT_EQ(ids(c->state().items), (QList<int>{60, 59, 58, 57})) << "a repeated notice is added once";
    EXPECT_TRUE(c->state().next.isEmpty());
    EXPECT_EQ(server.of("/shop/notice/list").last().body.dump(), R"({"cat":"order","before":"58","limit":30})");
    EXPECT_EQ(ids(held("order").items), (QList<int>{60, 59, 58, 57})) << "the cache follows the pages";
    c->scrolled(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("/shop/notice/list"), 3) << "no cursor, no next page";
}

TEST_F(ShopNoticePagesTest, ARefusedDeletionComesBackAndALandedNoticeGoneFromTheCacheLeaves) {
    server.replies["/shop/notice/list"] = page({3, 2, 1}, "");
    auto c = list(ShopMsgCat::ship, false);
    ASSERT_TRUE(spinUntil([&] { return c->state().items.size() == 3; }));

    // Set before the removal because post picks its reply when it is called, not when the gate is
    // released; changing it later would not alter a held answer.
    server.replies["/shop/notice/delete"] = noticeFail("shop.busy");
    server.holding = true;
    // The task runs up to the held reply before it returns, so the row has already left both the
    // list and the cache on the next line. It is kept in a variable to be awaited after the
    // release.
    auto removing = c->remove(QStringLiteral("2"));
    EXPECT_EQ(ids(c->state().items), (QList<int>{3, 1})) << "gone at once";
    EXPECT_EQ(ids(held("ship").items), (QList<int>{3, 1}));
    server.releaseAll();
    await(std::move(removing));
    EXPECT_EQ(ids(c->state().items), (QList<int>{3, 2, 1})) << "back at its place";
    EXPECT_FALSE(server.of("/shop/notice/delete").first().silent) << "the transport shows the refusal";

    // A landing that dropped the opened notice from the cache takes its row.
    onLand = [this] { shopNoticeDropCached(&cache, QStringLiteral("3")); };
    // Opening 3 records the landing, then onLand drops 3 from the cache. When the landing is over
    // the controller no longer finds it there and removes the row, leaving 2 and 1.
    await(c->open(c->state().items.first()));
    ASSERT_EQ(landed.size(), 1);
    EXPECT_EQ(landed.first().noticeid, "3");
    EXPECT_EQ(ids(c->state().items), (QList<int>{2, 1}));

    server.replies["/shop/notice/delete"] = noticeOk(Json::object());
    // holding was cleared by releaseAll, so both deletions are answered directly. Emptying the
    // list by hand must not look like a failed load, hence the check on failed.
    await(c->remove(QStringLiteral("2")));
    await(c->remove(QStringLiteral("1")));
    EXPECT_TRUE(c->state().items.isEmpty()) << "the list shows its empty state";
    EXPECT_FALSE(c->state().failed);
}

TEST_F(ShopNoticePagesTest, AFailedFirstPageFailsOnlyWithNothingShown) {
    server.replies["/shop/notice/list"] = noticeFail("shop.busy");
    auto empty = list(ShopMsgCat::bcast, true);
    ASSERT_TRUE(spinUntil([&] { return empty->state().failed; }));
    EXPECT_TRUE(empty->state().error);
    EXPECT_EQ(server.count("/shop/notice/read"), 0) << "no page, no read mark";

    cache.put(kShopNoticeZone, QStringLiteral("order"), cached({9}, ""));
    // The cached entry is fresh, yet hasUnread is true, so the server is asked all the same and
    // its refusal meets a page that already shows a row.
    auto shown = list(ShopMsgCat::order, true);
    // Count 2 is one call for bcast and one for order. The count is needed beside loading, which
    // may already be false because a cached page is shown.
    ASSERT_TRUE(spinUntil([&] { return server.count("/shop/notice/list") == 2 && !shown->state().loading; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->state().failed);
    EXPECT_EQ(ids(shown->state().items), QList<int>{9});
}

TEST_F(ShopNoticePagesTest, TheBroadcastShowsItsCachedCopyAndTurnsGoneWhenTheServerHasItNoMore) {
    // Covers an empty id, zero, letters and 21 digits. Each turns gone within start itself, with
    // no wait.
    for (const char* bad : {"", "0", "abc", "123456789012345678901"}) {
        ShopBcastController c(deps(), QString::fromLatin1(bad));
        c.start();
        EXPECT_TRUE(c.state().gone) << bad;
        EXPECT_FALSE(c.state().loading) << bad;
    }
    EXPECT_TRUE(server.calls.isEmpty()) << "a malformed id asks nothing";

    // The controller is given just the id 7 and no category; it finds the copy in the cached promo
    // page. The neighbour 8 is there to show that pruning takes one row and not the page.
    cache.put(kShopNoticeZone, QStringLiteral("promo"), cached({8, 7}, ""));
    server.replies["/shop/notice/get"] = noticeFail("shop.notice_gone");
    server.holding = true;
    ShopBcastController c(deps(), QStringLiteral("7"));
    c.start();
    ASSERT_TRUE(c.state().notice.has_value()) << "the cached copy shows at once";
    EXPECT_FALSE(c.state().loading);
    server.releaseAll();
    ASSERT_TRUE(spinUntil([&] { return c.state().gone; }));
    EXPECT_FALSE(c.state().notice.has_value());
    // said is not cleared after the loop above, so this single entry also shows that the four
    // malformed ids gave no message.
    EXPECT_EQ(said, QStringList{QStringLiteral("shop_bcast_gone_tip")});
    EXPECT_EQ(ids(held("promo").items), QList<int>{8}) << "gone from the cached page";
}

TEST_F(ShopNoticePagesTest, ARefreshKeepsTheCachedReadMarkAndAFailedOneKeepsTheNotice) {
    // Declared before the controller, so it outlives the handle the controller makes from it.
    FixedTranslate tr;
    translator = &tr;
    // The copy is cached as read while the reply says unread. After the refresh the title comes
    // from the server and the read mark from the cache; taking the reply whole would make a read
    // notice unread again.
    cache.put(kShopNoticeZone, QStringLiteral("bcast"), cached({5}, ""));
    server.replies["/shop/notice/get"] = noticeOk(Json{{"noticeid", "5"},
                                                       {"title", "fresh"},
                                                       {"unread", true},
                                                       {"tr", true},
                                                       {"srcid", "900"},
                                                       {"unsub", "bcast"},
                                                       {"land", {{"kind", "shop_home"}}}});
    ShopBcastController c(deps(), QStringLiteral("5"));
    c.start();
    ASSERT_TRUE(spinUntil([&] { return c.state().notice && c.state().notice->title == "fresh"; }));
    EXPECT_FALSE(held("bcast").items.first().unread) << "read in the cache before, read after";
    EXPECT_EQ(held("bcast").items.first().title, "fresh");
    ASSERT_NE(c.translation(), nullptr);
    EXPECT_EQ(c.translation()->kind(), TranslateHandle::broadcast);
    // The handle goes by srcid 900, not by the noticeid 5.
    EXPECT_EQ(c.translation()->id(), "900");

    // A busy server is treated apart from shop.notice_gone: the notice stays, and neither the
    // failed state nor a message appears.
    server.replies["/shop/notice/get"] = noticeFail("shop.busy");
    await(c.load());
    EXPECT_TRUE(c.state().notice.has_value()) << "a failed refresh keeps the notice";
    EXPECT_FALSE(c.state().failed);
    EXPECT_TRUE(said.isEmpty());

    await(c.go());
    ASSERT_EQ(landed.size(), 1);
    // An empty key matters because a known key wins over the kind when the landing target is
    // chosen.
    EXPECT_TRUE(landed.first().key.isEmpty()) << "the landing kind alone decides";
    EXPECT_EQ(landed.first().land.kind, "shop_home");

    // Already muted: nothing is written, and the row still ends unsubscribed.
    server.replies["/shop/notice/prefs"] =
        noticeOk(Json{{"mute", Json::array({"bcast"})}, {"mutable", Json::array({"bcast"})}});
    // The one prefs call is the read that finds bcast among the muted categories. The page still
    // ends unsubscribed and says so, since what the user asked for already holds.
    await(c.unsubscribe());
    EXPECT_TRUE(c.state().unsubscribed);
    EXPECT_EQ(server.count("/shop/notice/prefs"), 1);
    EXPECT_EQ(said, QStringList{QStringLiteral("shop_bcast_unsub_done")});
    await(c.unsubscribe());
    EXPECT_EQ(server.count("/shop/notice/prefs"), 1) << "once unsubscribed, a tap does nothing";
}

TEST_F(ShopNoticePagesTest, ThePreferencesRollBackARefusedWriteAndRefuseASecondMeanwhile) {
    // Three categories go in and two rows come out, as order gets no switch. An empty list gives
    // no rows.
    const QList<ShopNoticePrefRow> rows =
        shopNoticePrefRows({QStringLiteral("bcast"), QStringLiteral("order"), QStringLiteral("promo")});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].cat, "bcast");
    EXPECT_EQ(rows[1].cat, "promo");
    EXPECT_TRUE(shopNoticePrefRows({}).isEmpty());

    // One reply for each call that reaches the server: the load, the refused write and the
    // accepted one. A switch that wrongly got through during the write would take a reply too and
    // shift the rest.
    server.queued["/shop/notice/prefs"] = {
        noticeOk(Json{{"mute", Json::array({"bcast"})}, {"mutable", Json::array({"promo", "bcast"})}}),
        noticeFail("shop.busy"),
        noticeOk(Json{{"mute", Json::array({"bcast", "promo"})}, {"mutable", Json::array({"promo", "bcast"})}}),
    };
    ShopNoticePrefsController c(deps());
    await(c.load());
    ASSERT_TRUE(c.state().prefs.has_value());

    server.holding = true;
    // false switches the category off, which adds it to the mute list: bcast becomes bcast, promo
    // before the server has answered.
    auto saving = c.toggle(QStringLiteral("promo"), false);
    EXPECT_EQ(c.state().prefs->mute, (QStringList{QStringLiteral("bcast"), QStringLiteral("promo")}))
        << "shown at once";
    EXPECT_TRUE(c.state().saving);
    // This await ends although replies are held, because the second switch returns without
    // posting. The count stays at 2, the load and the first write.
    await(c.toggle(QStringLiteral("bcast"), true));
    EXPECT_EQ(server.count("/shop/notice/prefs"), 2) << "a second switch during a write does nothing";
    server.releaseAll();
    await(std::move(saving));
    EXPECT_EQ(c.state().prefs->mute, QStringList{QStringLiteral("bcast")}) << "rolled back";
    EXPECT_FALSE(c.state().saving);
    // A write sends the whole new mute list, not just the category that changed.
    EXPECT_EQ(server.of("/shop/notice/prefs").last().body.dump(), R"({"set":{"mute":["bcast","promo"]}})");

    await(c.toggle(QStringLiteral("promo"), false));
    EXPECT_EQ(c.state().prefs->mute, (QStringList{QStringLiteral("bcast"), QStringLiteral("promo")}))
        << "the server's answer";
    // Switching a category back on takes it out of the list: bcast, promo becomes bcast.
    EXPECT_EQ(shopNoticeMuteAfter(c.state().prefs->mute, QStringLiteral("promo"), true),
              QStringList{QStringLiteral("bcast")});
}

}  // namespace zk::test
