// The user-content client against the test peer in process, as two accounts
// and a target's owner: a comment and its reply filed under the root, the
// peer's scripts (a sensitive word, lost media, a kind closed meanwhile,
// refused likes), mutes hiding an author, owner switches, edits with their
// history inside the edit window, a follow-up held for review, and batch
// reviews of a delivered order where a second try of a saved line fails
// alone and the reviewed state follows.
#include "repositories/content/ugc/ugc_repository.h"

#include "peer/news_peer.h"
#include "peer/ugc_peer.h"
#include "services/content/ugc/ugc_loaders.h"
#include "services/content/ugc/ugc_shape_diag.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::ugc_peer_test {

// The tests compare these ids with what the peer returns. Ann writes most posts, Bob is the other
// reader and author, and the third account owns whatever target is asked about.
const QString kAnn = QStringLiteral("5001");
const QString kBob = QStringLiteral("5002");
const QString kOwner = QStringLiteral("5009");
const QString kArticle = QStringLiteral("88");
const QString kOrder = QStringLiteral("o:1001:9001");

// Joins the real client to a peer in the same process: a repository call goes through the lambda
// in as() to a peer handler, and the answer comes back as a Result. Clients made for different
// accounts share one peer, which is how one account sees what another did.
class UgcPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ugc.install(api);
        // The peer reads the time through this hook on every call, so a test moves the clock by
        // adding to nowMs and doesn't have to wait.
        ugc.nowMs = [this] { return nowMs; };
        ugc.accounts = [] {
            return QList<peer::UgcPeer::Account>{{kAnn, "Ann", ""}, {kBob, "Bob", ""}, {kOwner, "Olga", ""}};
        };
        // Each target has the same owner, so any other account must be refused the owner's
        // actions.
        ugc.ownerOf = [](int, const QString&) { return kOwner; };
        ugc.deliveredLines = [](const QString& sn,
                                const QString& ref) -> std::optional<QList<peer::UgcPeer::OrderLine>> {
            // Only Ann with this one order gets lines; any other pair of account and order counts
            // as not delivered. The batch test names these two lines as p1 with l:11 and p2 with
            // l:12.
            if (sn != kAnn || ref != kOrder) return std::nullopt;
            return QList<peer::UgcPeer::OrderLine>{{"1001", "p1", "11"}, {"1001", "p2", "12"}};
        };
    }

    // The client of an account; silent as the client decides.
    UgcRepository as(const QString& sn) {
        // A coroutine lambda reads its captures from the closure and not from its own frame, so
        // the closure must live while the body runs. The body never suspends and answers in one
        // go.
        return UgcRepository([this, sn](QString path, Json body, bool silent) -> QCoro::Task<Result> {
            // Shared by the clients of all accounts; a test that checks it clears it first.
            silences << silent;
            peer::SealedCall call;
            call.body = std::move(body);
            call.session.sn = sn;
            // The client names paths without this prefix, while the handlers are looked up with
            // it.
            call.request.path = QStringLiteral("/api/v1") + path;
            const peer::SealedCallHandler handler = api.sealedHandlerOf(call.request.path);
            // A path without a handler becomes a failed result with its own key, so a misspelt
            // path shows up as a wrong key in a test and not as a crash.
            co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
        });
    }

    // A top-level comment on the shared article. The form is left at its default; tests turn the
    // copy into a reply with form 2 or a note with form 4.
    UgcPostInput comment(const QString& text) const {
        UgcPostInput in;
        in.content = text;
        in.target = kArticle;
        in.type = 1;
        return in;
    }

    UgcListQuery comments() const {
        UgcListQuery q;
        q.form = "comment";
        q.target = kArticle;
        q.type = 1;
        return q;
    }

    // Turns a refusal into a value that can be compared. If nothing is thrown the result is
    // "(none)", which matches no expected key, so a call that wrongly succeeds fails its check.
    // Other exceptions pass through.
    static QString keyOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const UgcFailure& f) {
            return f.key();
        }
        return QStringLiteral("(none)");
    }

    peer::TestPeer api;
    peer::UgcPeer ugc;
    // Milliseconds, fixed at the start, so results don't depend on the day the tests run.
    qint64 nowMs = 1'767'000'000'000;
    QList<bool> silences;
};

