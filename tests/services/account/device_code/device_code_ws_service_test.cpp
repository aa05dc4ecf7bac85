/*
 * Runs the device code listener against scripted collaborators first, then once through the real
 * repository, transport and push service. Two flows are covered: the device registers when online
 * and signed in, with a timer that renews it, and a devcode frame is checked, signed, exchanged
 * for a code and shown. In the scripted tests timers, clock and server replies move when the test
 * says so, so most steps finish before the triggering call returns. Both flows must drop replies
 * that arrive after the connection, the session or the service has moved on.
 */
#include "core/net/net_test_doubles.h"
#include "core/registry.h"
#include "repositories/account/device/device_repository.h"
#include "services/push/push_service.h"
#include "services/account/device_code/device_code_ws_service.h"
#include "services/account/device_code/device_code_test_support.h"

#include "support/manual_time.h"

#include <gtest/gtest.h>

#include <QPair>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk::test {

namespace device_code_ws_test {

using ConnState = DeviceCodeImSource::ConnState;

// A handle of the valid shape, distinct per i.
QString handle(int i) { return QStringLiteral("h%1").arg(i, 21, 10, QLatin1Char('0')); }

// The defaults match the account and device of the fixture, so a plain devcode(handle(1)) is a
// frame the listener accepts. sn and dev are Json, which lets a test send numbers.
Json devcode(const QString& n, const Json& sn = "sn-1", const Json& dev = "dev-1") {
    return Json{{"type", "devcode"}, {"params", Json{{"n", toStd(n)}, {"sn", sn}, {"dev", dev}}}};
}

class DeviceCodeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.loggedIn = true;
        session.snValue = QStringLiteral("sn-1");
    }
    void TearDown() override {
        // Table tests destroy the service after each row, so there may be none left here.
        if (svc) svc->onClose();
        svc.reset();
    }

    // Scripted collaborators over the test's IM source and session.
    DeviceCodeHooks hooks() {
        DeviceCodeHooks h;
        feedFrom(&im, h);
        sessionFrom(&session, h);
        // This is a plain function, not a coroutine, so with signThrows the exception leaves the
        // call itself and not a later co_await.
        h.sign = [this](QString sn, QString text) -> QCoro::Task<std::optional<QString>> {
            signs << qMakePair(sn, text);
            if (signThrows) throw std::runtime_error("vault closed");
            // Runs after the request is recorded and before the signature is handed back, which
            // lets a test change the session in the middle of signing.
            if (duringSign) duringSign();
            return readyValue(signature);
        };
        h.take = [this](QString n, QString sign) {
            takes << qMakePair(n, sign);
            // The test and the waiting coroutine share ownership, so a call can be answered after
            // the service is closed.
            auto call = std::make_shared<PendingCall>();
            takeCalls.push_back(call);
            // A call answered here never suspends its waiter, so im.send() returns with the whole
            // take finished. With takeReply unset the call stays open for the test to answer.
            if (takeReply) call->answer(*takeReply);
            return PendingCall::wait(call);
        };
        // Registrations are never answered in advance: each test replies through registers when it
        // wants.
        h.registerCapable = [this](QString dev) {
            registered << dev;
            auto call = std::make_shared<PendingCall>();
            registers.push_back(call);
            return PendingCall::wait(call);
        };
        h.showCode = [this](const Json& map) { shown << map; };
        h.time.oneShot = timers.factory();
        h.time.clock = &clock;
        return h;
    }

    // A connection state set before this call is what the service finds in onInit, so a test that
    // wants an immediate registration sets online first.
    DeviceCodeWsService& start(DeviceCodeHooks h) {
        svc = std::make_unique<DeviceCodeWsService>(std::move(h));
        svc->onInit();
        return *svc;
    }
    DeviceCodeWsService& start() { return start(hooks()); }

