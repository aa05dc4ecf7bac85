// The staff roles of the test server with their IP allow-lists:
// - "/admin/role/list" {}: {"ip": the caller's address, "roles": [{"id", "code", "name",
//   "label", "scope", "state", "ips"}]} for any staff account;
// - "/admin/role/ips" {"roleid", "ips"} for system administrators, behind an authenticator
//   plan (AuthPeer::authenticatorStep): stores the canonical texts (repeats dropped), at most
//   kMaxIps; refuses an unknown role ("sysadmin.role_not_found"), role 50
//   ("sysadmin.role_no_ips"), a text that is no range ("sysadmin.ip_invalid"), too many
//   ("sysadmin.ip_too_many") and a list that would leave none of the caller's roles admitting
//   his address ("sysadmin.ip_lockout"). Answers {"ips"}.
// Enforced: every staff call of AdminPeer's check is refused ("system.ip_denied") when none of
// the caller's roles admits callerIp; a role with an empty list, or none here, admits every address.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zk::peer {

class AdminPeer;
class AuthPeer;

class SysRolesPeer {
public:
    static constexpr int kMaxIps = 32;
    static constexpr int kUserRole = 50;

    struct Role {
        int id = 0;
        QString code;
        QString name;
        QString label;
        int scope = 2;
        int state = 1;
        QStringList ips;
    };

    SysRolesPeer(AdminPeer& admin, AuthPeer& auth);

    // Roles 1 (system), 2, 9, 10 to 16 and 50, all unrestricted.
    QList<Role> roles;
    // The address every call is seen from (the peer listens on 127.0.0.1).
    QString callerIp = QStringLiteral("127.0.0.1");

    Role* role(int id);
    // Another administrator's save: the canonical texts of ips go in as they are. False for an unknown role.
    bool setIps(int id, const QStringList& ips);
    // Whether any role of sn admits its address with these lists (role id -> list in place).
    bool admits(const QString& sn, const QHash<int, QStringList>& replaced = {}) const;

    QHash<QString, QList<Json>> bodies;
    int writes = 0;

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    // Serves the paths (over any earlier "/admin/role/list") and puts the address check into AdminPeer's.
    void install(TestPeer& api);

private:
    Json roleJson(const Role& r) const;

    AdminPeer& m_admin;
    AuthPeer& m_auth;
};

}  // namespace zk::peer
