// The staff side of the test peer: "/admin/pending/counts" answers the pending
// work of a staff account (a list of {"route": kind, "count": n}); any other
// account is refused and a guest is told to sign in. A staff account's roles
// also come back in its sign-in reply and in "/user/my", so the client sees
// the role the counts depend on.
#pragma once

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zk::peer {

class AccountPeer;
class TestPeer;

class AdminPeer {
public:
    // The role of a plain staff member.
    static constexpr int kStaffRole = 10;

    // Makes sn a staff account with these roles and pending counts (kind -> count).
    void setStaff(const QString& sn, QMap<QString, int> counts, QList<int> roles = {kStaffRole});
    void setCounts(const QString& sn, QMap<QString, int> counts);
    // One kind's count of a staff account (0 removes it), the others kept.
    void setCount(const QString& sn, const QString& kind, int count);
    QStringList staffIds() const { return m_staff.keys(); }
    bool isStaff(const QString& sn) const { return m_staff.contains(sn); }
    QList<int> rolesOf(const QString& sn) const;
    // The reply value of a staff account's counts.
    Json countsValue(const QString& sn) const;
    int calls() const { return m_calls; }

    // A few counts of every kind, for trying the app by hand.
    static QMap<QString, int> demoCounts();

    // Serves the counts and "/user/my" with the staff roles (over the profile
    // already served, when there is one); adds the roles to the sign-in
    // replies of accounts (when given).
    void install(TestPeer& api, AccountPeer* accounts = nullptr);

private:
    struct Staff {
        QList<int> roles;
        QMap<QString, int> counts;
    };
    QHash<QString, Staff> m_staff;
    int m_calls = 0;
};

}  // namespace zk::peer
