// The user-content client against a recording transport: each call's path,
// body (key for key) and silence; targets asked in slices of twenty and
// references in chunks of fifty; failures carrying their key and whether
// anything was shown; replies of the wrong shape reading as defaults.
#include "repositories/content/ugc/ugc_repository.h"

#include "services/content/ugc/ugc_loaders.h"
#include "services/content/ugc/ugc_shape_diag.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::ugc_repository_test {

// One request as the client handed it to the transport, kept so that a test can look at it
// afterwards.
struct Call {
    QString path;
    Json body;
    bool silent = false;
};

struct Recorder {
    QList<Call> calls;
    // The reply to each call, by its position; the last one for the rest.
    std::function<Json(const Call&, int)> reply = [](const Call&, int) {
        return Json{{"state", 1}, {"value", Json::object()}};
    };
};

// The call is stored before the reply is made, so the reply function can read the request and its
// position: the first call has position 0. The recorder is held by pointer and has to outlive the
// task.
QCoro::Task<Result> answer(Recorder* r, QString path, Json body, bool silent) {
    r->calls << Call{std::move(path), std::move(body), silent};
    co_return Result::fromMap(r->reply(r->calls.last(), static_cast<int>(r->calls.size()) - 1));
}

// A success as the server sends it: state 1 with the payload under "value".
Json ok(Json value) {
    return Json{{"state", 1}, {"value", std::move(value)}};
}
// A refusal: state -1 with the key that the client is expected to hand on.
Json failed(const char* key) {
    return Json{{"state", -1}, {"key", key}, {"message", "refused"}};
}

// The test framework builds a new fixture for each test, so the recorder starts out empty with its
// default reply.
class UgcRepositoryTest : public ::testing::Test {
protected:
    Recorder server;
    // The transport refers to the recorder through this fixture. The recorder is declared first,
    // so it is built before the repository and destroyed after it.
    UgcRepository repo{[this](QString path, Json body, bool silent) {
        return answer(&server, std::move(path), std::move(body), silent);
    }};
    UgcShapeDiag diag;

    // Needs at least one recorded call, since last() on an empty list is not allowed.
    std::string lastBody() const { return server.calls.last().body.dump(); }
};

