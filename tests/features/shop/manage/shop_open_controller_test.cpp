// Opening a store over scripted answers: the quota a check implies (a missing
// one is full), the entity choice across reloads, one request for two quick
// taps, the same idempotency key on a retry, a template open that becomes a
// clone job with the new location, the identity notice, and leaving.
#include "features/shop/manage/shop_open_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/translator.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_open_controller_test {

// Drives the open-a-store controller through one Scripted record that supplies the answers and
// collects what is sent. deps() turns the record into the controller's dependencies, and the
// fixture's open() starts a controller on a list of checks and waits until loading ends. Tests
// then edit the draft, submit and compare the recorded bodies, clone requests and counters.
// Requests finish through the event loop, so results are awaited with a time limit and not read at
// once.
Json entityOptions() {
    // "default" is an index into the options. Index 0 has a quota of its own (1 of 3 used) and no
    // lineid, and is chosen as "p:1"; index 1 is chosen by its lineid "21" and has no quota; index
    // 2 is not allowed.
    return Json{{"options",
                 Json::array({
                     Json{{"kind", 1}, {"verified", true}, {"allowed", true}, {"quota", {{"stores", 3}, {"used", 1}}}},
                     Json{{"kind", 2}, {"lineid", "21"}, {"verified", true}, {"allowed", true}},
                     Json{{"kind", 2}, {"allowed", false}, {"need", "verify"}, {"kind_name", "Sdn Bhd"}},
                 })},
                {"default", 0}};
}

// The payload sits under "value", where the controller finds the merchantid or the jobid.
Result ok(Json value) {
    return Result::fromMap(Json{{"state", 1}, {"value", std::move(value)}});
}

Result refused(const char* key) {
    return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", "refused"}});
}

// The lambdas from deps() hold a plain pointer to this record, so it must outlive the controller
// using it.
struct Scripted {
    QList<Json> checks;  // one per load; the last repeats
    QList<Json> bodies;
    QList<QPair<ShopCloneOpts, QString>> clones;
    QList<Result> answers;               // one per open or clone start; success when empty
    std::shared_ptr<FlightSignal> hold;  // while set, an open waits for it
    int changed = 0;
    int keys = 0;
    bool askedLeave = false;
    bool agreeLeave = true;
};

ShopOpenDeps deps(Scripted* s) {
    ShopOpenDeps d;
    d.openCheck = [s]() -> QCoro::Task<ShopOpenCheck> {
        // With two checks the first load takes the first, and the reload and any later load get
        // the second. An empty list gives a null Json.
        const Json j = s->checks.size() > 1 ? s->checks.takeFirst() : s->checks.value(0);
        co_return ShopOpenCheck::fromJson(j);
    };
    // Only this call can suspend, so only this one needs its captures kept until it resumes.
    d.open = keepCaptures([s](Json body) -> QCoro::Task<Result> {
        s->bodies.append(body);
        // The local shared_ptr keeps the signal alive while it is awaited, even after the test has
        // cleared s->hold.
        if (std::shared_ptr<FlightSignal> hold = s->hold) co_await qCoro(hold.get(), &FlightSignal::done);
        co_return s->answers.isEmpty() ? ok(Json{{"merchantid", "9001"}}) : s->answers.takeFirst();
    });
    d.cloneStart = [s](ShopCloneOpts opts, QString idem) -> QCoro::Task<Result> {
        // Options and key are stored apart, as they arrive; a test joins them into the request
        // body itself.
        s->clones.append({opts, idem});
        co_return s->answers.isEmpty() ? ok(Json{{"jobid", "55"}}) : s->answers.takeFirst();
    };
    d.storesChanged = [s] { ++s->changed; };
    d.pickIndustry = [](QList<ShopIndustryBrief> t) -> QCoro::Task<std::optional<ShopIndustryBrief>> {
        // Picks the first industry on offer; with none it answers like a dismissed sheet.
        co_return t.isEmpty() ? std::nullopt : std::optional<ShopIndustryBrief>(t.first());
    };
    d.confirmLeave = [s]() -> QCoro::Task<bool> {
        s->askedLeave = true;
        co_return std::as_const(s->agreeLeave);
    };
    // Numbered keys show reuse: "key1" on two requests together with keys == 1 means that no
    // second key was made.
    d.idemKey = [s] { return QStringLiteral("key%1").arg(++s->keys); };
    // The device's zone is used only when the server gives none.
    d.deviceTz = [](const QString& server) { return server.isEmpty() ? QStringLiteral("Asia/Kuala_Lumpur") : server; };
    d.uiLang = QStringLiteral("en");
    d.region = QStringLiteral("MY");
    return d;
}

struct ShopOpenControllerTest : ::testing::Test {
    // Declared before the controller, so it is destroyed after it and the pointer in the lambdas
    // stays valid.
    Scripted s;
    std::unique_ptr<ShopOpenController> c;