TEST_F(UgcPeerTest, ACommentAndItsReplyAreFiledUnderTheRoot) {
    UgcRepository ann = as(kAnn), bob = as(kBob);
    UgcPostInput first = comment("Hello @Bob");
    // The mention covers "@Bob", four characters from offset 6. The link segment is there to be
    // dropped: the client sends mentions only, and the post comes back with one segment.
    first.rich = {UgcRichSeg{"mention", 6, 4, kBob, ""}, UgcRichSeg{"link", 0, 5, "", "https://x"}};
    const UgcPost root = test::await(ann.post(first));
    EXPECT_FALSE(root.postid.isEmpty());
    EXPECT_TRUE(root.mine);
    ASSERT_EQ(root.rich.size(), 1) << "only the mention travelled";

    UgcPostInput answer = comment("Hi Ann");
    answer.form = 2;
    answer.replyTo = root.postid;
    const UgcPost reply = test::await(bob.post(answer));
    UgcPostInput deeper = comment("And again");
    deeper.form = 2;
    // Answers the reply and not the root, so the peer has to walk up to find the thread's root.
    // The quote is set separately from the reply target.
    deeper.replyTo = reply.postid;
    deeper.quoteId = reply.postid;
    const UgcPost second = test::await(ann.post(deeper));
    EXPECT_EQ(reply.root, root.postid);
    EXPECT_EQ(second.root, root.postid) << "a reply to a reply files under the thread's root";
    EXPECT_EQ(second.replyName, "Bob");
    ASSERT_TRUE(second.quote);
    EXPECT_EQ(second.quote->text, "Hi Ann");

    const UgcPage page = test::await(bob.list(comments()));
    ASSERT_EQ(page.items.size(), 1);
    // Both replies count towards the root, the nested one included, while the area counts only the
    // root itself: 2 here and 1 below.
    EXPECT_EQ(page.items[0].replies, 2);
    EXPECT_EQ(page.items[0].preview.size(), 2);
    ASSERT_TRUE(page.area);
    EXPECT_EQ(page.area->form("comment").count, 1);
    // Asked from the first reply, the list holds only what answers it, not the reply itself or the
    // root.
    const UgcPage thread = test::await(bob.replies(reply.postid, root.postid, kArticle, 1));
    ASSERT_EQ(thread.items.size(), 1);
    EXPECT_EQ(thread.items[0].postid, second.postid);

    // Lower-case "bo" finds Bob, so the search ignores case, and the other two accounts don't
    // match.
    const QList<UgcMentionCandidate> found = test::await(ann.mentionSearch("bo"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].userid, kBob);
}

TEST_F(UgcPeerTest, ScriptsRefuseWithTheirKeys) {
    UgcRepository ann = as(kAnn);
    EXPECT_EQ(keyOf([&] { test::await(ann.post(comment("this is forbidden talk"))); }), "ugc.sensitive");
    ugc.mediaLost = true;
    UgcPostInput withPicture = comment("look");
    withPicture.media = {UgcMedia::fromJson(Json{{"kind", "image"}, {"key", "f1"}})};
    EXPECT_EQ(keyOf([&] { test::await(ann.post(withPicture)); }), "ugc.media_lost");
    // Switched back so that the refusals below come from their own causes.
    ugc.mediaLost = false;
    EXPECT_EQ(keyOf([&] { test::await(ann.post(comment(""))); }), "ugc.too_short");
    // The form closes at the moment of posting, as if the owner had closed it while the writer was
    // typing. The post is refused, and the area read afterwards says closed.
    ugc.closeOnPost.insert("comment");
    EXPECT_EQ(keyOf([&] { test::await(ann.post(comment("late"))); }), "ugc.closed");
    EXPECT_EQ(test::await(ann.area(1, {kArticle})).value(0).form("comment").state, UgcAreaState::closed);

    ugc.refusePaths.insert("/ugc/like");
    // The posts above have already left entries. After clearing, the single entry expected below
    // proves both that one call was made and that it was silent.
    silences.clear();
    EXPECT_EQ(keyOf([&] { test::await(ann.like(true, UgcPostRef{"1", kArticle, 1})); }), "ugc.not_allowed");
    EXPECT_EQ(silences, QList<bool>{true}) << "a refused like has shown nothing yet";
}

