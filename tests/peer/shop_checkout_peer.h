// The marketplace's checkout ("/api/v1/shop/checkout/preview", "submit") over
// the demo products: a preview per store and location of the account's cart
// lines or one buy-now line (each priced by the pricing engine), with delivery, five pay options (some unavailable
// with a reason), the promotions, coupons and platform offer the promotion
// peer prices (ShopPromoPeer::price), a points offset capped by bps of the payable and by the
// account's "PTS", the payables and totals, and a sign over all of it. A
// submit checks the sign, reserves the SKUs' stock until the pay deadline,
// takes the cart lines it bought out of the cart and makes one checkout per "idem"
// (a later preview that names no delivery proposes the one the buyer last ordered with at that store): a repeat gets the first checkout back, a
// refusal ("shop.price_changed", carrying a fresh preview) leaves the key free.
#pragma once

#include "core/json.h"
#include "peer/shop_merge_peer.h"
#include "peer/shop_promo_peer.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace zk::peer {

class ShopPeer;

class ShopCheckoutPeer {
public:
    static constexpr qint64 kPayWindowMs = 15 * 60 * 1000;

    ShopCheckoutPeer(ShopPeer* shop, ShopMergePeer* merges) : m_shop(shop), m_merges(merges) {}

    void install(TestPeer& api);
    // The preview and submit answers, for tests that call the peer in process.
    SealedReply answer(const QString& path, const SealedCall& call);

    struct Reservation {
        QString merchantid, productid, skuid, qty;
        qint64 untilMs = 0;
        QString checkoutid;
    };
    // What was made.
    int checkouts() const { return int(m_byIdem.size()); }
    QList<Reservation> reservations;
    QList<Json> previewBodies;
    QList<Json> submitBodies;

    // Scripts.
    qint64 nowMs = 1'700'000'000'000;
    QString ptsBalance = QStringLiteral("880");  // minor units of the points, as the ledger's "PTS" holds
    int ptsDecimals = 0;
    bool autoPoints = false;       // a store the request names no points for uses its whole cap
    bool dropNextSubmit = false;   // the next submit takes effect but its answer never arrives
    // The pay methods a store ("merchantid") offers, in its order; the first available one is what
    // a checkout naming none (or one not offered) gets. Unlisted: QR code, crypto, balance, points,
    // offline, with points first for an order priced in points.
    QHash<QString, QList<qint64>> methodsOf;
    // Runs once per checkout made: the account, the submit's body (without
    // idem and sign), the preview it priced and the answer.
    std::function<void(const QString& sn, const Json& body, const Json& preview, const Json& made)> onMade;
    // A product's unit price from now on ("merchantid:productid" -> minor units).
    void movePrice(const QString& merchantid, const QString& productid, const QString& price);

private:
    struct Line {
        QString itemid, merchantid, locationid, productid, skuid, qty;
        QString title, currency, unit, base;
        QString moved;  // the SKU's price before the add-ons, as a script moved it
        Json adds = Json::array();
    };
    // What the line costs as the pricing engine prices it for the account.
    qint64 amountOf(const Line& l, const QString& sn) const;
    QList<Line> linesOf(const Json& body, const QString& sn) const;
    // What the promotion peer was asked and answered for a preview.
    struct Pricing {
        QList<ShopPromoPeer::StoreAsk> asks;
        QList<ShopPromoPeer::Priced> priced;
        Json platform = Json::object();
    };
    Json previewOf(const Json& body, const QString& sn, Pricing* pricing = nullptr) const;
    SealedReply preview(const SealedCall& call);
    SealedReply submit(const SealedCall& call);

    ShopPeer* m_shop;
    ShopMergePeer* m_merges;
    QHash<QString, QString> m_moved;
    QHash<QString, Json> m_byIdem;  // "sn|idem" -> the checkout made
    QHash<QString, qint64> m_lastDelivery;  // "sn|merchantid:locationid" -> the delivery last ordered with
    qint64 m_next = 880000;
};

}  // namespace zk::peer
