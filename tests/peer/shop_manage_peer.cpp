#include "peer/shop_manage_peer.h"

#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

namespace zk::peer {

namespace shop_manage_peer_detail {

const QStringList kPaths = {QStringLiteral("/shop/mine/list"), QStringLiteral("/shop/manage/get")};

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

Json name(const QString& text) { return Json{{"zh", toStd(text)}, {"en", toStd(text)}, {"ms", toStd(text)}}; }

}  // namespace shop_manage_peer_detail

SealedReply ShopManagePeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_manage_peer_detail;
    m_posts[path] += 1;
    if (m_market->featureOff) return d::failure("feature.off");
    if (call.session.guest()) return d::failure("shop.login_required");
    const bool owner = call.session.sn == m_merchant->ownerSn;
    if (path == QLatin1String("/shop/mine/list")) {
        Json stores = Json::array();
        if (owner) {
            for (const ShopPeer::Store& s : m_market->stores())
                stores.push_back(Json{{"merchantid", toStd(s.merchantid)}, {"name", toStd(s.name)}, {"state", s.state},
                                      {"rel", 1}, {"roles", Json::array()}});
        }
        return SealedReply::success(Json{{"stores", stores}, {"closed", Json::array()}, {"invites", Json::array()},
                                         {"transfers", Json::array()}});
    }
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString merchantid = QString::fromStdString(body.value("merchantid", std::string()));
    for (const ShopPeer::Store& s : m_market->stores()) {
        if (s.merchantid != merchantid) continue;
        if (!owner) return d::failure("shop.no_permission");
        return SealedReply::success(Json{{"merchantid", toStd(s.merchantid)},
                                         {"name", d::name(s.name)},
                                         {"lang", "en"},
                                         {"currency", toStd(s.currency)},
                                         {"country", toStd(s.country)},
                                         {"tz", toStd(s.tz)},
                                         {"state", s.state},
                                         {"version", "1"},
                                         {"my", Json{{"rel", 1}, {"perms", Json::array()}}}});
    }
    return d::failure("shop.not_found");
}

void ShopManagePeer::install(TestPeer& api) {
    for (const QString& path : shop_manage_peer_detail::kPaths)
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) { return answer(path, call); });
}

}  // namespace zk::peer
