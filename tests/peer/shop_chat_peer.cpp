/*
 * Plays the list of store chats a buyer has, and the contact that answers in them. A guard around
 * the three sealed calls turns away guests and a switched-off shop, then hands the call to its
 * member. Asking for a contact and writing to one both go through touch, which keeps each
 * account's stores newest first; list reads that order and remove shortens it. Chats relayed by
 * ImPeer reach onChat only after answerIn was called; it matches the recipient to a store and
 * answers from a zero timer.
 */
#include "peer/shop_chat_peer.h"

#include "core/net/response_code.h"
#include "peer/im_peer.h"
#include "peer/shop_peer.h"

#include <QDateTime>
#include <QTimer>

namespace zk::peer {

namespace shop_chat_peer_detail {

// A number comes back as its JSON text, so an id sent as 42 or as "42" reads the same; a missing
// key, a null or a map that is no object gives an empty string.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

}  // namespace shop_chat_peer_detail

void ShopChatPeer::install(TestPeer& api) {
    // The reply is built in an inner lambda so that its early returns also pass through the
    // latency below: refusals are held as long as answers.
    auto guarded = [this](SealedReply (ShopChatPeer::*answer)(const SealedCall&)) {
        return [this, answer](const SealedCall& call) -> SealedReply {
            SealedReply reply = [&] {
                if (featureOff || m_shop->featureOff) return shop_chat_peer_detail::failure("feature.off");
                if (call.session.guest()) return shop_chat_peer_detail::failure("shop.login_required");
                return (this->*answer)(call);
            }();
            reply.holdMs = m_shop->latencyMs;
            return reply;
        };
    };
    api.onSealedCall(QStringLiteral("/api/v1/shop/contact"), guarded(&ShopChatPeer::contact));
    api.onSealedCall(QStringLiteral("/api/v1/shop/chat/list"), guarded(&ShopChatPeer::list));
    api.onSealedCall(QStringLiteral("/api/v1/shop/chat/remove"), guarded(&ShopChatPeer::remove));
}

QString ShopChatPeer::contactOf(const QString& merchantid) const {
    // An entry in contacts wins over the built-in contact of the first store, even an empty one,
    // which leaves that store without a contact.
    if (const auto it = contacts.constFind(merchantid); it != contacts.constEnd()) return *it;
    if (!m_shop->stores().isEmpty() && m_shop->stores().first().merchantid == merchantid)
        return QString::fromLatin1(kContactSn);
    return {};
}

QString ShopChatPeer::answerText() {
    return QStringLiteral("Thanks for your message. The store will get back to you shortly.");
}

void ShopChatPeer::touch(const QString& sn, const QString& merchantid) {
    QList<Chat>& held = m_chats[sn];
    // Removing before prepending keeps one entry per store, so a second touch moves the store up
    // instead of listing it twice.
    held.removeIf([&](const Chat& c) { return c.merchantid == merchantid; });
    // The server's clock, never going back (two touches within a millisecond still order).
    m_nextMs = std::max(m_nextMs + 1, QDateTime::currentMSecsSinceEpoch());
    held.prepend({merchantid, m_nextMs});
}

SealedReply ShopChatPeer::contact(const SealedCall& call) {
    ++contactsAsked;
    const QString merchantid = shop_chat_peer_detail::text(call.body, "merchantid");
    const ShopPeer::Store* store = m_shop->store(merchantid);
    const QString sn = contactOf(merchantid);
    if (!store || sn.isEmpty()) return shop_chat_peer_detail::failure("shop.no_contact");
    touch(call.session.sn, merchantid);
    return SealedReply::success(Json{{"name", toStd(store->name)}, {"peer", toStd(sn)}});
}

SealedReply ShopChatPeer::list(const SealedCall& call) {
    ++lists;
    const bool degraded = degradedLists > 0;
    if (degraded) --degradedLists;
    Json items = Json::array();
    for (const Chat& c : m_chats.value(call.session.sn)) {
        const ShopPeer::Store* store = m_shop->store(c.merchantid);
        Json item{{"merchantid", toStd(c.merchantid)}, {"last_ms", c.lastMs}};
        if (!store) {
            item["unavailable"] = true;
        } else {
            item["store_name"] = toStd(store->name);
            item["closed"] = store->state == 2;
            const QString sn = contactOf(c.merchantid);
            if (!sn.isEmpty()) item["peer"] = toStd(sn);
        }
        items.push_back(std::move(item));
        // The break comes after the push, so a degraded reply holds one store at most; an empty
        // list is still marked degraded and uses up one of the scripted lists.
        if (degraded) break;
    }
    Json reply{{"items", items}};
    if (degraded) reply["degraded"] = true;
    return SealedReply::success(reply);
}

SealedReply ShopChatPeer::remove(const SealedCall& call) {
    ++removes;
    if (refuseRemoves > 0) {
        --refuseRemoves;
        return shop_chat_peer_detail::failure("shop.busy");
    }
    const QString merchantid = shop_chat_peer_detail::text(call.body, "merchantid");
    // A store that isn't on the list is no failure: nothing is removed and the reply is the same
    // success.
    m_chats[call.session.sn].removeIf([&](const Chat& c) { return c.merchantid == merchantid; });
    return SealedReply::success(Json::object());
}

void ShopChatPeer::answerIn(ImPeer& im) {
    if (m_answering) return;
    m_answering = true;
    connect(&im, &ImPeer::chatRelayed, this,
            [this, &im](const ImPeerFrame& frame, const QString&, qint64) { onChat(im, frame); });
}

void ShopChatPeer::onChat(ImPeer& im, const ImPeerFrame& f) {
    if (f.eventType() != QLatin1String("chat")) return;
    const QString to = shop_chat_peer_detail::text(f.map, "to");
    QString merchantid;
    for (const ShopPeer::Store& s : m_shop->stores())
        if (contactOf(s.merchantid) == to) merchantid = s.merchantid;
    if (merchantid.isEmpty() || f.sn == to) return;
    const QString buyer = f.sn;
    touch(buyer, merchantid);
    // The contact's line, as its own socket would send it: sealed once the keys
    // side plays the contact, else a plain body.
    QTimer::singleShot(0, this, [this, &im, buyer, to, merchantid] {
        // seal is read when the timer fires, so one set after the chat arrived still applies.
        QByteArray body = seal ? seal(to, buyer, answerText()) : QByteArray();
        if (body.isEmpty()) body = answerText().toUtf8();
        im.sendAs(to, Json{{"type", "chat"}, {"to", toStd(buyer)}, {"kind", 1}}, {body});
        touch(buyer, merchantid);
    });
}

}  // namespace zk::peer
