// The marketplace's server cart ("/api/v1/shop/cart/list", "add", "set",
// "remove") over the demo products, and reports ("/api/v1/report"). Each
// account's lines are the ones the guest merge keeps (ShopMergePeer::carts), so
// merged lines show in the cart. An add past a SKU's stock takes what is left
// and says so in "adjusted"; an account holds at most 200 lines. A guest list
// with "items" prices those lines without keeping them. Lines are grouped by
// store and location with their quotes; a line whose product went, whose SKU
// is sold out or gone, or that a script marks, carries its invalid reason; a
// line whose price moved since it was added says from what to what; each line
// is priced by the pricing engine for its quantity and place. A set past
// a SKU's stock keeps what is left.
#pragma once

#include "core/json.h"
#include "peer/shop_merge_peer.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace zk::peer {

class ShopPeer;

class ShopCartPeer {
public:
    static constexpr int kMaxLines = 200;

    ShopCartPeer(ShopPeer* shop, ShopMergePeer* merges) : m_shop(shop), m_merges(merges) {}

    // Every "/report" body, in order, with the reporting account.
    struct Report {
        QString sn;
        Json body;
    };
    QList<Report> reports;
    // Scripts.
    bool addFails = false;  // "/shop/cart/add" answers "shop.busy"
    bool setFails = false;  // "/shop/cart/set" answers "shop.busy"
    // A SKU's price now ("productid:skuid" -> minor units): a price moved after lines were added.
    QHash<QString, QString> priceNow;
    // Lines made invalid by item id, with their reason.
    QHash<QString, QString> invalid;
    // The demo: an account's first list finds two lines from two stores in its cart.
    bool demoForNew = false;
    void seedDemo(const QString& sn);

    void install(TestPeer& api);
    // The lines an account holds, newest first.
    QList<ShopMergePeer::CartItem>& linesOf(const QString& sn) { return m_merges->carts[sn]; }

private:
    friend class CatalogPeer;  // hands it the reports of other targets
    SealedReply list(const SealedCall& call);
    SealedReply add(const SealedCall& call);
    SealedReply set(const SealedCall& call);
    SealedReply remove(const SealedCall& call);
    SealedReply report(const SealedCall& call);
    // Priced for the account sn ("" a guest).
    Json groupsOf(const QList<ShopMergePeer::CartItem>& lines, const QString& lang, const QString& merchantid,
                  const QString& locationid, const QString& sn) const;

    QString unitOf(const QString& merchantid, const QString& productid, const QString& skuid) const;

    ShopPeer* m_shop;
    QSet<QString> m_seen;
    ShopMergePeer* m_merges;
    qint64 m_nextItem = 990000;
};

}  // namespace zk::peer
