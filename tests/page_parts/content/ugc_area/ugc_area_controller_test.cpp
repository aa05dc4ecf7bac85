// An area's loads against the test peer: the latest three with the area data
// handed to the host, "ugc.not_found" hiding the area, a refused load failing
// over what was shown and a retry bringing it back, an odd reply recorded as
// a shape diagnostic, an older load's late answer dropped, and what a new
// target or only a new refresh keeps on screen.
#include "page_parts/content/ugc/ugc_area_controller.h"

#include "services/content/ugc/ugc_shape_diag.h"
#include "support/test_util.h"
#include "page_parts/content/ugc_area/ugc_area_peer.h"

#include <gtest/gtest.h>

namespace zk::ugc_area_controller_test {

const QString kReview = QStringLiteral("review");

// Tests drive a controller through a repository that talks to the peer, then read its view state
// and what it handed to the host. GoogleTest builds a new fixture for each test, so refusals and
// posts don't leak between tests, but cases looped inside one test share the peer and must reset
// it. The peer is declared before the repository made from it, and that order must stay.
class UgcAreaControllerTest : public ::testing::Test {
protected:
    // Setting onArea after construction is early enough: the controller asks the peer nothing
    // until a load is started.
    std::unique_ptr<UgcAreaController> make(int type, const QString& target, const QString& kind) {
        UgcAreaDeps deps;
        deps.repo = &repo;
        deps.shapeDiag = &diag;
        auto c = std::make_unique<UgcAreaController>(type, target, kind, deps);
        c->onArea = [this](const UgcAreaData& a) { handed << a; };
        return c;
    }
    bool settled(const UgcAreaController& c) { return c.view().get().data || c.view().get().failed; }

    test::UgcAreaPeer peer;
    UgcRepository repo = peer.as(test::kAreaReader);
    UgcShapeDiag diag;
    QList<UgcAreaData> handed;
};

TEST_F(UgcAreaControllerTest, LoadsTheLatestThreeWithoutPreviewsAndHandsTheAreaOver) {
    auto c = make(17, test::kAreaStore, kReview);
    test::await(c->load());
    const UgcAreaView& v = c->view().get();
    ASSERT_TRUE(v.data);
    EXPECT_FALSE(v.failed);
    ASSERT_EQ(v.items.size(), 3);
    EXPECT_GE(v.items[0].createMs, v.items[1].createMs);
    ASSERT_TRUE(v.data->rating);
    // The rating counts the whole area, 6, while the view holds only the latest three; the title
    // below uses the same 6.
    EXPECT_EQ(v.data->rating->n, 6);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].target, test::kAreaStore);
    // Both checks go by position and so rest on the seeded posts' times: the newest has the
    // owner's answer, the next one the follow-up.
    EXPECT_TRUE(v.items[0].ownerReply) << "the seeded owner's answer";
    EXPECT_TRUE(v.items[1].followup) << "the seeded follow-up";
    const UgcAreaShows s = c->shows();
    EXPECT_FALSE(s.hidden);
    EXPECT_TRUE(s.summary);
    EXPECT_EQ(s.title, QStringLiteral("ugc_review_title 6")) << "no translator: the key, a blank and the count";
}

