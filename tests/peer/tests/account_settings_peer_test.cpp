/*
 * Drives the account settings endpoints in process: most tests hand a self-made sealed call
 * straight to the peer's answer, so no socket or key exchange takes part. A protected change runs
 * as a plan: the first post names the steps still open, and later posts of the body, with stepname
 * and stepvalue added, answer them until state 1 reports the change made. A fixture ties the
 * login, account and settings peers to one account and one clock moved by hand. Where several
 * peers share the endpoints, a TestPeer that is not listening serves as their handler table.
 */
#include "peer/account_peer.h"
#include "peer/admin_peer.h"
#include "peer/account_settings_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/oauth_peer.h"
#include "peer/wallet_login_peer.h"
#include "peer/test_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace account_settings_peer_test_detail {

// The clock lambdas and the code sink capture this, so a fixture has to stay where it was built.
// The order of the members matters too: accounts is built on plans, and settings on both, so each
// must be declared after what it uses.
struct Fixture {
    // Milliseconds, read by the peers through the lambdas at each call. Time stands still unless a
    // test adds to it, which keeps cooldowns and authenticator codes the same in every run.
    qint64 nowMs = 1'800'000'000'000;
    peer::AuthPeer plans{[this] { return nowMs; }};
    peer::AccountPeer accounts{plans};
    peer::AccountSettingsPeer settings{accounts, plans, [this] { return nowMs; }};
    // The account that post signs in as. Tests assign another one to act as a second account on
    // the same peers.
    QString sn;
    QString verifier;
    QStringList printed;

    Fixture() {
        // Set before any code is sent, so that each line the account peer reports ends up in
        // printed.
        accounts.setCodeSink([this](const QString& line) { printed << line; });
        // The verifier is text with its salt before the first colon. Tests cut that part off with
        // section(':', 0, 0) to compare it with the nonce a plan offers.
        verifier = await(peer::AccountPeer::verifierOf(QStringLiteral("Secret#123")));
        sn = accounts.addAccount(QStringLiteral("meitan"), verifier);
    }
    // Only sn is filled in the session, with no token or key, because answer is called past the
    // sealing. The sn is read at the time of the call, and just the map of the reply is kept.
    Json post(const QString& path, Json body = Json::object()) {
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = sn;
        return settings.answer(path, call).map;
    }
    // Takes the body by value, so the caller's constant body stays without step fields and can be
    // sent again for the next step. A body that differs from the planned one may be refused as
    // verify.no_plan, as the antiphish test shows.
    Json step(const QString& path, Json body, const char* name, const QString& value) {
        body["stepname"] = name;
        body["stepvalue"] = toStd(value);
        return post(path, std::move(body));
    }
};

}  // namespace account_settings_peer_test_detail

using Fixture = account_settings_peer_test_detail::Fixture;

TEST(AccountSettingsPeer, BindCodeGoesToTheNewAddressAndMyFollows) {
    Fixture f;
    // Each character of binds is a mark. Binding the e-mail turns the fourth from 0 to 1, so
    // 1100000 becomes 1101000 and the other marks stay.
    EXPECT_EQ(f.post(QStringLiteral("/user/my"))["value"]["binds"], "1100000");
    const Json plan = f.post(QStringLiteral("/user/bind-email"));
    // A step is listed with false while it is still unanswered.
    EXPECT_EQ(plan["value"]["steps"]["emailcode"], false);
    EXPECT_EQ(plan["value"]["pwdnonce"], toStd(f.verifier.section(u':', 0, 0)));
    const Json target{{"target", "new@zemko.test"}};
    ASSERT_EQ(f.step(QStringLiteral("/user/bind-email"), target, "loginpwd", f.verifier)["key"], "verify.required");
    const QString code = f.accounts.sendCodeTo(QStringLiteral("new@zemko.test"), QStringLiteral("email"));
    EXPECT_TRUE(f.printed.last().startsWith(QStringLiteral("code email new@zemko.test ")));
    // The code of another address is not this one's.
    const QString other = f.accounts.sendCodeTo(QStringLiteral("meitan"), QStringLiteral("email"));
    // Two codes could be equal by chance, and then the other address's code would be a right
    // answer and finish the plan too early. The check is left out in that case.
    if (other != code)
        EXPECT_EQ(f.step(QStringLiteral("/user/bind-email"), target, "emailcode", other)["key"], "verify.wrong_answer");
    // The wrong code before this did not close the plan or undo the password step: the right code
    // alone completes it.
    const Json done = f.step(QStringLiteral("/user/bind-email"), target, "emailcode", code);
    ASSERT_EQ(done["state"], 1);
    EXPECT_EQ(done["value"], (Json{{"bound", true}, {"value", "new@zemko.test"}}));
    EXPECT_EQ(f.post(QStringLiteral("/user/my"))["value"]["binds"], "1101000");
    // The only contact left may not go: the rule refuses before any plan.
    EXPECT_EQ(f.post(QStringLiteral("/user/unbind-email"))["key"], "user.last_method");
    // Counts refusals by the rule alone; the verify.required reply earlier in this test did not
    // add to it.
    EXPECT_EQ(f.settings.refusedByRule(), 1);
}