TEST_F(UgcPeerTest, LikesVotesMutesAndTheOwnersSwitch) {
    UgcRepository ann = as(kAnn), bob = as(kBob), owner = as(kOwner);
    const UgcPost post = test::await(ann.post(comment("Worth reading")));
    test::await(bob.like(true, UgcPostRef{post.postid, kArticle, 1}));
    EXPECT_EQ(test::await(ann.list(comments())).items.value(0).likes, 1);
    test::await(bob.like(false, UgcPostRef{post.postid, kArticle, 1}));
    EXPECT_EQ(test::await(ann.list(comments())).items.value(0).likes, 0);

    UgcPostInput note = comment("A note with enough words");
    note.form = 4;
    const UgcPost n = test::await(ann.post(note));
    // Bob votes and Bob reads: the list carries the viewer's own vote, here -1.
    test::await(bob.noteVote(UgcPostRef{n.postid, kArticle, 1}, -1));
    UgcListQuery notes = comments();
    notes.form = "note";
    EXPECT_EQ(test::await(bob.list(notes)).items.value(0).vote, -1);

    // Muting starts from a post, but it is the author who gets muted: the relation listed below
    // has Ann's id, and she is unmuted by that id with the post left empty.
    test::await(bob.addRel(UgcRelKind::mute, UgcPostRef{post.postid, kArticle, 1}));
    EXPECT_TRUE(test::await(bob.list(comments())).items.isEmpty()) << "a muted author's posts leave the list";
    const UgcRelPage muted = test::await(bob.rels(UgcRelKind::mute));
    ASSERT_EQ(muted.items.size(), 1);
    EXPECT_EQ(muted.items[0].id(), kAnn);
    test::await(bob.delRel(UgcRelKind::mute, "", kAnn));
    EXPECT_EQ(test::await(bob.list(comments())).items.size(), 1);

    // Bob is refused first, so the switch is still untouched when the owner sets it. The owner's
    // answer already carries the changed area, with no second request.
    EXPECT_EQ(keyOf([&] { test::await(bob.setSwitch("comment", false, kArticle, 1)); }), "ugc.not_allowed");
    const auto fresh = test::await(owner.setSwitch("comment", false, kArticle, 1));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->form("comment").state, UgcAreaState::closed);
    EXPECT_TRUE(fresh->isOwner());
    EXPECT_FALSE(fresh->owner->switches.value("comment"));

    // Each call returns the total for the target. Ann's reason makes 1, Bob's makes 2, and reason
    // 0 takes Bob's back, leaving 1. The unknown reason 99 is refused and changes nothing, so the
    // statistics below still say 1.
    EXPECT_EQ(test::await(ann.rant(2, kArticle, 1)), 1);
    EXPECT_EQ(test::await(bob.rant(1, kArticle, 1)), 2);
    EXPECT_EQ(test::await(bob.rant(0, kArticle, 1)), 1);
    EXPECT_EQ(keyOf([&] { test::await(ann.rant(99, kArticle, 1)); }), "ugc.bad_reason");
    const UgcStats stats = test::await(owner.stats(90, kArticle));
    // One entry for each of the 90 asked for, though everything here happened at one moment.
    EXPECT_EQ(stats.series.size(), 90);
    EXPECT_EQ(stats.rants, 1);
}

