// The account administration of the peer through its installed paths: who may
// call the staff paths, paging, creation and sign-in with the one-time
// verifier, blocks that end sessions, and locks lifted by approved requests.
#include "peer/account_peer.h"
#include "peer/admin_peer.h"
#include "peer/apps_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/sys_config_peer.h"
#include "peer/sysadmin_peer.h"
#include "peer/sys_ops_peer.h"
#include "peer/test_peer.h"
#include "services/account/authenticator/totp_util.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk::peer::sysadmin_peer_test {

// What the client's hasher sends in place of a password.
const QString kVerifier = QStringLiteral("c2FsdHNhbHQ=:aGFzaGhhc2g=");
// Differs from kVerifier, so a sign-in shows which of the two the account holds at that moment.
const QString kOneTime = QStringLiteral("b25ldGltZXM=:b25ldGltZWg=");

std::string key(const Json& reply) { return reply.value("key", std::string()); }
bool ok(const Json& reply) { return reply.value("state", 0) == 1; }

// The peers here share one TestPeer and one clock member. accounts holds the sign-in, admin the
// staff roles, sys the administration of accounts, and flow the requests by which a block or lock
// is lifted. Tests go in through the installed handlers, without a network, and check the outcome
// both in later replies and in the peers' own state. The four accounts differ in rights: a system
// administrator, two ordinary staff members and alice, who is no staff.
class SysadminPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Codes are not delivered anywhere; signIn() fetches the last one from accounts. With the
        // captcha off, the e-mail code and the password are the steps it has to answer.
        accounts.setCodeSink([](const QString&) {});
        accounts.setCaptcha(false);
        accounts.install(api);
        admin.install(api, &accounts);
        sys.install(api);
        config.seed();
        config.install(api);
        // The catalogue has to be filled before approve() can file a request. attach() then brings
        // sys and flow together for the requests about accounts.
        FlowFormsPeer::seedCatalogue(flow);
        flow.install(api);
        sys.attach(flow);
        adminSn = sys.addStaff(QStringLiteral("sysop"), QStringLiteral("Sys Op"), kVerifier, {AdminPeer::kSysadminRole}).sn;
        clerkSn = sys.addStaff(QStringLiteral("clerk"), QStringLiteral("Clerk"), kVerifier, {AdminPeer::kStaffRole}).sn;
        reviewerSn = sys.addStaff(QStringLiteral("reviewer"), QString(), kVerifier, {AdminPeer::kStaffRole}).sn;
        // Added through accounts, not sys, so she can sign in but has no staff role.
        aliceSn = accounts.addAccount(QStringLiteral("alice"), kVerifier);
    }

    // Recorded with the peer as well as returned, so that a freeze can find the session and end
    // it. Tokens count up, token-1, token-2 and so on, which keeps two sessions of one account
    // apart. An empty sn makes a guest's session.
    PeerSession session(const QString& sn) {
        PeerSession s;
        s.token = QStringLiteral("token-%1").arg(++m_tokens);
        s.key = QByteArray(32, 'k');
        s.sn = sn;
        api.sessions().record(s);
        return s;
    }
    Json post(const QString& path, const Json& body, const PeerSession& s) {
        SealedCall call;
        call.body = body;
        call.session = s;
        call.request.path = QStringLiteral("/api/v1") + path;
        const SealedCallHandler handler = api.sealedHandlerOf(call.request.path);
        EXPECT_TRUE(handler) << path.toStdString();
        return handler ? handler(call).map : Json::object();
    }
    // Opens a new session at every call. Steps that belong together, such as a secret and the
    // set-up that uses it, go through the overload above with one session.
    Json post(const char* path, const Json& body, const QString& sn) { return post(QString::fromLatin1(path), body, session(sn)); }
    // A write through its plan: the first post asks for the code, the second answers it.
    Json write(const char* path, Json body, const QString& sn) {
        // One session carries both posts, and body is a copy, so the step fields stay out of the
        // caller's. A first reply that does not ask for a code is final and is returned.
        const PeerSession s = session(sn);
        const Json first = post(QString::fromLatin1(path), body, s);
        if (key(first) != "verify.required") return first;
        body["stepname"] = "totpcode";
        body["stepvalue"] = AuthPeer::kDemoCode;
        return post(QString::fromLatin1(path), body, s);
    }
    // A guest's sign-in as name: the e-mail code, then the login password's verifier.
    Json signIn(const QString& name, const QString& verifier) {
        const PeerSession s = session(QString());
        Json body{{"account", toStd(name)}};
        const Json first = post(QStringLiteral("/auth/login"), body, s);
        // Each early return hands back the reply of the step it came from, so a test sees a key
        // such as account.frozen without knowing how far the sign-in got.
        if (key(first) != "verify.required") return first;
        body["stepname"] = "emailcode";
        body["stepvalue"] = toStd(accounts.lastCode(name));
        const Json coded = post(QStringLiteral("/auth/login"), body, s);
        if (key(coded) != "verify.required") return coded;
        body["stepname"] = "loginpwd";
        body["stepvalue"] = toStd(verifier);
        return post(QStringLiteral("/auth/login"), body, s);
    }
    // The authenticator secret the account of s is handed, as its set-up page asks for one.
    QString newSecret(const PeerSession& s) {
        const Json made = post(QStringLiteral("/auth/generate-totp"), Json{{"account", toStd(s.sn)}}, s);
        EXPECT_TRUE(ok(made)) << made.dump();
        return toQString(made["value"].value("secret", std::string()));
    }
    Json user(const QString& sn) {
        return post("/admin/sys/user/get", Json{{"sn", sn.toLongLong()}}, adminSn).value("value", Json::object());
    }
    // Files a request as the clerk and has the reviewer approve it.
    void approve(const char* biztype, const Json& data) {
        // The filer and the approver are two people. A failed ASSERT leaves only this function, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        const Json started = post("/admin/flow/start", Json{{"biztype", biztype}, {"data", data}}, clerkSn);
        ASSERT_TRUE(ok(started)) << started.dump();
        const QString id = toQString(started["value"].value("instid", std::string()));
        const Json acted = post("/admin/flow/act", Json{{"instid", toStd(id)}, {"ver", flow.instance(id)->ver}, {"action", "approve"}},
                                reviewerSn);
        ASSERT_TRUE(ok(acted)) << acted.dump();
        // Approval alone is not enough: state 3 means the request has been carried out, so the
        // account is already changed when approve() returns.
        ASSERT_EQ(flow.instance(id)->state, 3) << "executed";
    }

    // In milliseconds. The clocks below read it at each call, so a test moves time for all of them
    // by adding to it.
    qint64 now = 1767261600000;
    TestPeer api;
    // From here on members take references or addresses of earlier ones: accounts needs auth, and
    // sys needs accounts, admin and auth. They are constructed in the order of declaration, so
    // that order has to stay.
    AuthPeer auth{[this] { return now; }};
    AccountPeer accounts{auth};
    AdminPeer admin;
    SysadminPeer sys{accounts, admin, auth, [this] { return now; }};
    SysConfigPeer config{&admin, &auth, [this] { return now; }};
    FlowPeer flow{&admin, &auth, [this] { return now; }};
    QString adminSn, clerkSn, reviewerSn, aliceSn;