TEST_F(UgcRepositoryTest, EachCallPostsItsPathBodyAndSilence) {
    const UgcPostRef ref{"p1", "88", 1};
    // A list with only a link, to show what happens when filtering leaves no mention at all.
    const QList<UgcRichSeg> links = {UgcRichSeg{"link", 0, 3, "", "https://x"}};
    const QList<UgcRichSeg> mixed = {links[0], UgcRichSeg{"mention", 4, 2, "u2", ""}};
    UgcListQuery page;
    page.form = "review";
    page.target = "501";
    page.type = 19;
    UgcListQuery filtered = page;
    filtered.sort = "new";
    filtered.filter.stars = {5};
    filtered.cursor = "c2";
    filtered.limit = 3;
    // A preview of 0 is a real choice and has to be sent as 0, not replaced by the usual 2.
    filtered.preview = 0;
    UgcPostInput bare;
    bare.content = "hi";
    bare.target = "88";
    bare.type = 1;
    UgcPostInput reply = bare;
    reply.form = 2;
    reply.replyTo = "p0";
    reply.quoteId = "q0";
    reply.rich = links;
    // The url must not turn up in the body; only the kind and the key are sent.
    reply.media = {UgcMedia::fromJson(Json{{"kind", "image"}, {"key", "k"}, {"url", "never"}})};
    reply.attrs = {{"source_url", "https://s"}};
    UgcFollowupInput follow;
    follow.content = "later";
    follow.root = "p1";
    follow.target = "501";
    follow.type = 19;
    // The calls capture the locals above by reference, so they can run only inside this test. Each
    // one waits for its task before the loop looks at the recorder.
    struct Case {
        std::function<void()> run;
        const char* path;
        const char* body;
        bool silent;
    };
    // Optional keys are left out when empty, such as cursor, after and quote_id. Rich text has its
    // own rule: a post without segments has no "rich" key, a post with only a link sends an empty
    // list, and an edit sends the key even when it has no segments.
    const Case cases[] = {
        {[&] { test::await(repo.list(page)); }, "/ugc/list",
         R"({"type":19,"target":"501","form":"review","limit":20,"preview":2})", true},
        {[&] { test::await(repo.list(filtered)); }, "/ugc/list",
         R"({"type":19,"target":"501","form":"review","sort":"new","filter":{"stars":[5]},"cursor":"c2","limit":3,"preview":0})",
         true},
        {[&] { test::await(repo.replies("", "p1", "88", 1)); }, "/ugc/replies",
         R"({"type":1,"target":"88","root":"p1","limit":10})", true},
        {[&] { test::await(repo.replies("r9", "p1", "88", 1)); }, "/ugc/replies",
         R"({"type":1,"target":"88","root":"p1","after":"r9","limit":10})", true},
        {[&] { test::await(repo.post(bare)); }, "/ugc/post",
         R"({"type":1,"target":"88","form":1,"content":"hi","media":[]})", false},
        {[&] { test::await(repo.post(reply)); }, "/ugc/post",
         R"({"type":1,"target":"88","form":2,"reply_to":"p0","quote_id":"q0","content":"hi","rich":[],)"
         R"("media":[{"kind":"image","key":"k"}],"attrs":{"source_url":"https://s"}})",
         false},
        {[&] { test::await(repo.edit("new", "p1", {}, "88", 1)); }, "/ugc/edit",
         R"({"type":1,"target":"88","postid":"p1","content":"new","rich":[]})", false},
        {[&] { test::await(repo.edit("new", "p1", mixed, "88", 1)); }, "/ugc/edit",
         R"({"type":1,"target":"88","postid":"p1","content":"new","rich":[{"t":"mention","at":4,"len":2,"uid":"u2"}]})",
         false},
        {[&] { test::await(repo.followup(follow)); }, "/ugc/followup",
         R"({"type":19,"target":"501","root":"p1","content":"later","media":[]})", false},
        {[&] { test::await(repo.remove(ref)); }, "/ugc/delete", R"({"type":1,"target":"88","postid":"p1"})", false},
        {[&] { test::await(repo.like(true, ref)); }, "/ugc/like", R"({"type":1,"target":"88","postid":"p1","on":true})",
         true},
        {[&] { test::await(repo.noteVote(ref, -1)); }, "/ugc/note/vote",
         R"({"type":1,"target":"88","postid":"p1","vote":-1})", true},
        {[&] { test::await(repo.pin(false, ref)); }, "/ugc/pin", R"({"type":1,"target":"88","postid":"p1","on":false})",
         false},
        {[&] { test::await(repo.report("rude", "", "p1", 3)); }, "/report",
         R"({"targettype":2,"targetid":"p1","reason":3,"detail":"rude","evidenceurl":""})", false},
        {[&] { test::await(repo.addRel(UgcRelKind::mute, ref)); }, "/ugc/mute",
         R"({"type":1,"target":"88","postid":"p1"})", false},
        {[&] {
             // Without a post id the body is empty, although the reference still names a target
             // and a type: those two are sent only together with the post.
             test::await(repo.addRel(UgcRelKind::block, UgcPostRef{"", "88", 1}));
         },
         "/ugc/block", "{}", false},
        {[&] { test::await(repo.delRel(UgcRelKind::mute, "", "")); }, "/ugc/unmute", "{}", false},
        {[&] { test::await(repo.delRel(UgcRelKind::block, "r1", "u1")); }, "/ugc/unblock",
         R"({"userid":"u1","ref":"r1"})", false},
        {[&] { test::await(repo.rels(UgcRelKind::mute)); }, "/ugc/mutes", "{}", true},
        {[&] { test::await(repo.rels(UgcRelKind::block, "c1")); }, "/ugc/blocks", R"({"cursor":"c1"})", true},
        {[&] { test::await(repo.mentionSearch("an")); }, "/ugc/mention/search", R"({"q":"an"})", true},
        {[&] { test::await(repo.tags(19)); }, "/ugc/tags", R"({"type":19})", true},
        {[&] { test::await(repo.history(ref)); }, "/ugc/history", R"({"type":1,"target":"88","postid":"p1"})", true},
        {[&] { test::await(repo.rant(0, "88", 1)); }, "/ugc/rant", R"({"type":1,"target":"88","reason":0})", false},
        {[&] { test::await(repo.setSwitch("comment", false, "88", 1)); }, "/ugc/target/switch",
         R"({"type":1,"target":"88","form":"comment","on":false})", false},
        {[&] { test::await(repo.stats(30, "501")); }, "/ugc/stats", R"({"type":1,"target":"501","days":30})", true},
        {[&] {
             // The references go out as one list in the order given; splitting long lists is
             // tested separately, through the loader.
             test::await(repo.reviewedItems({"o:1:2", "o:1:3"}));
         },
         "/ugc/reviewed", R"({"source_refs":["o:1:2","o:1:3"]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        c.run();
        ASSERT_FALSE(server.calls.isEmpty());
        EXPECT_EQ(server.calls.last().path, c.path);
        // Comparing the whole text catches an extra key or a changed order, which looking at
        // single members would miss.
        EXPECT_EQ(lastBody(), c.body);
        EXPECT_EQ(server.calls.last().silent, c.silent);
        // The rule that maps a path to silence must agree with the flag the transport actually
        // received.
        EXPECT_EQ(UgcRepository::isSilent(c.path), c.silent);
    }
}

TEST_F(UgcRepositoryTest, TargetsGoInSlicesOfTwentyAndOnlyAskedAreasAreKept) {
    // The server answers for the targets it was asked about except t3, and adds an area nobody
    // asked for and an entry that is no map. The client has to cope with all three.
    server.reply = [](const Call& call, int) {
        Json areas = Json::array();
        for (const Json& t : call.body["targets"])
            if (t != "t3")
                areas.push_back(Json{{"type", 17}, {"target", t}, {"forms", {{"review", {{"state", "open"}}}}}});
        areas.push_back(Json{{"type", 17}, {"target", "stranger"}});
        areas.push_back("x");
        return ok(Json{{"areas", areas}});
    };
    QStringList ids;
    // 45 distinct ids and two repeats. With the repeats removed first, the slices are 20, 20 and
    // 5; otherwise the last one would hold 7.
    for (int i = 0; i < 45; ++i) ids << QStringLiteral("t%1").arg(i);
    ids << "t0"
        << "t7";
    const QList<UgcAreaData> got = test::await(repo.area(17, ids));
    ASSERT_EQ(server.calls.size(), 3);
    EXPECT_EQ(server.calls[0].body["targets"].size(), 20u);
    EXPECT_EQ(server.calls[1].body["targets"].size(), 20u);
    EXPECT_EQ(server.calls[2].body["targets"].size(), 5u);
    EXPECT_EQ(server.calls[2].body.dump(), R"({"type":17,"targets":["t40","t41","t42","t43","t44"]})");
    ASSERT_EQ(got.size(), 45) << "one entry per distinct id, no stranger";
    // The result follows the order of the ids asked, not the order of the replies, so t3 keeps its
    // place at index 3.
    EXPECT_EQ(got[0].target, "t0");
    EXPECT_EQ(got[44].target, "t44");
    EXPECT_EQ(got[0].form("review").state, UgcAreaState::open);
    EXPECT_EQ(got[3].form("review").state, UgcAreaState::hidden) << "a target the server leaves out stays hidden";
    // The filled-in area takes its type from the question, since the server sent nothing for it.
    EXPECT_EQ(got[3].type, 17);

    server.calls.clear();
    EXPECT_TRUE(test::await(repo.area(17, {})).isEmpty());
    EXPECT_TRUE(server.calls.isEmpty()) << "nothing to ask, nothing posted";

    // The first slice succeeds and a later one fails, so the areas already received must not be
    // returned as if they were the whole.
    server.reply = [](const Call&, int at) {
        return at == 0 ? ok(Json{{"areas", Json::array()}}) : failed("ugc.closed");
    };
    EXPECT_THROW(test::await(repo.area(17, ids)), UgcFailure) << "a failed slice fails the whole";
}

TEST_F(UgcRepositoryTest, FailuresCarryTheirKeyAndWhetherAnythingWasShown) {
    // Silence comes from the kind of call and the content problem from the key: posting is not
    // silent for any of its three keys, but only too_short and sensitive count as problems with
    // the text.
    struct Case {
        std::function<void()> run;
        const char* key;
        bool silent;
        bool contentProblem;
    };
    const Case cases[] = {
        {[&] {
             test::await(repo.like(true, UgcPostRef{"p", "1", 1}));
         },
         "ugc.not_found", true, false},
        {[&] { test::await(repo.post(UgcPostInput{})); }, "ugc.too_short", false, true},
        {[&] { test::await(repo.post(UgcPostInput{})); }, "ugc.sensitive", false, true},
        {[&] { test::await(repo.post(UgcPostInput{})); }, "ugc.closed", false, false},
        {[&] { test::await(repo.list(UgcListQuery{})); }, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        // The lambda copies the key, so the reply does not depend on the row. An empty key stands
        // for a refusal that carries no key at all, and the failure then reports an empty one.
        server.reply = [key](const Call&, int) { return key.empty() ? Json{{"state", -1}} : failed(key.c_str()); };
        try {
            c.run();
            // Without this line a call that succeeded would skip the catch block and the row would
            // pass unchecked.
            ADD_FAILURE() << "no failure thrown";
        } catch (const UgcFailure& f) {
            EXPECT_EQ(f.key(), c.key);
            EXPECT_EQ(f.silent(), c.silent);
            EXPECT_EQ(f.contentProblem(), c.contentProblem);
            EXPECT_TRUE(f.result().isFailure());
        }
    }
}

TEST_F(UgcRepositoryTest, RepliesOfTheWrongShapeReadAsDefaults) {
    // Some replies have a member of the wrong type, and the last branch sends a list where a map
    // is expected. All of them are successes, so the client must read defaults and not throw.
    server.reply = [](const Call& call, int) {
        if (call.path == QLatin1String("/ugc/rant")) return ok(Json{{"count", "12"}});
        if (call.path == QLatin1String("/ugc/target/switch")) return ok(Json{{"area", "fresh"}});
        if (call.path == QLatin1String("/ugc/post/batch")) return ok(Json{{"postids", {"p1"}}});
        return ok(Json::array({1, 2}));
    };
    // A count sent as text is still a count: "12" gives 12.
    EXPECT_EQ(test::await(repo.rant(2, "88", 1)), 12);
    // The area in the reply is a text, so no area is returned, although the switch call itself
    // succeeded.
    EXPECT_FALSE(test::await(repo.setSwitch("note", true, "88", 1)));
    EXPECT_TRUE(test::await(repo.list(UgcListQuery{})).items.isEmpty());
    EXPECT_TRUE(test::await(repo.mentionSearch("a")).isEmpty());
    EXPECT_EQ(test::await(repo.post(UgcPostInput{})).form, 1);
    // Two items are sent and one id comes back. The number sent fixes the number of slots, so the
    // second slot is filled with an empty id.
    const UgcBatchResult batch = test::await(repo.postBatch({UgcBatchItem{}, UgcBatchItem{}}, "o:1001:7"));
    EXPECT_EQ(batch.postids, (QStringList{"p1", ""}));
    EXPECT_EQ(
        server.calls.last().body.dump(),
        R"({"source_ref":"o:1001:7","items":[{"type":0,"target":"","stars":0,"content":"","media":[],"anon":false},)"
        R"({"type":0,"target":"","stars":0,"content":"","media":[],"anon":false}]})");
    server.reply = [](const Call&, int) { return ok(Json::object()); };
    EXPECT_FALSE(test::await(repo.rant(2, "88", 1))) << "no count, no number";
    // A null count gives no number, unlike the count of a form, where null reads as 0.
    server.reply = [](const Call&, int) { return ok(Json{{"count", nullptr}}); };
    EXPECT_FALSE(test::await(repo.rant(2, "88", 1)));
}

TEST_F(UgcRepositoryTest, ReviewedStateIsAskedInChunksOfFiftyAndAnyFailureGivesNone) {
    // Each reply names only the first reference of its chunk, which shows later which chunks made
    // it into the merged result and in what order.
    server.reply = [](const Call& call, int) {
        Json reviewed = Json::array();
        reviewed.push_back(call.body["source_refs"][0]);
        return ok(Json{{"reviewed", reviewed}, {"pending", Json::array()}});
    };
    QStringList refs;
    // 120 references make chunks of 50, 50 and 20, so the first references of the chunks are
    // number 0, 50 and 100.
    for (int i = 0; i < 120; ++i) refs << QStringLiteral("o:1:%1").arg(i);
    const auto all = test::await(loadUgcReviewed(&repo, &diag, refs));
    ASSERT_TRUE(all);
    ASSERT_EQ(server.calls.size(), 3);
    EXPECT_EQ(server.calls[0].body["source_refs"].size(), 50u);
    EXPECT_EQ(server.calls[1].body["source_refs"].size(), 50u);
    EXPECT_EQ(server.calls[2].body["source_refs"].size(), 20u);
    EXPECT_EQ(all->reviewed, (QStringList{"o:1:0", "o:1:50", "o:1:100"}));
    // Each chunk reported a pending list, so the merged result has one too, even though it is
    // empty.
    EXPECT_TRUE(all->pending);

    server.calls.clear();
    // Empty and repeated references are removed before the chunks are cut: four entries become
    // two, and one call is enough.
    ASSERT_TRUE(test::await(loadUgcReviewed(&repo, &diag, {"a", "", "a", "b"})));
    ASSERT_EQ(server.calls.size(), 1);
    EXPECT_EQ(server.calls[0].body.dump(), R"({"source_refs":["a","b"]})");

    server.calls.clear();
    // With nothing left to ask, the result is present and empty, not absent. An absent result is
    // kept for a failure.
    EXPECT_TRUE(test::await(loadUgcReviewed(&repo, &diag, {"", ""}))->reviewed.isEmpty());
    EXPECT_TRUE(server.calls.isEmpty());

    // The first chunk succeeds and the second fails. Returning the first alone would make the
    // missing references look as if they had not been reviewed.
    server.reply = [](const Call&, int at) { return at == 0 ? ok(Json::object()) : failed("system.busy"); };
    EXPECT_FALSE(test::await(loadUgcReviewed(&repo, &diag, refs))) << "no partial result";
    // The record of odd shapes is for replies that could not be read, so an ordinary refusal must
    // leave it empty.
    EXPECT_TRUE(diag.seen().entries().isEmpty()) << "a server failure is no odd shape";
}

// The loader separates three outcomes: the area the server sent, an area without forms when the
// server does not know the target, and no area at all for another refusal.
TEST_F(UgcRepositoryTest, ANewsAreaLoadsHiddenWhenTheServerHasNone) {
    server.reply = [](const Call&, int) {
        return ok(Json{{"areas", {{{"type", 1}, {"target", "88"}, {"forms", {{"note", {{"state", "open"}}}}}}}}});
    };
    const auto area = test::await(loadUgcArea(&repo, &diag, "88"));
    ASSERT_TRUE(area);
    // The loader takes only the id; it supplies type 1 itself and asks for a list of one target.
    EXPECT_EQ(server.calls.last().body.dump(), R"({"type":1,"targets":["88"]})");
    EXPECT_EQ(area->form("note").state, UgcAreaState::open);
    server.reply = [](const Call&, int) { return failed("ugc.not_found"); };
    const auto gone = test::await(loadUgcArea(&repo, &diag, "88"));
    // ugc.not_found counts as an answer: the caller gets an area it can show as hidden.
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->forms.isEmpty());
    server.reply = [](const Call&, int) { return failed("ugc.closed"); };
    // ugc.closed, unlike ugc.not_found, gives no area, so the caller can tell a failed load from a
    // hidden one.
    EXPECT_FALSE(test::await(loadUgcArea(&repo, &diag, "88")));
}

TEST(UgcShapeDiagTest, TheRingKeepsTheLastTwentyCallSitesOldestFirst) {
    UgcShapeDiag diag;
    // 25 records go into a ring of 20, so the first five, site0 to site4, are pushed out and site5
    // becomes the oldest.
    for (int i = 0; i < 25; ++i) {
        diag.record(QStringLiteral("site%1").arg(i), std::make_exception_ptr(std::runtime_error("odd")));
    }
    const QList<QString>& seen = diag.seen().entries();
    ASSERT_EQ(seen.size(), 20);
    EXPECT_EQ(seen.first(), "site5");
    EXPECT_EQ(seen.last(), "site24");
}

}  // namespace zk::ugc_repository_test