TEST_F(UgcAreaControllerTest, EndsOfALoad) {
    struct Case {
        const char* name;
        int type;
        QString refuse;
        bool odd;
        bool failed, hidden, handed;
        int diagnostics;
    };
    // "Not found" is no failure: it ends with data whose form is hidden, and that data still
    // reaches the host. The other two cases end with failed set, no data and nothing handed over;
    // only the odd reply leaves a diagnostic.
    const std::vector<Case> cases = {
        {"not found hides and still hands over", 99, {}, false, false, true, true, 0},
        {"a refusal fails", 17, QStringLiteral("/ugc/list"), false, true, false, false, 0},
        {"an odd reply fails and is recorded", 17, {}, true, true, false, false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        handed.clear();
        // A recorder per case, so the count is that case's alone.
        UgcShapeDiag fresh;
        // The peer outlives the case. Were the second case's refusal left in, the third would be
        // refused before its odd reply could be read.
        peer.ugc.refusePaths.clear();
        if (!k.refuse.isEmpty()) peer.ugc.refusePaths.insert(k.refuse);
        peer.throwOdd = k.odd;
        UgcAreaDeps deps;
        deps.repo = &repo;
        deps.shapeDiag = &fresh;
        UgcAreaController c(k.type, test::kAreaStore, kReview, deps);
        c.onArea = [this](const UgcAreaData& a) { handed << a; };
        test::await(c.load());
        EXPECT_EQ(c.view().get().failed, k.failed);
        // The controller is new and has nothing from an earlier load, so here having data and
        // being hidden go together.
        EXPECT_EQ(c.view().get().data.has_value(), k.hidden);
        if (k.hidden) EXPECT_EQ(c.view().get().data->form(kReview).state, UgcAreaState::hidden);
        EXPECT_EQ(handed.size(), k.handed ? 1 : 0);
        EXPECT_EQ(fresh.seen().entries().size(), k.diagnostics);
        if (k.diagnostics) EXPECT_EQ(fresh.seen().entries().last(), QStringLiteral("ugc_area_list"));
        // True in all three cases: an area whose first load failed is not shown either, and only
        // the failed flag tells it from one not found.
        EXPECT_TRUE(c.shows().hidden);
    }
    peer.throwOdd = false;
}

TEST_F(UgcAreaControllerTest, AFailureAfterSuccessFailsOverTheDataAndARetryRecovers) {
    auto c = make(17, test::kAreaStore, kReview);
    test::await(c->load());
    ASSERT_EQ(c->view().get().items.size(), 3);
    peer.ugc.refusePaths.insert(QStringLiteral("/ugc/list"));
    test::await(c->load());
    EXPECT_TRUE(c->view().get().failed);
    EXPECT_EQ(c->view().get().items.size(), 3) << "kept underneath";
    peer.ugc.refusePaths.clear();
    test::await(c->load());
    EXPECT_FALSE(c->view().get().failed);
    // The first load and the retry each hand the area over; the refused load between them hands
    // over nothing.
    EXPECT_EQ(handed.size(), 2);
}

TEST_F(UgcAreaControllerTest, AnOlderLoadsLateAnswerIsDropped) {
    auto c = make(17, test::kAreaStore, kReview);
    peer.hold = true;
    // Started without awaiting, as the answer can't come before peer.open().
    c->reload();  // held: the store's reviews
    EXPECT_FALSE(c->view().get().data);
    peer.hold = false;
    c->update(19, QStringLiteral("p1"), kReview, 0);  // answers at once
    ASSERT_TRUE(c->view().get().data);
    EXPECT_EQ(c->view().get().data->target, QStringLiteral("p1"));
    peer.open();  // the store's answer comes late
    // Waits until the peer has given both answers; checked earlier, the target would be p1 simply
    // because the late answer was still held.
    ASSERT_TRUE(test::spinUntil([&] { return peer.answered == 2; }, 30000));
    EXPECT_EQ(c->view().get().data->target, QStringLiteral("p1"));
    // Dropping the late answer covers the host as well: the store's area is never handed over.
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].target, QStringLiteral("p1"));
}

TEST_F(UgcAreaControllerTest, ARefreshKeepsThePostsWhileANewTargetClearsThem) {
    auto c = make(17, test::kAreaStore, kReview);
    test::await(c->load());
    ASSERT_EQ(c->view().get().items.size(), 3);
    peer.hold = true;
    // The last argument is the refresh number. With 0 again nothing differs and no load starts; 1
    // loads the same target and keeps its posts; a new target clears them at once, even with the
    // number unchanged.
    c->update(17, test::kAreaStore, kReview, 0);
    EXPECT_EQ(peer.calls.size(), 1) << "same settings: no load";
    c->update(17, test::kAreaStore, kReview, 1);
    EXPECT_EQ(peer.calls.size(), 2);
    EXPECT_EQ(c->view().get().items.size(), 3) << "shown while the refresh runs";
    c->update(19, QStringLiteral("p1"), kReview, 1);
    EXPECT_TRUE(c->view().get().items.isEmpty());
    EXPECT_FALSE(c->view().get().data);
    peer.hold = false;
    // Releases two held answers, the store's refresh and p1's load. The first is outdated by now,
    // so the data that appears must be p1's.
    peer.open();
    ASSERT_TRUE(test::spinUntil([&] { return c->view().get().data.has_value(); }, 30000));
    EXPECT_EQ(c->view().get().data->target, QStringLiteral("p1"));
    EXPECT_EQ(c->view().get().items.size(), 3);
}

TEST_F(UgcAreaControllerTest, ALikeShowsAtOnceAndRollsBackOnRefusal) {
    // make() sets no action ports, and a like needs them to reach the repository, so this test
    // wires its own.
    auto ports = std::make_shared<UgcActionPorts>();
    ports->repo = &repo;
    UgcAreaDeps deps;
    deps.repo = &repo;
    deps.actionPorts = ports;
    UgcAreaController c(17, test::kAreaStore, kReview, deps);
    test::await(c.load());
    // A copy, not a reference: the like changes the item in the view, and the rollback is measured
    // against these earlier values.
    const UgcPost post = c.view().get().items[1];
    peer.ugc.refusePaths.insert(QStringLiteral("/ugc/like"));
    // Holding the refusal back gives the test a moment in which the like shows but has no answer
    // yet.
    peer.hold = true;
    c.like(post);
    EXPECT_NE(c.view().get().items[1].liked, post.liked) << "at once";
    peer.hold = false;
    peer.open();
    // Two answers: the load's and the refused like's.
    ASSERT_TRUE(test::spinUntil([&] { return peer.answered == 2; }, 30000));
    EXPECT_EQ(c.view().get().items[1].liked, post.liked) << "put back after the refusal";
    EXPECT_EQ(c.view().get().items[1].likes, post.likes);
    EXPECT_EQ(c.view().get().items.size(), 3) << "order and the others kept";
}

}  // namespace zk::ugc_area_controller_test
