// The list of a target's reviews: the first page with the sort the server
// answered, pages appended as the user scrolls that skip what is shown, a
// next page that failed holding automatic loading until retried, filters sent
// as bodies, the area-gone state, replies of older loads dropped, and what the
// post menu changes (a delete lowers the count, a mute reloads, a block does
// not, a follow-up held for review leaves the review as it was).
#include "page_parts/content/ugc/ugc_review_list.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "support/test_util.h"
#include "page_parts/content/ugc_review/ugc_review_peer.h"

#include <QSignalSpy>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::ugc_review_list_test {

using test::UgcReviewPeer;
// Each wait in this file passes this 30-second limit together with a condition, so it bounds how
// long a reply that does not come can hold the run.
constexpr int kWaitMs = 30'000;

// The peer stands before the repository because the repository's handler keeps a pointer to it,
// and ports->repo and the controller's callbacks point back into this object. So the fixture must
// not be copied or moved, and a list from open() has to go first; tests get that by declaring the
// fixture before the list.
struct Fixture {
    UgcReviewPeer peer;
    UgcRepository repo = peer.as(UgcReviewPeer::kAnn);
    QStringList notices;
    std::shared_ptr<UgcActionPorts> ports = std::make_shared<UgcActionPorts>();
    int changedByUser = 0;
    // Copied into the controller's dependencies by open(), so a test that needs a sheet has to set
    // it before calling open().
    decltype(UgcReviewListDeps::pickFilter) pick;

    Fixture() { ports->repo = &repo; }

    // Builds the controller without asking the server anything; the request count stays at zero
    // until the test calls load(). Calls to onChanged are counted and notices collected, so a test
    // can check that something was not reported.
    std::unique_ptr<UgcReviewListController> open(UgcFilter filter = {}) {
        UgcReviewListArgs args;
        args.type = peer::UgcPeer::kStoreType;
        args.target = UgcReviewPeer::kStore;
        args.filter = std::move(filter);
        args.onChanged = [this] { ++changedByUser; };
        UgcReviewListDeps deps{&repo, ports, [this](const QString& t) { notices << t; }, pick};
        return std::make_unique<UgcReviewListController>(std::move(args), std::move(deps));
    }
    // Static, so that tests built on ScriptedList can read the order of the shown posts through it
    // too.
    static QStringList ids(const UgcReviewListController& c) {
        QStringList out;
        for (const UgcPost& p : c.posts()) out << p.postid;
        return out;
    }
};

// The 45 seeded reviews come as pages of 20, 20 and 5. Cursor, footer key and request count are
// checked at each step, which tells a list that is complete from one that merely stopped asking.
TEST(UgcReviewListTest, PagesFollowTheScrollAndEndWithTheLastPage) {
    Fixture f;
    f.peer.seedStoreReviews(45);
    auto list = f.open();
    // Attached before the first load, so the single emission counted after the second page also
    // shows that the first page does not arrive through this signal.
    QSignalSpy appended(list.get(), &UgcReviewListController::postsAppended);
    test::await(list->load());
    ASSERT_TRUE(list->shown());
    EXPECT_EQ(list->posts().size(), 20);
    EXPECT_EQ(list->posts().first().postid, "r0");
    // The first ask carries no sort; the server's answer becomes the list's sort, without a notice.
    EXPECT_FALSE(f.peer.bodies.first().contains("sort"));
    // The fallback of -1 makes a missing key fail here: the body has to carry preview with the
    // value 0, not just leave it out.
    EXPECT_EQ(f.peer.bodies.first().value("preview", -1), 0);
    EXPECT_EQ(list->sort(), "latest");
    EXPECT_TRUE(f.notices.isEmpty());
    EXPECT_EQ(list->form().count, 45);

    // The bound is exclusive: a distance of exactly kNearEnd asks for nothing, while 120 does.
    list->scrolled(UgcReviewListController::kNearEnd);  // not near enough
    EXPECT_EQ(f.peer.count("/ugc/list"), 1);
    list->scrolled(120);
    // Waiting for loadingMore() to drop as well as for the 40 posts keeps the next scroll from
    // meeting a load that is still finishing.
    ASSERT_TRUE(test::spinUntil([&] { return list->posts().size() == 40 && !list->loadingMore(); }, kWaitMs));
    ASSERT_EQ(appended.size(), 1);
    // Twenty posts were shown and twenty came, so both arguments of the signal read 20.
    EXPECT_EQ(appended.first().at(0).toInt(), 20);
    EXPECT_EQ(appended.first().at(1).toInt(), 20);
    EXPECT_EQ(f.peer.bodies.last().value("cursor", std::string()), "20");
    // While a cursor is left the footer has no text; the end text is due only once the last page
    // is in.
    EXPECT_EQ(list->footerKey(), "");

    list->scrolled(0);
    ASSERT_TRUE(test::spinUntil([&] { return list->posts().size() == 45 && !list->loadingMore(); }, kWaitMs));
    // The empty cursor is the mark of the last page, and it is what keeps the scroll below from
    // sending a fourth request.
    EXPECT_TRUE(list->cursor().isEmpty());
    EXPECT_EQ(list->footerKey(), "ugc_no_more");
    // At the end nothing more is asked.
    list->scrolled(0);
    EXPECT_EQ(f.peer.count("/ugc/list"), 3);
}

