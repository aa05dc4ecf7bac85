/*
 * Keeps a table of staff roles with address ranges and decides from it whether a caller's address
 * is let in. answer lists the table or replaces one role's ranges; a replacement is parsed, tried
 * out through admits with the new list in place, and stored only inside the authenticator step.
 * install hands admits to AdminPeer as its address gate, so a stored list takes effect on later
 * staff checks, including those answer makes itself.
 */
#include "peer/sys_roles_peer.h"

#include "core/text/cidr.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"

namespace zk::peer {

namespace sys_roles_peer_detail {

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

// A text that does not parse is left out without a word; answer parses its input itself because it
// has to refuse such a text.
QList<Cidr> ranges(const QStringList& texts) {
    QList<Cidr> out;
    for (const QString& t : texts) {
        if (auto c = Cidr::parse(t)) out.append(*c);
    }
    return out;
}

}  // namespace sys_roles_peer_detail

SysRolesPeer::SysRolesPeer(AdminPeer& admin, AuthPeer& auth) : m_admin(admin), m_auth(auth) {
    // Values follow the field order of Role: the entry of id 11 ends in scope 2, state 2 and no
    // ranges. Reordering Role's fields would shift them.
    roles = {
        {1, QStringLiteral("super"), QStringLiteral("Super admin"), {}, 1, 1, {}},
        {2, QStringLiteral("sysadmin"), QStringLiteral("System admin"), QStringLiteral("System administrators"), 1, 1, {}},
        {9, QStringLiteral("root"), QStringLiteral("Root"), {}, 1, 1, {}},
        {10, QStringLiteral("staff"), QStringLiteral("Staff"), QStringLiteral("Operations staff"), 2, 1, {}},
        {11, QStringLiteral("audit"), QStringLiteral("Auditor"), {}, 2, 2, {}},
        {12, QStringLiteral("finance"), QStringLiteral("Finance"), {}, 2, 1, {}},
        {13, QStringLiteral("compliance"), QStringLiteral("Compliance"), {}, 2, 1, {}},
        {14, QStringLiteral("support"), QStringLiteral("Support"), {}, 2, 1, {}},
        {15, QStringLiteral("content"), QStringLiteral("Content"), {}, 2, 1, {}},
        {16, QStringLiteral("market"), QStringLiteral("Market"), {}, 3, 1, {}},
        {kUserRole, QStringLiteral("system"), QStringLiteral("System"), QStringLiteral("Users"), 3, 1, {}},
    };
}

// The pointer leads into the list, so it is good only until roles changes in size or is replaced.
SysRolesPeer::Role* SysRolesPeer::role(int id) {
    for (Role& r : roles) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

bool SysRolesPeer::setIps(int id, const QStringList& ips) {
    Role* r = role(id);
    if (!r) return false;
    r->ips = ips;
    return true;
}

// One admitting role is enough. If role 10's ranges miss callerIp and role 11 is unrestricted, a
// holder of both fails on 10, passes on 11 and is let in. An account without roles passes, as
// there is no list to hold it to.
bool SysRolesPeer::admits(const QString& sn, const QHash<int, QStringList>& replaced) const {
    const QList<int> held = m_admin.rolesOf(sn);
    if (held.isEmpty()) return true;
    for (int id : held) {
        QStringList ips;
        // Asks contains rather than testing for an empty value, so an empty replacement counts as
        // a list without ranges instead of falling back to the stored one.
        if (replaced.contains(id)) {
            ips = replaced.value(id);
        } else {
            for (const Role& r : roles) {
                if (r.id == id) ips = r.ips;
            }
        }
        if (allowsAddress(sys_roles_peer_detail::ranges(ips), callerIp)) return true;
    }
    return false;
}

Json SysRolesPeer::roleJson(const Role& r) const {
    Json ips = Json::array();
    for (const QString& ip : r.ips) ips.push_back(ip.toStdString());
    return Json{{"id", r.id},         {"code", r.code.toStdString()}, {"name", r.name.toStdString()},
                {"label", r.label.toStdString()}, {"scope", r.scope},          {"state", r.state},
                {"ips", ips}};
}

SealedReply SysRolesPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = sys_roles_peer_detail;
    bodies[path] << raw;
    const Json body = raw.is_object() ? raw : Json::object();
    if (path == QLatin1String("/admin/role/list")) {
        if (auto refusal = m_admin.refusal(session)) return *refusal;
        Json list = Json::array();
        for (const Role& r : roles) list.push_back(roleJson(r));
        return SealedReply::success(Json{{"ip", callerIp.toStdString()}, {"roles", list}});
    }
    if (auto refusal = m_admin.refusal(session, StaffRight::sysadmin)) return *refusal;
    const auto idIt = body.find("roleid");
    Role* target = idIt != body.end() && idIt->is_number_integer() ? role(idIt->get<int>()) : nullptr;
    if (!target) return d::failure("sysadmin.role_not_found", QStringLiteral("This role does not exist."));
    if (target->id == kUserRole) return d::failure("sysadmin.role_no_ips", QStringLiteral("This role has no address list."));
    const auto ipsIt = body.find("ips");
    if (ipsIt == body.end() || !ipsIt->is_array()) return d::failure("sysadmin.ip_invalid", QStringLiteral("Send a list of ranges."));
    QList<Cidr> nets;
    for (const Json& e : *ipsIt) {
        const auto c = e.is_string() ? Cidr::parse(QString::fromStdString(e.get<std::string>())) : std::nullopt;
        if (!c) return d::failure("sysadmin.ip_invalid", QStringLiteral("A range is not valid."));
        // Repeats are dropped after parsing and before the count, so kMaxIps + 1 entries with one
        // repeated still fit.
        if (!nets.contains(*c)) nets.append(*c);
    }
    if (nets.size() > kMaxIps) return d::failure("sysadmin.ip_too_many", QStringLiteral("Too many ranges."));
    QStringList canonical;
    for (const Cidr& c : nets) canonical << c.toString();
    // Tried on the new list before anything is stored. The caller's other roles keep their stored
    // lists, so a narrow list passes while another of them still admits him.
    if (!admits(session.sn, {{target->id, canonical}}))
        return d::failure("sysadmin.ip_lockout", QStringLiteral("This list would shut you out."));
    const int id = target->id;
    // The closure holds the id rather than target and looks the role up again when it runs, so it
    // does not depend on the pointer staying good.
    return m_auth.authenticatorStep(path, raw, session.sn, [this, id, canonical] {
        Role* r = role(id);
        if (!r) return d::failure("sysadmin.role_not_found", QStringLiteral("This role does not exist."));
        r->ips = canonical;
        ++writes;
        Json ips = Json::array();
        for (const QString& ip : canonical) ips.push_back(ip.toStdString());
        return SealedReply::success(Json{{"ips", ips}});
    });
}

void SysRolesPeer::install(TestPeer& api) {
    for (const QString& path : {QStringLiteral("/admin/role/list"), QStringLiteral("/admin/role/ips")}) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body, call.session);
        });
    }
    m_admin.addressGate = [this](const QString& sn) { return admits(sn); };
}

}  // namespace zk::peer
