// The comment sheet's thread against the test peer: a comment shows pending
// until the server takes it, a refusal for sensitive words gives text and
// media back, a kind closed on posting reloads, a failed send retries once, a
// reply to a reply files under its root, the composer's text survives the
// sheet as the target's draft, and every comment that failed, also after its
// sheet closed, comes back with its retry until it is sent or dropped.
#include "page_parts/content/ugc/ugc_comment_thread.h"

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/keep_captures.h"
#include "peer/ugc_peer.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "services/content/ugc/ugc_resident.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

namespace zk::ugc_comment_thread_test {

const QString kAnn = QStringLiteral("5001");
const QString kBob = QStringLiteral("5002");
const QString kArticle = QStringLiteral("88");

class UgcCommentThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ugc.install(api);
        ugc.accounts = [] { return QList<peer::UgcPeer::Account>{{kAnn, "Ann", ""}, {kBob, "Bob", ""}}; };
        ugc.area(1, kArticle);
        ports->repo = &repo;
        ports->signedIn = [] { return true; };
    }

    // The client of an account; posts wait at the gate while it is shut.
    UgcRepository as(const QString& sn) {
        return UgcRepository(keepCaptures([this, sn](QString path, Json body, bool) -> QCoro::Task<Result> {
            if (path == QLatin1String("/ugc/post") && shut) co_await qCoro(&gate, &FlightSignal::done);
            peer::SealedCall call;
            call.body = std::move(body);
            call.session.sn = sn;
            call.request.path = QStringLiteral("/api/v1") + path;
            const peer::SealedCallHandler handler = api.sealedHandlerOf(call.request.path);
            co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
        }));
    }
    void open() {
        shut = false;
        Q_EMIT gate.done();
    }

    std::unique_ptr<UgcCommentThread> thread() {
        UgcCommentThreadDeps deps;
        deps.repo = &repo;
        deps.resident = &cache;
        deps.actions = ports;
        deps.makeMedia = [](std::function<UgcCaps()> caps, std::function<void()> changed) {
            return std::make_shared<UgcMediaDraft>(std::move(caps), std::move(changed));
        };
        deps.say = [this](const QString& t) { said << t; };
        deps.toastFailure = [this](const UgcFailure& f) { toasted << f.key(); };
        auto t = std::make_unique<UgcCommentThread>(1, kArticle, deps, [this](int d) { deltas << d; });
        t->start();
        EXPECT_TRUE(test::spinUntil([&] { return !t->loading(); }, 30000));
        return t;
    }

    // A comment of another account straight into the peer.
    UgcPost seed(const QString& text, const QString& replyTo = {}) {
        UgcRepository bob = as(kBob);
        UgcPostInput in;
        in.content = text;
        in.form = replyTo.isEmpty() ? 1 : 2;
        in.replyTo = replyTo;
        in.target = kArticle;
        in.type = 1;
        return test::await(bob.post(in));
    }

    static void type(UgcCommentThread& t, const QString& text) { t.draft().setValue(text, int(text.size())); }
    static void attachPicture(UgcMediaDraft& media) {
        media.editing().appendBlocks({media.editing().mediaBlock("image", "k-pic", "k-pic", 40, 30)});
    }

    peer::TestPeer api;
    peer::UgcPeer ugc;
    FlightSignal gate;
    bool shut = false;
    UgcRepository repo = as(kAnn);
    test::ManualClock clock;
    ResidentCache cache{&clock};
    std::shared_ptr<UgcActionPorts> ports = std::make_shared<UgcActionPorts>();
    QStringList said, toasted;
    QList<int> deltas;
};

TEST_F(UgcCommentThreadTest, ACommentIsPendingUntilTheServerTakesIt) {
    seed("First!");
    auto t = thread();
    ASSERT_EQ(t->items().size(), 1);
    ASSERT_TRUE(t->canPost());
    cache.put(UgcResident::draftZone(), t->draftKey(), UgcDraftSnap{"old", {}});
    type(*t, "  Nice read  ");
    shut = true;
    QCoro::Task<> sending = t->send();

    ASSERT_EQ(t->pending().size(), 1);
    EXPECT_EQ(t->pending()[0].text, "Nice read");
    EXPECT_FALSE(t->pending()[0].failed);
    EXPECT_TRUE(t->draft().rawText().isEmpty()) << "the composer empties at once";
    EXPECT_FALSE(cache.peek<UgcDraftSnap>(UgcResident::draftZone(), t->draftKey())) << "the kept draft goes";
    EXPECT_EQ(ugc.posted("/ugc/post"), 1) << "only the seeded comment so far";
    EXPECT_TRUE(deltas.isEmpty());

    open();
    test::await(std::move(sending));
    EXPECT_TRUE(t->pending().isEmpty());
    ASSERT_EQ(t->items().size(), 2);
    EXPECT_EQ(t->items()[0].content, "Nice read") << "before the first unpinned comment";
    EXPECT_TRUE(t->items()[0].mine);
    EXPECT_EQ(deltas, QList<int>{1});
    EXPECT_EQ(ugc.posted("/ugc/post"), 2);
}

