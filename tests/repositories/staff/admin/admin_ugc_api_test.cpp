#include "repositories/repo_test_support.h"
#include "repositories/staff/admin/admin_ugc_api.h"

#include "core/keep_captures.h"
#include "core/ready_task.h"

namespace zk::test {

namespace admin_ugc_api_test {

// What a fake step-up runner does with one write.
enum class Runner { accept, failKeyless, failKeyed, cancel, submitThenLost };

struct StepUpLog {
    QString path;
    Json body;
    bool hadBeforeSubmit = false;
};

AdminUgcApi::StepUp runner(Runner mode, StepUpLog* log) {
    return [mode, log](QString path, Json body, std::function<void(const Result&)> onFail,
                       std::function<void()> onBeforeSubmit) -> QCoro::Task<std::optional<Json>> {
        log->path = path;
        log->body = body;
        log->hadBeforeSubmit = bool(onBeforeSubmit);
        switch (mode) {
            case Runner::accept:
                return readyTask(std::optional<Json>(Json{{"jobid", "9"}}));
            case Runner::failKeyless:
                onFail(Result());
                break;
            case Runner::failKeyed:
                onFail(Result::fromMap(Json{{"state", -1}, {"key", "ugc.gone"}, {"message", "gone"}}));
                break;
            case Runner::cancel:
                break;
            case Runner::submitThenLost:
                if (onBeforeSubmit) onBeforeSubmit();
                break;
        }
        return readyTask(std::optional<Json>());
    };
}

UgcPost samplePost() {
    UgcPost p;
    p.postid = QStringLiteral("55");
    p.type = 19;
    p.target = QStringLiteral("700");
    return p;
}

class AdminUgcApiTest : public RepositoryFixture {};

TEST_F(AdminUgcApiTest, ReadsPostSilentlyAndThrowTheServersKeyAndMessage) {
    AdminUgcApi api(provider.get(), {});
    peer.setFallback([](const peer::PeerRequest&) {
        return sealedJsonReply(Json{{"state", -1}, {"key", "ugc.not_allowed"}, {"message", "no"}});
    });
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> call;
        const char* path;
        const char* body;
    };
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
        EXPECT_EQ(bodyOf(peer.requests().first()).dump(), c.body);
        EXPECT_TRUE(toasts.isEmpty());
    }
}

TEST_F(AdminUgcApiTest, TypesSkipWhatIsNotAMapAndAnswerNothingForANonList) {
    AdminUgcApi api(provider.get(), {});
    peer.on(QStringLiteral("/api/v1/admin/ugc/types"),
            sealedJsonReply(Json{{"state", 1}, {"value", Json::parse(R"({"items":[{"code":3},"x",{"code":19}]})")}}));
    const QList<AdminUgcType> types = zk::test::await(api.types());
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[1].code, 19);
    peer.on(QStringLiteral("/api/v1/admin/ugc/types"),
            sealedJsonReply(Json{{"state", 1}, {"value", Json::parse(R"({"items":{"code":3}})")}}));
    EXPECT_TRUE(zk::test::await(api.types()).isEmpty());
}

TEST_F(AdminUgcApiTest, WritesTellDoneRefusedAndUndecidedApart) {
    struct Case {
        Runner mode;
        std::optional<QString> plain;  // judge, pin, feature
        std::optional<Json> value;     // evidence, emergency
        std::optional<QString> error;
        bool unconfirmed;
    };
    const Case cases[] = {
        {Runner::accept, QString(), Json{{"jobid", "9"}}, std::nullopt, false},
        {Runner::failKeyless, QStringLiteral("ugc.action_failed"), std::nullopt, QString(), false},
        {Runner::failKeyed, QStringLiteral("ugc.gone"), std::nullopt, QStringLiteral("ugc.gone"), false},
        {Runner::cancel, std::nullopt, std::nullopt, std::nullopt, false},
        {Runner::submitThenLost, std::nullopt, std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        StepUpLog log;
        AdminUgcApi api(provider.get(), runner(c.mode, &log));
        EXPECT_EQ(zk::test::await(api.judge(samplePost(), QStringLiteral("approve"), false, {})), c.plain);
        EXPECT_FALSE(log.hadBeforeSubmit);  // a plain write has no value to lose
        const AdminUgcStepResult r = zk::test::await(api.emergency(Json{{"mode", "post"}}));
        EXPECT_TRUE(log.hadBeforeSubmit);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.unconfirmed(), c.unconfirmed);
    }
    EXPECT_TRUE(peer.requests().isEmpty());  // every write went to the runner
}

TEST_F(AdminUgcApiTest, DecisionBodiesNameThePostThenTheirOwnKeys) {
    StepUpLog log;
    AdminUgcApi api(provider.get(), runner(Runner::accept, &log));
    struct Case {
        std::function<QCoro::Task<std::optional<QString>>()> call;
        const char* path;
        const char* body;
    };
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
        EXPECT_EQ(zk::test::await(c.call()), std::optional<QString>(QString()));
        EXPECT_EQ(log.path, QString::fromLatin1(c.path));
        EXPECT_EQ(log.body.dump(), c.body);
    }
    zk::test::await(api.evidence(QStringLiteral("55")));
    EXPECT_EQ(log.path, QStringLiteral("/admin/ugc/evidence"));
    EXPECT_EQ(log.body.dump(), R"({"postid":"55"})");
}

}  // namespace admin_ugc_api_test

}  // namespace zk::test