TEST_F(UgcPeerTest, EditsKeepTheirHistoryInsideTheWindowOnly) {
    UgcRepository ann = as(kAnn), bob = as(kBob);
    const UgcPost post = test::await(ann.post(comment("first words")));
    // One minute after posting, still inside the edit window.
    nowMs += 60'000;
    const UgcPost edited = test::await(ann.edit("second words", post.postid, {}, kArticle, 1));
    EXPECT_EQ(edited.content, "second words");
    EXPECT_EQ(edited.editCount, 1);
    // Applying the answer to the copy held from before must bring that copy to the same edit
    // count.
    EXPECT_EQ(post.edited(edited).editCount, 1);
    const QList<UgcHistoryEntry> history = test::await(bob.history(UgcPostRef{post.postid, kArticle, 1}));
    // The history holds replaced texts only: one edit leaves one entry with the first words, and
    // the current text isn't among them.
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].content, "first words");
    // Tried while the window is still open, so the refusal is about who edits and not about when.
    EXPECT_EQ(keyOf([&] { test::await(bob.edit("mine now", post.postid, {}, kArticle, 1)); }), "ugc.not_allowed");
    // Now eleven minutes after the post and ten after the edit, which is past the window.
    nowMs += 10 * 60'000;
    EXPECT_EQ(keyOf([&] { test::await(ann.edit("too late", post.postid, {}, kArticle, 1)); }), "ugc.edit_expired");
}

TEST_F(UgcPeerTest, BatchReviewsOfADeliveredOrderAndAFollowUpHeldForReview) {
    UgcRepository ann = as(kAnn), bob = as(kBob);
    UgcShapeDiag diag;
    auto item = [](int type, const QString& target, const QString& sub, int stars) {
        UgcBatchItem i;
        i.type = type;
        i.target = target;
        i.sourceSub = sub;
        i.stars = stars;
        i.content = "Nice";
        // A dimension left at 0 doesn't fail the line, unlike 0 stars.
        i.dims = {{"quality", 4}, {"service", 0}};
        return i;
    };
    EXPECT_EQ(keyOf([&] { test::await(bob.postBatch({item(19, "p1", "l:11", 5)}, kOrder)); }), "ugc.bad_source")
        << "only the caller's delivered order";
    // Three lines judged one by one: the second has 0 stars and fails alone, and the others are
    // saved. Such a failure is reported in the result under the line's index, whereas a wrong
    // order, as above, throws for the whole batch.
    const UgcBatchResult first = test::await(
        ann.postBatch({item(19, "p1", "l:11", 5), item(19, "p2", "l:12", 0), item(17, "1001", "", 4)}, kOrder));
    EXPECT_TRUE(first.saved(0));
    EXPECT_FALSE(first.saved(1));
    EXPECT_TRUE(first.saved(2));
    EXPECT_EQ(first.failureKey(1), "ugc.bad_stars");

    const auto half = test::await(loadUgcReviewed(&ann, &diag, {kOrder}));
    ASSERT_TRUE(half);
    // With one line still open the order is pending and not yet reviewed, although two of its
    // three items were saved.
    EXPECT_TRUE(half->pending->contains(kOrder));
    EXPECT_FALSE(half->reviewed.contains(kOrder));
    EXPECT_EQ(half->items.value(kOrder).size(), 3);

    // Sends a saved line together with the corrected one. Indexes count within this batch, so 0 is
    // the repeated p1 and 1 is p2, now with 3 stars.
    const UgcBatchResult again =
        test::await(ann.postBatch({item(19, "p1", "l:11", 5), item(19, "p2", "l:12", 3)}, kOrder));
    EXPECT_EQ(again.failureKey(0), "ugc.already_posted");
    EXPECT_TRUE(again.saved(1));
    // The second order is unknown to the peer; it is left out of the reviewed list and doesn't
    // make the load fail.
    const auto all = test::await(loadUgcReviewed(&ann, &diag, {kOrder, "o:1001:404"}));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->reviewed, QStringList{kOrder});

    UgcFollowupInput later;
    later.content = "Still works after a month";
    // The follow-up hangs on the review of p1, whose id stands at that line's index in the first
    // batch.
    later.root = first.postids[0];
    later.target = "p1";
    later.type = 19;
    const UgcPost held = test::await(ann.followup(later));
    EXPECT_EQ(held.state, UgcPost::kPendingState);
    // A follow-up that is still held already counts, so a second one is refused.
    EXPECT_EQ(keyOf([&] { test::await(ann.followup(later)); }), "ugc.followup_exists");
    UgcListQuery reviews;
    reviews.form = "review";
    reviews.target = "p1";
    reviews.type = 19;
    EXPECT_TRUE(test::await(ann.list(reviews)).items.value(0).followup) << "its author sees the held follow-up";
    EXPECT_FALSE(test::await(bob.list(reviews)).items.value(0).followup) << "others do not, until it is taken";
    // The review of p1 has 5 stars. The one with 3 stars belongs to p2, so filtering p1 by 3 must
    // find nothing.
    reviews.filter.stars = {3};
    EXPECT_EQ(test::await(bob.list(reviews)).items.size(), 0);
}

}  // namespace zk::ugc_peer_test

