// The account administration of the test server, for system administrators
// only (AdminPeer's sysadmin right):
// - "/api/v1/admin/sys/user/list" {"after"}: {"items"}, the super administrator
//   and the staff accounts by ascending serial number after the cursor, kPageSize a page;
// - "/admin/sys/user/get" {"sn"}: one account of any kind (an ordinary user is
//   an account of AccountPeer) or "sysadmin.user_not_found"; "devices" counts a
//   staff account's registered devices once a device list is attached;
// - behind an authenticator plan (AuthPeer::authenticatorStep), every refusal
//   before it: "/create" {"uname", "name", "password", "roles"} makes a staff
//   account that signs in with the sent verifier, "/reset" {"sn", "password"}
//   gives a staff account a new one; both open a set-up window of
//   kSetupWindowMs, so the sign-in reply carries "setup" (its end in seconds).
//   "/roles" {"sn", "roles"} (roles among staffRoleIds, at least one, no repeats;
//   a role outside them that the account holds is kept), "/freeze"
//   and "/ban" {"sn", "reason"} (1 to kReasonMax code points). Each answers the
//   account; roles, freezes, bans and resets end the account's sessions, and a
//   frozen or banned account's sign-in fails "account.frozen" / "account.banned";
// - "/admin/sys/attempt/status" {"sn"}: {"locks", "counters", "devices"}, times
//   in seconds. kLoginTries wrong login passwords in a row lock the password
//   sign-in (kind 1) for kLoginLockMs; the trading password lock (kind 2) is
//   AuthPeer's; an approved "login_unlock" lifts what it names, an approved
//   "account_unfreeze" / "account_unban" makes the account active again;
// - "/account/setup" {"password", "code"} from the signed-in account in set-up:
//   the code must be the authenticator code (SHA-1, 30 s steps, six digits, one
//   step either side) of the secret "/auth/generate-totp" last handed to that
//   account, on this peer's clock; it stores the new verifier and ends the set-up.
//   A secret older than kSetupSecretMs, or none, answers the expired code
//   (ResponseCode::verifyExpired), so the app fetches a new one; a wrong code counts
//   as a set-up failure ("account.setup_code_wrong"), the kSetupTries-th locks the
//   set-up ("account.setup_locked", "lockuntil" in seconds).
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AccountPeer;
class AdminPeer;
class AuthPeer;
class FlowPeer;
class SysDevicesPeer;

class SysadminPeer {
public:
    static constexpr int kPageSize = 20;
    static constexpr qint64 kSetupWindowMs = 72LL * 3600 * 1000;
    static constexpr int kLoginTries = 5;
    static constexpr qint64 kLoginLockMs = 15LL * 60 * 1000;
    static constexpr int kReasonMax = 200;
    static constexpr int kSetupTries = 5;
    static constexpr qint64 kSetupSecretMs = 10LL * 60 * 1000;
    // The roles a staff account may hold, in the order the pages offer them.
    static const QList<int>& staffRoleIds();

    enum class Kind { superAdmin, staff, user };
    struct Device {
        int idx = 0;
        QString name;
        QString type;
        qint64 blockedUntilMs = 0;
    };
    struct Lock {
        int kind = 0;  // 1 login password, 2 trading password, 3 wallet login
        qint64 untilMs = 0;
        int fails = 0;
        qint64 atMs = 0;
    };
    struct User {
        QString sn;
        QString name;
        QString uname;
        Kind kind = Kind::user;
        QList<int> roles;
        int state = 1;  // 1 active, 2 banned, 3 frozen
        QString reason;
        qint64 createdMs = 0;
        qint64 deadlineMs = 0;  // the set-up window's end; 0 when set up
        QList<Device> devices;
        qint64 loginAtMs = 0;
        QString loginIp;
        QList<Lock> locks;
        int loginMisses = 0;
        int setupFails = 0;
        qint64 setupLockedUntilMs = 0;
        QString setupSecret;  // base32, the last one handed out during the set-up
        qint64 setupSecretAtMs = 0;
    };

    // All of them outlive this.
    SysadminPeer(AccountPeer& accounts, AdminPeer& admin, AuthPeer& auth, std::function<qint64()> nowMs);

    // A staff account (or the super administrator) that signs in as uname with
    // the password verifier; its roles go to AdminPeer. Answers its record.
    // sn: the number of a new account ("" the next one of AccountPeer).
    User& addStaff(const QString& uname, const QString& name, const QString& verifier, QList<int> roles,
                   Kind kind = Kind::staff, const QString& sn = {});
    // The record of sn; an account of AccountPeer without one gets an ordinary user's. None when unknown.
    User* user(const QString& sn);
    int count() const { return static_cast<int>(m_users.size()); }

    // The demo's super administrator (kSeedSn) and count staff accounts (the
    // numbers after it), all signing in with verifier: one frozen, one banned,
    // one in set-up, one locked with a blocked device. Answers lines to print.
    static constexpr qint64 kSeedSn = 100000000000001000;
    QStringList seedDemo(const QString& verifier, int count = 45);

    // What an approved request lifts: kind 0 every lock, set-up failure and
    // device block, 1 to 3 that lock, 4 the block of device devidx. False when sn is unknown.
    bool unlock(const QString& sn, int kind, int devidx = -1);
    // Approved "login_unlock", "account_unfreeze" and "account_unban" instances act here.
    void attach(FlowPeer& flow);
    // The staff devices page lists what an account works from: from now on the record of a
    // staff account (and of the super administrator) counts its devices there, not its own list.
    void attach(const SysDevicesPeer& devices) { m_devices = &devices; }

    // Every request body by path, and the writes that went through.
    QHash<QString, QList<Json>> bodies;
    int writes = 0;

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    // "/account/setup" of the signed-in account.
    SealedReply setup(const Json& body, const PeerSession& session);
    // Serves the paths and hooks into the sign-in of accounts.
    void install(TestPeer& api);

private:
    Json userJson(const User& u) const;
    Json attemptJson(const User& u) const;
    SealedReply create(const Json& body);
    SealedReply reset(User& u, const Json& body);
    SealedReply setRoles(User& u, const QList<int>& roles);
    SealedReply block(User& u, int state, const QString& reason);
    void endSessions(const QString& sn);
    std::optional<Json> loginRefusal(const QString& sn);
    std::optional<Json> loginPassword(const QString& sn, bool right);

    AccountPeer& m_accounts;
    AdminPeer& m_admin;
    AuthPeer& m_auth;
    std::function<qint64()> m_now;
    TestPeer* m_api = nullptr;
    const SysDevicesPeer* m_devices = nullptr;
    QHash<QString, User> m_users;
};

}  // namespace zk::peer