// Seeded stars run 1 to 5 over and over, so of twelve reviews r4 and r9 have five. The three
// apply() calls go from a filter that matches, to one that matches nothing, to none at all.
TEST(UgcReviewListTest, FiltersTravelAsBodiesAndAnEmptyMatchSaysSo) {
    Fixture f;
    f.peer.seedStoreReviews(12);
    auto list = f.open();
    test::await(list->load());
    UgcFilter fives;
    fives.stars = {5};
    test::await(list->apply(fives));
    // Comparing the whole text proves that members left at their defaults are omitted, not sent as
    // empty lists or false.
    EXPECT_EQ(QString::fromStdString(f.peer.bodies.last()["filter"].dump()), R"({"stars":[5]})");
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(list->posts().isEmpty());
    for (const UgcPost& p : list->posts()) EXPECT_EQ(p.stars, 5);
    // The sort the list runs under stays with the filter.
    EXPECT_EQ(f.peer.bodies.last().value("sort", std::string()), "latest");

    UgcFilter none;
    none.tags = {"nobody-uses-this"};
    test::await(list->apply(none));
    EXPECT_TRUE(list->posts().isEmpty());
    // A filter without matches is still a working list: it stays shown, so the user can change the
    // filter again.
    EXPECT_TRUE(list->shown());
    EXPECT_EQ(list->emptyKey(), "ugc_no_match");
    // No end text under an empty list, although there is no further page; the empty text already
    // says it.
    EXPECT_EQ(list->footerKey(), "");
    test::await(list->apply(UgcFilter{}));
    // The key depends on whether a filter is set: the same call that gave ugc_no_match under a tag
    // gives ugc_no_review once the filter is cleared.
    EXPECT_EQ(list->emptyKey(), "ugc_no_review");
}

// A scripted server for the edges the peer does not make on its own.
struct Scripted {
    QList<Json> replies;  // answered in order; a string answers as that failure key
    QList<Json> bodies;
    // Matched to calls by position: a null entry, or a call beyond the end of the list, is
    // answered without waiting.
    QList<std::shared_ptr<FlightSignal>> holds;  // a reply waits for its gate's done
    // A coroutine lambda reads its captures from the closure even after it has been suspended, so
    // the closure must outlive the wait at the gate; keepCaptures wraps it for that. The handler
    // also holds a pointer to this object, which therefore must stay where it is.
    UgcRepository repo{keepCaptures([this](QString, Json body, bool) -> QCoro::Task<Result> {
        bodies << body;
        // Fixed before any suspension, so a held call keeps its own place in the script while
        // later calls add to bodies. With the first call held at 0, the next one gets reply 1 and
        // can finish first.
        const int n = int(bodies.size()) - 1;
        // Calls past the end of the script succeed with an empty object. The reply is copied, so
        // changing replies while a call is held does not alter its answer.
        const Json reply = n < replies.size() ? replies[n] : Json::object();
        if (n < holds.size() && holds[n]) {
            const std::shared_ptr<FlightSignal> gate = holds[n];
            // A signal sent before this wait begins is lost, so a test has to see the call's body
            // recorded before it emits done.
            co_await qCoro(gate.get(), &FlightSignal::done);
        }
        if (reply.is_string())
            co_return Result::fromMap(Json{{"state", -1}, {"key", reply.get<std::string>()}, {"message", "no"}});
        co_return Result::fromMap(Json{{"state", 1}, {"value", reply}});
    })};
};