// How each refusal of a send ends: text and media back, a reload, or a retry.
TEST_F(UgcCommentThreadTest, RefusedSendsEndByTheirKey) {
    // Sensitive words: the entry goes, the composer gets text, quote and pictures back.
    {
        const UgcPost quoted = seed("Quote me");
        auto t = thread();
        ASSERT_TRUE(t->media());
        UgcMediaDraft* media = t->media();
        attachPicture(*media);
        EXPECT_TRUE(t->guarded());
        t->startQuote(t->items()[0]);
        type(*t, "a forbidden word");
        test::await(t->send());
        EXPECT_TRUE(t->pending().isEmpty());
        EXPECT_EQ(t->draft().rawText(), "a forbidden word");
        ASSERT_TRUE(t->draft().quote());
        EXPECT_EQ(t->draft().quote()->postid, quoted.postid);
        EXPECT_EQ(t->media(), media) << "the sent pictures come back";
        EXPECT_EQ(t->media()->toMedia().size(), 1);
        EXPECT_TRUE(t->guarded());
        EXPECT_EQ(toasted, QStringList{"ugc.sensitive"});
        EXPECT_TRUE(deltas.isEmpty());
        toasted.clear();
    }
    // Closed on posting: the entry goes and the sheet reloads into the closed state.
    {
        ugc.closeOnPost.insert("comment");
        auto t = thread();
        const int lists = ugc.posted("/ugc/list");
        type(*t, "Too late");
        test::await(t->send());
        ASSERT_TRUE(test::spinUntil([&] { return ugc.posted("/ugc/list") == lists + 1 && !t->loading(); }, 30000));
        EXPECT_TRUE(t->pending().isEmpty());
        EXPECT_EQ(t->form().state, UgcAreaState::closed);
        EXPECT_FALSE(t->canPost());
        ugc.closeOnPost.clear();
        ugc.area(1, kArticle)->states["comment"] = "open";
    }
    // Any other refusal: the entry waits; its retry posts once however often it is pressed.
    {
        ugc.refusePaths.insert("/ugc/post");
        auto t = thread();
        const int posts = ugc.posted("/ugc/post");
        type(*t, "Try again");
        test::await(t->send());
        ASSERT_EQ(t->pending().size(), 1);
        EXPECT_TRUE(t->pending()[0].failed);
        const int seq = t->pending()[0].seq;
        ugc.refusePaths.clear();
        shut = true;
        QCoro::Task<> first = t->send(seq);
        QCoro::Task<> second = t->send(seq);
        open();
        test::await(std::move(first));
        test::await(std::move(second));
        EXPECT_EQ(ugc.posted("/ugc/post"), posts + 2) << "the refused try and one retry";
        EXPECT_TRUE(t->pending().isEmpty());
        ASSERT_FALSE(t->items().isEmpty());
        EXPECT_EQ(t->items()[0].content, "Try again");
    }
}

TEST_F(UgcCommentThreadTest, NewMediaAttachedMeanwhileDropTheRefusedOnes) {
    auto t = thread();
    attachPicture(*t->media());
    type(*t, "forbidden pictures");
    shut = true;
    QCoro::Task<> sending = t->send();
    ASSERT_EQ(t->pending().size(), 1);
    EXPECT_FALSE(t->guarded()) << "the composer got a fresh media draft";
    attachPicture(*t->media());
    UgcMediaDraft* fresh = t->media();
    open();
    test::await(std::move(sending));
    EXPECT_EQ(t->media(), fresh);
    EXPECT_EQ(said, QStringList{zk::tr("ugc_media_dropped")});
    EXPECT_EQ(t->draft().rawText(), "forbidden pictures");
}

TEST_F(UgcCommentThreadTest, AReplyToAReplyFilesUnderItsRoot) {
    const UgcPost root = seed("Root");
    const UgcPost answer = seed("Answer", root.postid);
    auto t = thread();
    ASSERT_EQ(t->items().size(), 1);
    const QList<UgcPost> shown = t->shownReplies(t->items()[0]);
    ASSERT_EQ(shown.size(), 1);
    t->startReply(shown[0]);
    ASSERT_TRUE(t->replyTo());
    type(*t, "Agreed");
    shut = true;
    QCoro::Task<> sending = t->send();
    ASSERT_EQ(t->pending().size(), 1);
    EXPECT_EQ(t->pending()[0].replyTo, answer.postid);
    EXPECT_EQ(t->pending()[0].root, root.postid);
    EXPECT_EQ(t->pending()[0].replyName, "Bob");
    EXPECT_FALSE(t->replyTo()) << "the reply bar goes at once";
    open();
    test::await(std::move(sending));
    ASSERT_EQ(t->items().size(), 1) << "no new root comment";
    EXPECT_EQ(t->items()[0].replies, 2);
    const QList<UgcPost> after = t->shownReplies(t->items()[0]);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[1].content, "Agreed");
    EXPECT_EQ(after[1].root, root.postid);
    EXPECT_EQ(after[1].replyTo, answer.postid);
    EXPECT_EQ(deltas, QList<int>{1});
}