public:  // the table cases adjust these
    // The service's hooks point at these members, so the service must be closed and gone before
    // they are; TearDown sees to that.
    TestImSource im;
    FakeSession session;
    ManualTimers timers;
    test::ManualClock clock;
    std::unique_ptr<DeviceCodeWsService> svc;

    QStringList registered;
    std::vector<std::shared_ptr<PendingCall>> registers;
    QList<QPair<QString, QString>> signs;
    std::optional<QString> signature = QStringLiteral("c2ln");
    bool signThrows = false;
    std::function<void()> duringSign;
    QList<QPair<QString, QString>> takes;
    std::vector<std::shared_ptr<PendingCall>> takeCalls;
    // A complete reply, so a test that changes nothing ends with a code shown.
    std::optional<Result> takeReply = successWith(Json{{"code", "123456"}, {"reqcode", "12345"}, {"sn", "sn-1"}});
    QList<Json> shown;
};

// The delay is the smaller of renew and half the ttl, at least 15 s, and 60 s stands in for a
// missing or unusable renew. With renew 600 and ttl 300 that is min(600, 150) = 150 s; with ttl 20
// alone, min(60, 10) = 10 is raised to 15 s.
TEST(DeviceCodeRenewDelayTest, FollowsRenewAndHalfTheTtlWithAFloor) {
    struct Case {
        const char* name;
        // Empty for a reply without a value, which differs from a value of the wrong type; both
        // fall back to 60 s.
        std::optional<Json> value;
        qint64 ms;
    };
    const std::vector<Case> cases = {
        {"renew above half the ttl", Json{{"renew", 600}, {"ttl", 300}}, 150000},
        {"renew 0, no ttl", Json{{"renew", 0}}, 60000},
        {"ttl 20: the minimum", Json{{"ttl", 20}}, 15000},
        {"renew as a numeric text", Json{{"renew", "90"}}, 90000},
        {"ttl as a numeric text", Json{{"ttl", "100"}}, 50000},
        {"renew below half the ttl", Json{{"renew", 30}, {"ttl", 600}}, 30000},
        {"short renew", Json{{"renew", 5}}, 15000},
        {"renew not a number", Json{{"renew", "soon"}, {"ttl", true}}, 60000},
        {"fractional renew", Json{{"renew", 90.7}}, 90000},
        {"negative ttl is ignored", Json{{"renew", 100}, {"ttl", -8}}, 100000},
        {"odd ttl rounds toward zero", Json{{"ttl", 61}}, 30000},
        {"huge renew is capped", Json{{"renew", 1e20}}, DeviceCodeWsService::kMaxRenewSec * 1000},
        {"value is a list", Json::array({1, 2}), 60000},
        {"no value", std::nullopt, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceCodeWsService::renewDelayMs(c.value), c.ms);
    }
}

TEST(DeviceCodeHandleTest, OnlyTwentyTwoBase64UrlCharacters) {
    EXPECT_TRUE(DeviceCodeWsService::isHandle(QStringLiteral("AbCdEfGhIjKlMnOpQrSt_-")));
    // handle() yields an h and 21 zero-padded digits, which makes the 22 characters the listener
    // demands.
    EXPECT_TRUE(DeviceCodeWsService::isHandle(handle(7)));
    // These have 21 or 23 characters, none at all, or the right length with one character that
    // base64url does not use: plus, slash, the padding sign or a blank.
    for (const char* bad : {"AbCdEfGhIjKlMnOpQrSt_", "AbCdEfGhIjKlMnOpQrSt_-x", "AbCdEfGhIjKlMnOpQrSt+-",
                            "AbCdEfGhIjKlMnOpQrSt/-", "AbCdEfGhIjKlMnOpQrSt-=", "AbCdEfGhIjKlMnOpQrSt -", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DeviceCodeWsService::isHandle(QString::fromLatin1(bad)));
    }
    // The length is right at 22, so the refusal must come from the character. A check for letters
    // in the Unicode sense would let ü through.
    EXPECT_FALSE(DeviceCodeWsService::isHandle(QStringLiteral("AbCdEfGhIjKlMnOpQrStü-")));
    // The signed text binds the handle to the account, so a signature made for one account or
    // handle does not fit another.
    EXPECT_EQ(DeviceCodeWsService::challenge("sn-1", handle(1)), QStringLiteral("sn-1|devcode|") + handle(1));
}

