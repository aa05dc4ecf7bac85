// The system messages page's controller over the real transport and
// repositories, against the peer's system-message and approval endpoints, with
// a stand-in signing key, the shell's bar and manual time.
#include "core/diag/app_diag.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "features/chat/sys_msg/sys_msg_controller.h"
#include "layout/page_chrome.h"
#include "peer/sys_msg_peer.h"
#include "repositories/account/device/device_repository.h"
#include "repositories/chat/sys_msg/sys_msg_repository.h"
#include "services/account/device_trust/device_trust_fakes.h"
#include "features/chat/sys_msg/ui/sys_msg_view.h"
#include "support/english_pack.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/slide_confirm.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {
namespace {

// The account the peer answers for and the first part of the signed texts.
const QString kSn = QStringLiteral("1001");
// In seconds, as the peer's at, exp and createat are; the manual clock takes milliseconds, so it
// is set to this times 1000.
constexpr qint64 kNowSec = 1'800'000'000;

// A summary whose text does not match its fields: it blocks an approval.
Json badTx() {
    // The text names an amount of 9 while the amount field says 1500000. The other parts agree, so
    // the amount alone makes the summary fail.
    return Json{{"text", "tx2|transfer|USDT|9|12****78|0123456789abcdef"}, {"op", "transfer"}, {"asset", "USDT"},
                {"amount", "1500000"}, {"decimals", 6}, {"payee", "12****78"}, {"payee_sn", "12345678"},
                {"symbol", "USDT"}};
}

// Builds an approval as the server sends it. State 1 is pending; 2 is what an approved one gets.
// expirein is the time left and not a span from createat: one created 10 seconds ago with expirein
// 60 still shows 60 seconds. The nonce follows from the id, "n-p1" for p1, so a test can write
// down the signed text.
Json approvalMap(const char* id, int state, qint64 createat, std::optional<int> expirein = 60) {
    Json j{{"id", id}, {"action", "login"}, {"device", "Pixel"}, {"ip", "10.0.0.9"}, {"location", "Penang"},
           {"state", state}, {"createat", createat}, {"nonce", std::string("n-") + id}};
    // Without a value the key is left out altogether, which is how an approval without an expiry
    // arrives.
    if (expirein) j["expirein"] = *expirein;
    return j;
}

// Pairs the two halves of a message: its entry in the list, which does not hold the code, and the
// value that a completed read gives out. Both carry the same id and exp.
peer::SysMsgPeer::Code code(const char* id, qint64 at, qint64 exp, bool expired = false) {
    return {Json{{"id", id}, {"action", "withdraw"}, {"field", "emailcode"}, {"at", at}, {"exp", exp},
                 {"expired", expired}},
            Json{{"id", id}, {"code", "482913"}, {"exp", exp}, {"field", "emailcode"}, {"txline", "Withdraw 5 USDT"}}};
}

// Keeps the codes of the failures the diagnostics log is handed.
class DiagCodes : public DiagRecorder {
public:
    bool recording() const override { return true; }
    bool bumpDiag(const QString&) override { return false; }
    QCoro::Task<> recordDiag(DiagEntry entry) override {
        // Joins area, stage and code with blanks, so that one string comparison covers all three,
        // as in "device.sign sign_refused reveal.action".
        codes << entry.area + QLatin1Char(' ') + entry.stage + QLatin1Char(' ') + entry.code;
        co_return;
    }
    QStringList codes;
};

// Wires the real repositories to the peer through the transport, while the key, the clock and the
// code sheet come from members a test can change. Tests first set up server, then call make() and
// wait with loadedOnce().
class SysMsgControllerTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        // Set before a controller exists, so the times left are worked out from kNowSec from the
        // first load on.
        time.clock.setWall(kNowSec * 1000);
        // Routes every path the peer knows to one handler, so a test changes the server's answers
        // by changing the fields of server.
        for (const QString& path : peer::SysMsgPeer::paths()) {
            peer.on(path, [this, path](const peer::PeerRequest& r) {
                const Json body = r.body.isEmpty() ? Json() : requestBody(r);
                // Drops the seven characters of "/api/v1": "/api/v1/msg/system/read" is answered
                // as "/msg/system/read".
                return sealedJsonReply(server.answer(path.mid(7), kSn, body));
            });
        }
        // The stand-in key signs anything as "c2ln"; the peer takes it only
        // over the text it expects, and only when the key was asked for that text.
        server.verify = [this](const QString& sn, const QString& text, const QString& sig) {
            // Checking the text against signedTexts ties the signature to what the key was asked
            // to sign. The fixed signature alone would match any text.
            return sn == kSn && sig == QStringLiteral("c2ln") && keys.signedTexts.contains(text);
        };
        sysRepo = std::make_unique<SysMsgRepository>(provider.get());
        devices = std::make_unique<DeviceRepository>(provider.get());
    }
    void TearDown() override {
        if (controller) {
            // A decision may still be on its way when a test ends; closing waits for it, for up to
            // 20 seconds, so the controller is not destroyed under it.
            ASSERT_TRUE(spinUntil([&] { return !controller->resolving().get(); }, 20000));
            controller->onClose();
            controller.reset();
        }
        // Released after the controller, which holds plain pointers to both repositories, and
        // before the base tears down the transport they use.
        devices.reset();
        sysRepo.reset();
        // The registry is shared by the whole process, so a recorder that diagnostics() put there
        // must not reach the next test.
        Registry::instance().remove<DiagRecorder>({}, true);
        TransportFixture::TearDown();
    }
    // Builds the controller from the fixture's members and starts it. The fixture owns it; the
    // returned pointer is good until controller is reset or make() runs again.
    SysMsgController* make() {
        SysMsgDeps deps;
        deps.repo = sysRepo.get();
        deps.devices = devices.get();
        deps.signKeys = &keys;
        // Read through a call and not copied, so a test can change or empty the account while the
        // controller runs.
        deps.sn = [this] { return sn; };
        deps.chrome = &chrome;
        deps.time = time.source();
        // Keeps each report of pending approvals with the time left, so tests can look at the last
        // one.
        deps.pendingApprovals = [this](int count, std::optional<qint64> left) { badges.append({count, left}); };
        // Copied at this point, so a test that wants the sheet assigns showCode before it calls
        // make().
        deps.showCode = showCode;
        controller = std::make_unique<SysMsgController>(deps);
        controller->onInit();
        return controller.get();
    }
    // Needs a controller from make(). It waits for the loaded mark and gives false after 20
    // seconds, so callers assert on it.
    [[nodiscard]] bool loadedOnce() { return spinUntil([&] { return controller->loaded().get(); }, 20000); }
    // Requests the peer has had on a path so far in the test. The tests compare it before and
    // after a step to show that something was, or was not, sent.
    int posts(const char* path) const { return peer.countFor(QStringLiteral("/api/v1") + QLatin1String(path)); }

    // The failures the diagnostics log gets from here on.
    DiagCodes& diagnostics() {
        auto owned = std::make_unique<DiagCodes>();
        // Taken before the recorder moves into the registry. The object itself stays where it is,
        // so the reference holds until TearDown removes it.
        DiagCodes& codes = *owned;
        Registry::instance().put<DiagRecorder>(std::move(owned));
        return codes;
    }

    QString sn = kSn;
    peer::SysMsgPeer server;
    FakeSignKeys keys;
    ShellChrome chrome;
    ManualTime time;
    QList<std::pair<int, std::optional<qint64>>> badges;
    std::function<QCoro::Task<>(SysMsgInfo, RevealedCode, std::function<qint64()>)> showCode;
    std::unique_ptr<SysMsgRepository> sysRepo;
    std::unique_ptr<DeviceRepository> devices;
    std::unique_ptr<SysMsgController> controller;
};