// A reply shown under its root, before the thread is expanded, takes its like in place.
TEST_F(UgcCommentThreadTest, ALikedReplyUnderItsRootShowsLiked) {
    const UgcPost root = seed("Root");
    seed("Answer", root.postid);
    auto t = thread();
    ASSERT_EQ(t->items().size(), 1);
    const QList<UgcPost> shown = t->shownReplies(t->items()[0]);
    ASSERT_EQ(shown.size(), 1);
    ASSERT_FALSE(shown[0].liked);
    t->likeNow(shown[0]);
    ASSERT_TRUE(test::spinUntil([&] { return !t->items().isEmpty() && t->shownReplies(t->items()[0]).value(0).liked; }, 30000));

    EXPECT_EQ(t->shownReplies(t->items()[0])[0].likes, 1);
}

// What the next opening of the sheet finds in the target's draft.
TEST_F(UgcCommentThreadTest, TheDraftKeptOnCloseHoldsWhatWouldOtherwiseBeLost) {
    struct Case {
        const char* name;
        bool failedEntry;  // a send waits for a retry
        QString typed;     // the composer at closing
        bool editing;      // an edit is running, started over "typed"
        QString kept;      // "" for no entry
    };
    const QList<Case> cases{
        {"a waiting send stays an entry, not a second draft", true, "", false, ""},
        {"the composer's own text", true, "typed later", false, "typed later"},
        {"an edit keeps the text from before it", false, "before the edit", true, "before the edit"},
        {"nothing to keep", false, "", false, ""},
    };
    seed("Mine to edit");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache.remove(UgcResident::draftZone());
        auto t = thread();
        if (c.failedEntry) {
            ugc.refusePaths.insert("/ugc/post");
            type(*t, "Please keep @");
            t->draft().insertMention(UgcMentionCandidate{kBob, kBob, "Bob", ""}, true);
            test::await(t->send());
            ugc.refusePaths.clear();
            ASSERT_EQ(t->pending().size(), 1);
            ASSERT_TRUE(t->pending()[0].failed);
        }
        type(*t, c.typed);
        if (c.editing) t->startEdit(t->items()[0]);
        t->close();
        const auto kept = cache.peek<UgcDraftSnap>(UgcResident::draftZone(), t->draftKey());
        cache.remove(UgcResident::unsentZone());
        if (c.kept.isEmpty()) {
            EXPECT_FALSE(kept);
            continue;
        }
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->text.trimmed(), c.kept);
    }
}

// A comment that failed waits with its retry in every later sheet of the
// target, also one that failed after its sheet closed, each of several, until
// it is sent or dropped; one taken by the server after its sheet closed is not kept.
TEST_F(UgcCommentThreadTest, FailedCommentsOutliveTheirSheetUntilSentOrDropped) {
    ugc.refusePaths.insert("/ugc/post");
    auto first = thread();
    type(*first, "One @");
    first->draft().insertMention(UgcMentionCandidate{kBob, kBob, "Bob", ""}, true);
    test::await(first->send());
    type(*first, "Two");
    test::await(first->send());
    shut = true;
    type(*first, "Three");
    QCoro::Task<> late = first->send();
    ASSERT_EQ(first->pending().size(), 3);
    EXPECT_FALSE(first->pending()[0].failed) << "still on its way";
    first.reset();

    auto second = thread();
    // The waiting entries, newest first, "!" marking a failed one.
    const auto texts = [](const UgcCommentThread& t) {
        QStringList out;
        for (const UgcPendingComment& p : t.pending()) out << p.text + (p.failed ? "!" : "");
        return out.join(" | ").toStdString();
    };
    EXPECT_EQ(texts(*second), "Two! | One @Bob!") << "both failed ones";
    EXPECT_TRUE(second->draft().rawText().isEmpty());
    ASSERT_EQ(second->pending()[1].rich.size(), 1) << "the mention stays with its entry";
    // The send of the closed sheet fails now: the open sheet takes it in at once.
    open();
    test::await(std::move(late));
    EXPECT_EQ(texts(*second), "Three! | Two! | One @Bob!");

    ugc.refusePaths.clear();
    const int posts = ugc.posted("/ugc/post");
    test::await(second->send(second->pending()[1].seq));
    second->drop(second->pending()[1].seq);
    EXPECT_EQ(texts(*second), "Three!");
    EXPECT_EQ(ugc.posted("/ugc/post"), posts + 1) << "dropping sends nothing";
    ASSERT_FALSE(second->items().isEmpty());
    EXPECT_EQ(second->items()[0].content, "Two");
    second->close();

    auto third = thread();
    EXPECT_EQ(texts(*third), "Three!");
    shut = true;
    QCoro::Task<> retried = third->send(third->pending()[0].seq);
    third.reset();
    open();
    test::await(std::move(retried));
    auto fourth = thread();
    EXPECT_TRUE(fourth->pending().isEmpty()) << "taken by the server after its sheet closed";
    ASSERT_FALSE(fourth->items().isEmpty());
    EXPECT_EQ(fourth->items()[0].content, "Three");
}

}  // namespace zk::ugc_comment_thread_test