private:
    int m_tokens = 0;
};

// Four callers try each path: a guest, alice, the clerk and the administrator. Refusals are
// counted per sn, so with six paths, four of them for system administrators, alice and the guests
// end at 6, the clerk at 4 and the administrator at 0.
TEST_F(SysadminPeerTest, OneStaffCheckRefusesGuestsPlainAccountsAndStaffWithoutTheRightAndCountsIt) {
    struct Case {
        const char* path;
        bool sysadmin;
        const char* denied;  // what a signed-in account without the right is told
    };
    const Case cases[] = {
        {"/admin/sys/user/list", true, "system.permission_denied"},
        {"/admin/sys/user/get", true, "system.permission_denied"},
        {"/admin/sys/attempt/status", true, "system.permission_denied"},
        {"/admin/sys/config/list", true, "system.permission_denied"},
        {"/admin/flow/todo", false, "system.permission_denied"},
        {"/admin/pending/counts", false, "auth.forbidden"},
    };
    // One body serves all paths: sn for the reads about one account, after for the list.
    const Json body{{"sn", adminSn.toLongLong()}, {"after", 0}};
    int refusedClerk = 0;
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(key(post(path, body, session(QString()))), "auth.no_auth") << c.path;
        EXPECT_EQ(key(post(path, body, session(aliceSn))), c.denied) << c.path;
        const Json clerk = post(path, body, session(clerkSn));
        if (c.sysadmin) {
            EXPECT_EQ(key(clerk), "system.permission_denied") << c.path;
            ++refusedClerk;
        } else {
            EXPECT_TRUE(ok(clerk)) << c.path << clerk.dump();
        }
        const Json sysop = post(path, body, session(adminSn));
        EXPECT_TRUE(ok(sysop)) << c.path << sysop.dump();
    }
    EXPECT_EQ(admin.refusalsOf(aliceSn), int(std::size(cases)));
    EXPECT_EQ(admin.refusalsOf(clerkSn), refusedClerk);
    EXPECT_EQ(admin.refusalsOf(adminSn), 0);
    EXPECT_EQ(admin.refusalsOf(QString()), int(std::size(cases)));
    EXPECT_EQ(sys.writes, 0);
}

