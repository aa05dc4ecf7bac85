/*
 * Answers the favourites list and switch calls of a test peer out of the marketplace peer's
 * favourites map, which is keyed by account sn. install wraps both answers in one guard that
 * refuses when a feature switch is off or the session is a guest. set rewrites the same map that
 * list and followers read, so a switch shows in the next list and already in the follower count of
 * its own reply.
 */
#include "peer/shop_fav_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_fav_peer_detail {

// A missing key, a null or a body that is no object gives an empty string. A value that is not a
// string gives its JSON text, so a limit sent as 30 or as "30" reads the same.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

int kindOf(const Json& body) {
    const auto it = body.is_object() ? body.find("kind") : body.end();
    if (it == body.end()) return 0;
    if (it->is_number_integer()) return it->get<int>();
    return text(body, "kind").toInt();
}

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

QString langOf(const SealedCall& call) {
    const QString lang = QString::fromUtf8(call.request.header("lang")).section(QLatin1Char('_'), 0, 0).toLower();
    return lang == QLatin1String("zh") || lang == QLatin1String("ms") ? lang : QStringLiteral("en");
}

// A store favourite (kind 2) is identified by its merchant alone; the product id counts only for
// the other kind.
bool same(const ShopMergePeer::Fav& f, int kind, const QString& merchantid, const QString& productid) {
    return f.kind == kind && f.merchantid == merchantid && (kind == 2 || f.productid == productid);
}

}  // namespace shop_fav_peer_detail

void ShopFavPeer::install(TestPeer& api) {
    auto guarded = [this](SealedReply (ShopFavPeer::*answer)(const SealedCall&)) {
        return [this, answer](const SealedCall& call) -> SealedReply {
            // The checks sit in an inner lambda so that their early returns still reach the holdMs
            // line: a refusal is held back as long as an answer.
            SealedReply reply = [&] {
                if (featureOff || m_shop->featureOff) return shop_fav_peer_detail::failure("feature.off");
                if (call.session.guest()) return shop_fav_peer_detail::failure("shop.login_required");
                return (this->*answer)(call);
            }();
            reply.holdMs = m_shop->latencyMs;
            return reply;
        };
    };
    api.onSealedCall(QStringLiteral("/api/v1/shop/fav/list"), guarded(&ShopFavPeer::list));
    api.onSealedCall(QStringLiteral("/api/v1/shop/fav/set"), guarded(&ShopFavPeer::set));
}

qint64 ShopFavPeer::followers(const QString& merchantid) const {
    qint64 n = 0;
    // The seeded part depends on the store's position: the third store (i = 2) starts at 100 + 34
    // = 134. An unknown merchant starts at 0.
    for (qsizetype i = 0; i < m_shop->stores().size(); ++i)
        if (m_shop->stores()[i].merchantid == merchantid) n = 100 + 17 * i;
    for (const QList<ShopMergePeer::Fav>& held : m_shop->merges.favs)
        n += std::count_if(held.begin(), held.end(), [&](const auto& f) { return f.kind == 2 && f.merchantid == merchantid; });
    return n;
}

SealedReply ShopFavPeer::list(const SealedCall& call) {
    namespace d = shop_fav_peer_detail;
    ++lists;
    const int kind = d::kindOf(call.body);
    if (kind != 1 && kind != 2) return d::failure("shop.bad_kind");
    const QString after = d::text(call.body, "after");
    const qsizetype from = after.startsWith(QLatin1Char('o')) ? after.mid(1).toLongLong() : 0;
    const qsizetype limit = std::clamp<qsizetype>(d::text(call.body, "limit").toLongLong(), 1, 100);
    // Newest first.
    QList<ShopMergePeer::Fav> held;
    // Prepending puts the latest added first, and the stable sort below keeps that order where two
    // entries share a time.
    for (const ShopMergePeer::Fav& f : m_shop->merges.favs.value(call.session.sn))
        if (f.kind == kind) held.prepend(f);
    std::stable_sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.atMs > b.atMs; });
    const QString lang = d::langOf(call);
    Json items = Json::array();
    for (qsizetype i = from; i < std::min(held.size(), from + limit); ++i) {
        const ShopMergePeer::Fav& f = held[i];
        Json item{{"kind", f.kind}, {"merchantid", toStd(f.merchantid)}, {"productid", toStd(f.productid)},
                  {"create_ms", f.atMs}};
        const ShopPeer::Store* s = m_shop->store(f.merchantid);
        if (kind == 2 && s && !goneStores.contains(f.merchantid)) item["card"] = m_shop->storeCard(*s);
        if (kind == 1 && s && !goneStores.contains(f.merchantid)) {
            const ShopPeer::Product* p = m_shop->product(f.merchantid, f.productid);
            if (p && !m_shop->gone(*p)) item["card"] = m_shop->productCard(*p, lang);
        }
        items.push_back(std::move(item));
    }
    const qsizetype end = from + limit;
    return SealedReply::success(
        Json{{"items", items}, {"next", end < held.size() ? toStd(QStringLiteral("o") + QString::number(end)) : ""}});
}

SealedReply ShopFavPeer::set(const SealedCall& call) {
    namespace d = shop_fav_peer_detail;
    ++sets;
    // The call is counted before the comparison, which makes failSetCall 1-based, and a failed
    // switch leaves the favourites as they were.
    if (sets == failSetCall) return d::failure("shop.busy");
    const int kind = d::kindOf(call.body);
    const QString merchantid = d::text(call.body, "merchantid");
    const QString productid = kind == 1 ? d::text(call.body, "productid") : QString();
    if ((kind != 1 && kind != 2) || merchantid.isEmpty() || (kind == 1 && productid.isEmpty()))
        return d::failure("shop.bad_request");
    const auto on = call.body.find("on");
    const bool want = on != call.body.end() && on->is_boolean() && on->get<bool>();
    QList<ShopMergePeer::Fav>& held = m_shop->merges.favs[call.session.sn];
    // Removing before appending keeps one entry per favourite: switching on twice gives it a new
    // time and moves it to the top, and switching off something not held changes nothing.
    held.erase(std::remove_if(held.begin(), held.end(), [&](const auto& f) { return d::same(f, kind, merchantid, productid); }),
               held.end());
    if (want) held.append({kind, merchantid, productid, ++m_nextAt});
    Json reply{{"on", want}};
    if (kind == 2) reply["followers"] = std::to_string(followers(merchantid));
    return SealedReply::success(reply);
}

}  // namespace zk::peer