TEST_F(SysMsgControllerTest, ALoadFillsMessagesApprovalAndHistoryFromEitherListForm) {
    struct Case {
        bool bareList;
        bool canView;
    };
    // The two forms differ in one result: the map carries the permission to view codes, while a
    // bare list has no place for it and reads as false.
    for (const Case& k : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(k.bareList ? "bare list" : "map");
        server.codes = {code("m1", kNowSec - 30, kNowSec + 270), code("m2", kNowSec - 500, kNowSec - 200, true)};
        server.bareList = k.bareList;
        server.pending = approvalMap("p1", 1, kNowSec - 10);
        // h2 is still pending and, at 5 seconds old, newer than the rest, so it would head the
        // merged list if it were let in.
        server.history = {approvalMap("h1", 2, kNowSec - 100, std::nullopt), approvalMap("h2", 1, kNowSec - 5),
                          approvalMap("h3", 3, kNowSec - 1000, std::nullopt)};
        server.trusted = true;
        SysMsgController* c = make();
        ASSERT_TRUE(loadedOnce());
        EXPECT_EQ(chrome.title().get(), QStringLiteral("sysmsg"));
        ASSERT_EQ(chrome.actions().get().size(), 1);
        ASSERT_EQ(c->messages().get().size(), 2);
        EXPECT_EQ(c->canView().get(), k.canView);
        ASSERT_TRUE(c->approval().get());
        EXPECT_EQ(c->approval().get()->id, QStringLiteral("p1"));
        // The full 60 of expirein, although the approval was created 10 seconds ago.
        EXPECT_EQ(c->secondsLeft().get(), 60);
        EXPECT_TRUE(c->trusted().get());
        // Messages and settled approvals, newest first; a pending one in the history is not listed.
        QStringList order;
        // Sorted by age in seconds: m1 at 30, h1 at 100, m2 at 500, h3 at 1000. An entry holds
        // either a message or an approval event, hence the choice of id.
        for (const auto& e : SysMsgController::merge(c->messages().get(), c->history().get()))
            order << (e.msg ? e.msg->id : e.event->id);
        EXPECT_EQ(order, (QStringList{"m1", "h1", "m2", "h3"}));
        ASSERT_FALSE(badges.isEmpty());
        EXPECT_EQ(badges.last().first, 1);
        EXPECT_EQ(badges.last().second, std::optional<qint64>(60));
        // Closed within the loop, so the second case loads with a new controller and its badge
        // checks do not see the first case's reports.
        controller->onClose();
        controller.reset();
        badges.clear();
    }
}

