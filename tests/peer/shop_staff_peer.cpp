/*
 * Puts a second handler around the staff update call and gives tests helpers over the store's
 * roles. The handler decides from the request and the stored member whether the update takes the
 * member out, lets the earlier handler answer, and then drops the member if that answer succeeded.
 * All state belongs to the store module.
 */
#include "peer/shop_staff_peer.h"

#include "peer/shop_manage_peer.h"

namespace zk::peer {

namespace shop_staff_peer_detail {

QString text(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

bool realId(const QString& id) {
    return !id.isEmpty() && id != QLatin1String("0");
}

}  // namespace shop_staff_peer_detail

void ShopStaffPeer::install(TestPeer& api) {
    namespace d = shop_staff_peer_detail;
    const QString path = QStringLiteral("/api/v1/shop/staff/update");
    const SealedCallHandler inner = api.sealedHandlerOf(path);
    // There is nothing to wrap until the store module has registered this path, so install does
    // nothing when called before it.
    if (!inner) return;
    api.onSealedCall(path, [this, inner](const SealedCall& call) {
        const Json body = call.body.is_object() ? call.body : Json::object();
        const QString merchantid = d::text(body, "merchantid");
        const QString userid = d::text(body, "userid");
        const QString locationid = d::text(body, "locationid");
        const auto roles = body.find("roles");
        const bool none = roles == body.end() || !roles->is_array() || roles->empty();
        ShopManagePeer::Staff* held = m_manage->member(merchantid, userid);
        // Only a member of that very location is taken out of it; the rules of the update hold first.
        const bool out = none && d::realId(locationid) && held && held->locationid == locationid;
        // out is settled before inner runs, because the update may change the record that held
        // points to.
        SealedReply reply = inner(call);
        if (out && reply.map.value("state", 0) >= 1) m_manage->dropMember(merchantid, userid);
        return reply;
    });
}

QStringList ShopStaffPeer::fillRoles(const QString& merchantid, int count) {
    m_manage->seedOnce();
    int active = 0;
    for (const ShopManagePeer::Role& r : m_manage->roles)
        if (r.merchantid == merchantid && r.state != 0) ++active;
    QStringList added;
    // With 2 active roles and a count of 4 this adds Shift 3 and Shift 4; a store already at count
    // gets none.
    for (int i = active; i < count; ++i)
        added << m_manage->addRole(merchantid, QStringLiteral("Shift ") + QString::number(i + 1),
                                   {QStringLiteral("order")});
    return added;
}

QString ShopStaffPeer::roleNamed(const QString& merchantid, const QString& name) {
    m_manage->seedOnce();
    for (const ShopManagePeer::Role& r : m_manage->roles)
        if (r.merchantid == merchantid && r.state != 0 && r.names.value("en", std::string()) == name.toStdString())
            return r.roleid;
    return {};
}

}  // namespace zk::peer