// Builds the value of a list reply. The area's count stays 5 whatever the number of ids, and an
// empty sort means that the server names none. Next pages pass area as false, since the list has
// its area from the first page.
Json page(const QStringList& ids, const QString& cursor, const QString& sort, bool area = true) {
    Json items = Json::array();
    for (const QString& id : ids) items.push_back(Json{{"postid", id.toStdString()}, {"form", 3}, {"stars", 4}});
    Json out{{"items", items}, {"cursor", cursor.toStdString()}, {"sort", sort.toStdString()}};
    if (area)
        out["area"] = Json{{"type", 17},
                           {"target", "1001"},
                           {"forms", {{"review", {{"state", "open"}, {"count", 5}}}}},
                           {"caps", {{"review", {{"sorts", {"useful", "latest"}}, {"filters", {"stars"}}}}}}};
    return out;
}

// The controller is declared last and so destroyed first, before the repository and the notices it
// points to. It has no action ports: tests that run a menu action build their own controller.
struct ScriptedList {
    Scripted server;
    QStringList notices;
    std::unique_ptr<UgcReviewListController> list;
    explicit ScriptedList(QList<Json> replies) {
        // Set after the server is constructed, which is early enough because the controller asks
        // for nothing until load().
        server.replies = std::move(replies);
        UgcReviewListArgs args;
        args.type = 17;
        args.target = "1001";
        list = std::make_unique<UgcReviewListController>(
            args, UgcReviewListDeps{&server.repo, nullptr, [this](const QString& t) { notices << t; }, {}});
    }
};

TEST(UgcReviewListTest, NextPagesSkipWhatIsShownAndAFailureWaitsForItsRetry) {
    // Four replies for four requests: a and b, then b again with c, then a failure, then d. The
    // repeated b is what a server sends when the list shifted between two pages.
    ScriptedList s(
        {page({"a", "b"}, "c1", ""), page({"b", "c"}, "c2", "", false), Json("ugc.busy"), page({"d"}, "", "", false)});
    test::await(s.list->load());
    // No sort answered: the first of the capabilities' sorts.
    EXPECT_EQ(s.list->sort(), "useful");
    test::await(s.list->loadMore());
    EXPECT_EQ(Fixture::ids(*s.list), (QStringList{"a", "b", "c"}));
    // The cursor advances even though part of the page was skipped; otherwise the next request
    // would fetch the same page again.
    EXPECT_EQ(s.list->cursor(), "c2");
    test::await(s.list->loadMore());
    EXPECT_TRUE(s.list->moreFailed());
    EXPECT_FALSE(s.list->loadingMore());
    // After the failure neither a scroll to the very end nor a plain loadMore() may ask again, or
    // a list resting at its end would repeat the failing request without pause.
    s.list->scrolled(0);
    test::await(s.list->loadMore());
    EXPECT_EQ(s.server.bodies.size(), 3);  // held until retried
    // Passing true is the user's retry. It is the fourth request and gets the page with d, which
    // also clears the failed mark.
    test::await(s.list->loadMore(true));
    EXPECT_EQ(Fixture::ids(*s.list), (QStringList{"a", "b", "c", "d"}));
    EXPECT_FALSE(s.list->moreFailed());
}