TEST_F(SysMsgControllerTest, AStaleLoadNeverBringsBackAResolvedApproval) {
    server.pending = approvalMap("p1", 1, kNowSec - 10);
    SysMsgController* c = make();
    ASSERT_TRUE(loadedOnce());
    ASSERT_TRUE(c->approval().get());
    // The older load's history reply is slow and still lists the approval;
    // the newer one, after it was resolved elsewhere, does not.
    const QString historyPath = QStringLiteral("/api/v1/device/approval-history");
    // Written out by hand and fixed, so the late reply still lists p1 after the server's own
    // pending approval is gone.
    Json stale = Json{{"state", 1}, {"value", {{"trusted", true}, {"pending", approvalMap("p1", 1, kNowSec - 10)},
                                                {"history", Json::array()}}}};
    peer::PeerReply slow = sealedJsonReply(stale);
    slow.headerDelayMs = 1500;
    peer.on(historyPath, slow);
    // Started and not awaited, so that a newer load can overtake it.
    QCoro::Task<> older = c->load();
    // The first request came from make(), the second from the older load. Waiting for it makes
    // sure the slow reply is the one that load gets before the handler is replaced.
    ASSERT_TRUE(spinUntil([&] { return posts("/device/approval-history") == 2; }, 20000));
    server.pending.reset();
    peer.on(historyPath, [this](const peer::PeerRequest&) {
        return sealedJsonReply(server.answer(QStringLiteral("/device/approval-history"), kSn, Json()));
    });
    await(c->load());
    EXPECT_FALSE(c->approval().get());
    // Lets the late reply come in before the last check; without this the test could end before
    // the stale data had arrived. A task can only be moved, hence std::move.
    await(std::move(older));
    EXPECT_FALSE(c->approval().get()) << "the older reply was applied";
    EXPECT_EQ(badges.last().first, 0);
}

