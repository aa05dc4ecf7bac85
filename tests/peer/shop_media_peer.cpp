/*
 * Answers the product, admin and catalog calls that sign picture keys, and supplies the pictures
 * behind the signed addresses. Both product calls share one handler that checks rights first; the
 * catalog call filters keys instead. Each accepted key then goes through one signing step, which
 * counts the ask, applies one-time marks such as pending or refused, puts a drawn picture into the
 * object store if it has none, and returns a URL. Covers take another way: they are drawn on
 * request at a plain public path.
 */
#include "peer/shop_media_peer.h"

#include "core/net/response_code.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <optional>

namespace zk::peer {

namespace shop_media_peer_detail {

// Anything but a string reads as "", so a number sent as an id is treated like a missing one
// instead of throwing.
QString text(const Json& v) {
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}

// Order and duplicates are kept: a key listed twice is signed twice, and the second signing counts
// as a repeat ask.
QStringList keysOf(const Json& list) {
    QStringList out;
    if (!list.is_array()) return out;
    for (const Json& k : list) {
        const QString s = text(k);
        if (!s.isEmpty()) out << s;
    }
    return out;
}

SealedReply refused() {
    return SealedReply::failure(ResponseCode::customError, QStringLiteral("shop.no_permission"),
                                QStringLiteral("You may not do this"));
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace shop_media_peer_detail

ShopMediaPeer::ShopMediaPeer() = default;

QByteArray ShopMediaPeer::draw(const QString& key, int side) {
    // A colour and a mark from the key, so each picture looks its own.
    const QByteArray h = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    // The first hash byte is scaled to a hue of 0 to 358 (128 gives 180), the second to a
    // saturation of 120 to 219, so both stay in the range QColor accepts.
    const QColor base = QColor::fromHsv(quint8(h[0]) * 360 / 256, 120 + quint8(h[1]) % 100, 200);
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(base);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(base.lighter(150));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(side * 0.35, side * 0.4), side * 0.22, side * 0.22);
    p.setBrush(base.darker(140));
    p.drawRoundedRect(QRectF(side * 0.45, side * 0.5, side * 0.4, side * 0.3), 12, 12);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(side / 10);
    p.setFont(f);
    p.drawText(QRectF(0, side * 0.82, side, side * 0.15), Qt::AlignCenter, key.right(12));
    // The painter must be finished before the image is encoded.
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// An object already stored is left as it is, so adding its key to textFiles afterwards changes
// nothing.
void ShopMediaPeer::ensure(const QString& key) {
    if (m_store.object(key)) return;
    m_store.putObject(key, textFiles.contains(key) ? QByteArray("not a picture, just text\n") : draw(key));
}

QString ShopMediaPeer::coverUrl(const QString& key) {
    const QString path = QStringLiteral("/pub/") + key;
    // The set keeps the route from being registered twice, and it also tells urlOf which keys are
    // public.
    if (!m_drawnCovers.contains(key)) {
        m_drawnCovers.insert(key);
        m_store.http().on(path, [key](const PeerRequest&) { return PeerReply::bytes(draw(key), "image/png"); });
    }
    return m_store.baseUrl().toString() + path;
}

void ShopMediaPeer::install(TestPeer& api) {
    // Port 0 means the store is not listening yet; a further install keeps the running one. The
    // handlers below capture this, so the peer must outlive their use.
    if (m_store.http().port() == 0) m_store.listen();
    api.onSealedCall(QStringLiteral("/api/v1/shop/media/sign"),
                     [this](const SealedCall& call) { return signProducts(call, false); });
    api.onSealedCall(QStringLiteral("/api/v1/admin/shop/media/sign"),
                     [this](const SealedCall& call) { return signProducts(call, true); });
    api.onSealedCall(QStringLiteral("/api/v1/shop/catalog/sign"),
                     [this](const SealedCall& call) { return signCatalog(call); });
}

Json ShopMediaPeer::urlOf(const QString& key) {
    namespace d = shop_media_peer_detail;
    ++m_signCalls;
    m_signed << key;
    // The count from before this ask picks the lifetime: expiresSec the first time,
    // resignExpiresSec from then on. A pending answer counts too, so the first real URL after it
    // already gets resignExpiresSec.
    const int asked = m_asked[key]++;
    const int ttl = asked > 0 ? resignExpiresSec : expiresSec;
    const qint64 exp = d::nowMs() + qint64(ttl) * 1000;
    // Removing the mark makes the key pending for one answer only; the next ask signs it.
    if (m_pending.remove(key)) return Json{{"k", toStd(key)}, {"pending", true}};
    if (m_drawnCovers.contains(key)) {
        // A public picture signs to its plain address, without an expiry.
        const QString url = coverUrl(key);
        return Json{{"k", toStd(key)}, {"url", toStd(url)}, {"th_url", toStd(url)}, {"exp_ms", 0}, {"pending", false}};
    }
    ensure(key);
    // The fault goes on a separate object, so the real picture stays readable and the next ask for
    // the key signs it normally.
    QString objectKey = key;
    if (m_refuse.remove(key)) {
        // A signature the store refuses: an object whose GET answers 403.
        objectKey = key + QStringLiteral(".refused");
        m_store.putObject(objectKey, QByteArray());
        m_store.setFault(objectKey, StoreFault::error(403, "AccessDenied"));
    }
    const QString url = m_store.presign("GET", objectKey, ttl);
    return Json{{"k", toStd(key)},
                {"url", toStd(url)},
                {"th_url", toStd(url)},
                {"exp_ms", std::to_string(exp)},
                {"pending", false}};
}

SealedReply ShopMediaPeer::signProducts(const SealedCall& call, bool admin) {
    namespace d = shop_media_peer_detail;
    Json items = Json::array();
    const Json& list = call.body.is_object() ? call.body.value("items", Json::array()) : Json::array();
    const QString sn = call.session.sn;
    // The admin path is the platform staff's; a merchant's drafts are its staff's alone.
    const bool draft = !admin && call.body.is_object() && call.body.value("draft", false) == true;
    // With no platformStaff callback set, every admin call is refused.
    if (admin && (sn.isEmpty() || !platformStaff || !platformStaff(sn))) return d::refused();
    // One item the caller has no right to refuses the whole batch, before any key is signed or
    // counted.
    if (draft)
        for (const Json& it : list)
            if (it.is_object() &&
                (sn.isEmpty() || !storeStaff || !storeStaff(d::text(it.value("merchantid", Json())), sn)))
                return d::refused();
    for (const Json& it : list) {
        if (!it.is_object()) continue;
        const QString mid = d::text(it.value("merchantid", Json()));
        const QString pid = d::text(it.value("productid", Json()));
        Json out = {{"merchantid", toStd(mid)}, {"productid", toStd(pid)}, {"urls", Json::array()}};
        // A gone product keeps its row with an empty "urls" list, and the other items are still
        // answered.
        if (goneProducts.contains(mid + ":" + pid)) {
            out["key"] = "shop.not_found";
        } else {
            out["key"] = "";
            for (const QString& k : d::keysOf(it.value("keys", Json()))) out["urls"].push_back(urlOf(k));
        }
        items.push_back(std::move(out));
    }
    return SealedReply::success(Json{{"items", std::move(items)}});
}

SealedReply ShopMediaPeer::signCatalog(const SealedCall& call) {
    namespace d = shop_media_peer_detail;
    Json items = Json::array();
    const Json body = call.body.is_object() ? call.body : Json::object();
    const Json keys = body.value("keys", Json());
    // Without a catalogKeys callback nothing is filtered; an empty set from it leaves out every
    // key.
    std::optional<QSet<QString>> allowed;
    if (catalogKeys)
        allowed = catalogKeys(d::text(body.value("merchantid", Json())), d::text(body.value("catalogid", Json())),
                              call.session.sn);
    for (const QString& k : d::keysOf(keys)) {
        // A key outside the entry is left out, as the server answers no foreign picture.
        if (allowed && !allowed->contains(k)) continue;
        const Json u = urlOf(k);
        items.push_back({{"key", toStd(k)}, {"url", u.value("url", "")}, {"exp_ms", u.value("exp_ms", "0")}});
    }
    return SealedReply::success(Json{{"items", std::move(items)}});
}

// Collects non-empty strings under "k" or "th" at any depth, adding to what out already holds:
// {"a": {"k": "x", "th": "y"}, "b": [{"k": "x"}]} adds x and y.
void shopMediaKeysIn(const Json& value, QSet<QString>& out) {
    if (value.is_object()) {
        for (const auto& [k, v] : value.items()) {
            if ((k == "k" || k == "th") && v.is_string() && !v.get<std::string>().empty())
                out.insert(QString::fromStdString(v.get<std::string>()));
            shopMediaKeysIn(v, out);
        }
    } else if (value.is_array()) {
        for (const Json& v : value) shopMediaKeysIn(v, out);
    }
}

}  // namespace zk::peer