TEST(UgcReviewListTest, FirstPageOutcomes) {
    struct Case {
        const char* name;
        Json reply;
        QString face;  // "list", "hidden", "failed"
        int notices;
    };
    // A missing area hides the list just as ugc.not_found does, even when the reply carries posts;
    // other failures leave it in the failed state.
    const QList<Case> cases = {
        {"a page", page({"a"}, "", "latest"), "list", 0},
        {"the area is gone", Json("ugc.not_found"), "hidden", 0},
        {"another failure", Json("ugc.busy"), "failed", 0},
        {"a page without an area", page({"a"}, "", "latest", false), "hidden", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedList s(QList<Json>{c.reply});
        test::await(s.list->load());
        // Holds for each outcome: success, failure and hidden all have to end the busy state.
        EXPECT_FALSE(s.list->loading());
        // Failure is asked first, and hidden is what remains when the list has neither failed nor
        // is shown.
        const QString face = s.list->failed() ? "failed" : s.list->shown() ? "list" : "hidden";
        EXPECT_EQ(face, c.face);
        EXPECT_EQ(s.notices.size(), c.notices);
    }
}

// The first load picks no sort, so the server's latest is taken over silently. The second picks
// hot and is answered with latest again, which differs from the pick and gives the one notice.
TEST(UgcReviewListTest, AnAnsweredSortOtherThanThePickedOneIsToldOnce) {
    ScriptedList s({page({"a"}, "", "latest"), page({"b"}, "", "latest")});
    test::await(s.list->load());
    test::await(s.list->apply(std::nullopt, QStringLiteral("hot")));
    EXPECT_EQ(s.server.bodies.last().value("sort", std::string()), "hot");
    EXPECT_EQ(s.list->sort(), "latest");
    // Applying a sort replaces the posts: b stands alone, not after a.
    EXPECT_EQ(Fixture::ids(*s.list), QStringList{"b"});
    EXPECT_EQ(s.notices.size(), 1);
}

TEST(UgcReviewListTest, AReplyOfAnOlderLoadIsDropped) {
    ScriptedList s({page({"old"}, "", "latest"), page({"new"}, "", "latest")});
    auto gate = std::make_shared<FlightSignal>();
    // Only the first call has a gate, so the second load finds none at its position and completes
    // while the first is still waiting.
    s.server.holds = {gate};
    auto first = s.list->load();
    // The first request has to reach the server before the second load starts, because replies are
    // handed out by order of arrival and the gate belongs to position 0.
    ASSERT_TRUE(test::spinUntil([&] { return s.server.bodies.size() == 1; }, kWaitMs));
    test::await(s.list->load());
    // Releasing the gate now makes the reply with old arrive last. A list that took replies as
    // they came would end up showing old instead of new.
    Q_EMIT gate->done();
    // The first load has to run to its end here, before the list and its server are destroyed.
    test::await(std::move(first));
    EXPECT_EQ(Fixture::ids(*s.list), QStringList{"new"});
}

TEST(UgcReviewListTest, AnyErrorEndingALoadLeavesTheListNotBusy) {
    Fixture f;
    f.peer.seedStoreReviews(3);
    auto list = f.open();
    // This leaves the transport as a C++ exception, not as a failed Result, so it passes through
    // load() to the caller. The busy flag has to be cleared on that path too, or the list could
    // look as if it were loading for good.
    f.peer.throwNext = "transport broke";
    EXPECT_THROW(test::await(list->load()), std::runtime_error);
    EXPECT_FALSE(list->loading());
    EXPECT_TRUE(list->failed());
    // The throw happens once, so the same list can load again and recover.
    test::await(list->load());
    EXPECT_EQ(list->posts().size(), 3);
}

TEST(UgcReviewListTest, MenuActionsChangeTheListAsTheyShould) {
    Fixture f;
    f.peer.seedStoreReviews(4);
    peer::UgcPeer::Post mine;
    mine.postid = "mine";
    mine.type = 17;
    mine.target = UgcReviewPeer::kStore;
    mine.form = 3;
    mine.authorSn = UgcReviewPeer::kAnn;
    mine.content = "My own";
    mine.stars = 4;
    // One millisecond newer than the newest seeded review, which puts it at the top, where the
    // delete below picks it with first().
    mine.createMs = f.peer.nowMs + 1;
    f.peer.ugc.posts.append(mine);
    // Stands for the user pressing yes; the delete waits for this answer.
    f.ports->confirmDelete = []() -> QCoro::Task<bool> { co_return true; };
    auto list = f.open();
    test::await(list->load());
    ASSERT_EQ(list->form().count, 5);

    // A block reloads nothing; a mute reloads from the first page with the same filter.
    const int lists = f.peer.count("/ugc/list");
    // A copy, because the mute below reloads the list and a reference into the old posts would not
    // survive that. Bob wrote r1 and r3 of the four seeded reviews, so the search finds one.
    const UgcPost bobs = *std::find_if(list->posts().begin(), list->posts().end(),
                                       [](const UgcPost& p) { return p.author.userid == UgcReviewPeer::kBob; });
    test::await(list->run(nullptr, UgcPostAction::block, bobs));
    EXPECT_EQ(f.peer.count("/ugc/list"), lists);
    test::await(list->run(nullptr, UgcPostAction::mute, bobs));
    EXPECT_EQ(f.peer.count("/ugc/list"), lists + 1);
    for (const UgcPost& p : list->posts()) EXPECT_NE(p.author.userid, UgcReviewPeer::kBob);

    // A delete drops the row and lowers the count; the host hears of it once.
    const int countBefore = list->form().count;
    QSignalSpy removed(list.get(), &UgcReviewListController::postRemoved);
    test::await(list->run(nullptr, UgcPostAction::remove, list->posts().first()));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_FALSE(Fixture::ids(*list).contains("mine"));
    EXPECT_EQ(list->form().count, countBefore - 1);
    // Block and mute ran before this on the same fixture, so a total of one also shows that
    // neither of them reported a change.
    EXPECT_EQ(f.changedByUser, 1);
}

TEST(UgcReviewListTest, ADeleteNeverTakesTheCountBelowZero) {
    // Only the scripted server of this object is used. The controller under test is built below,
    // with ports, and the script is replaced before it loads.
    ScriptedList s(QList<Json>{Json::object()});
    auto ports = std::make_shared<UgcActionPorts>();
    ports->repo = &s.server.repo;
    ports->confirmDelete = []() -> QCoro::Task<bool> { co_return true; };
    Json reply = page({"a"}, "", "latest");
    // One post is listed but the count says 0, as when a server's count lags behind its list.
    reply["area"]["forms"]["review"]["count"] = 0;
    // The empty object answers the delete request, which counts as a success.
    s.server.replies = {reply, Json::object()};
    UgcReviewListArgs args;
    args.type = 17;
    args.target = "1001";
    UgcReviewListController list(args, UgcReviewListDeps{&s.server.repo, ports, {}, {}});
    test::await(list.load());
    test::await(list.run(nullptr, UgcPostAction::remove, list.posts().first()));
    EXPECT_TRUE(list.posts().isEmpty());
    // Plain subtraction would give 0 - 1 = -1; the count has to stop at 0.
    EXPECT_EQ(list.form().count, 0);
}

TEST(UgcReviewListTest, AFollowUpHeldForReviewLeavesTheReviewAsItWas) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "shown at once");
        Fixture f;
        f.peer.ugc.holdFollowups = held;
        peer::UgcPeer::Post mine;
        mine.postid = "mine";
        mine.type = 17;
        mine.target = UgcReviewPeer::kStore;
        mine.form = 3;
        mine.authorSn = UgcReviewPeer::kAnn;
        mine.content = "Fine";
        mine.stars = 4;
        // A day before the peer's present, so the review is older than its follow-up.
        mine.createMs = f.peer.nowMs - 86'400'000;
        // This test seeds no reviews, so it sets up the store's area itself.
        f.peer.ugc.area(17, UgcReviewPeer::kStore);
        f.peer.ugc.posts.append(mine);
        QStringList done;
        f.ports->toastDone = [&done](const QString& t) { done << t; };
        // The compose page as the user fills it: one text, sent once.
        f.ports->composeFollowup = [](QObject*, UgcCaps, UgcActionPorts::FollowupSubmit submit) -> QCoro::Task<> {
            UgcFollowupDraft draft;
            draft.content = QStringLiteral("Still works after a month");
            // The submit callable is a by-value parameter and lives in this coroutine's frame, so
            // it is still there until the send has been awaited.
            auto sending = submit(std::move(draft));
            co_await std::move(sending);
        };
        auto list = f.open();
        test::await(list->load());
        ASSERT_EQ(list->posts().size(), 1);
        test::await(list->run(nullptr, UgcPostAction::followup, list->posts().first()));
        EXPECT_EQ(f.peer.count("/ugc/followup"), 1);
        // The two outcomes are told to the user in different ways: a held follow-up leaves the row
        // unchanged and needs a message, a published one is visible in the row and gets none.
        if (held) {
            EXPECT_EQ(list->posts().first().followup, nullptr);
            EXPECT_EQ(done.size(), 1);
        } else {
            ASSERT_NE(list->posts().first().followup, nullptr);
            EXPECT_EQ(list->posts().first().followup->content, "Still works after a month");
            EXPECT_TRUE(done.isEmpty());
        }
    }
}