TEST_F(SysMsgControllerTest, ApprovingSignsTheExactTextAndABlockingSummaryStillLetsARejectThrough) {
    server.pending = approvalMap("p1", 1, kNowSec - 10);
    SysMsgController* c = make();
    ASSERT_TRUE(loadedOnce());
    await(c->resolveApproval(true));
    // The signed text is account, action and nonce joined by "|", with no label or time in it.
    EXPECT_EQ(keys.signedTexts, (QStringList{QStringLiteral("1001|login|n-p1")}));
    EXPECT_EQ(server.decisions.value(QStringLiteral("p1")), true);
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|approval_done_approved"))) << toasts.join(QLatin1Char(';')).toStdString();
    EXPECT_FALSE(c->approval().get());
    ASSERT_FALSE(c->history().get().isEmpty());
    // The decision shows in the history as state 2 as soon as the await ends.
    EXPECT_EQ(c->history().get().first().state, 2);

    // A summary that fails its checks: approve does nothing, reject goes through untrusted.
    Json blocked = approvalMap("p2", 1, kNowSec - 5);
    blocked["tx"] = badTx();
    server.pending = blocked;
    // A device that is not trusted can still reject, so both obstacles are set up together: the
    // failing summary and the missing trust.
    server.trusted = false;
    await(c->load());
    ASSERT_TRUE(c->approval().get());
    EXPECT_FALSE(c->trusted().get());
    // Counted from here because approving p1 has already posted to the same path.
    const int approvesBefore = posts("/device/approve");
    await(c->resolveApproval(true));
    EXPECT_EQ(posts("/device/approve"), approvesBefore);
    await(c->resolveApproval(false));
    // The default is true, so a decision that never reached the server fails the check too.
    EXPECT_EQ(server.decisions.value(QStringLiteral("p2"), true), false);
    bool emptySignature = false;
    // Looks for the request that carried p2. The default "x" keeps a request with no signature
    // field from passing as one with an empty signature.
    for (const auto& call : server.calls)
        if (call.path == QLatin1String("/device/approve") && jsonText(call.body.value("id", Json())) == "p2")
            emptySignature = call.body.value("signature", Json("x")) == Json("");
    EXPECT_TRUE(emptySignature);
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|approval_done_rejected")));

    // No key: nothing is posted and the user is told.
    server.pending = approvalMap("p3", 1, kNowSec - 1);
    server.trusted = true;
    await(c->load());
    // An outcome without a signature, which is what the controller gets when the key cannot sign.
    keys.outcome = SignOutcome{std::nullopt, false};
    const int before = posts("/device/approve");
    await(c->resolveApproval(true));
    EXPECT_EQ(posts("/device/approve"), before);
    // The approval stays on the page and resolving is released, so the user can try again.
    EXPECT_TRUE(c->approval().get());
    EXPECT_FALSE(c->resolving().get());
}

TEST_F(SysMsgControllerTest, AnApprovalWithoutExpiryMovesToTheHistoryAfterOneTick) {
    // No expirein at all, unlike an approval whose time has run down.
    server.pending = approvalMap("p1", 1, kNowSec - 10, std::nullopt);
    SysMsgController* c = make();
    ASSERT_TRUE(loadedOnce());
    ASSERT_TRUE(c->approval().get());
    // Zero seconds left does not hide it during the load; the next tick does.
    EXPECT_EQ(c->secondsLeft().get(), 0);
    time.advance(SysMsgController::kTickMs);
    EXPECT_FALSE(c->approval().get());
    ASSERT_EQ(c->history().get().size(), 1);
    EXPECT_EQ(c->history().get().first().id, QStringLiteral("p1"));
    // The controller writes this state itself: the peer's history is empty in this test, so the
    // entry can come only from the page.
    EXPECT_EQ(c->history().get().first().state, ApprovalEvent::kExpiredState);
    EXPECT_EQ(badges.last(), (std::pair<int, std::optional<qint64>>{0, std::nullopt}));
}

