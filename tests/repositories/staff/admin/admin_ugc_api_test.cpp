/*
 * Checks the two routes out of AdminUgcApi: reads go through the provider to the scripted peer,
 * while writes go to the step-up functions given at construction. runner builds a fake step-up
 * that logs the write and answers by mode, and apiOver installs two that differ only in the pane
 * flag, so a test can tell which one a write chose. The log keeps just the latest write and has to
 * be read before the next one.
 */
#include "repositories/repo_test_support.h"
#include "repositories/staff/admin/admin_ugc_api.h"

#include "core/keep_captures.h"
#include "core/net/not_known.h"
#include "core/ready_task.h"

namespace zk::test {

namespace admin_ugc_api_test {

// What a fake step-up does with one write.
enum class Runner { accept, failKeyless, failKeyed, cancel, lost };

// Overwritten by each write. The fake step-ups hold a raw pointer to it, so it must outlive the
// API built over it.
struct StepUpLog {
    QString path;
    Json body;
    bool pane = false;  // the write went through the pane's step-up
};

// The returned lambda is a plain function and no coroutine: it fills the log as soon as it is
// called and hands back a finished task, so nothing reads its captures later.
AdminUgcApi::StepUp runner(Runner mode, StepUpLog* log, bool pane) {
    return [mode, log, pane](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
        log->path = path;
        log->body = body;
        log->pane = pane;
        switch (mode) {
            case Runner::accept:
                return readyTask(WriteOutcome<Json>::done(Json{{"jobid", "9"}}));
            // A default Result carries no key, so this refusal is expected to report an empty one.
            case Runner::failKeyless:
                return readyTask(WriteOutcome<Json>::refused(Result()));
            case Runner::failKeyed:
                return readyTask(WriteOutcome<Json>::refused(
                    Result::fromMap(Json{{"state", -1}, {"key", "ugc.gone"}, {"message", "gone"}})));
            case Runner::cancel:
                // Leaves the switch for the shared return below, which answers that the user left.
                break;
            case Runner::lost:
                return readyTask(WriteOutcome<Json>::unknown(notKnownOutcome()));
        }
        return readyTask(WriteOutcome<Json>::left());
    };
}

// The order matters: the first step-up is the one logged with pane false, the second the pane's
// own.
AdminUgcApi apiOver(HttpProvider* provider, Runner mode, StepUpLog* log) {
    return AdminUgcApi(provider, runner(mode, log, false), runner(mode, log, true));
}

// Its type 19, target "700" and postid "55" come back in the expected decision bodies.
UgcPost samplePost() {
    UgcPost p;
    p.postid = QStringLiteral("55");
    p.type = 19;
    p.target = QStringLiteral("700");
    return p;
}

class AdminUgcApiTest : public RepositoryFixture {};

TEST_F(AdminUgcApiTest, ReadsPostSilentlyAndThrowTheServersKeyAndMessage) {
    // Reads need no step-up, so both are left empty.
    AdminUgcApi api(provider.get(), {}, {});
    // One refusal serves whatever path is asked for, so a wrong path shows up in the recorded
    // request and not as a missing reply.
    peer.setFallback([](const peer::PeerRequest&) {
        return sealedJsonReply(Json{{"state", -1}, {"key", "ugc.not_allowed"}, {"message", "no"}});
    });
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> call;
        const char* path;
        const char* body;
    };
    // These lambdas are coroutines, and a coroutine reads its captures from the closure, which
    // must therefore last until the task ends; keepCaptures wraps them for that. The queue row
    // passes empty and zero arguments and still expects the kind "review" and a limit of 20, with
    // nothing else in the body.
    const Case cases[] = {
        {"types", keepCaptures([&]() -> QCoro::Task<void> { co_await api.types(); }), "/admin/ugc/types", "{}"},
        {"queue", keepCaptures([&]() -> QCoro::Task<void> { co_await api.queue({}, 0, false, 0); }), "/admin/ugc/queue",
         R"({"kind":"review","limit":20})"},
        {"post", keepCaptures([&]() -> QCoro::Task<void> { co_await api.post(QStringLiteral("55")); }), "/admin/ugc/post",
         R"({"postid":"55"})"},
        {"job", keepCaptures([&]() -> QCoro::Task<void> { co_await api.emergencyJob(QStringLiteral("9")); }),
         "/admin/ugc/emergency/get", R"({"jobid":"9"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and toasts add up on the fixture, so they are cleared to make the checks below
        // count this case alone.
        peer.clearRequests();
        toasts.clear();
        try {
            zk::test::await(c.call());
            ADD_FAILURE() << "no throw";
        } catch (const AdminUgcError& e) {
            EXPECT_EQ(e.key(), QStringLiteral("ugc.not_allowed"));
            EXPECT_EQ(e.message(), QStringLiteral("no"));
        }
        ASSERT_EQ(peer.requests().size(), 1);
        EXPECT_EQ(peer.requests().first().path, QStringLiteral("/api/v1") + QString::fromLatin1(c.path));
        // Comparing the dumped text pins the order of the keys as well as their values.
        EXPECT_EQ(bodyOf(peer.requests().first()).dump(), c.body);
        EXPECT_TRUE(toasts.isEmpty());
    }
}

TEST_F(AdminUgcApiTest, TypesSkipWhatIsNotAMapAndAnswerNothingForANonList) {
    AdminUgcApi api(provider.get(), {}, {});
    // Of the three entries "x" is dropped, which leaves codes 3 and 19 at indexes 0 and 1.
    peer.on(QStringLiteral("/api/v1/admin/ugc/types"),
            sealedJsonReply(Json{{"state", 1}, {"value", Json::parse(R"({"items":[{"code":3},"x",{"code":19}]})")}}));
    const QList<AdminUgcType> types = zk::test::await(api.types());
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[1].code, 19);
    // With a map where the list belongs, the call answers an empty list and does not throw.
    peer.on(QStringLiteral("/api/v1/admin/ugc/types"),
            sealedJsonReply(Json{{"state", 1}, {"value", Json::parse(R"({"items":{"code":3}})")}}));
    EXPECT_TRUE(zk::test::await(api.types()).isEmpty());
}

TEST_F(AdminUgcApiTest, WritesTellDoneRefusedAndUndecidedApart) {
    struct Case {
        Runner mode;
        WriteEnd end;
        QString key;  // of a refusal
    };
    // A refusal without a key stays a refusal, and a lost write is kept apart from it although
    // both carry a failure.
    const Case cases[] = {
        {Runner::accept, WriteEnd::done, {}},
        {Runner::failKeyless, WriteEnd::refused, {}},
        {Runner::failKeyed, WriteEnd::refused, QStringLiteral("ugc.gone")},
        {Runner::cancel, WriteEnd::left, {}},
        {Runner::lost, WriteEnd::unknown, QString(kNotKnownKey)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        StepUpLog log;
        AdminUgcApi api = apiOver(provider.get(), c.mode, &log);
        const WriteOutcome<Json> judged = zk::test::await(api.judge(samplePost(), QStringLiteral("approve"), false, {}));
        EXPECT_FALSE(log.pane);  // a decision's failures are toasted
        EXPECT_EQ(judged.end(), c.end);
        // Reuses the same log, so pane going from false to true shows that this write took the
        // other step-up.
        const WriteOutcome<Json> r = zk::test::await(api.emergency(Json{{"mode", "post"}}));
        EXPECT_TRUE(log.pane);
        EXPECT_EQ(r.end(), c.end);
        if (c.end == WriteEnd::done) EXPECT_EQ(r.value(), (Json{{"jobid", "9"}}));
        // Only these two ends are asked for a failure; done and left are not.
        if (c.end == WriteEnd::refused || c.end == WriteEnd::unknown) {
            EXPECT_EQ(judged.failure().key(), c.key);
            EXPECT_EQ(r.failure().key(), c.key);
        }
    }
    EXPECT_TRUE(peer.requests().isEmpty());  // every write went to the step-up
}

TEST_F(AdminUgcApiTest, WritesWithoutAStepUpAreRefused) {
    // With no step-up to run, a write must answer refused and must not fall back to posting
    // through the provider, hence the check for no requests.
    AdminUgcApi api(provider.get(), {}, {});
    EXPECT_TRUE(zk::test::await(api.pin(samplePost(), true)).isRefused());
    EXPECT_TRUE(zk::test::await(api.evidence(QStringLiteral("55"))).isRefused());
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(AdminUgcApiTest, DecisionBodiesNameThePostThenTheirOwnKeys) {
    StepUpLog log;
    AdminUgcApi api = apiOver(provider.get(), Runner::accept, &log);
    struct Case {
        std::function<QCoro::Task<WriteOutcome<Json>>()> call;
        const char* path;
        const char* body;
    };
    // Optional keys appear only when they say something: "misleading" is sent when true and left
    // out when false, and "reason" is left out when empty. "on" is sent either way, since false
    // means taking the mark off.
    const Case cases[] = {
        {[&] { return api.judge(samplePost(), QStringLiteral("approve"), true, {}); }, "/admin/ugc/judge",
         R"({"type":19,"target":"700","postid":"55","action":"approve","misleading":true})"},
        {[&] { return api.judge(samplePost(), QStringLiteral("reject"), false, QStringLiteral("spam")); },
         "/admin/ugc/judge", R"({"type":19,"target":"700","postid":"55","action":"reject","reason":"spam"})"},
        {[&] { return api.pin(samplePost(), false); }, "/admin/ugc/pin",
         R"({"type":19,"target":"700","postid":"55","on":false})"},
        {[&] { return api.feature(samplePost(), true); }, "/admin/ugc/feature",
         R"({"type":19,"target":"700","postid":"55","on":true})"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(zk::test::await(c.call()).isDone());
        EXPECT_EQ(log.path, QString::fromLatin1(c.path));
        EXPECT_EQ(log.body.dump(), c.body);
    }
    // Evidence is asked for by post id alone, without the type and target that the decisions send.
    zk::test::await(api.evidence(QStringLiteral("55")));
    EXPECT_EQ(log.path, QStringLiteral("/admin/ugc/evidence"));
    EXPECT_EQ(log.body.dump(), R"({"postid":"55"})");
}

}  // namespace admin_ugc_api_test

}  // namespace zk::test