// The staff peer installed after the settings adds roles to their profile and
// keeps its bindings and marks: a fresh account has no phone or phrase.
TEST(AccountSettingsPeer, StaffRolesJoinTheSettingsProfile) {
    Fixture f;
    peer::TestPeer api;
    f.settings.install(api);
    peer::AdminPeer admin;
    // Even with an empty second argument the account gets the staff role itself, the single entry
    // expected in roles below.
    admin.setStaff(f.sn, {});
    admin.install(api, &f.accounts);
    peer::SealedCall call;
    call.session.sn = f.sn;
    // sealedHandlerOf returns a copy of the handler registered at that moment, so it has to be
    // fetched after both installs; an earlier copy would not show what admin.install adds. Paths
    // in this table carry the /api/v1 prefix, while answer takes them without it.
    const auto my = api.sealedHandlerOf(QStringLiteral("/api/v1/user/my"));
    ASSERT_TRUE(my);
    const Json value = my(call).map["value"];
    EXPECT_EQ(value["binds"], "1100000");
    EXPECT_EQ(value["hasantiphish"], false);
    EXPECT_EQ(value["roles"], (Json::array({peer::AdminPeer::kStaffRole})));
}

TEST(AccountSettingsPeer, UserNameWaitsOutItsCooldown) {
    Fixture f;
    // The cooldown is given in seconds but the clock runs in milliseconds: 90 here is used up by
    // the 90'000 added below.
    f.settings.seedCooldown(f.sn, 90);
    Json v = f.post(QStringLiteral("/user/get-username"))["value"];
    EXPECT_EQ(v["canchange"], false);
    EXPECT_EQ(v["nextin"], 90);
    // The cooldown is checked ahead of the plan, so the reply is this key and not verify.required.
    EXPECT_EQ(f.post(QStringLiteral("/user/update-username"), Json{{"username", "meitan2"}})["key"],
              "user.username_cooldown");
    f.nowMs += 90'000;
    // Exactly 90 seconds have passed, so the end of the wait already counts as free.
    EXPECT_EQ(f.post(QStringLiteral("/user/get-username"))["value"]["canchange"], true);
    const Json body{{"username", "meitan2"}};
    ASSERT_EQ(f.post(QStringLiteral("/user/update-username"), body)["key"], "verify.required");
    ASSERT_EQ(f.step(QStringLiteral("/user/update-username"), body, "loginpwd", f.verifier)["state"], 1);
    v = f.post(QStringLiteral("/user/get-username"))["value"];
    EXPECT_EQ(v["username"], "meitan2");
    // The change starts a new wait of 30 days, 2'592'000 seconds. The full number is left because
    // the clock has not moved since the change.
    EXPECT_EQ(v["nextin"], 30 * 86400);
}