// Each page starts after the last serial number seen. With 49 staff the pages hold 20, 20 and 9,
// and the short page ends the loop; guard stops it after ten turns if the number never advances.
// The sorted copy and the set then show that no one comes out of order or twice.
TEST_F(SysadminPeerTest, StaffPageByAfterTwentyAtATimeAndOneIsFoundBySerialNumber) {
    sys.seedDemo(kVerifier, 45);
    QList<qint64> seen;
    QList<int> pages;
    qint64 after = 0;
    for (int guard = 0; guard < 10; ++guard) {
        const Json page = post("/admin/sys/user/list", Json{{"after", after}}, adminSn);
        ASSERT_TRUE(ok(page)) << page.dump();
        const Json& items = page["value"]["items"];
        pages << int(items.size());
        for (const Json& u : items) seen << u.at("sn").get<qint64>();
        if (items.size() < size_t(SysadminPeer::kPageSize)) break;
        after = seen.last();
    }
    // 45 seeded, the super administrator and the fixture's three staff; no ordinary user.
    EXPECT_EQ(pages, (QList<int>{20, 20, 9}));
    QList<qint64> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(seen, sorted);
    EXPECT_EQ(QSet<qint64>(seen.begin(), seen.end()).size(), seen.size());
    EXPECT_FALSE(seen.contains(aliceSn.toLongLong()));

    // The demo staff carry different conditions: staff01 is frozen, staff02 is in state 2, staff03
    // waits for its set-up, and staff04 has a lock and a blocked device.
    const QString frozenSn = accounts.account(QStringLiteral("staff01"))->sn;
    const Json frozen = user(frozenSn);
    EXPECT_EQ(frozen.value("state", 0), 3);
    EXPECT_EQ(frozen.value("kind", std::string()), "staff");
    EXPECT_EQ(user(accounts.account(QStringLiteral("staff02"))->sn).value("state", 0), 2);
    EXPECT_EQ(user(accounts.account(QStringLiteral("staff03"))->sn).value("setup", std::string()), "pending");
    EXPECT_EQ(user(accounts.account(QStringLiteral("superadmin"))->sn).value("kind", std::string()), "super");
    EXPECT_EQ(user(aliceSn).value("kind", std::string()), "user");
    const Json locked = post("/admin/sys/attempt/status", Json{{"sn", accounts.account(QStringLiteral("staff04"))->sn.toLongLong()}},
                             adminSn)["value"];
    ASSERT_EQ(locked["locks"].size(), 1u);
    EXPECT_EQ(locked["locks"][0]["kind"], 1);
    // Replies give lock times in seconds while now is in milliseconds, hence the division.
    EXPECT_GT(locked["locks"][0]["until"].get<qint64>(), now / 1000);
    EXPECT_GT(locked["devices"][1]["blocked_until"].get<qint64>(), now / 1000);
    EXPECT_EQ(key(post("/admin/sys/user/get", Json{{"sn", 424242}}, adminSn)), "sysadmin.user_not_found");
}

