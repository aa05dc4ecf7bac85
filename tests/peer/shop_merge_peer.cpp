/*
 * Answers the two merge endpoints from plain in-memory lists that a test can fill, script and read
 * back. install puts the same guard in front of both handlers: it checks the feature switch, then
 * the guest session, so mergeFavs and mergeCart get an object body and the caller's serial number.
 * Each handler keeps the body before its scripted failure, then walks the entries in order and
 * reports skipped ones by their index in the batch.
 */
#include "peer/shop_merge_peer.h"

#include "core/net/response_code.h"

#include <algorithm>

namespace zk::peer {

namespace shop_merge_peer_detail {

// A value that is not a string comes back as its JSON text, so 1001 and "1001" give the same id.
// Missing and null give an empty string.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

// The result refers either into body or to the static empty array, so it must not outlive body.
const Json& items(const Json& body) {
    static const Json none = Json::array();
    const auto it = body.is_object() ? body.find("items") : body.end();
    return it != body.end() && it->is_array() ? *it : none;
}

}  // namespace shop_merge_peer_detail

void ShopMergePeer::install(TestPeer& api) {
    auto guarded = [this](auto answer) {
        return [this, answer](const SealedCall& call) -> SealedReply {
            if (featureOff) return shop_merge_peer_detail::failure("feature.off");
            if (call.session.guest()) return shop_merge_peer_detail::failure("shop.login_required");
            return (this->*answer)(call.body.is_object() ? call.body : Json::object(), call.session.sn);
        };
    };
    api.onSealedCall(QStringLiteral("/api/v1/shop/fav/merge"), guarded(&ShopMergePeer::mergeFavs));
    api.onSealedCall(QStringLiteral("/api/v1/shop/cart/merge"), guarded(&ShopMergePeer::mergeCart));
}

SealedReply ShopMergePeer::mergeFavs(const Json& body, const QString& sn) {
    namespace d = shop_merge_peer_detail;
    favBodies << body;
    const int call = int(favBodies.size());
    // The hook runs after the call is counted and before the account's list is fetched. A hook may
    // therefore change favs, and the duplicate check below sees the change.
    if (onFavCall) onFavCall(call);
    if (call == failFavCall) return d::failure("shop.busy");
    QList<Fav>& held = favs[sn];
    int added = 0;
    Json skipped = Json::array();
    const Json& list = d::items(body);
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        Fav f{int(e.value("kind", 0)), d::text(e, "merchantid"), d::text(e, "productid"), e.value("at_ms", qint64(0))};
        // A store favourite leaves its product id out: kind 2 for merchant 1001 gives "1001:"
        // whatever productid came with it.
        const QString key = f.merchantid + QLatin1Char(':') + (f.kind == 2 ? QString() : f.productid);
        if (f.merchantid.isEmpty() || (f.kind != 1 && f.kind != 2) || skipFav.contains(key)) {
            skipped.push_back(Json{{"i", i}, {"key", "shop.fav_gone"}});
            continue;
        }
        const bool known = std::any_of(held.cbegin(), held.cend(), [&](const Fav& h) {
            return h.kind == f.kind && h.merchantid == f.merchantid && (f.kind == 2 || h.productid == f.productid);
        });
        // A duplicate is neither added nor skipped. Entries appended earlier in this batch count
        // as held too.
        if (known) continue;
        held.append(f);
        ++added;
    }
    return SealedReply::success(Json{{"added", std::to_string(added)}, {"skipped", skipped}});
}

SealedReply ShopMergePeer::mergeCart(const Json& body, const QString& sn) {
    namespace d = shop_merge_peer_detail;
    cartBodies << body;
    if (cartFails) return d::failure("shop.busy");
    Json mapped = Json::array();
    Json skipped = Json::array();
    int merged = 0;
    const Json& list = d::items(body);
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& line = list[i];
        if (skipCartProducts.contains(d::text(line, "productid"))) {
            skipped.push_back(Json{{"idx", i}, {"reason", "shop.product_gone"}});
            continue;
        }
        // One counter serves all accounts and moves only for merged lines, so the first id given
        // is 880001.
        const QString itemid = QString::number(++m_nextItem);
        carts[sn].append({itemid, line});
        mapped.push_back(Json{{"idx", i}, {"itemid", toStd(itemid)}});
        ++merged;
    }
    return SealedReply::success(Json{{"items", mapped}, {"merged", merged}, {"skipped", skipped}});
}

}  // namespace zk::peer