    void open(QList<Json> checks) {
        s.checks = std::move(checks);
        // Can be called again in a test: the controller is replaced, while the record keeps its
        // bodies and counters.
        c = std::make_unique<ShopOpenController>(deps(&s));
        c->start();
        // The limit is only an upper bound; the wait ends as soon as loading does.
        QTRY_VERIFY_WITH_TIMEOUT(!c->loading(), 30000);
    }
    // Fills a name so that an empty one cannot be what stops a submit in tests about something
    // else.
    void fill() { c->draft().names()->of(QStringLiteral("en"))->setText(QStringLiteral("Kopi Corner")); }
};

TEST_F(ShopOpenControllerTest, AMissingQuotaIsFullAndNothingIsSent) {
    // The identity is passed and there is neither a quota nor an entity list, so the quota is what
    // blocks here. It reads as 0 stores, not as unknown.
    open({Json{{"kyc", {{"passed", 1}, {"level", 3}}}}});
    fill();
    ASSERT_TRUE(c->quota().has_value());
    EXPECT_EQ(c->quota()->stores, 0);
    EXPECT_TRUE(c->quotaFull());
    EXPECT_FALSE(c->submitEnabled());
    c->submit();
    // Gives a request the chance to go out, so the empty list below means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.bodies.isEmpty());
    EXPECT_EQ(c->draft().tz, "Asia/Kuala_Lumpur") << "the device zone fills an empty zone";
}

TEST_F(ShopOpenControllerTest, TheQuotaFollowsTheChosenEntityAcrossReloads) {
    Json moved = entityOptions();
    moved["options"][1]["allowed"] = false;  // the company line is no longer allowed
    // The first check serves the opening, the second the reload. Their own quota is used up (1 of
    // 1), so an open quota can only come from the chosen entity.
    open({Json{{"entities", entityOptions()}, {"quota", {{"stores", 1}, {"used", 1}}}},
          Json{{"entities", moved}, {"quota", {{"stores", 1}, {"used", 1}}}}});
    EXPECT_EQ(c->draft().entityLineid, "p:1") << "the default option";
    EXPECT_TRUE(c->draft().needEntity);
    EXPECT_EQ(c->quota()->stores, 3) << "the person's quota, not the check's";
    EXPECT_FALSE(c->quotaFull());
    c->setEntity(QStringLiteral("21"));
    // No quota at all differs from a full one: the check's 1 of 1 must not step in for an option
    // that has none.
    EXPECT_FALSE(c->quota().has_value()) << "an option without a quota shows none";
    EXPECT_TRUE(c->changed());
    // The reload takes the second check, where "21" is no longer allowed, so the choice goes back
    // to the default "p:1".
    c->reload();
    QTRY_VERIFY_WITH_TIMEOUT(c->draft().entityLineid == QLatin1String("p:1"), 30000);
}

TEST_F(ShopOpenControllerTest, ADefaultThatIsNotAllowedLeavesTheChoiceEmpty) {
    Json e = entityOptions();
    // Index 2 is the option that is not allowed. No other option is picked in its place; the user
    // has to choose.
    e["default"] = 2;
    open({Json{{"entities", e}}});
    fill();
    EXPECT_EQ(c->draft().entityLineid, "");
    // The submit goes no further than showing the errors: the missing entity has its message and
    // no body is recorded.
    c->submit();
    QTRY_VERIFY_WITH_TIMEOUT(c->showErrors(), 30000);
    EXPECT_EQ(c->err(QStringLiteral("entity")), zk::tr(QStringLiteral("shopm_err_entity")));
    EXPECT_TRUE(s.bodies.isEmpty());
    Json none = entityOptions();
    // With no option left to choose, the submit is disabled from the start instead of failing on a
    // tap.
    for (Json& o : none["options"]) o["allowed"] = false;
    open({Json{{"entities", none}}});
    EXPECT_TRUE(c->noAllowedEntity());
    EXPECT_FALSE(c->submitEnabled());
}

TEST_F(ShopOpenControllerTest, TwoTapsSendOneRequestAndARetryTheSameKey) {
    open({Json{{"quota", {{"stores", 2}, {"used", 0}}}}});
    fill();
    s.hold = std::make_shared<FlightSignal>();
    // One refusal for the first request. The list is then empty, so the retry falls through to the
    // default success with "9001".
    s.answers = {refused("sys.busy")};
    c->submit();
    // The first request is parked on hold, so this tap arrives while it is in flight and must be
    // dropped.
    c->submit();
    QTRY_COMPARE_WITH_TIMEOUT(s.bodies.size(), 1, 30000);
    EXPECT_FALSE(c->submitEnabled()) << "disabled while submitting";
    // Cleared before the signal fires, so the retry does not wait; the local keeps the signal
    // alive for the emit.
    std::shared_ptr<FlightSignal> hold = std::exchange(s.hold, nullptr);
    Q_EMIT hold->done();
    QTRY_VERIFY_WITH_TIMEOUT(!c->submitting(), 30000);
    EXPECT_EQ(s.bodies.size(), 1);
    EXPECT_EQ(s.changed, 0) << "a failed open changes nothing";
    // A start value that no answer gives, so the wait ends only when the signal has brought the
    // id.
    QString merchantid = QStringLiteral("unset");
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(c.get(), &ShopOpenController::opened, &frame, [&merchantid](QString m) { merchantid = m; });
    c->submit();
    QTRY_COMPARE_WITH_TIMEOUT(merchantid, QStringLiteral("9001"), 30000);
    ASSERT_EQ(s.bodies.size(), 2);
    EXPECT_EQ(s.bodies[0]["idem"], "key1");
    EXPECT_EQ(s.bodies[1]["idem"], "key1") << "a retry keeps the visit's key";
    EXPECT_EQ(s.keys, 1);
    // Counts the success only; the refused request had left it at 0.
    EXPECT_EQ(s.changed, 1);
    EXPECT_FALSE(c->changed());
}