// One account is followed through creation, sign-in, the end of its window and a reset. The clock
// is moved by exactly the window's length, so the deadline itself already counts as past.
TEST_F(SysadminPeerTest, ACreatedAccountSignsInWithItsOneTimeVerifierIntoSetUpUntilTheWindowCloses) {
    const Json body{{"uname", " newbie "}, {"name", " New Bie "}, {"password", toStd(kOneTime)}, {"roles", {15, 2, 11}}};
    // A single post, without write(), so the plan is left unanswered and the account must not
    // exist yet.
    const Json first = post("/admin/sys/user/create", body, adminSn);
    EXPECT_EQ(key(first), "verify.required") << "behind a plan";
    EXPECT_FALSE(accounts.account(QStringLiteral("newbie"))) << "nothing made before the code";
    const Json made = write("/admin/sys/user/create", body, adminSn);
    ASSERT_TRUE(ok(made)) << made.dump();
    const Json& u = made["value"];
    // Names lose their outer spaces, and the roles sent as 15, 2, 11 come back in rising order.
    EXPECT_EQ(u["uname"], "newbie");
    EXPECT_EQ(u["name"], "New Bie");
    EXPECT_EQ(u["roles"], (Json{2, 11, 15}));
    EXPECT_EQ(u["setup"], "pending");
    EXPECT_EQ(u["deadline"].get<qint64>(), now + SysadminPeer::kSetupWindowMs);
    // The name is taken by now, so the first post is refused and no code is asked for.
    EXPECT_EQ(key(write("/admin/sys/user/create", body, adminSn)), "sysadmin.uname_taken");

    const Json in = signIn(QStringLiteral("newbie"), kOneTime);
    ASSERT_TRUE(ok(in)) << in.dump();
    // Sign-in gives the deadline in seconds, whereas the account's own deadline above is in
    // milliseconds.
    EXPECT_EQ(in["value"].value("setup", qint64(0)), (now + SysadminPeer::kSetupWindowMs) / 1000);
    EXPECT_EQ(in["value"]["roles"], (Json{2, 11, 15}));
    EXPECT_EQ(key(signIn(QStringLiteral("newbie"), kVerifier)), "verify.wrong_answer");

    // Past the window the account waits for a reset, which opens a new one.
    const QString sn = QString::number(u["sn"].get<qint64>());
    now += SysadminPeer::kSetupWindowMs;
    EXPECT_EQ(user(sn).value("setup", std::string()), "expired");
    EXPECT_EQ(key(signIn(QStringLiteral("newbie"), kOneTime)), "account.setup_expired");
    const Json reset = write("/admin/sys/user/reset", Json{{"sn", sn.toLongLong()}, {"password", toStd(kVerifier)}}, adminSn);
    ASSERT_TRUE(ok(reset)) << reset.dump();
    EXPECT_EQ(reset["value"]["setup"], "pending");
    // The reset has replaced the verifier, so the one-time one stops working and kVerifier takes
    // its place.
    EXPECT_EQ(key(signIn(QStringLiteral("newbie"), kOneTime)), "verify.wrong_answer");
    EXPECT_TRUE(ok(signIn(QStringLiteral("newbie"), kVerifier)));
    // The creation and the reset; the refused second creation is not counted.
    EXPECT_EQ(sys.writes, 2);
}

// The clock stands still in this test, so the right code stays right throughout and the lock ends
// through the approved request, not through time.
TEST_F(SysadminPeerTest, SetUpFailuresCountAndLockTheSetUpUntilAnUnlockOfEverything) {
    SysadminPeer::User& fresh = sys.addStaff(QStringLiteral("fresh"), QString(), kOneTime, {AdminPeer::kStaffRole});
    // A deadline is what puts an account into set-up; once the set-up is done it is 0.
    fresh.deadlineMs = now + SysadminPeer::kSetupWindowMs;
    const QString sn = fresh.sn;
    const PeerSession mine = session(sn);
    const auto setup = [&](const QString& code) {
        return post(QStringLiteral("/account/setup"), Json{{"password", toStd(kVerifier)}, {"code", toStd(code)}}, mine);
    };
    const QString right = TotpUtil::generate(newSecret(mine), now);
    // Should the right code happen to be 000000, then 000001 is sent instead, so the wrong code
    // never equals the right one.
    const QString wrong = QStringLiteral("000000") == right ? QStringLiteral("000001") : QStringLiteral("000000");
    const auto status = [&] { return post("/admin/sys/attempt/status", Json{{"sn", sn.toLongLong()}}, adminSn)["value"]; };
    // One try short of the limit; the next wrong code is the one that locks.
    for (int i = 1; i < SysadminPeer::kSetupTries; ++i) EXPECT_EQ(key(setup(wrong)), "account.setup_code_wrong") << i;
    EXPECT_EQ(status()["counters"]["setup_totp"], SysadminPeer::kSetupTries - 1);
    const Json locked = setup(wrong);
    EXPECT_EQ(key(locked), "account.setup_locked");
    EXPECT_EQ(locked["value"]["lockuntil"].get<qint64>(), (now + SysadminPeer::kLoginLockMs) / 1000);
    EXPECT_EQ(key(setup(right)), "account.setup_locked") << "the right code waits too";

    // Kind 0 takes the set-up's counter back to 0 and lifts its lock, as the next two checks show.
    ASSERT_NO_FATAL_FAILURE(
        approve("login_unlock", Json{{"sn", sn.toLongLong()}, {"kind", 0}, {"reason", "Confirmed by phone."}}));
    EXPECT_EQ(status()["counters"]["setup_totp"], 0);
    ASSERT_TRUE(ok(setup(right)));
    EXPECT_EQ(user(sn).value("setup", std::string("?")), "");
    const Json in = signIn(QStringLiteral("fresh"), kVerifier);
    ASSERT_TRUE(ok(in)) << in.dump();
    EXPECT_FALSE(in["value"].contains("setup"));
    EXPECT_EQ(key(setup(right)), "account.setup_not_pending");
}