// Goes through a reveal from its failures to its success: wrong code, expired message, then the
// right code and the timer that hides it.
TEST_F(SysMsgControllerTest, ARevealNeedsTheRightCodeAndHidesWhenItsTimerFires) {
    server.codes = {code("m1", kNowSec - 30, kNowSec + 270), code("m9", kNowSec - 30, kNowSec - 1, true)};
    SysMsgController* c = make();
    ASSERT_TRUE(loadedOnce());
    // A copy, because the reload after a failed reveal may replace the list it came from.
    const SysMsgInfo m1 = c->messages().get().first();

    // A wrong authenticator code: nothing shown, the list reloaded.
    const int lists = posts("/msg/system/list");
    // The peer refuses 000000 and takes 123456, the code used for the successful reveal below.
    EXPECT_FALSE(await(c->onReveal(m1, QStringLiteral("a@b.c"), QStringLiteral("000000"))));
    EXPECT_EQ(posts("/msg/system/list"), lists + 1);
    EXPECT_TRUE(c->revealed().get().isEmpty());
    // The signature covers sn|action|challenge of the first step.
    ASSERT_EQ(keys.signedTexts.size(), 1);
    // Compared by its start, since the challenge goes on after "ch-m1-" with a part this test does
    // not fix.
    EXPECT_TRUE(keys.signedTexts[0].startsWith(QStringLiteral("1001|withdraw|ch-m1-")));

    // An expired message asks nothing.
    const int reads = posts("/msg/system/read");
    EXPECT_FALSE(await(c->onReveal(c->messages().get()[1], QStringLiteral("a@b.c"), QStringLiteral("123456"))));
    // The expired message is turned down on the page itself, without a request to the server.
    EXPECT_EQ(posts("/msg/system/read"), reads);
    EXPECT_TRUE(std::any_of(toasts.begin(), toasts.end(), [](const QString& t) { return t.endsWith(QStringLiteral("|sysmsg_expired")); }))
        << toasts.join(QLatin1Char(';')).toStdString();

    const std::optional<RevealedCode> shown = await(c->onReveal(m1, QStringLiteral("a@b.c"), QStringLiteral("123456")));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->code, QStringLiteral("482913"));
    EXPECT_EQ(shown->txline, QStringLiteral("Withdraw 5 USDT"));
    // The start time comes from the message's list entry, since the value of the second read has
    // no at field.
    EXPECT_EQ(shown->at, kNowSec - 30);
    EXPECT_TRUE(c->revealed().get().contains(QStringLiteral("m1")));
    // The code lasts until kNowSec + 270. After 269 seconds it is still on show, and one second
    // more reaches the end and hides it.
    time.advance(269'000);
    EXPECT_TRUE(c->revealed().get().contains(QStringLiteral("m1")));
    time.advance(1'000);
    EXPECT_FALSE(c->revealed().get().contains(QStringLiteral("m1")));
}

TEST_F(SysMsgControllerTest, ARevealedCodeShowsThroughItsPortOnTheServersClockWhileThePageLives) {
    std::optional<RevealedCode> sheet;
    std::function<qint64()> now;
    // Keeps the clock that comes with the code, so the test can call it after the page has gone.
    // Assigned before make(), which copies it.
    showCode = [&](SysMsgInfo, RevealedCode code, std::function<qint64()> clock) -> QCoro::Task<> {
        sheet = code;
        now = std::move(clock);
        co_return;
    };
    server.codes = {code("m1", kNowSec - 30, kNowSec + 270)};
    SysMsgController* c = make();
    ASSERT_TRUE(loadedOnce());
    const SysMsgInfo m1 = c->messages().get().first();
    const std::optional<RevealedCode> shown = await(c->onReveal(m1, QStringLiteral("a@b.c"), QStringLiteral("123456")));
    ASSERT_TRUE(shown);
    // Returns without waiting for the sheet, so the test waits for the port to be called.
    c->showCode(m1, *shown);
    ASSERT_TRUE(spinUntil([&] { return sheet.has_value(); }));
    EXPECT_EQ(sheet->code, QStringLiteral("482913"));
    // While the page lives, the clock gives the controller's server time, which here runs on the
    // manual clock.
    EXPECT_EQ(now(), c->serverNowMs());
    // The sheet may outlive its page: then it counts on the device's clock.
    c->onClose();
    // The clock must no longer reach into the controller after this, as the object is destroyed.
    controller.reset();
    // Checked against the real system time within a minute, since the two readings are taken one
    // after the other.
    EXPECT_LT(std::llabs(now() - QDateTime::currentMSecsSinceEpoch()), 60'000);
}

// A reveal signs sn|action|challenge with the key and shape of a login
// approval, so it signs only its message's own action and never the nonce of
// an approval, and no part may hold the separator.
TEST_F(SysMsgControllerTest, AHostileChallengeIsNeverSignedNorIsAnApprovalThatReadsTwoWays) {
    // Registered before any refusal can happen, so that none is missed.
    DiagCodes& diag = diagnostics();
    server.pending = approvalMap("p1", 1, kNowSec - 10);
    server.codes = {code("m1", kNowSec - 30, kNowSec + 270)};
    peer::SysMsgPeer::Code piped = code("m2", kNowSec - 30, kNowSec + 270);
    // The list entry has the same piped action as the first read in its case below. The two agree,
    // so the separator is what stops the signing.
    piped.entry["action"] = "with|draw";
    server.codes << piped;
    SysMsgController* c = make();
    ASSERT_TRUE(loadedOnce());
    // Both are copies, so the reloads that follow failed reveals do not change the messages under
    // test.
    const SysMsgInfo m1 = c->messages().get()[0];
    const SysMsgInfo m2 = c->messages().get()[1];
    // first is what the server answers to the first read, signedIn the account at that moment, and
    // code the reason the diagnostics log must get. The first case breaks two rules, a foreign
    // action and an approval's nonce, and expects "reveal.action": the action is checked before
    // the nonce. With "ch|login" the joined text would be 1001|withdraw|ch|login, where the end of
    // one part can no longer be told.
    struct Case {
        const char* name;
        SysMsgInfo msg;
        Json first;  // the first read's value
        const char* signedIn;
        const char* code;
    } cases[] = {
        {"the login approval's action and nonce", m1, {{"challenge", "n-p1"}, {"action", "login"}}, "1001", "reveal.action"},
        {"another action", m1, {{"challenge", "ch-1"}, {"action", "transfer"}}, "1001", "reveal.action"},
        {"the approval's nonce as the challenge", m1, {{"challenge", "n-p1"}, {"action", "withdraw"}}, "1001",
         "reveal.approval"},
        {"a separator in the challenge", m1, {{"challenge", "ch|login"}, {"action", "withdraw"}}, "1001", "reveal.pipe"},
        {"a separator in the action", m2, {{"challenge", "ch-2"}, {"action", "with|draw"}}, "1001", "reveal.pipe"},
        {"nobody signed in", m1, {{"challenge", "ch-3"}, {"action", "withdraw"}}, "", "reveal.no_sn"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Replaces the peer's own challenge for this case, until it is reset after the loop.
        server.firstRead = k.first;
        sn = QString::fromLatin1(k.signedIn);
        toasts.clear();
        // Emptied for each case, so the comparison below sees one refusal and not the earlier
        // ones.
        diag.codes.clear();
        const int reads = posts("/msg/system/read");
        EXPECT_FALSE(await(c->onReveal(k.msg, QStringLiteral("a@b.c"), QStringLiteral("123456"))));
        EXPECT_TRUE(keys.signedTexts.isEmpty());
        EXPECT_EQ(posts("/msg/system/read"), reads + 1);  // the second read never goes
        EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|sysmsg_sign_refused")});
        // The log entry may come after the reveal has returned, so it is waited for.
        ASSERT_TRUE(spinUntil([&] { return !diag.codes.isEmpty(); }));
        EXPECT_EQ(diag.codes, QStringList{QStringLiteral("device.sign sign_refused ") + QLatin1String(k.code)});
    }

    // The message's own action over a fresh challenge is signed as the server expects.
    server.firstRead.reset();
    sn = kSn;
    ASSERT_TRUE(await(c->onReveal(m1, QStringLiteral("a@b.c"), QStringLiteral("123456"))));
    // One text in total, so none of the refused cases reached the key.
    ASSERT_EQ(keys.signedTexts.size(), 1);
    EXPECT_TRUE(keys.signedTexts[0].startsWith(QStringLiteral("1001|withdraw|ch-m1-")));

    // An approval whose nonce holds the separator is not signed either.
    Json twoWays = approvalMap("p2", 1, kNowSec - 5);
    // Joined up, this would read 1001|login|n|x, four parts where three are expected.
    twoWays["nonce"] = "n|x";
    server.pending = twoWays;
    await(c->load());
    toasts.clear();
    diag.codes.clear();
    const int approves = posts("/device/approve");
    await(c->resolveApproval(true));
    EXPECT_EQ(posts("/device/approve"), approves);
    // Still the one text from the successful reveal, so the approval was stopped before signing
    // and not just before posting.
    EXPECT_EQ(keys.signedTexts.size(), 1);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|sysmsg_sign_refused")});
    ASSERT_TRUE(spinUntil([&] { return !diag.codes.isEmpty(); }));
    EXPECT_EQ(diag.codes, QStringList{QStringLiteral("device.sign sign_refused approval.pipe")});
}

// The app's English texts, so that the pictures read as a person sees them.
using EnglishTexts = ::zk::test::EnglishPack;

TEST_F(SysMsgControllerTest, ThePageShowsThePendingApprovalItsSummaryAndARevealedCode) {
    EnglishTexts texts;
    Registry::instance().bind<Translator>(&texts);
    // Put in place before the view is built, so the widgets find their themes from the start.
    Registry::instance().put(std::make_unique<Themes>(), {}, true);
    const ThemeData& theme = themeDataOf(Skins::light);
    const QString oldSheet = qApp->styleSheet();
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
    server.codes = {code("m1", kNowSec - 30, kNowSec + 270), code("m2", kNowSec - 900, kNowSec - 600, true)};
    Json pending = approvalMap("p1", 1, kNowSec - 10);
    // The counterpart to badTx: the amount in the text equals the amount field, 1500000, which
    // with 6 decimals is 1.5 USDT. The summary passes its checks and approving stays possible.
    pending["tx"] = Json{{"text", "tx2|transfer|USDT|1500000|12****78|0123456789abcdef"}, {"op", "transfer"},
                         {"asset", "USDT"}, {"amount", "1500000"}, {"decimals", 6}, {"payee", "12****78"},
                         {"payee_sn", "12345678"}, {"symbol", "USDT"}};
    server.pending = pending;
    server.history = {approvalMap("h1", 2, kNowSec - 3600, std::nullopt), approvalMap("h2", 3, kNowSec - 7200, std::nullopt)};
    SysMsgController* c = make();
    auto window = std::make_unique<QWidget>();
    window->resize(440, 860);
    window->setAutoFillBackground(true);
    auto* view = new SysMsgView(*c, window.get());
    view->resize(window->size());
    window->show();
    ASSERT_TRUE(loadedOnce());
    auto named = [&](const QString& name) { return view->findChild<QWidget*>(name); };
    // loaded() can turn true before the view has built its rows, so the row itself is waited for.
    ASSERT_TRUE(spinUntil([&] { return named(QStringLiteral("sysmsg_pending_p1")) != nullptr; }));
    auto* slide = view->findChild<SlideConfirm*>(QStringLiteral("approval_slide"));
    ASSERT_TRUE(slide);
    // With a summary that passes and a pending approval, the slider can be used to approve.
    EXPECT_TRUE(slide->hasAction());
    EXPECT_TRUE(named(QStringLiteral("sysmsg_history_h1")));
    auto* reveal = view->findChild<QPushButton*>(QStringLiteral("sysmsg_reveal_m1"));
    ASSERT_TRUE(reveal);
    EXPECT_TRUE(reveal->isEnabled());
    // m2 is marked as expired, so its button is there but cannot be pressed.
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("sysmsg_reveal_m2"))->isEnabled());
    QCoreApplication::processEvents();
    view->grab().save(shotPath(QStringLiteral("08-sysmsg-pending-approval")));

    ASSERT_TRUE(await(c->onReveal(c->messages().get().first(), QStringLiteral("ann@example.com"), QStringLiteral("123456"))));
    ASSERT_TRUE(spinUntil([&] { return named(QStringLiteral("sysmsg_code_m1")) != nullptr; }));
    QCoreApplication::processEvents();
    view->grab().save(shotPath(QStringLiteral("09-sysmsg-revealed-code")));
    // The view holds a reference to the controller, so the window goes first; TearDown destroys
    // the controller afterwards.
    window.reset();
    qApp->setStyleSheet(oldSheet);
}

// Feeds the second read's value straight to the parser, without transport or controller, to fix
// how exp, at and field are chosen when parts are missing or odd.
TEST(SysMsgRead, TheSecondReadsValueAsARevealedCode) {
    SysMsgInfo msg;
    msg.id = QStringLiteral("m1");
    // The message's own start and end, in seconds. The parser falls back on them, so cases that
    // expect 100 or 400 show the fallback at work.
    msg.at = 100;
    msg.exp = 400;
    msg.field = QStringLiteral("mobilecode");
    // In milliseconds, unlike the other times here; as a start time it becomes 250 seconds.
    const qint64 nowMs = 250'000;
    struct Case {
        const char* name;
        Json value;
        std::optional<qint64> exp;  // none: nothing revealed
        qint64 at;
        const char* field;
    };
    // The server's exp wins when it is above 0, also as text: "450" gives 450. With exp 90 the
    // message's start of 100 would lie after the end, so the start becomes the present, 250.
    // Without a code, an id or a map there is no result.
    const Case cases[] = {
        {"exp as a number", Json{{"id", "m1"}, {"code", "1"}, {"exp", 500}}, 500, 100, "mobilecode"},
        {"exp as a decimal text", Json{{"id", "m1"}, {"code", "1"}, {"exp", "450"}, {"field", "emailcode"}}, 450, 100,
         "emailcode"},
        {"exp 0 keeps the message's", Json{{"id", "m1"}, {"code", "1"}, {"exp", 0}}, 400, 100, "mobilecode"},
        {"exp missing keeps the message's", Json{{"id", "m1"}, {"code", "1"}}, 400, 100, "mobilecode"},
        {"start not before the end: now", Json{{"id", "m1"}, {"code", "1"}, {"exp", 90}}, 90, 250, "mobilecode"},
        {"no code", Json{{"id", "m1"}, {"code", ""}}, std::nullopt, 0, ""},
        {"no id", Json{{"code", "1"}}, std::nullopt, 0, ""},
        {"not a map", Json::array(), std::nullopt, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto taken = RevealedCode::take(k.value, msg, nowMs);
        ASSERT_EQ(taken.has_value(), k.exp.has_value());
        // The cases without a result end here; their at and field columns are not read.
        if (!taken) continue;
        EXPECT_EQ(taken->second.exp, *k.exp);
        EXPECT_EQ(taken->second.at, k.at);
        EXPECT_EQ(taken->second.field, QString::fromLatin1(k.field));
    }
    // Entries that are not maps are skipped; odd types read as absent.
    const SysMsgList list = SysMsgList::fromValue(
        Json{{"canview", "true"}, {"items", Json::array({1, Json{{"id", 7}, {"at", "x"}, {"expired", 1}}})}});
    // The text "true" is not a boolean, so the permission stays off; an odd type does not grant
    // it.
    EXPECT_FALSE(list.canView);
    // The bare number 1 in the array is dropped, and the map after it is still read.
    ASSERT_EQ(list.items.size(), 1);
    // A numeric id is taken over as text, while "x" as a time gives 0 and the number 1 does not
    // count as expired.
    EXPECT_EQ(list.items[0].id, QStringLiteral("7"));
    EXPECT_EQ(list.items[0].at, 0);
    EXPECT_FALSE(list.items[0].expired);
}

}  // namespace
}  // namespace zk::test
