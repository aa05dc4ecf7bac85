// The staff side of the test peer: "/admin/pending/counts" answers the pending
// work of a staff account (a list of {"route": kind, "count": n}); any other
// account is refused and a guest is told to sign in. A staff account's roles
// also come back in its sign-in reply and in "/user/my", so the client sees
// the role the counts depend on.
//
// It also holds the one check every staff path of the peer asks: a guest is
// told to sign in ("auth.no_auth"), a signed-in account without the right is
// refused ("system.permission_denied"), and each refusal is counted for the
// account it was given to.
#pragma once

#include "core/json.h"
#include "peer/peer_session_table.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AccountPeer;
class TestPeer;
struct SealedReply;

// What a staff path asks of its caller: any staff role, or the system
// administration's (the super administrator or a system administrator).
enum class StaffRight { staff, sysadmin };

class AdminPeer {
public:
    // The role of a plain staff member.
    static constexpr int kStaffRole = 10;
    // The super administrator and the system administrators.
    static constexpr int kSuperRole = 1;
    static constexpr int kSysadminRole = 2;

    // Makes sn a staff account with these roles and pending counts (kind -> count).
    void setStaff(const QString& sn, QMap<QString, int> counts, QList<int> roles = {kStaffRole});
    void setCounts(const QString& sn, QMap<QString, int> counts);
    // One kind's count of a staff account (0 removes it), the others kept.
    void setCount(const QString& sn, const QString& kind, int count);
    // A kind counted from another peer's own data whenever the counts are asked
    // (0 or less leaves it out); it wins over a set count of that kind.
    void setLiveCount(const QString& kind, std::function<int(const QString& sn)> count);
    QStringList staffIds() const { return m_staff.keys(); }
    bool isStaff(const QString& sn) const { return m_staff.contains(sn); }
    QList<int> rolesOf(const QString& sn) const;
    // The reply value of a staff account's counts.
    Json countsValue(const QString& sn) const;
    int calls() const { return m_calls; }
    // New roles of a staff account, its counts kept; false when sn is no staff.
    bool setRoles(const QString& sn, QList<int> roles);

    // Whether roles carry the right.
    static bool grants(const QList<int>& roles, StaffRight right);
    // Whether the account sn ("" a guest) may call a path asking for right; a
    // "no" is counted as a refusal of sn.
    bool allows(const QString& sn, StaffRight right = StaffRight::staff);
    // The answer to a caller who may not call, none when the call may go on.
    // deniedKey: the key of a signed-in account's refusal, for the paths that
    // have always answered another one.
    std::optional<SealedReply> refusal(const PeerSession& session, StaffRight right = StaffRight::staff,
                                       const QString& deniedKey = QStringLiteral("system.permission_denied"));
    // When set, a staff account whose address it refuses is refused every staff call
    // ("system.ip_denied"): the roles' IP allow-lists.
    std::function<bool(const QString& sn)> addressGate;
    // When set, runs after the address check on every staff call sn may make; its answer refuses the
    // call (the staff key's request signature).
    std::function<std::optional<SealedReply>(const QString& sn)> callGate;
    // Refusals given to sn ("" the guests) so far.
    int refusalsOf(const QString& sn) const { return m_refusals.value(sn); }

    // A few counts of every kind, for trying the app by hand.
    static QMap<QString, int> demoCounts();

    // Serves the counts and "/user/my" with the staff roles (over the profile
    // already served, when there is one); adds the roles to the sign-in
    // replies of accounts (when given).
    void install(TestPeer& api, AccountPeer* accounts = nullptr);

private:
    QMap<QString, std::function<int(const QString&)>> m_live;
    struct Staff {
        QList<int> roles;
        QMap<QString, int> counts;
    };
    QHash<QString, Staff> m_staff;
    QHash<QString, int> m_refusals;
    int m_calls = 0;
};

// AdminPeer::refusal for modules that may run without staff (none: nobody is staff).
std::optional<SealedReply> staffRefusal(AdminPeer* staff, const PeerSession& session,
                                        StaffRight right = StaffRight::staff,
                                        const QString& deniedKey = QStringLiteral("system.permission_denied"));

}  // namespace zk::peer