// The set-up's code is one of the secret the account was handed last, on the peer's clock, while that
// secret lives; the fixed code of the other accounts' step-ups is no authenticator's.
TEST_F(SysadminPeerTest, TheSetUpTakesOnlyACodeOfTheSecretItHandedOutWhileItLives) {
    constexpr qint64 kStep = TotpUtil::kStepMs;
    enum class Secret { none, last, earlier };
    struct Case {
        const char* what;
        Secret secret;
        qint64 ageMs;    // how long after the secret the code is sent
        qint64 stepOff;  // the code's step against the peer's clock
        bool demo;       // the fixed demo code in place of the computed one
        const char* key;
        ResponseCode code;
    };
    // The code is made for the moment ageMs + stepOff * kStep after the secret. "The step before"
    // waits one step and goes one back, "two steps back" waits two and goes two back, so both send
    // the code of the moment the secret was made; a distance of one step passes and two do not. A
    // secret's life includes its last millisecond: an age of kSetupSecretMs passes, one more does
    // not.
    const Case cases[] = {
        {"this step", Secret::last, 0, 0, false, "system.success", ResponseCode::success},
        {"the step before", Secret::last, kStep, -1, false, "system.success", ResponseCode::success},
        {"the step after", Secret::last, 0, 1, false, "system.success", ResponseCode::success},
        {"two steps back", Secret::last, 2 * kStep, -2, false, "account.setup_code_wrong", ResponseCode::customError},
        {"two steps ahead", Secret::last, 0, 2, false, "account.setup_code_wrong", ResponseCode::customError},
        {"the demo code", Secret::last, 0, 0, true, "account.setup_code_wrong", ResponseCode::customError},
        {"a secret handed out before the last", Secret::earlier, 0, 0, false, "account.setup_code_wrong",
         ResponseCode::customError},
        {"the secret's last moment", Secret::last, SysadminPeer::kSetupSecretMs, 0, false, "system.success",
         ResponseCode::success},
        {"past the secret's life", Secret::last, SysadminPeer::kSetupSecretMs + 1, 0, false, "account.setup_secret_expired",
         ResponseCode::verifyExpired},
        {"no secret handed out", Secret::none, 0, 0, false, "account.setup_secret_expired", ResponseCode::verifyExpired},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new account for each case, fresh1, fresh2 and so on, so the failures and secrets of
        // one do not reach the next.
        SysadminPeer::User& fresh =
            sys.addStaff(QStringLiteral("fresh%1").arg(++n), QString(), kOneTime, {AdminPeer::kStaffRole});
        // now has been moved on by the earlier cases, so the day's window starts from its present
        // value.
        fresh.deadlineMs = now + 24 * 3600 * 1000;
        const QString sn = fresh.sn;
        const PeerSession mine = session(sn);
        QString secret;
        if (c.secret != Secret::none) secret = newSecret(mine);
        // The first secret is kept while the account is handed a second, so the code below comes
        // from one that has been replaced.
        if (c.secret == Secret::earlier) ASSERT_NE(newSecret(mine), secret);
        // With no secret handed out, the code still has to be made from something; the refusal
        // must not depend on what.
        if (secret.isEmpty()) secret = QStringLiteral("JBFHX9CSUMMI2IFV");
        now += c.ageMs;
        const QString code = c.demo ? QString::fromLatin1(AuthPeer::kDemoCode) : TotpUtil::generate(secret, now + c.stepOff * kStep);
        const Json reply = post(QStringLiteral("/account/setup"), Json{{"password", toStd(kVerifier)}, {"code", toStd(code)}}, mine);
        EXPECT_EQ(key(reply), c.key) << c.what;
        if (!ok(reply)) EXPECT_EQ(reply.value("code", 0), response_code::value(c.code)) << c.what;
        // The deadline falls to 0 on success and stays on a refusal.
        EXPECT_EQ(sys.user(sn)->deadlineMs == 0, ok(reply)) << c.what;
        // An expired secret is no wrong code: the fresh one the app then asks for finishes.
        if (c.code == ResponseCode::verifyExpired) {
            EXPECT_EQ(sys.user(sn)->setupFails, 0) << c.what;
            const Json again = post(QStringLiteral("/account/setup"),
                                    Json{{"password", toStd(kVerifier)}, {"code", toStd(TotpUtil::generate(newSecret(mine), now))}}, mine);
            EXPECT_TRUE(ok(again)) << c.what << " " << again.dump();
        }
    }
}

