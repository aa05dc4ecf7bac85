/*
 * Keeps the staff accounts with their roles and pending counts, and decides who may call a staff
 * path. Other peers ask through staffRefusal(), which leads to refusal() and from there to
 * allows() and grants(); an empty optional means the call may go on. Refusals are counted per
 * account along the way. install() serves the counts and adds the roles to the profile and sign-in
 * replies, reading them at call time so that a later setRoles() shows at once.
 */
#include "peer/admin_peer.h"

#include "peer/account_peer.h"
#include "peer/default_endpoints.h"
#include "peer/test_peer.h"

namespace zk::peer {

namespace admin_peer_detail {

Json rolesJson(const QList<int>& roles) {
    Json out = Json::array();
    for (int r : roles) out.push_back(r);
    return out;
}

}  // namespace admin_peer_detail

// Replaces the whole entry when sn is staff already, its old roles and counts included. The other
// setters change existing entries only and never turn an account into staff.
void AdminPeer::setStaff(const QString& sn, QMap<QString, int> counts, QList<int> roles) {
    m_staff.insert(sn, Staff{std::move(roles), std::move(counts)});
}

void AdminPeer::setCounts(const QString& sn, QMap<QString, int> counts) {
    auto it = m_staff.find(sn);
    if (it != m_staff.end()) it->counts = std::move(counts);
}

void AdminPeer::setCount(const QString& sn, const QString& kind, int count) {
    auto it = m_staff.find(sn);
    if (it == m_staff.end()) return;
    if (count > 0) {
        it->counts.insert(kind, count);
    } else {
        it->counts.remove(kind);
    }
}

bool AdminPeer::setRoles(const QString& sn, QList<int> roles) {
    auto it = m_staff.find(sn);
    if (it == m_staff.end()) return false;
    it->roles = std::move(roles);
    return true;
}

// Any role at all is enough for the staff right, while sysadmin needs role 1 or 2: {10} carries
// only the first, {2, 10} both.
bool AdminPeer::grants(const QList<int>& roles, StaffRight right) {
    if (right == StaffRight::staff) return !roles.isEmpty();
    return roles.contains(kSuperRole) || roles.contains(kSysadminRole);
}

// For the plain staff right, being in the table is enough, even with an empty role list. Asking
// has a side effect: each "no" raises the refusal count of sn, so call it once per request.
bool AdminPeer::allows(const QString& sn, StaffRight right) {
    const bool ok = !sn.isEmpty() && isStaff(sn) && (right == StaffRight::staff || grants(rolesOf(sn), right));
    if (!ok) ++m_refusals[sn];
    return ok;
}

// Checks in a fixed order: the right, then the address, then callGate. A later gate runs only when
// the earlier ones let the caller through, so one refused call is counted once.
std::optional<SealedReply> AdminPeer::refusal(const PeerSession& session, StaffRight right, const QString& deniedKey) {
    if (allows(session.sn, right)) {
        if (!addressGate || addressGate(session.sn)) {
            std::optional<SealedReply> refused = callGate ? callGate(session.sn) : std::nullopt;
            // allows() has said yes by now and counted nothing, so refusals by the gates are added
            // here.
            if (refused) ++m_refusals[session.sn];
            return refused;
        }
        ++m_refusals[session.sn];
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("system.ip_denied"),
                                    QStringLiteral("not allowed from this address"));
    }
    // allows() has already counted this refusal; what is left is to tell a guest to sign in and a
    // signed-in account that it lacks the right.
    if (session.guest())
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
    return SealedReply::failure(ResponseCode::customError, deniedKey,
                                right == StaffRight::staff ? QStringLiteral("staff only")
                                                           : QStringLiteral("system administrators only"));
}

std::optional<SealedReply> staffRefusal(AdminPeer* staff, const PeerSession& session, StaffRight right,
                                        const QString& deniedKey) {
    if (staff) return staff->refusal(session, right, deniedKey);
    // An empty AdminPeer knows no staff, so every caller gets the usual refusal. Its count is lost
    // with it when the function returns.
    AdminPeer nobody;
    return nobody.refusal(session, right, deniedKey);
}

QList<int> AdminPeer::rolesOf(const QString& sn) const {
    const auto it = m_staff.constFind(sn);
    return it == m_staff.constEnd() ? QList<int>() : it->roles;
}

void AdminPeer::setLiveCount(const QString& kind, std::function<int(const QString& sn)> count) {
    // An empty function takes the kind out, so whatever m_live holds can be called by
    // countsValue() without a check.
    if (count) {
        m_live.insert(kind, std::move(count));
    } else {
        m_live.remove(kind);
    }
}

Json AdminPeer::countsValue(const QString& sn) const {
    Json items = Json::array();
    const auto it = m_staff.constFind(sn);
    if (it == m_staff.constEnd()) return Json{{"items", items}};
    // Live counts are laid over a copy, so a live 0 hides a set count for this reply without
    // erasing it from the account.
    QMap<QString, int> counts = it->counts;
    for (auto l = m_live.constBegin(); l != m_live.constEnd(); ++l) {
        const int n = l.value()(sn);
        if (n > 0) {
            counts.insert(l.key(), n);
        } else {
            counts.remove(l.key());
        }
    }
    // QMap walks its keys in order, so the items come sorted by route whatever order they were set
    // in: "balance_recon" before "flow_todo".
    for (auto c = counts.constBegin(); c != counts.constEnd(); ++c)
        items.push_back(Json{{"route", c.key().toStdString()}, {"count", c.value()}});
    return Json{{"items", items}};
}

QMap<QString, int> AdminPeer::demoCounts() {
    return {{QStringLiteral("flow_todo"), 3},
            {QStringLiteral("ugc_emergency"), 1},
            {QStringLiteral("balance_recon"), 2},
            {QStringLiteral("sys_devices"), 120}};
}

void AdminPeer::install(TestPeer& api, AccountPeer* accounts) {
    api.onSealedCall(QStringLiteral("/api/v1/admin/pending/counts"), [this](const SealedCall& call) {
        // Counts refused calls as well, since it comes before the check.
        ++m_calls;
        if (auto refused = refusal(call.session, StaffRight::staff, QStringLiteral("auth.forbidden"))) return *refused;
        return SealedReply::success(countsValue(call.session.sn));
    });
    // Wraps the profile another peer already serves (the account's settings),
    // so its bindings and marks stay true and only the roles are added.
    const QString myPath = QStringLiteral("/api/v1/user/my");
    // base is looked up before the new handler is registered, so it is the earlier one and not
    // this lambda. The peer serving the profile must therefore be installed first, or the default
    // profile is used.
    api.onSealedCall(myPath, [this, base = api.sealedHandlerOf(myPath)](const SealedCall& call) {
        if (call.session.guest())
            return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"),
                                        QStringLiteral("not signed in"));
        SealedReply reply = base ? base(call) : SealedReply::success(DefaultEndpoints::profileFor(call.session.sn));
        // An account that is not staff gets an empty roles array here, while its sign-in reply
        // below gets no roles field at all. Failed replies pass through untouched.
        if (reply.map.value("state", 0) == 1 && reply.map["value"].is_object())
            reply.map["value"]["roles"] = admin_peer_detail::rolesJson(rolesOf(call.session.sn));
        return reply;
    });
    if (accounts) {
        accounts->onLoginReply = [this](const QString& sn, Json& value) {
            if (isStaff(sn)) value["roles"] = admin_peer_detail::rolesJson(rolesOf(sn));
        };
    }
}

}  // namespace zk::peer
