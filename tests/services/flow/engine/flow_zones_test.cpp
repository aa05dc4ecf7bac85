/*
 * Checks the flow engine's loading and starting helpers against a scripted peer, and the
 * registries and form filing without any network. The repository tests queue a reply with answer,
 * await the helper, and compare its return value, the failure callback and the request that was
 * sent. Form filing is tested by faking both sides: a form that submits a scripted number of times
 * and a start that replies from the same script.
 */
#include "repositories/flow/common/flow_repository.h"
#include "repositories/repo_test_support.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/flow_zones.h"

#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "services/account/step_up/step_up_rules.h"

namespace zk::test {

class FlowZonesTest : public RepositoryFixture {
protected:
    // Takes the path without its /api/v1 prefix, the way the repository code names it, and adds
    // the prefix for the peer.
    void answer(const char* path, Json reply) {
        peer.on(QStringLiteral("/api/v1") + QString::fromLatin1(path), sealedJsonReply(std::move(reply)));
    }
    // Wraps a value in the success envelope, where state 1 means the call went through.
    static Json ok(Json value) { return Json{{"state", 1}, {"value", std::move(value)}}; }
};

TEST_F(FlowZonesTest, ZoneLoadsReplaceTheNameCacheOnlyOnSuccess) {
    FlowRepository repo(provider.get());
    FlowZoneNames names;
    answer("/admin/flow/zones", ok(Json::parse(R"({"items":[{"zone":"a","name":"A1"},{"zone":"b","name":"B"},{"zone":"a","name":"A2"}]})")));
    auto zones = zk::test::await(loadFlowZones(&repo, &names));
    ASSERT_TRUE(zones);
    EXPECT_EQ(zones->size(), 3);  // both "a" stay in the list
    EXPECT_EQ(names.nameOf(QStringLiteral("a")), QStringLiteral("A2"));  // the later name wins
    // A zone that is not in the cache is shown by its own id.
    EXPECT_EQ(names.nameOf(QStringLiteral("zz")), QStringLiteral("zz"));

    // On a failed load the result is empty, the callback runs once, and the names from the load
    // before stay.
    answer("/admin/flow/zones", failureReply());
    int failures = 0;
    EXPECT_FALSE(zk::test::await(loadFlowZones(&repo, &names, [&](const Result&) { ++failures; })));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(names.nameOf(QStringLiteral("b")), QStringLiteral("B"));  // kept

    answer("/admin/flow/zones", ok(Json::parse(R"({"items":[{"zone":"c","name":"C"}]})")));
    zk::test::await(loadFlowZones(&repo, &names));
    EXPECT_EQ(names.nameOf(QStringLiteral("b")), QStringLiteral("b"));  // gone with the next load
    // A reply with no items key counts as a successful empty list, so it clears the cache, unlike
    // the failure above.
    answer("/admin/flow/zones", ok(Json::object()));
    zones = zk::test::await(loadFlowZones(&repo, &names));
    ASSERT_TRUE(zones);
    EXPECT_TRUE(zones->isEmpty());
    EXPECT_TRUE(names.names().get().isEmpty());
}

TEST_F(FlowZonesTest, StartableFlowsAndAMalformedList) {
    FlowRepository repo(provider.get());
    // The bare 7 is not an object and is skipped, which leaves a and b.
    answer("/admin/flow/startable", ok(Json::parse(R"({"items":[{"biztype":"a"},7,{"biztype":"b"}]})")));
    const auto items = zk::test::await(loadStartableFlows(&repo));
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 2);
    answer("/admin/flow/startable", ok(Json::array()));  // a value that is no object is a failure
    int failures = 0;
    EXPECT_FALSE(zk::test::await(loadStartableFlows(&repo, [&](const Result&) { ++failures; })));
    EXPECT_EQ(failures, 1);
    // Here the value is an object but its items are no list. That throws instead of reporting
    // through a callback, so callers must be ready for both ways of failing.
    answer("/admin/flow/startable", ok(Json::parse(R"({"items":"x"})")));
    EXPECT_THROW(zk::test::await(loadStartableFlows(&repo)), FlowMalformedReply);
}