// Each body is posted once. A fault in it has to be named in the first reply, where a good one
// gets verify.required, so nobody is asked for a code for a write that is then refused.
TEST_F(SysadminPeerTest, BadWritesAreRefusedBeforeAnyPlan) {
    const qint64 clerk = clerkSn.toLongLong();
    const qint64 super = sys.addStaff(QStringLiteral("root"), QString(), kVerifier, {AdminPeer::kSuperRole},
                                      SysadminPeer::Kind::superAdmin).sn.toLongLong();
    // Holds the flow definitions' role, which no one may give: it may keep it, beside a role that may be given.
    const qint64 keeper = sys.addStaff(QStringLiteral("keeper"), QString(), kVerifier, {9, AdminPeer::kStaffRole}).sn.toLongLong();
    const auto create = [](const char* uname, const Json& roles, const QString& password = kOneTime) {
        return Json{{"uname", uname}, {"name", ""}, {"password", toStd(password)}, {"roles", roles}};
    };
    QString emoji;
    // Each emoji is one code point, two UTF-16 units and four UTF-8 bytes. kReasonMax of them are
    // accepted below and one more character is refused, so the limit counts code points.
    for (int i = 0; i < SysadminPeer::kReasonMax; ++i) emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* path;
        Json body;
        const char* key;
    };
    // Lists of one are spelled Json::array, since a lone {9} in braces can be taken as the number
    // itself. Role 9 is refused for the clerk, who does not hold it, and for keeper when it stands
    // alone, but passes in {9, 10, 13}, where keeper keeps it beside roles that may be given.
    const Case cases[] = {
        {"/admin/sys/user/create", create("ab", Json::array({10})), "sysadmin.uname_invalid"},
        {"/admin/sys/user/create", create("_abc", Json::array({10})), "sysadmin.uname_invalid"},
        {"/admin/sys/user/create", create("clerk", Json::array({10})), "sysadmin.uname_taken"},
        {"/admin/sys/user/create", create("fresh", Json::array({10}), QStringLiteral("Secret#123")), "sysadmin.password_invalid"},
        {"/admin/sys/user/create", create("fresh", Json::array()), "sysadmin.roles_invalid"},
        {"/admin/sys/user/roles", Json{{"sn", clerk}, {"roles", Json::array({1})}}, "sysadmin.roles_invalid"},
        {"/admin/sys/user/roles", Json{{"sn", clerk}, {"roles", Json::array({9})}}, "sysadmin.roles_invalid"},
        {"/admin/sys/user/roles", Json{{"sn", clerk}, {"roles", {9, 10}}}, "sysadmin.roles_invalid"},
        {"/admin/sys/user/roles", Json{{"sn", keeper}, {"roles", Json::array({9})}}, "sysadmin.roles_invalid"},
        {"/admin/sys/user/roles", Json{{"sn", clerk}, {"roles", {10, 10}}}, "sysadmin.roles_invalid"},
        {"/admin/sys/user/roles", Json{{"sn", clerk}, {"roles", {10, "11"}}}, "sysadmin.roles_invalid"},
        {"/admin/sys/user/roles", Json{{"sn", clerk}, {"roles", "10"}}, "sysadmin.roles_invalid"},
        {"/admin/sys/user/roles", Json{{"sn", super}, {"roles", Json::array({10})}}, "sysadmin.not_staff"},
        {"/admin/sys/user/roles", Json{{"sn", aliceSn.toLongLong()}, {"roles", Json::array({10})}}, "sysadmin.not_staff"},
        {"/admin/sys/user/reset", Json{{"sn", aliceSn.toLongLong()}, {"password", toStd(kOneTime)}}, "sysadmin.not_staff"},
        {"/admin/sys/user/freeze", Json{{"sn", clerk}, {"reason", "   "}}, "sysadmin.reason_invalid"},
        {"/admin/sys/user/ban", Json{{"sn", clerk}, {"reason", toStd(emoji + QLatin1Char('x'))}}, "sysadmin.reason_invalid"},
        {"/admin/sys/user/freeze", Json{{"sn", super}, {"reason", "x"}}, "sysadmin.super_readonly"},
        {"/admin/sys/user/ban", Json{{"sn", 424242}, {"reason", "x"}}, "sysadmin.user_not_found"},
        // Within the rules: the plan comes.
        {"/admin/sys/user/ban", Json{{"sn", clerk}, {"reason", toStd(emoji)}}, "verify.required"},
        {"/admin/sys/user/roles", Json{{"sn", clerk}, {"roles", {16, 10}}}, "verify.required"},
        {"/admin/sys/user/roles", Json{{"sn", keeper}, {"roles", {9, 10, 13}}}, "verify.required"},
    };
    for (const Case& c : cases) EXPECT_EQ(key(post(c.path, c.body, adminSn)), c.key) << c.path << " " << c.body.dump();
    EXPECT_EQ(sys.writes, 0);
    EXPECT_EQ(admin.rolesOf(clerkSn), (QList<int>{AdminPeer::kStaffRole}));

    const Json saved = write("/admin/sys/user/roles", Json{{"sn", clerk}, {"roles", {16, 10}}}, adminSn);
    ASSERT_TRUE(ok(saved)) << saved.dump();
    EXPECT_EQ(saved["value"]["roles"], (Json{10, 16}));
    // The change has to reach the admin peer, which holds the roles, and not just the reply.
    EXPECT_EQ(admin.rolesOf(clerkSn), (QList<int>{10, 16}));
}