TEST(UgcReviewListTest, TheFilterSheetAppliesOnlyAChangedFilter) {
    Fixture f;
    f.peer.seedStoreReviews(6);
    std::optional<UgcFilter> answer;
    UgcFilter shownWith;
    QString preset;
    // Everything is captured by reference, so each step below steers the next opening through
    // answer and reads back what the sheet was given.
    f.pick = [&](QObject*, UgcCaps, QList<UgcTag>, UgcFilter filter, QString tag) {
        shownWith = ugcFilterStart(filter, tag);
        preset = tag;
        return readyTask(answer);
    };
    UgcFilter start;
    // Of the six reviews r0, r1 and r5 have one or two stars, and r0 and r3 carry the Fast
    // delivery tag; r0 alone meets both.
    start.stars = {1, 2};
    auto list = f.open(start);
    test::await(list->load());
    const int lists = f.peer.count("/ugc/list");
    // The same stars in another order: no reload.
    answer = UgcFilter{};
    answer->stars = {2, 1};
    test::await(list->openFilter(nullptr));
    EXPECT_EQ(f.peer.count("/ugc/list"), lists);
    // Closed without confirming: nothing.
    answer.reset();
    test::await(list->openFilter(nullptr, "Fast delivery"));
    EXPECT_EQ(preset, "Fast delivery");
    // The tapped tag is added to what the sheet starts from, not to the list's own filter, so
    // closing the sheet leaves the list as it was.
    EXPECT_EQ(shownWith.tags, QStringList{"Fast delivery"});
    EXPECT_EQ(f.peer.count("/ugc/list"), lists);
    // A changed one reloads from the first page with it.
    answer = shownWith;
    test::await(list->openFilter(nullptr, "Fast delivery"));
    EXPECT_EQ(f.peer.count("/ugc/list"), lists + 1);
    EXPECT_EQ(list->filter().tags, QStringList{"Fast delivery"});
    for (const UgcPost& p : list->posts()) {
        EXPECT_TRUE(p.stars == 1 || p.stars == 2);
        ASSERT_FALSE(p.tags.isEmpty());
    }
}