TEST_F(FlowZonesTest, StartsPlainOrUnderStepUp) {
    FlowRepository repo(provider.get());
    QList<std::pair<QString, Json>> stepped;
    WriteOutcome<Json> stepAnswer = WriteOutcome<Json>::done(Json{{"instid", 88}});
    // Stands in for the step-up dialog. It captures stepAnswer by reference, so assigning a new
    // answer below changes what the next run returns.
    StaffStepUpWrite run = [&](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
        stepped.append({path, body});
        co_return stepAnswer;
    };
    // Tells an end that is not done (nullopt) from one that is done with an empty id, which the
    // plain start below can produce.
    const auto idOf = [](const WriteOutcome<QString>& o) { return o.isDone() ? std::optional(o.value()) : std::nullopt; };
    FlowStartItem plain;
    plain.biztype = QStringLiteral("grant");
    answer("/admin/flow/start", ok(Json::parse(R"({"instid":12345})")));
    // The server sends the id as a number, and startFlow hands it on as text: 12345 becomes
    // "12345".
    EXPECT_EQ(idOf(zk::test::await(startFlow(&repo, run, plain, Json{{"a", 1}}))), std::optional<QString>("12345"));
    EXPECT_EQ(bodyOf(peer.requests().last()).dump(), R"({"biztype":"grant","data":{"a":1}})");
    answer("/admin/flow/start", ok(Json::object()));
    // A success without an instid is still done; just the id is empty.
    EXPECT_EQ(idOf(zk::test::await(startFlow(&repo, run, plain, Json::object()))), std::optional<QString>(""));
    answer("/admin/flow/start", failureReply());
    const WriteOutcome<QString> refused = zk::test::await(startFlow(&repo, run, plain, Json::object()));
    EXPECT_TRUE(refused.isRefused());
    EXPECT_TRUE(refused.failure().isFailure());
    // None of the plain starts, the refused one included, went through the step-up.
    EXPECT_TRUE(stepped.isEmpty());

    FlowStartItem guarded = plain;
    guarded.stepup = true;
    EXPECT_EQ(idOf(zk::test::await(startFlow(&repo, run, guarded, Json{{"a", 1}}))), std::optional<QString>("88"));
    ASSERT_EQ(stepped.size(), 1);
    // A guarded item goes to its own path with the same body as a plain start. The path reaches
    // the step-up without the /api/v1 prefix.
    EXPECT_EQ(stepped[0].first, QStringLiteral("/admin/flow/start/stepup"));
    EXPECT_EQ(stepped[0].second.dump(), R"({"biztype":"grant","data":{"a":1}})");
    // The step-up's end passes through as it is.
    const struct {
        WriteOutcome<Json> answer;
        WriteEnd end;
    } ends[] = {
        {WriteOutcome<Json>::left(), WriteEnd::left},
        {WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", 0}, {"key", "flow.resource_busy"}})),
         WriteEnd::refused},
        {WriteOutcome<Json>::unknown(notKnownOutcome()), WriteEnd::unknown},
    };
    for (const auto& e : ends) {
        stepAnswer = e.answer;
        const WriteOutcome<QString> got = zk::test::await(startFlow(&repo, run, guarded, Json::object()));
        EXPECT_EQ(got.end(), e.end);
        EXPECT_EQ(got.failure().key(), e.answer.failure().key());
    }
}