TEST_F(DeviceCodeServiceTest, RegistersWhenOnlineAndRenewsAfterEachReply) {
    im.state = ConnState::online;
    start();
    ASSERT_EQ(registered, QStringList{"dev-1"});
    EXPECT_EQ(timers.live(), 0);  // the reply is still out

    // Half the ttl, 150 s, is less than the 600 s asked for, so it decides the delay.
    registers[0]->answer(successWith(Json{{"renew", 600}, {"ttl", 300}}));
    EXPECT_EQ(timers.liveDelay(), 150000);

    ASSERT_TRUE(timers.fire());
    ASSERT_EQ(registered.size(), 2);
    EXPECT_EQ(timers.live(), 0);  // the fired timer forgot itself
    // A refused registration is tried again after a fixed delay, not given up.
    registers[1]->answer(failure());
    EXPECT_EQ(timers.liveDelay(), DeviceCodeWsService::kFailureRetryMs);

    ASSERT_TRUE(timers.fire());
    ASSERT_EQ(registered.size(), 3);
    registers[2]->fail();  // an exception counts as a failed reply
    EXPECT_EQ(timers.liveDelay(), DeviceCodeWsService::kFailureRetryMs);

    ASSERT_TRUE(timers.fire());
    ASSERT_EQ(registered.size(), 4);
    // A success whose value is a text holds no renew or ttl, so the default of 60 s applies.
    registers[3]->answer(successWith(Json("ok")));
    EXPECT_EQ(timers.liveDelay(), 60000);
}

TEST_F(DeviceCodeServiceTest, StaysIdleUntilOnlineAndSignedIn) {
    session.loggedIn = false;
    start();
    im.state = ConnState::connecting;
    im.state = ConnState::online;  // nobody signed in
    EXPECT_TRUE(registered.isEmpty());
    EXPECT_EQ(timers.live(), 0);

    // The state leaves online first, so that setting it again is a real change the service is told
    // about.
    im.state = ConnState::offline;
    session.loggedIn = true;
    im.state = ConnState::online;
    EXPECT_EQ(registered, QStringList{"dev-1"});
}

TEST_F(DeviceCodeServiceTest, BacksOffWhileTheDeviceIdIsUnknown) {
    im.dev.clear();
    im.state = ConnState::online;
    start();
    // The delay doubles from 15 s. After 240 it would be 480, so it is held at 300 from there on.
    for (qint64 seconds : {15, 30, 60, 120, 240, 300, 300}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(timers.liveDelay(), seconds * 1000);
        ASSERT_TRUE(timers.fire());
    }
    EXPECT_TRUE(registered.isEmpty());

    im.dev = QStringLiteral("dev-9");
    // The device id is read anew at each attempt, so the pending timer picks up the new id without
    // a reconnect.
    ASSERT_TRUE(timers.fire());
    EXPECT_EQ(registered, QStringList{"dev-9"});
    EXPECT_EQ(svc->retryDelayMs(), DeviceCodeWsService::kFirstRetryMs);
    // An empty object is a success too. It arms the normal renewal, which the next fire()
    // triggers.
    registers[0]->answer(successWith(Json::object()));

    // The id is gone again: the backoff starts over at 15 s.
    im.dev.clear();
    ASSERT_TRUE(timers.fire());
    EXPECT_EQ(timers.liveDelay(), 15000);
}

TEST_F(DeviceCodeServiceTest, AnOvertakenRegistrationArmsNoTimer) {
    im.state = ConnState::online;
    start();
    ASSERT_EQ(registers.size(), 1);

    im.state = ConnState::offline;
    // The reply is good, but it belongs to a connection that has ended. Arming a timer for it
    // would renew a registration while offline.
    registers[0]->answer(successWith(Json{{"renew", 600}}));
    EXPECT_EQ(timers.live(), 0);  // arrived after going offline

    im.state = ConnState::online;  // registers again at once
    ASSERT_EQ(registers.size(), 2);
    // Dropping to connecting and coming back starts a third registration while the second is still
    // unanswered.
    im.state = ConnState::connecting;
    im.state = ConnState::online;
    ASSERT_EQ(registers.size(), 3);
    registers[1]->answer(successWith(Json{{"renew", 600}}));
    EXPECT_EQ(timers.live(), 0);  // overtaken by the third
    // The two replies name different times so that the delay tells them apart: 120000 ms can come
    // from this one alone.
    registers[2]->answer(successWith(Json{{"renew", 120}}));
    EXPECT_EQ(timers.liveDelay(), 120000);

    im.state = ConnState::offline;  // going offline cancels the renewal
    EXPECT_EQ(timers.live(), 0);
    EXPECT_FALSE(svc->renewalArmed());
}