TEST_F(SysadminPeerTest, AFreezeEndsTheSessionsAndFailsTheSignInUntilTheRestoreIsApproved) {
    // Opened apart from the sign-in's session, so the freeze has one whose token can be checked
    // afterwards.
    const PeerSession alice = session(aliceSn);
    ASSERT_TRUE(ok(signIn(QStringLiteral("alice"), kVerifier)));
    const Json frozen = write("/admin/sys/user/freeze", Json{{"sn", aliceSn.toLongLong()}, {"reason", " Lost phone "}}, adminSn);
    ASSERT_TRUE(ok(frozen)) << frozen.dump();
    EXPECT_EQ(frozen["value"]["state"], 3);
    for (const PeerSession& s : api.sessions().all()) EXPECT_NE(s.sn, aliceSn) << "no session of the account is left";
    EXPECT_EQ(api.sessions().refusal(alice.token), ResponseCode::removeToken);
    EXPECT_EQ(key(signIn(QStringLiteral("alice"), kVerifier)), "account.frozen");
    EXPECT_EQ(key(write("/admin/sys/user/ban", Json{{"sn", aliceSn.toLongLong()}, {"reason", "x"}}, adminSn)),
              "sysadmin.already_blocked");

    ASSERT_NO_FATAL_FAILURE(
        approve("account_unfreeze", Json{{"sn", aliceSn.toLongLong()}, {"reason", "Found again."}}));
    EXPECT_EQ(user(aliceSn).value("state", 0), 1);
    EXPECT_TRUE(ok(signIn(QStringLiteral("alice"), kVerifier)));

    // The clerk is banned last, since approve() files its requests as the clerk.
    ASSERT_TRUE(ok(write("/admin/sys/user/ban", Json{{"sn", clerkSn.toLongLong()}, {"reason", "Shared it."}}, adminSn)));
    EXPECT_EQ(key(signIn(QStringLiteral("clerk"), kVerifier)), "account.banned");
}