TEST_F(ShopOpenControllerTest, ATemplateOpensAsACloneJobWithTheNewLocation) {
    open({Json{{"quota", {{"stores", 2}, {"used", 0}}},
               {"industries", Json::array({Json{{"industryid", "301"}, {"name", "Cafe"}}})}}});
    fill();
    // The fake picks the first industry, "301". Having one is what turns the submit into a clone
    // start.
    c->pickIndustry();
    QTRY_VERIFY_WITH_TIMEOUT(c->industry().has_value(), 30000);
    c->draft().offline = true;
    ShopPlace place;
    place.country = QStringLiteral("MY");
    place.lat = QStringLiteral("3.15");
    place.lon = QStringLiteral("101.7");
    c->draft().place = place;
    QString jobid;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(c.get(), &ShopOpenController::openJob, &frame, [&jobid](QString j) { jobid = j; });
    c->submit();
    QTRY_COMPARE_WITH_TIMEOUT(jobid, QStringLiteral("55"), 30000);
    EXPECT_TRUE(s.bodies.isEmpty()) << "no plain open";
    ASSERT_EQ(s.clones.size(), 1);
    // Joins the recorded options with their key to get the body that would be sent.
    const Json body = s.clones[0].first.toJson(s.clones[0].second);
    EXPECT_EQ(body["source"], (Json{{"kind", 2}, {"merchantid", "0"}, {"industryid", "301"}}));
    EXPECT_EQ(body["target"]["mode"], 1);
    // The place and the typed name travel in the single new location. Languages left empty are
    // sent as empty strings and not left out.
    EXPECT_EQ(body["locations"], Json::array({Json{{"from", "0"},
                                                   {"build", true},
                                                   {"place", place.toJson()},
                                                   {"name", {{"zh", ""}, {"en", "Kopi Corner"}, {"ms", ""}}}}}));
    EXPECT_EQ(body["modes"], 3);
    EXPECT_FALSE(body.contains("location")) << "the place goes with the location, not the store";
    EXPECT_EQ(body["idem"], "key1");
    EXPECT_EQ(s.changed, 1);
}

TEST_F(ShopOpenControllerTest, IdentityIsAskedWhereTheEntitiesDoNotAskIt) {
    struct Case {
        const char* what;
        Json check;
        bool notice;
    };
    Json kycEntity = entityOptions();
    // The option that is not allowed now asks for identity itself, so a separate notice would say
    // the same twice.
    kycEntity["options"][2]["need"] = "kyc";
    // Level 3 and passed needs no notice; level 2 does although it is passed, and so does level 3
    // when not passed. Entities silence the notice only if one of them needs "kyc": the default
    // list, which needs "verify", does not.
    const Case cases[] = {
        {"passed at the level asked", Json{{"kyc", {{"passed", true}, {"level", 3}}}}, false},
        {"a level below the need", Json{{"kyc", {{"passed", true}, {"level", 2}}}}, true},
        {"not passed", Json{{"kyc", {{"passed", 0}, {"level", 3}}}}, true},
        {"an entity notice carries it", Json{{"kyc", {{"passed", 0}}}, {"entities", kycEntity}}, false},
        {"entities that do not ask it", Json{{"kyc", {{"passed", 0}}}, {"entities", entityOptions()}}, true},
    };
    for (const Case& k : cases) {
        open({k.check});
        EXPECT_EQ(c->kycNotice(), k.notice) << k.what;
    }
}

TEST_F(ShopOpenControllerTest, LeavingAsksOnlyAfterAnEdit) {
    open({Json{{"quota", {{"stores", 1}}}}});
    int left = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(c.get(), &ShopOpenController::leave, &frame, [&left] { ++left; });
    // Nothing was edited, so it leaves without a question.
    c->back();
    QTRY_COMPARE_WITH_TIMEOUT(left, 1, 30000);
    EXPECT_FALSE(s.askedLeave);
    // Counts as an edit, so the next back() must ask first.
    c->typed();
    s.agreeLeave = false;
    c->back();
    QTRY_VERIFY_WITH_TIMEOUT(s.askedLeave, 30000);
    // Still the 1 from the first back(): the refused question emitted no second leave.
    EXPECT_EQ(left, 1) << "kept on a cancelled question";
}

}  // namespace zk::shop_open_controller_test