TEST_F(DeviceCodeServiceTest, TakesWithTheSignedChallengeAndHandsOverExactlyTheCodeFields) {
    // The reply has its fields out of order, one too many, and no field entry, to show that the
    // map handed on is built afresh.
    takeReply = successWith(Json{{"txline", "Pay 10 USD"},
                                 {"code", "123456"},
                                 {"extra", "dropped"},
                                 {"reqcode", "12345"},
                                 {"sn", "sn-1"},
                                 {"action", "withdraw"},
                                 {"exp", 1700000000}});
    // The connection state is still idle here: a frame is handled as it arrives, whether or not
    // the device has registered.
    start();
    im.send(devcode(handle(1)));

    ASSERT_EQ(signs.size(), 1);
    EXPECT_EQ(signs[0].first, "sn-1");
    EXPECT_EQ(signs[0].second, QStringLiteral("sn-1|devcode|") + handle(1));
    ASSERT_EQ(takes.size(), 1);
    EXPECT_EQ(takes[0].first, handle(1));
    EXPECT_EQ(takes[0].second, "c2ln");
    ASSERT_EQ(shown.size(), 1);
    // Comparing the dumped text also fixes the order of the fields. The missing one appears as
    // null and the extra one is gone.
    EXPECT_EQ(shown[0].dump(),
              R"({"code":"123456","reqcode":"12345","sn":"sn-1","action":"withdraw","exp":1700000000,"field":null,"txline":"Pay 10 USD"})");
}

