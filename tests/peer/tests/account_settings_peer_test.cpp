#include "peer/account_peer.h"
#include "peer/admin_peer.h"
#include "peer/account_settings_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/test_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace account_settings_peer_test_detail {

struct Fixture {
    qint64 nowMs = 1'800'000'000'000;
    peer::AuthPeer plans{[this] { return nowMs; }};
    peer::AccountPeer accounts{plans};
    peer::AccountSettingsPeer settings{accounts, plans, [this] { return nowMs; }};
    QString sn;
    QString verifier;
    QStringList printed;

    Fixture() {
        accounts.setCodeSink([this](const QString& line) { printed << line; });
        verifier = await(peer::AccountPeer::verifierOf(QStringLiteral("Secret#123")));
        sn = accounts.addAccount(QStringLiteral("meitan"), verifier);
    }
    Json post(const QString& path, Json body = Json::object()) {
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = sn;
        return settings.answer(path, call).map;
    }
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
    EXPECT_EQ(f.post(QStringLiteral("/user/my"))["value"]["binds"], "1100000");
    const Json plan = f.post(QStringLiteral("/user/bind-email"));
    EXPECT_EQ(plan["value"]["steps"]["emailcode"], false);
    EXPECT_EQ(plan["value"]["pwdnonce"], toStd(f.verifier.section(u':', 0, 0)));
    const Json target{{"target", "new@zemko.test"}};
    ASSERT_EQ(f.step(QStringLiteral("/user/bind-email"), target, "loginpwd", f.verifier)["key"], "verify.required");
    const QString code = f.accounts.sendCodeTo(QStringLiteral("new@zemko.test"), QStringLiteral("email"));
    EXPECT_TRUE(f.printed.last().startsWith(QStringLiteral("code email new@zemko.test ")));
    // The code of another address is not this one's.
    const QString other = f.accounts.sendCodeTo(QStringLiteral("meitan"), QStringLiteral("email"));
    if (other != code)
        EXPECT_EQ(f.step(QStringLiteral("/user/bind-email"), target, "emailcode", other)["key"], "verify.wrong_answer");
    const Json done = f.step(QStringLiteral("/user/bind-email"), target, "emailcode", code);
    ASSERT_EQ(done["state"], 1);
    EXPECT_EQ(done["value"], (Json{{"bound", true}, {"value", "new@zemko.test"}}));
    EXPECT_EQ(f.post(QStringLiteral("/user/my"))["value"]["binds"], "1101000");
    // The only contact left may not go: the rule refuses before any plan.
    EXPECT_EQ(f.post(QStringLiteral("/user/unbind-email"))["key"], "user.last_method");
    EXPECT_EQ(f.settings.refusedByRule(), 1);
}

// The staff peer installed after the settings adds roles to their profile and
// keeps its bindings and marks: a fresh account has no phone or phrase.
TEST(AccountSettingsPeer, StaffRolesJoinTheSettingsProfile) {
    Fixture f;
    peer::TestPeer api;
    f.settings.install(api);
    peer::AdminPeer admin;
    admin.setStaff(f.sn, {});
    admin.install(api, &f.accounts);
    peer::SealedCall call;
    call.session.sn = f.sn;
    const auto my = api.sealedHandlerOf(QStringLiteral("/api/v1/user/my"));
    ASSERT_TRUE(my);
    const Json value = my(call).map["value"];
    EXPECT_EQ(value["binds"], "1100000");
    EXPECT_EQ(value["hasantiphish"], false);
    EXPECT_EQ(value["roles"], (Json::array({peer::AdminPeer::kStaffRole})));
}

TEST(AccountSettingsPeer, UserNameWaitsOutItsCooldown) {
    Fixture f;
    f.settings.seedCooldown(f.sn, 90);
    Json v = f.post(QStringLiteral("/user/get-username"))["value"];
    EXPECT_EQ(v["canchange"], false);
    EXPECT_EQ(v["nextin"], 90);
    EXPECT_EQ(f.post(QStringLiteral("/user/update-username"), Json{{"username", "meitan2"}})["key"],
              "user.username_cooldown");
    f.nowMs += 90'000;
    EXPECT_EQ(f.post(QStringLiteral("/user/get-username"))["value"]["canchange"], true);
    const Json body{{"username", "meitan2"}};
    ASSERT_EQ(f.post(QStringLiteral("/user/update-username"), body)["key"], "verify.required");
    ASSERT_EQ(f.step(QStringLiteral("/user/update-username"), body, "loginpwd", f.verifier)["state"], 1);
    v = f.post(QStringLiteral("/user/get-username"))["value"];
    EXPECT_EQ(v["username"], "meitan2");
    EXPECT_EQ(v["nextin"], 30 * 86400);
}

TEST(AccountSettingsPeer, SecretsAreTakenOnlyAsVerifiersUnderANewSalt) {
    Fixture f;
    for (const char* pwd : {"135790", "Secret#123", "abc:def"})
        EXPECT_EQ(f.post(QStringLiteral("/user/update-tradingpwd"), Json{{"pwd", pwd}})["key"], "user.pwd_unhashed") << pwd;
    // The old login verifier's salt again is refused.
    EXPECT_EQ(f.post(QStringLiteral("/user/update-loginpwd"), Json{{"pwd", toStd(f.verifier)}})["key"],
              "user.pwd_salt_reused");

    const QString pin = peer::AccountSettingsPeer::pinVerifier(QStringLiteral("246810"));
    const Json body{{"pwd", toStd(pin)}};
    ASSERT_EQ(f.post(QStringLiteral("/user/update-tradingpwd"), body)["key"], "verify.required");
    ASSERT_EQ(f.step(QStringLiteral("/user/update-tradingpwd"), body, "loginpwd", f.verifier)["state"], 1);
    EXPECT_EQ(f.settings.tradeVerifierOf(f.sn), pin);

    // The ledger's trading step now checks that verifier, its salt as the nonce.
    peer::BalancePeer ledger(&f.plans, [] { return qint64(1'800'000'000); });
    ledger.openAccount(f.sn, QStringLiteral("Mei"), {}, QString());
    EXPECT_FALSE(ledger.tradingCheck(QStringLiteral("nobody")));
    EXPECT_FALSE(ledger.tradingCheck(f.sn));
    peer::AccountSettingsPeer* settings = &f.settings;
    ledger.storedPin = [settings](const QString& sn) { return settings->tradeVerifierOf(sn); };
    const auto check = ledger.tradingCheck(f.sn);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->first, pin.section(u':', 0, 0));
    EXPECT_EQ(check->second, pin);
}

}  // namespace zk::test
