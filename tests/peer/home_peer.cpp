/*
 * Answers the home bar requests of a test client from an in-memory table of bars, one for each
 * account and device type. Each request passes through answer: it is recorded, the hook runs, the
 * stored bar is read, and the end of the path picks read, reset or save. Until something is
 * stored, the platform bar stands in with version 1. A reset and an accepted save both raise the
 * version by one, which is how a client holding an older copy is noticed.
 */
#include "peer/home_peer.h"

#include "core/net/response_code.h"

namespace zk::peer {

namespace home_peer_detail {

QString keyOf(const QString& sn, int deviceType) { return sn + u'|' + QString::number(deviceType); }

qint64 numberAt(const Json& body, const char* key, qint64 fallback) {
    if (!body.is_object()) return fallback;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number()) return fallback;
    // Goes through double, so a fraction is cut off: 2.9 becomes 2.
    return static_cast<qint64>(it->get<double>());
}

Json service(int id, const char* name, const char* icon, const char* route, int seq) {
    return Json{{"id", id}, {"name", name}, {"icon", icon}, {"route", route}, {"minbuild", 0}, {"seq", seq}};
}

}  // namespace home_peer_detail

QStringList HomePeer::paths() {
    return {QStringLiteral("/api/v1/user/home/get"), QStringLiteral("/api/v1/user/home/set"),
            QStringLiteral("/api/v1/user/home/reset")};
}

Json HomePeer::platformBar(int deviceType, qint64 ver) {
    using home_peer_detail::service;
    // Types 1 and 3 allow 11, type 4 allows 9, and any other type 7, including the 0 that answer
    // uses when the body has no numeric "devtype".
    const int max = (deviceType == 1 || deviceType == 3) ? 11 : deviceType == 4 ? 9 : 7;
    return Json{{"items", Json::array({44, 49, 3, 45, 46})},
                {"max", max},
                {"locked", Json::array({46})},
                {"ver", ver},
                {"source", "platform"},
                {"center", true},
                {"center_pref", -1},
                {"center_default", true},
                // The bar's own entries, and a few services the user may add.
                {"services", Json::array({service(44, "News", "newspaper", "/home/dashboard", 1),
                                          service(49, "Services", "apps", "/home/services", 2),
                                          service(3, "Scan", "qr_code_scanner", "/pay/scan", 3),
                                          service(45, "Chats", "message", "/im", 4),
                                          service(46, "Me", "person", "/home/my", 5),
                                          service(60, "Settings", "settings", "/main/system", 6),
                                          service(61, "Devices", "devices", "/main/device_info", 7),
                                          service(62, "Security", "security", "/main/settings", 8)})}};
}

Json HomePeer::bar(const QString& sn, int deviceType) const {
    const auto it = m_bars.constFind(home_peer_detail::keyOf(sn, deviceType));
    // Reading stores nothing: an account without a bar gets a fresh platform bar each time.
    return it == m_bars.constEnd() ? platformBar(deviceType) : *it;
}

void HomePeer::putBar(const QString& sn, int deviceType, Json bar) {
    m_bars.insert(home_peer_detail::keyOf(sn, deviceType), std::move(bar));
}

int HomePeer::count(const QString& path) const {
    int n = 0;
    for (const Call& c : calls) n += c.path == path ? 1 : 0;
    return n;
}

SealedReply HomePeer::answer(const QString& path, const QString& sn, const Json& body) {
    using home_peer_detail::numberAt;
    // Recorded before the hook and before any failure, so count also includes refused requests,
    // and a hook that calls it sees the current one.
    calls << Call{path, body};
    if (onCall) onCall(path);
    const int type = static_cast<int>(numberAt(body, "devtype", 0));
    // Read after onCall, so a bar the hook puts for this account and type is the one this request
    // is checked against.
    Json stored = bar(sn, type);
    if (path.endsWith(QLatin1String("/get"))) return SealedReply::success(stored);
    const qint64 ver = numberAt(stored, "ver", 0);
    if (path.endsWith(QLatin1String("/reset"))) {
        Json fresh = platformBar(type, ver + 1);
        putBar(sn, type, fresh);
        return SealedReply::success(fresh);
    }
    if (failNextSave) {
        // The exchange clears the message, so one setting fails one save. Get and reset have
        // returned by now and leave it in place.
        const QString message = *std::exchange(failNextSave, std::nullopt);
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("system.server_error"), message);
    }
    // With version 1 stored, a save naming 1 is accepted and stores 2; a second save still naming
    // 1 conflicts. A body without a numeric "ver" counts as -1.
    if (numberAt(body, "ver", -1) != ver) {
        SealedReply r = SealedReply::failure(ResponseCode::customError, QStringLiteral("apps.home_conflict"),
                                             QStringLiteral("The home bar was changed on another device."));
        r.map["value"] = stored;
        return r;
    }
    if (body.contains("items") && body["items"].is_array()) {
        stored["items"] = body["items"];
        stored["source"] = "user";
    }
    // A save without a numeric "center" puts the preference back to -1, even when only the items
    // were meant to change.
    stored["center_pref"] = numberAt(body, "center", -1);
    stored["ver"] = ver + 1;
    putBar(sn, type, stored);
    return SealedReply::success(stored);
}

void HomePeer::install(TestPeer& api) {
    for (const QString& path : paths()) {
        api.onSealedCall(path, [this, path](const SealedCall& call) {
            // "/api/v1/user/home/get" arrives as "/user/home/get", the form that calls and count
            // use. The handler keeps this, so the peer must outlive its use by api.
            return answer(path.mid(int(qstrlen("/api/v1"))), call.session.sn, call.body);
        });
    }
}

}  // namespace zk::peer