TEST_F(SysadminPeerTest, WrongPasswordsLockTheSignInUntilAnApprovedLoginUnlockLiftsIt) {
    // The device is put in directly, blocked for an hour (3600000 ms), with the index 3 that the
    // second request names as devidx.
    sys.user(aliceSn)->devices << SysadminPeer::Device{3, QStringLiteral("Pixel 8"), QStringLiteral("android"), now + 3600000};
    const QString wrong = QStringLiteral("d3Jvbmd3cm9uZw==:d3Jvbmd3cm9uZw==");
    // One try short of kLoginTries; the next wrong password locks the sign-in.
    for (int i = 1; i < SysadminPeer::kLoginTries; ++i)
        EXPECT_EQ(key(signIn(QStringLiteral("alice"), wrong)), "verify.wrong_answer") << i;
    EXPECT_EQ(key(signIn(QStringLiteral("alice"), wrong)), "account.login_locked");
    EXPECT_EQ(key(signIn(QStringLiteral("alice"), kVerifier)), "account.login_locked") << "the right one waits too";
    const auto status = [&] {
        return post("/admin/sys/attempt/status", Json{{"sn", aliceSn.toLongLong()}}, adminSn)["value"];
    };
    const Json locked = status();
    ASSERT_EQ(locked["locks"].size(), 1u);
    EXPECT_EQ(locked["locks"][0]["kind"], 1);
    EXPECT_EQ(locked["locks"][0]["until"].get<qint64>(), (now + SysadminPeer::kLoginLockMs) / 1000);

    // Kind 1 matches the kind of the lock reported above. It lifts that lock, while the device
    // stays blocked until a request of kind 4 names it. The clock has not moved, so neither ends
    // by waiting.
    ASSERT_NO_FATAL_FAILURE(
        approve("login_unlock", Json{{"sn", aliceSn.toLongLong()}, {"kind", 1}, {"reason", "Called in."}}));
    EXPECT_TRUE(status()["locks"].empty());
    EXPECT_GT(status()["devices"][0]["blocked_until"].get<qint64>(), 0) << "a lock's release leaves the device";
    ASSERT_NO_FATAL_FAILURE(approve(
        "login_unlock", Json{{"sn", aliceSn.toLongLong()}, {"kind", 4}, {"devidx", 3}, {"reason", "Phone back."}}));
    EXPECT_EQ(status()["devices"][0]["blocked_until"], 0);
    EXPECT_TRUE(ok(signIn(QStringLiteral("alice"), kVerifier)));
}

TEST_F(SysadminPeerTest, TheSystemPagesAreListedForSystemAdministratorsOnly) {
    // The catalogue's peer is called directly, outside the TestPeer; the two hooks let it judge by
    // the fixture's staff and roles.
    AppsPeer apps;
    apps.isStaff = [this](const QString& sn) { return admin.isStaff(sn); };
    apps.rolesOf = [this](const QString& sn) { return admin.rolesOf(sn); };
    // Collects the routes of one group in the catalogue's order. A group that is absent gives an
    // empty list, the same as one with no services.
    const auto routes = [&](const QString& sn, const char* group = "System") {
        SealedCall call;
        call.session.sn = sn;
        QStringList out;
        const Json catalog = apps.answer(QStringLiteral("/apps/catalog"), call).map;
        for (const Json& sort : catalog["value"]["sorts"])
            if (sort.value("name", std::string()) == group)
                for (const Json& s : sort["services"]) out << toQString(s.value("route", std::string()));
        return out;
    };
    // The whole list is compared, order included, so a new system page has to be added here too.
    EXPECT_EQ(routes(adminSn), (QStringList{"/admin/sys/users", "/admin/attempt", "/admin/sys/config", "/admin/sys/balance_breaker",
                                            "/admin/sys/errors", "/admin/sys/features", "/admin/sys/chain_nodes",
                                            "/admin/sys/roles", "/admin/sys/devices"}));
    EXPECT_TRUE(routes(clerkSn).isEmpty());
    EXPECT_TRUE(routes(aliceSn).isEmpty());
    // A breaker requester reaches the breaker alone.
    const QString requesterSn =
        sys.addStaff(QStringLiteral("req"), QStringLiteral("Req"), kVerifier, {AdminPeer::kStaffRole, BreakerPeer::kRequestRole}).sn;
    // Exactly one route: the request role opens this page without the rest of the group.
    EXPECT_EQ(routes(requesterSn), QStringList{QStringLiteral("/admin/sys/balance_breaker")});
    // Every staff member reaches the page that applies for this device's key.
    EXPECT_TRUE(routes(clerkSn, "Operations").contains(QStringLiteral("/staff/device_key")));
    // The dictionaries have a tile of their own, as the news review has.
    EXPECT_TRUE(routes(clerkSn, "Operations").contains(QStringLiteral("/admin/dict")));
    EXPECT_TRUE(routes(aliceSn, "Operations").isEmpty());
}

}  // namespace zk::peer::sysadmin_peer_test