TEST(AccountSettingsPeer, SecretsAreTakenOnlyAsVerifiersUnderANewSalt) {
    Fixture f;
    // A bare PIN, a bare password, and a text with a colon that is still no verifier: looking for
    // a colon alone would let the third one through.
    for (const char* pwd : {"135790", "Secret#123", "abc:def"})
        EXPECT_EQ(f.post(QStringLiteral("/user/update-tradingpwd"), Json{{"pwd", pwd}})["key"], "user.pwd_unhashed") << pwd;
    // The old login verifier's salt again is refused.
    EXPECT_EQ(f.post(QStringLiteral("/user/update-loginpwd"), Json{{"pwd", toStd(f.verifier)}})["key"],
              "user.pwd_salt_reused");

    const QString pin = peer::AccountSettingsPeer::pinVerifier(QStringLiteral("246810"));
    const Json body{{"pwd", toStd(pin)}};
    // The well-formed verifier gets past the format check and meets the plan instead, so the PIN
    // is not stored until the step below is answered.
    ASSERT_EQ(f.post(QStringLiteral("/user/update-tradingpwd"), body)["key"], "verify.required");
    ASSERT_EQ(f.step(QStringLiteral("/user/update-tradingpwd"), body, "loginpwd", f.verifier)["state"], 1);
    EXPECT_EQ(f.settings.tradeVerifierOf(f.sn), pin);

    // The ledger's trading step now checks that verifier, its salt as the nonce.
    peer::BalancePeer ledger(&f.plans, [] { return qint64(1'800'000'000); });
    // The ledger's clock is in seconds, the same moment as the fixture's milliseconds. The account
    // is opened with an empty last argument, so the ledger has no PIN of its own to check.
    ledger.openAccount(f.sn, QStringLiteral("Mei"), {}, QString());
    EXPECT_FALSE(ledger.tradingCheck(QStringLiteral("nobody")));
    // The account exists now but storedPin is not set yet, so there is still nothing to check
    // against and the result is empty.
    EXPECT_FALSE(ledger.tradingCheck(f.sn));
    peer::AccountSettingsPeer* settings = &f.settings;
    // Captures a plain pointer to the settings peer. That holds because f is declared before
    // ledger and is therefore destroyed after it. The verifier is looked up when asked, so a later
    // PIN change would be seen too.
    ledger.storedPin = [settings](const QString& sn) { return settings->tradeVerifierOf(sn); };
    const auto check = ledger.tradingCheck(f.sn);
    ASSERT_TRUE(check);
    // The pair holds the nonce to offer, which is the salt, and then the whole verifier expected
    // as the answer.
    EXPECT_EQ(check->first, pin.section(u':', 0, 0));
    EXPECT_EQ(check->second, pin);
}

TEST(AccountSettingsPeer, APinIsChangedWithTheOldOneAndAFirstPinWithTheAuthenticator) {
    Fixture f;
    const QString path = QStringLiteral("/user/update-tradingpwd");
    const QString first = peer::AccountSettingsPeer::pinVerifier(QStringLiteral("246810"));
    // No PIN and no authenticator: the login password alone.
    Json plan = f.post(path, Json{{"pwd", toStd(first)}})["value"];
    EXPECT_EQ(f.plans.toDo(path), QStringList{QStringLiteral("loginpwd")});
    ASSERT_EQ(f.step(path, Json{{"pwd", toStd(first)}}, "loginpwd", f.verifier)["state"], 1);

    // A PIN set: the old one is asked under its own salt, and a wrong one changes nothing.
    const QString second = peer::AccountSettingsPeer::pinVerifier(QStringLiteral("135791"));
    const Json change{{"pwd", toStd(second)}};
    plan = f.post(path, change)["value"];
    EXPECT_EQ(plan["steps"]["tradingpwd"], false);
    EXPECT_EQ(plan["tradenonce"], toStd(first.section(u':', 0, 0)));
    ASSERT_EQ(f.step(path, change, "loginpwd", f.verifier)["key"], "verify.required");
    // The verifier of the new PIN is offered as the old one. It is well formed, so only the
    // comparison with the stored verifier can refuse it.
    EXPECT_EQ(f.step(path, change, "tradingpwd", second)["key"], "verify.wrong_answer");
    EXPECT_EQ(f.settings.tradeVerifierOf(f.sn), first);
    // The password step answered before the wrong PIN still counts, so the right old PIN is the
    // last step open.
    ASSERT_EQ(f.step(path, change, "tradingpwd", first)["state"], 1);
    EXPECT_EQ(f.settings.tradeVerifierOf(f.sn), second);

    // Another account with an authenticator and no PIN yet: its code.
    const QString other = f.accounts.addAccount(QStringLiteral("suri"), f.verifier);
    // Written straight into the stored settings, past the endpoints, so no plan is needed to give
    // this account an authenticator.
    f.settings.of(other).totpSecret = QStringLiteral("JBFHX9CSUMMI2IFV");
    // From here on post and step act for the second account; its login verifier is the first
    // one's, so f.verifier still answers loginpwd.
    f.sn = other;
    const Json pin{{"pwd", toStd(first)}};
    ASSERT_EQ(f.post(path, pin)["value"]["steps"]["totpcode"], false);
    ASSERT_EQ(f.step(path, pin, "loginpwd", f.verifier)["key"], "verify.required");
    // A fixed code could match by chance, but secret and clock are both fixed, so the outcome is
    // the same in every run.
    EXPECT_EQ(f.step(path, pin, "totpcode", QStringLiteral("000000"))["key"], "verify.wrong_answer");
    // The code is worked out from the fixture's clock and not the system's, because the peer
    // checks it at f.nowMs.
    EXPECT_EQ(f.step(path, pin, "totpcode", peer::AccountSettingsPeer::totpAt(QStringLiteral("JBFHX9CSUMMI2IFV"), f.nowMs))["state"], 1);
}

TEST(AccountSettingsPeer, AnUnbindAsksTheCodeOfWhatGoes) {
    Fixture f;
    peer::TestPeer api;
    f.accounts.install(api);
    // A reference into the stored settings, not a copy: the assignments below bind all three at
    // once without plans.
    peer::AccountSettingsPeer::Settings& s = f.settings.of(f.sn);
    s.email = QStringLiteral("mei@zemko.test");
    s.phone = QStringLiteral("+60123456789");
    s.totpSecret = QStringLiteral("JBFHX9CSUMMI2IFV");
    // The dialog's send names no address while signed in: the code goes to the one bound.
    const auto send = [&](const char* path) {
        peer::SealedCall call;
        call.session.sn = f.sn;
        call.body = Json::object();
        // An unregistered path would give an empty function, and calling that throws, so path must
        // be one that accounts.install has registered.
        return api.sealedHandlerOf(QStringLiteral("/api/v1") + QString::fromLatin1(path))(call).map;
    };
    // One removal: its path, the step that asks for the contact's code, a function that sends and
    // fetches the right code, and a test that the contact is gone. right captures send and f and
    // so needs std::function; gone captures nothing, so a plain function pointer will do.
    struct Case {
        const char* path;
        const char* step;
        std::function<QString()> right;
        bool (*gone)(const peer::AccountSettingsPeer::Settings&);
    };
    const Case cases[] = {
        {"/user/unbind-email", "emailcode",
         [&] {
             EXPECT_EQ(send("/auth/send-email")["state"], 1);
             return f.accounts.lastCode(QStringLiteral("mei@zemko.test"), QStringLiteral("email"));
         },
         [](const peer::AccountSettingsPeer::Settings& x) { return x.email.isEmpty(); }},
        {"/user/unbind-phone", "mobilecode",
         [&] {
             EXPECT_EQ(send("/auth/send-sms")["state"], 1);
             return f.accounts.lastCode(QStringLiteral("+60123456789"), QStringLiteral("sms"));
         },
         [](const peer::AccountSettingsPeer::Settings& x) { return x.phone.isEmpty(); }},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        ASSERT_EQ(f.post(path)["value"]["steps"][c.step], false) << c.path;
        ASSERT_EQ(f.step(path, Json::object(), "loginpwd", f.verifier)["key"], "verify.required") << c.path;
        // Nothing has been sent to this contact yet, as right() runs further down, so 000000
        // cannot happen to be the code.
        EXPECT_EQ(f.step(path, Json::object(), c.step, QStringLiteral("000000"))["key"], "verify.wrong_answer") << c.path;
        EXPECT_FALSE(c.gone(f.settings.of(f.sn))) << c.path;
        // Called once per round, because each call sends a new code before reading it back with
        // lastCode.
        const QString code = c.right();
        ASSERT_FALSE(code.isEmpty()) << c.path;
        ASSERT_EQ(f.step(path, Json::object(), c.step, code)["state"], 1) << c.path;
        EXPECT_TRUE(c.gone(f.settings.of(f.sn))) << c.path;
        // Put it back for the next removal's way in.
        f.settings.of(f.sn).email = QStringLiteral("mei@zemko.test");
    }
    // The authenticator goes with its own code.
    const QString path = QStringLiteral("/user/unbind-totp");
    ASSERT_EQ(f.post(path)["value"]["steps"]["totpcode"], false);
    ASSERT_EQ(f.step(path, Json::object(), "loginpwd", f.verifier)["key"], "verify.required");
    EXPECT_EQ(f.step(path, Json::object(), "totpcode", QStringLiteral("000000"))["key"], "verify.wrong_answer");
    // The secret is read through s while the arguments are built, before the step clears it.
    ASSERT_EQ(f.step(path, Json::object(), "totpcode", peer::AccountSettingsPeer::totpAt(s.totpSecret, f.nowMs))["state"], 1);
    EXPECT_TRUE(f.settings.of(f.sn).totpSecret.isEmpty());
}

TEST(AccountSettingsPeer, AnAccountWithoutAPasswordIsAskedTheWayItSignsIn) {
    Fixture f;
    const Json phrase{{"antiphish", "kopi-o"}};
    const QString path = QStringLiteral("/user/update-antiphish");
    // Made by an outside identity with its e-mail: the e-mail's code, never any password.
    f.sn = f.accounts.addAccount(QStringLiteral("oauth@zemko.test"), QString());
    ASSERT_EQ(f.post(path, phrase)["value"]["steps"]["emailcode"], false);
    EXPECT_EQ(f.plans.toDo(path), QStringList{QStringLiteral("emailcode")});
    // The plan does not ask for loginpwd, so any value for it is a wrong answer. The plan stays
    // open, and the code below finishes it.
    EXPECT_EQ(f.step(path, phrase, "loginpwd", QStringLiteral("anything"))["key"], "verify.wrong_answer");
    const QString code = f.accounts.sendCodeTo(QStringLiteral("oauth@zemko.test"), QStringLiteral("email"));
    ASSERT_EQ(f.step(path, phrase, "emailcode", code)["state"], 1);
    EXPECT_EQ(f.settings.of(f.sn).antiphish, QStringLiteral("kopi-o"));

    // Made by a wallet: its signature; with no way to ask at all, refused.
    f.sn = f.accounts.addAccount(QStringLiteral("0xwallet"), QString());
    // This account has no password, no e-mail address and, until the hooks below are set, no
    // wallet login, so no step could be asked and the change is refused without a plan.
    EXPECT_EQ(f.post(path, phrase)["key"], "user.no_verification");
    // Three hooks take the place of a wallet peer: whether there is a login, the challenge to
    // show, and whether the answer is signed. The challenge object joins the plan's value, which
    // is why walletchallenge appears beside steps below.
    f.settings.hasWalletLogin = [](const QString&) { return true; };
    f.settings.walletChallenge = [](const QString&) { return Json{{"walletchallenge", Json{{"nonce", "n-1"}}}}; };
    // Receives the whole step body and picks stepvalue itself; a missing one reads as empty text
    // and is refused.
    f.settings.walletSigned = [](const QString&, const Json& step) { return step.value("stepvalue", "") == "signed n-1"; };
    const Json plan = f.post(path, phrase)["value"];
    EXPECT_EQ(plan["steps"]["walletsign"], false);
    EXPECT_EQ(plan["walletchallenge"]["nonce"], "n-1");
    EXPECT_EQ(f.step(path, phrase, "walletsign", QStringLiteral("forged"))["key"], "verify.wrong_answer");
    EXPECT_EQ(f.step(path, phrase, "walletsign", QStringLiteral("signed n-1"))["state"], 1);
}

TEST(AccountSettingsPeer, APlanAnswersOnlyTheAccountAndTheRequestItWasMadeFor) {
    Fixture f;
    const QString path = QStringLiteral("/user/update-antiphish");
    ASSERT_EQ(f.post(path, Json{{"antiphish", "kopi-o"}})["key"], "verify.required");
    // Another body under the same plan, or another account answering it, changes nothing.
    EXPECT_EQ(f.step(path, Json{{"antiphish", "evil-phrase"}}, "loginpwd", f.verifier)["key"], "verify.no_plan");
    const QString mine = f.sn;
    // The second account has the same verifier on purpose: its password answer would be right, so
    // the refusal can only come from the plan belonging to another account.
    f.sn = f.accounts.addAccount(QStringLiteral("suri"), f.verifier);
    EXPECT_EQ(f.step(path, Json{{"antiphish", "kopi-o"}}, "loginpwd", f.verifier)["key"], "verify.no_plan");
    EXPECT_TRUE(f.settings.of(f.sn).antiphish.isEmpty());
    f.sn = mine;
    EXPECT_TRUE(f.settings.of(mine).antiphish.isEmpty());
    // No new plan is posted here. The first one has outlived both refused attempts and still takes
    // the right answer with its own body and account.
    ASSERT_EQ(f.step(path, Json{{"antiphish", "kopi-o"}}, "loginpwd", f.verifier)["state"], 1);
    EXPECT_EQ(f.settings.of(mine).antiphish, QStringLiteral("kopi-o"));
}

TEST(AccountSettingsPeer, IdentitiesAndWalletLoginsGoUnderAPlanWhileAnotherWayInRemains) {
    Fixture f;
    peer::TestPeer api;
    peer::OAuthPeer oauth{api, f.accounts, f.plans};
    peer::WalletLoginPeer wallets{api};
    oauth.install();
    wallets.attach();
    peer::AccountSettingsPeer* settings = &f.settings;
    // Given to both peers, so unlinking an identity or a wallet login runs under the settings
    // peer's plans and its step answers instead of a separate check.
    const auto stepUp = [settings](const QString& path, const QString& sn, const Json& body, bool* done) {
        return settings->stepUp(path, sn, body, done);
    };
    oauth.stepUp = stepUp;
    wallets.stepUp = stepUp;
    oauth.mayUnlink = [settings](const QString& sn, int others) { return settings->keepsAWayIn(sn, QStringLiteral("identity"), others); };
    wallets.mayUnlink = [settings](const QString& sn, int others) { return settings->keepsAWayIn(sn, QStringLiteral("wallet"), others); };
    // The peers ask the settings whether something may go, and the settings ask the peers what is
    // left. These two hooks refer to locals declared after f, so they may only be called while
    // oauth and wallets are alive, as in this test body.
    f.settings.hasWalletLogin = [&wallets](const QString& sn) { return !wallets.loginsOf(sn).isEmpty(); };
    f.settings.identitiesOf = [&oauth](const QString& sn) { return int(oauth.linkedTo(sn).size()); };
    const auto post = [&](const char* path, Json body) {
        peer::SealedCall call;
        call.session.sn = f.sn;
        call.body = std::move(body);
        return api.sealedHandlerOf(QStringLiteral("/api/v1") + QString::fromLatin1(path))(call).map;
    };
    // Answers only the password step, the single one these unlink plans need here.
    const auto step = [&](const char* path, Json body, const QString& value) {
        body["stepname"] = "loginpwd";
        body["stepvalue"] = toStd(value);
        return post(path, std::move(body));
    };

    // The identity is the only way in: refused before any plan.
    oauth.seedLink(f.sn, QStringLiteral("microsoft:m-1"));
    const Json identity{{"provider", "microsoft"}};
    // The account has a login password, yet that does not count as a way in by itself: with no
    // contact or wallet login, the identity has to stay.
    EXPECT_EQ(post("/identity/unlink", identity)["key"], "user.last_method");
    EXPECT_EQ(oauth.linkedTo(f.sn).size(), 1);

    // A wallet login is a way in: the identity goes once the plan is answered, never on a wrong answer.
    const QString wallet = QStringLiteral("0x1111111111111111111111111111111111111111");
    wallets.addAccount(wallet, f.sn);
    ASSERT_EQ(post("/identity/unlink", identity)["key"], "verify.required");
    EXPECT_EQ(step("/identity/unlink", identity, QStringLiteral("wrong"))["key"], "verify.wrong_answer");
    EXPECT_EQ(oauth.linkedTo(f.sn).size(), 1);
    ASSERT_EQ(step("/identity/unlink", identity, f.verifier)["state"], 1);
    EXPECT_TRUE(oauth.linkedTo(f.sn).isEmpty());

    // Now the wallet login is the last way in; with a phone bound it goes under its plan.
    const Json address{{"address", toStd(wallet)}};
    EXPECT_EQ(post("/wallet-login/unlink", address)["key"], "user.last_method");
    // Binds the phone directly, which is enough to turn the refusal above into a plan.
    f.settings.of(f.sn).phone = QStringLiteral("+60123456789");
    ASSERT_EQ(post("/wallet-login/unlink", address)["key"], "verify.required");
    EXPECT_EQ(wallets.loginsOf(f.sn).size(), 1);
    ASSERT_EQ(step("/wallet-login/unlink", address, f.verifier)["state"], 1);
    EXPECT_TRUE(wallets.loginsOf(f.sn).isEmpty());
}

}  // namespace zk::test