namespace zk::ugc_peer_test {

// The feed's comment counts come from the comment areas: a card says what the
// article's area says, for the same viewer, after a post and after a mute.
TEST_F(UgcPeerTest, ANewsCardCountsTheCommentsItsAreaServes) {
    // Both peers read the same clock, so their times agree.
    peer::NewsPeer news([this] { return nowMs; });
    news.seedDemo();
    // The link under test: the news peer keeps no count of its own for the card but asks the
    // comment peer, and passes the viewer on because mutes differ from reader to reader.
    news.commentCount = [this](const QString& newsid, const QString& viewer) -> qint64 {
        return ugc.count(peer::UgcPeer::kNewsType, newsid, QStringLiteral("comment"), viewer);
    };
    ASSERT_FALSE(news.articles.isEmpty());
    const QString newsid = news.articles.last().newsid;
    auto cardCount = [&](const QString& sn) {
        peer::SealedReply failure;
        bool failed = false;
        const Json d =
            news.answer(QStringLiteral("/news/detail"), sn, Json{{"newsid", toStd(newsid)}}, failure, failed);
        EXPECT_FALSE(failed);
        // A missing field gives -1, which can't be mistaken for a real count of 0.
        return d.value("comments", Json(-1)).get<qint64>();
    };
    auto areaCount = [&](const QString& sn) {
        UgcRepository repo = as(sn);
        const QList<UgcAreaData> areas = test::await(repo.area(1, {newsid}));
        return areas.isEmpty() ? -1 : qint64(areas[0].form(QStringLiteral("comment")).count);
    };
    EXPECT_EQ(cardCount(kBob), 0) << "no comments yet, whatever the seeded article says";

    UgcRepository ann = as(kAnn), bob = as(kBob);
    UgcPostInput in = comment("Read it twice");
    // Replaces the shared article by the seeded one; the later posts reuse or copy this input and
    // so keep the target.
    in.target = newsid;
    const UgcPost root = test::await(ann.post(in));
    in.content = "And once more";
    test::await(bob.post(in));
    UgcPostInput reply = in;
    reply.content = "Me too";
    reply.form = 2;
    reply.replyTo = root.postid;
    test::await(bob.post(reply));
    // Ann and Bob each wrote a root and Bob a reply, so three posts count as 2. The empty account
    // stands for a reader who isn't signed in.
    for (const QString& sn : {kAnn, kBob, QString()}) {
        EXPECT_EQ(cardCount(sn), 2) << "the roots only, as the area counts them: " << sn.toStdString();
        EXPECT_EQ(cardCount(sn), areaCount(sn));
    }
    // Bob mutes Ann: his count falls from 2 to 1, his own comment remaining, while Ann's view
    // keeps both.
    test::await(bob.addRel(UgcRelKind::mute, UgcPostRef{root.postid, newsid, 1}));
    EXPECT_EQ(cardCount(kBob), 1) << "a muted author's comment leaves the viewer's count";
    EXPECT_EQ(cardCount(kBob), areaCount(kBob));
    EXPECT_EQ(cardCount(kAnn), 2);
}

}  // namespace zk::ugc_peer_test