// ---- the filter sheet's groups

TEST(UgcReviewFilterTest, GroupsFollowTheCapabilities) {
    const QList<UgcTag> hot = {{"t1", "Fast", 3}, {"t2", "Cheap", 1}};
    struct Case {
        QStringList filters;
        QList<UgcTag> hot;
        QStringList groups;  // title keys in order
    };
    // The groups keep one order, stars, media, tags, only, whatever order the server names its
    // filters in. Two media filters share one group, as do followup and featured, and the tag
    // group is dropped when there are no hot tags to offer.
    const QList<Case> cases = {
        {{}, hot, {}},
        {{"stars"}, hot, {"ugc_filter_stars"}},
        {{"tag"}, {}, {}},
        {{"media:video", "tag", "stars", "media:image", "followup"},
         hot,
         {"ugc_filter_stars", "ugc_filter_media", "ugc_filter_tags", "ugc_filter_only"}},
        {{"featured"}, hot, {"ugc_filter_only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filters.join(',').toStdString());
        UgcCaps caps;
        caps.filters = c.filters;
        QStringList got;
        for (const UgcFilterGroup& g : ugcFilterGroups(caps, c.hot, {})) got << g.titleKey;
        EXPECT_EQ(got, c.groups);
    }
    UgcCaps caps;
    caps.filters = {"media:video", "stars", "media:image", "followup", "featured", "tag"};
    UgcFilter pending;
    pending.stars = {2, 1};
    pending.featured = true;
    const QList<UgcFilterGroup> groups = ugcFilterGroups(caps, hot, pending);
    // Stops here if a group is missing, since the lines below index up to groups[3].
    ASSERT_EQ(groups.size(), 4);
    QStringList stars, media, only;
    for (const auto& o : groups[0].options) stars << o.first;
    for (const auto& o : groups[1].options) media << o.first;
    for (const auto& o : groups[3].options) only << o.first;
    EXPECT_EQ(stars, (QStringList{"5", "4", "3", "2", "1"}));
    // The selection comes from the pending filter in its own order, 2 before 1, while the options
    // run from 5 down to 1.
    EXPECT_EQ(groups[0].selected, (QStringList{"2", "1"}));
    EXPECT_EQ(groups[0].keyPrefix, "ugc_filter_star_");
    // Options drop the media: prefix and stand in the order of caps.filters.
    EXPECT_EQ(media, (QStringList{"video", "image"}));
    // The first of the pair is the tag's id, the second the text to show.
    EXPECT_EQ(groups[2].options.first(), (std::pair<QString, QString>{"t1", "Fast"}));
    EXPECT_EQ(only, (QStringList{"followup", "featured"}));
    EXPECT_EQ(groups[3].selected, QStringList{"featured"});
}

TEST(UgcReviewFilterTest, ChangesReplaceTheirMemberOnly) {
    UgcFilter start;
    start.stars = {1, 2};
    start.tags = {"t1"};
    // Picking the same stars in another order is no change: the list does not reload.
    EXPECT_EQ(ugcFilterWith(start, UgcFilterGroup::Kind::stars, {"2", "1"}), start);
    // The list given for this kind sets both flags at once: followup is named and becomes true,
    // featured is not and stays false. Stars and tags belong to other kinds and are carried over.
    const UgcFilter only = ugcFilterWith(start, UgcFilterGroup::Kind::only, {"followup"});
    EXPECT_TRUE(only.followup);
    EXPECT_FALSE(only.featured);
    EXPECT_EQ(only.tags, QStringList{"t1"});
    EXPECT_EQ(QString::fromStdString(ugcFilterWith(start, UgcFilterGroup::Kind::media, {"image"}).toJson().dump()),
              R"({"stars":[1,2],"media":["image"],"tags":["t1"]})");
    // A tapped hot tag already in the filter opens the sheet with it unchanged.
    EXPECT_EQ(ugcFilterStart(start, "t1"), start);
    // A new tag goes behind those already there.
    EXPECT_EQ(ugcFilterStart(start, "t2").tags, (QStringList{"t1", "t2"}));
}

TEST(UgcReviewFilterTest, TheSortToggleNeedsTwoKnownSorts) {
    // Sorts are shown in the fixed order latest, useful, hot. Unknown names are passed over, so
    // default, new, hot leaves a single known sort, and a toggle with one choice is not offered.
    const QList<std::pair<QStringList, QStringList>> cases = {
        {{"latest"}, {}},
        {{"hot", "latest"}, {"latest", "hot"}},
        {{"default", "new", "hot"}, {}},
        {{"hot", "useful", "latest"}, {"latest", "useful", "hot"}},
    };
    for (const auto& [sorts, shown] : cases) {
        UgcCaps caps;
        caps.sorts = sorts;
        EXPECT_EQ(ugcSortToggleKeys(caps), shown) << sorts.join(',').toStdString();
    }
}

}  // namespace zk::ugc_review_list_test