// A start filed through its form: a refusal keeps the form open to be sent
// again, a filed one closes it, and one sent without an answer closes it too
// (sending it again could file it twice) and ends unknown.
TEST(FlowFormFiling, TheFormClosesOnAFiledStartOrOneWithoutAnAnswer) {
    // filed and lost both close the form, so the bool the form returns cannot tell them apart.
    // fileThroughFlowForm has to remember the start's own outcome to answer yes or unknown.
    enum Reply { filed, refused, lost };
    const struct Case {
        const char* name;
        QList<Reply> replies;  // the start's reply to each submit; the form is left after the last
        FlowFiled outcome;
        int submits;
    } cases[] = {
        {"filed at once", {filed}, FlowFiled::yes, 1},
        {"refused, then filed", {refused, filed}, FlowFiled::yes, 2},
        {"refused, then left", {refused}, FlowFiled::no, 1},
        {"left unsent", {}, FlowFiled::no, 0},
        {"without an answer", {lost, filed}, FlowFiled::unknown, 1},
        {"refused, then without an answer", {refused, lost, filed}, FlowFiled::unknown, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int submits = 0;
        const QList<Reply> replies = c.replies;
        // Plays the user: submits once per scripted reply, stops as soon as a submit answers true,
        // and returns false when the replies run out, as if the form had been left.
        FlowFormOpen open = keepCaptures([&submits, &replies](std::function<QCoro::Task<bool>(Json)> submit) -> QCoro::Task<bool> {
            for (int i = 0; i < replies.size(); ++i) {
                ++submits;
                Json data = Json::object();
                // The attempt number travels in the form data, so start can look up the reply for
                // this submit without keeping a counter of its own.
                data["try"] = i;
                auto sending = submit(std::move(data));
                if (co_await sending) co_return true;
            }
            co_return false;
        });
        FlowFormStart start = [&replies](Json data) -> QCoro::Task<WriteOutcome<QString>> {
            const Reply reply = replies.value(data.value("try", 0));
            if (reply == filed) return readyTask(WriteOutcome<QString>::done(QStringLiteral("i7")));
            if (reply == lost) return readyTask(WriteOutcome<QString>::unknown(notKnownOutcome()));
            return readyTask(
                WriteOutcome<QString>::refused(Result::fromMap(Json{{"state", 0}, {"key", "flow.resource_busy"}})));
        };
        const FlowFiled outcome = zk::test::await(fileThroughFlowForm(open, start));
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(submits, c.submits);
    }
}

TEST(FlowRegistries, AWriteReplacesTheWholeEntry) {
    FlowRegistries reg;
    EXPECT_EQ(reg.formOf(QStringLiteral("kyc"), QStringLiteral("a")), nullptr);
    reg.registerForms(QStringLiteral("kyc"), {{QStringLiteral("a"), FlowFormSpec{}}, {QStringLiteral("b"), FlowFormSpec{}}});
    EXPECT_NE(reg.formOf(QStringLiteral("kyc"), QStringLiteral("a")), nullptr);
    EXPECT_EQ(reg.formOf(QStringLiteral("kyc"), QStringLiteral("c")), nullptr);
    // Registering again for kyc drops a and b instead of merging c into them, so a caller has to
    // pass its whole map at once.
    reg.registerForms(QStringLiteral("kyc"), {{QStringLiteral("c"), FlowFormSpec{}}});
    EXPECT_EQ(reg.formOf(QStringLiteral("kyc"), QStringLiteral("a")), nullptr);  // only the second map stays
    EXPECT_NE(reg.formOf(QStringLiteral("kyc"), QStringLiteral("c")), nullptr);

    // With no labels registered the lookup falls back to a generic text instead of an empty one.
    EXPECT_EQ(reg.rejectCodeLabel(QStringLiteral("kyc"), 3), QStringLiteral("flow_reject_code_n"));
    reg.registerRejectCodes(QStringLiteral("kyc"),
                            {[](int c) -> std::optional<QString> { return QStringLiteral("r%1").arg(c); }, {}, {}, {}});
    EXPECT_EQ(reg.rejectCodeLabel(QStringLiteral("kyc"), 3), QStringLiteral("r3"));
    // A step comment of the form code:N is resolved through the same labels, so code:3 reads r3.
    EXPECT_EQ(reg.stepComment(QStringLiteral("kyc"), QStringLiteral("code:3"), 42, true), QStringLiteral("r3"));
    reg.registerActFailKeys(QStringLiteral("kyc"), {QStringLiteral("verify.kyc_changed")});
    ASSERT_NE(reg.actFailKeysOf(QStringLiteral("kyc")), nullptr);
    EXPECT_TRUE(reg.actFailKeysOf(QStringLiteral("kyc"))->contains(QStringLiteral("verify.kyc_changed")));
    // Registering other kinds of entry for kyc does not create this one.
    EXPECT_EQ(reg.finalConfirmOf(QStringLiteral("kyc")), nullptr);
}

}  // namespace zk::test
