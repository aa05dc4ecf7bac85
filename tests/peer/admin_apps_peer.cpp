/*
 * Answers the staff calls that list pending mini-apps and decide on them, keeping no app state of
 * its own. The handlers lead both paths to answer, which logs the body, checks the caller against
 * the staff and then reads from or decides through AppsPeer. Both peers are held by raw pointer
 * and have to outlive this one.
 */
#include "peer/admin_apps_peer.h"

#include "peer/admin_peer.h"
#include "peer/apps_peer.h"

namespace zk::peer {

namespace admin_apps_peer_detail {

qint64 intAt(const Json& body, const char* key, qint64 fallback) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number()) return fallback;
    // A fraction is cut towards zero, so 2.9 reads as 2.
    return it->is_number_integer() ? it->get<qint64>() : static_cast<qint64>(it->get<double>());
}

}  // namespace admin_apps_peer_detail

SealedReply AdminAppsPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace d = admin_apps_peer_detail;
    const Json body = raw.is_object() ? raw : Json::object();
    // Logged before the staff check, so a refused call shows up in bodies too.
    bodies[path].append(body);
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path == QLatin1String("/admin/apps/pending")) {
        const qint64 page = std::max<qint64>(1, d::intAt(body, "page", 1));
        const qint64 size = std::clamp<qint64>(d::intAt(body, "size", 20), 1, 100);
        const QList<Json> all = m_apps->pendingJson();
        Json out = Json::array();
        // Page 2 of size 20 over 45 apps gives indexes 20 to 39; a page past the end gives an
        // empty array.
        for (qint64 i = (page - 1) * size; i < std::min<qint64>(all.size(), page * size); ++i) out.push_back(all[int(i)]);
        return SealedReply::success(out);
    }
    const auto appid = body.find("appid");
    const auto approve = body.find("approve");
    const auto reason = body.find("reason");
    if (appid == body.end() || !appid->is_string() || approve == body.end() || !approve->is_boolean() ||
        reason == body.end() || !reason->is_string())
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("system.bad_param"),
                                    QStringLiteral("appid, approve and reason are needed."));
    bool ok = false;
    const qint64 id = QString::fromStdString(appid->get<std::string>()).toLongLong(&ok);
    // An id that is not a number gets the same answer as one that decide turns down.
    if (!ok || !m_apps->decide(id, approve->get<bool>(), QString::fromStdString(reason->get<std::string>())))
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("news.already_handled"),
                                    QStringLiteral("This app was already decided."));
    return SealedReply::success(Json());
}

void AdminAppsPeer::install(TestPeer& api) {
    for (const char* path : {"/admin/apps/pending", "/admin/apps/review"}) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

}  // namespace zk::peer