TEST_F(DeviceCodeServiceTest, DropsFramesThatAreNotForThisAccountAndDevice) {
    // Each row sends one event after its setup has changed the fixture; taken tells whether the
    // frame should reach the server.
    struct Case {
        const char* name;
        Json event;
        std::function<void(DeviceCodeServiceTest&)> setup;
        bool taken;
    };
    const auto keep = [](DeviceCodeServiceTest&) {};
    Json spaced = devcode(handle(1));
    spaced["type"] = "devcode ";
    Json listParams = devcode(handle(1));
    listParams["params"] = Json::array({toStd(handle(1)), "sn-1", "dev-1"});
    Json noParams = devcode(handle(1));
    noParams.erase("params");
    Json noType = devcode(handle(1));
    noType.erase("type");
    Json noHandle = devcode(handle(1));
    noHandle["params"].erase("n");
    // The rows with an empty account or device id on both sides matter most: a bare comparison
    // would find them equal and accept a frame meant for nobody.
    const std::vector<Case> cases = {
        {"valid", devcode(handle(1)), keep, true},
        {"type followed by a space", spaced, keep, false},
        {"no type", noType, keep, false},
        {"params is a list", listParams, keep, false},
        {"no params", noParams, keep, false},
        {"event is a list", Json::array({"devcode"}), keep, false},
        {"other account", devcode(handle(1), "sn-2"), keep, false},
        {"other device", devcode(handle(1), "sn-1", "dev-2"), keep, false},
        {"signed out", devcode(handle(1)), [](DeviceCodeServiceTest& t) { t.session.loggedIn = false; }, false},
        {"no account on either side", devcode(handle(1), ""),
         [](DeviceCodeServiceTest& t) { t.session.snValue.clear(); }, false},
        {"no device id on either side", devcode(handle(1), "sn-1", ""),
         [](DeviceCodeServiceTest& t) { t.im.dev.clear(); }, false},
        {"no handle", noHandle, keep, false},
        {"21 characters", devcode(handle(1).left(21)), keep, false},
        {"23 characters", devcode(handle(1) + "x"), keep, false},
        {"plus sign", devcode(handle(1).left(21) + "+"), keep, false},
        {"slash", devcode(handle(1).left(21) + "/"), keep, false},
        {"numbers compared as text", devcode(handle(1), 42, 7),
         [](DeviceCodeServiceTest& t) {
             // The frame carries the number 42 and the session the text 42. They must match, since
             // the sender may write ids either way.
             t.session.snValue = QStringLiteral("42");
             t.im.dev = QStringLiteral("7");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row's setup may have changed these, so they are put back before the next one.
        session.loggedIn = true;
        session.snValue = QStringLiteral("sn-1");
        im.dev = QStringLiteral("dev-1");
        takes.clear();
        c.setup(*this);
        start();
        im.send(c.event);
        EXPECT_EQ(takes.size(), c.taken ? 1 : 0);
        // Each row gets a new service. Nearly all rows use the same handle, which a surviving
        // service would refuse as a replay.
        svc->onClose();
        svc.reset();
    }
}

TEST_F(DeviceCodeServiceTest, AdmitsEachHandleOnceAndAtMostFiveAMinute) {
    start();
    im.send(devcode(handle(1)));
    // The repeat is dropped before the take, so it costs neither a server call nor a place in the
    // rate window.
    im.send(devcode(handle(1)));  // a replay
    EXPECT_EQ(takes.size(), 1);

    clock.advance(10000);
    // One admission at 0 s and four at 10 s fill the window of five.
    for (int i = 2; i <= 5; ++i) im.send(devcode(handle(i)));
    EXPECT_EQ(takes.size(), 5);
    im.send(devcode(handle(6)));  // the sixth within 60 s
    EXPECT_EQ(takes.size(), 5);

    clock.advance(49999);  // 59.999 s after the first
    im.send(devcode(handle(6)));
    EXPECT_EQ(takes.size(), 5);

    // The first admission has left the window: room for one. The sixth was
    // refused for the rate, so it was not remembered as seen.
    clock.advance(1);
    im.send(devcode(handle(1)));  // still a replay
    im.send(devcode(handle(6)));
    // Handle 6 has just taken the free place: the window now holds four admissions from 10 s and
    // one from 60 s, so handle 7 is refused.
    im.send(devcode(handle(7)));
    ASSERT_EQ(takes.size(), 6);
    EXPECT_EQ(takes.last().first, handle(6));
    EXPECT_EQ(svc->recentAdmissions(), 5);
}

TEST_F(DeviceCodeServiceTest, RemembersOnlyTheLastTenHandles) {
    start();
    for (int i = 1; i <= 11; ++i) {
        im.send(devcode(handle(i)));
        // Moves each admission out of the rate window before the next, so the rate limit cannot
        // hide what the list of seen handles does.
        clock.advance(60000);  // always room for one more
    }
    ASSERT_EQ(takes.size(), 11);
    EXPECT_EQ(svc->seenHandles().size(), 10);
    // Eleven handles went in and ten are kept, so handle 1 was pushed out and handle 2 is now the
    // oldest.
    EXPECT_EQ(svc->seenHandles().first(), handle(2));

    im.send(devcode(handle(2)));
    EXPECT_EQ(takes.size(), 11);
    im.send(devcode(handle(1)));  // forgotten: taken again
    EXPECT_EQ(takes.size(), 12);
}

TEST_F(DeviceCodeServiceTest, ShowsNothingWhenSigningOrTakingFails) {
    struct Case {
        const char* name;
        std::function<void(DeviceCodeServiceTest&)> setup;
        // Separates failures before the server call from those after it. A handle must not be
        // spent at the server without a usable signature from the same session.
        bool taken;
    };
    const std::vector<Case> cases = {
        {"no signature", [](DeviceCodeServiceTest& t) { t.signature.reset(); }, false},
        {"empty signature", [](DeviceCodeServiceTest& t) { t.signature = QString(); }, false},
        {"signing throws", [](DeviceCodeServiceTest& t) { t.signThrows = true; }, false},
        {"session changes while signing",
         [](DeviceCodeServiceTest& t) { t.duringSign = [&t] { ++t.session.epoch; }; }, false},
        {"take fails", [](DeviceCodeServiceTest& t) { t.takeReply = failure(); }, true},
        {"take value is a list", [](DeviceCodeServiceTest& t) { t.takeReply = successWith(Json::array({"123456"})); },
         true},
        {"take without value", [](DeviceCodeServiceTest& t) { t.takeReply = Result::fromSuccess("ok"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        takes.clear();
        shown.clear();
        signs.clear();
        c.setup(*this);
        start();
        im.send(devcode(handle(1)));
        EXPECT_EQ(signs.size(), 1);
        EXPECT_EQ(takes.size(), c.taken ? 1 : 0);
        EXPECT_TRUE(shown.isEmpty());
        // The handle stays admitted: it is not retried.
        im.send(devcode(handle(1)));
        EXPECT_EQ(signs.size(), 1);
        svc->onClose();
        svc.reset();
        // Undoes what the row's setup changed, so that each row fails for its own reason alone.
        signature = QStringLiteral("c2ln");
        signThrows = false;
        duringSign = {};
        takeReply = successWith(Json{{"code", "123456"}});
    }
}

TEST_F(DeviceCodeServiceTest, AReplyUnderAnotherSessionOrAfterCloseIsNotShown) {
    takeReply.reset();  // answered by hand
    start();
    im.send(devcode(handle(1)));
    ASSERT_EQ(takeCalls.size(), 1);
    ++session.epoch;  // an account switch while the take is out
    // The code was fetched for the earlier session. Showing it now would put one account's code
    // before the user of another.
    takeCalls[0]->answer(successWith(Json{{"code", "123456"}}));
    EXPECT_TRUE(shown.isEmpty());

    im.send(devcode(handle(2)));
    ASSERT_EQ(takeCalls.size(), 2);
    // The exception is thrown inside the waiting coroutine and must end there, without reaching
    // the test or stopping the service: the next frame is still taken.
    takeCalls[1]->fail();  // swallowed
    EXPECT_TRUE(shown.isEmpty());

    im.send(devcode(handle(3)));
    ASSERT_EQ(takeCalls.size(), 3);
    svc->onClose();
    // The service object still exists here and is merely closed, so it has to check for that
    // itself when the coroutine resumes.
    takeCalls[2]->answer(successWith(Json{{"code", "123456"}}));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DeviceCodeServiceTest, AClosedServiceIgnoresFramesStatesAndReplies) {
    im.state = ConnState::online;
    start();
    im.send(devcode(handle(1)));
    ASSERT_EQ(takes.size(), 1);
    ASSERT_EQ(registers.size(), 1);

    // Closes with a registration still unanswered, the case in which a late reply could arm a
    // timer nobody would cancel.
    svc->onClose();
    EXPECT_TRUE(svc->closed());
    EXPECT_TRUE(svc->seenHandles().isEmpty());
    EXPECT_EQ(svc->recentAdmissions(), 0);

    registers[0]->answer(successWith(Json::object()));
    EXPECT_EQ(timers.live(), 0);
    // Going offline and online again would start a registration in an open service; the count of
    // one shows that the closed one no longer reacts.
    im.state = ConnState::offline;
    im.state = ConnState::online;
    EXPECT_EQ(registers.size(), 1);
    im.send(devcode(handle(2)));
    EXPECT_EQ(takes.size(), 1);
}

TEST_F(DeviceCodeServiceTest, WithoutASigningKeyNothingIsTaken) {
    DeviceCodeHooks h = hooks();
    // An empty hook is filled with the service's default, so leaving out sign does not lead to a
    // call through an empty function.
    h.sign = nullptr;  // the default: the registered key store, here none
    start(std::move(h));
    im.send(devcode(handle(1)));  // the default answers at once
    EXPECT_TRUE(takes.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST(DeviceCodeDefaultWiringTest, WithoutImOrSessionTheServiceStaysIdle) {
    // Built without hooks, so the defaults have to cope with a registry in which no IM source or
    // session is found.
    DeviceCodeWsService svc;
    svc.onInit();
    EXPECT_FALSE(svc.renewalArmed());
    EXPECT_EQ(svc.generation(), 0u);
    svc.onClose();

    // An IM source that is online, but nobody signed in.
    TestImSource im;
    im.state = ConnState::online;
    DeviceCodeHooks fed;
    feedFrom(&im, fed);
    DeviceCodeWsService second(std::move(fed));
    second.onInit();
    // The service subscribes even with nobody signed in, as it must in order to hear frames after
    // a later sign-in.
    EXPECT_EQ(im.eventSubscriptions, 1);
    EXPECT_FALSE(second.renewalArmed());
    im.send(devcode(handle(1)));
    // The frame is refused before its handle is remembered, so the same handle would not count as
    // a replay after signing in.
    EXPECT_TRUE(second.seenHandles().isEmpty());
    second.onClose();
}

// The default server calls and popup, end to end through the transport and the test peer.
class DeviceCodeTransportTest : public TransportFixture {
protected:
    // Replaces the fixture's snackbar host and records what it is asked to show, so that a test
    // can also prove that nothing was shown.
    class Banners : public SnackbarHost {
    public:
        // Toasts still go to the fixture's list.
        void toast(const QString& text, int kind) override {
            if (toastLog) *toastLog << QStringLiteral("%1|%2").arg(kind).arg(text);
        }
        QStringList* toastLog = nullptr;
        struct Shown {
            QString message;
            QString title;
            BannerOptions options;
        };
        void banner(const QString& message, const QString& title, BannerOptions options) override {
            shown.push_back({message, title, std::move(options)});
        }
        void dismissTag(const QString& tag) override { dismissed << tag; }
        std::vector<Shown> shown;
        QStringList dismissed;
    };

    void SetUp() override {
        // A fatal failure in the base SetUp would otherwise not stop this one, which goes on to
        // use the provider made there.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        session.loggedIn = true;
        repo = std::make_unique<DeviceRepository>(provider.get());
        banners.toastLog = &toasts;
        Registry::instance().bind<SnackbarHost>(&banners);
    }
    void TearDown() override {
        // The order matters: the service's hooks hold plain pointers to the push service and the
        // repository, and the repository holds one to the provider. Each user goes before what it
        // uses, and the base fixture comes last.
        if (svc) svc->onClose();
        svc.reset();
        push.reset();
        repo.reset();
        TransportFixture::TearDown();
    }

    static Json bodyOf(const peer::PeerRequest& request) {
        // The request travels sealed, so it is opened with the session's key before its JSON can
        // be compared.
        return Json::parse(FakeSealer::open(request.body, FakeSession::kKey).toStdString());
    }
    const peer::PeerRequest* requestTo(const QString& path) const {
        for (const auto& r : peer.requests()) {
            if (r.path == QStringLiteral("/api/v1") + path) return &r;
        }
        // Null means the path was never requested; the caller asserts on that before reading the
        // body.
        return nullptr;
    }

    TestImSource im;
    ManualTimers timers;
    // Set to 1700000000 s, so that the exp of 1700000120 in the reply lies 120 s ahead.
    test::ManualClock clock{1'700'000'000'000};
    struct Codes : PushCodePresenter {
        void present(const PushedCode& code, const Rx<bool>*) override { shown.push_back(code); }
        std::vector<PushedCode> shown;
    };
    Banners banners;
    Codes codes;
    QStringList signed_;
    std::unique_ptr<DeviceRepository> repo;
    PushTargets targets;
    std::unique_ptr<PushService> push;
    std::unique_ptr<DeviceCodeWsService> svc;
};

TEST_F(DeviceCodeTransportTest, RegistersTakesAndShowsTheCode) {
    // renew arrives as text here, to show that the numeric text also works after a real trip
    // through the transport.
    peer.on("/api/v1/verify/devicecode/capable", sealedJsonReply(Json{{"state", 1}, {"value", {{"renew", "90"}}}}));
    peer.on("/api/v1/verify/devicecode/take",
            sealedJsonReply(Json{{"state", 1},
                                 {"value",
                                  {{"code", "123456"},
                                   {"reqcode", "54321"},
                                   {"sn", "sn-1"},
                                   {"action", "withdraw"},
                                   {"exp", 1700000120},
                                   {"field", "emailcode"},
                                   {"txline", "Pay 10 USD"}}}}));
    DeviceCodeHooks h;
    feedFrom(&im, h);
    sessionFrom(&session, h);
    h.sign = [this](QString sn, QString text) {
        signed_ << sn + QLatin1Char('#') + text;
        return readyValue(QStringLiteral("c2lnbmF0dXJl"));
    };
    // A plain pointer is enough for the hooks, because TearDown destroys the service before the
    // repository.
    DeviceRepository* devices = repo.get();
    h.take = [devices](QString n, QString sign) { return devices->takeDeviceCode(n, sign); };
    h.registerCapable = [devices](QString dev) { return devices->registerDeviceCodeCapable(dev); };
    h.time.oneShot = timers.factory();
    h.time.clock = &clock;
    im.state = ConnState::online;
    // The code goes to the push service's presenter.
    PushDeps pushDeps;
    // The push service gets the same session and clock as the listener, so both agree on the
    // account and on the time left for the code.
    pushDeps.loggedIn = [this] { return session.isLoggedIn(); };
    pushDeps.activeSn = [this] { return session.sn(); };
    pushDeps.serverNowMs = [this] { return clock.nowMs(); };
    push = std::make_unique<PushService>(std::move(pushDeps), targets);
    push->setCodePresenter(&codes);
    PushService* pushed = push.get();
    // Joins the two halves: the map built by the listener is the input of the push service, so a
    // change of field names on either side shows up here.
    h.showCode = [pushed](const Json& map) { pushed->handleVerifyCode(map); };
    svc = std::make_unique<DeviceCodeWsService>(std::move(h));
    svc->onInit();

    // The reply passes through the real transport and needs the event loop, so the test waits for
    // the renewal timer instead of checking at once.
    ASSERT_TRUE(spinUntil([&] { return timers.live() == 1; }));
    EXPECT_EQ(timers.liveDelay(), 90000);
    const auto* capable = requestTo("/verify/devicecode/capable");
    ASSERT_NE(capable, nullptr);
    EXPECT_EQ(bodyOf(*capable).dump(), R"({"dev":"dev-1"})");

    im.send(devcode("AbCdEfGhIjKlMnOpQrSt_-"));
    ASSERT_TRUE(spinUntil([&] { return !codes.shown.empty(); }));
    // The account appears twice: once as the argument that selects the key, and once at the start
    // of the signed text.
    EXPECT_EQ(signed_, QStringList{"sn-1#sn-1|devcode|AbCdEfGhIjKlMnOpQrSt_-"});
    const auto* take = requestTo("/verify/devicecode/take");
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(bodyOf(*take).dump(), R"({"n":"AbCdEfGhIjKlMnOpQrSt_-","sign":"c2lnbmF0dXJl"})");
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();  // both calls are silent

    ASSERT_EQ(codes.shown.size(), 1u);
    const PushedCode& shown = codes.shown.front();
    EXPECT_EQ(shown.code, "123456");
    EXPECT_EQ(shown.reqcode, "54321");
    // Derived from the field entry of the reply, where emailcode selects the email channel.
    EXPECT_EQ(shown.source, PushCodeChannel::email);
    EXPECT_EQ(shown.action, "withdraw");
    EXPECT_EQ(shown.txLine, "Pay 10 USD");
    EXPECT_EQ(shown.expiresAtMs, 1'700'000'120'000);
    // The expiry of 1700000120000 ms less the clock's 1700000000000 ms leaves 120000. The clock
    // stands still, so the value is exact.
    EXPECT_EQ(shown.validForMs, 120'000);
}

}  // namespace device_code_ws_test

}  // namespace zk::test
