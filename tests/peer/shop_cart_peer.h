// The marketplace's server cart ("/api/v1/shop/cart/list", "add", "set",
// "remove") over the demo products, and reports ("/api/v1/report"). Each
// account's lines are the ones the guest merge keeps (ShopMergePeer::carts), so
// merged lines show in the cart. An add past a SKU's stock takes what is left
// and says so in "adjusted"; an account holds at most 200 lines. A guest list
// with "items" prices those lines without keeping them.
#pragma once

#include "core/json.h"
#include "peer/shop_merge_peer.h"
#include "peer/test_peer.h"

#include <QList>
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

    void install(TestPeer& api);
    // The lines an account holds, newest first.
    QList<ShopMergePeer::CartItem>& linesOf(const QString& sn) { return m_merges->carts[sn]; }

private:
    SealedReply list(const SealedCall& call);
    SealedReply add(const SealedCall& call);
    SealedReply set(const SealedCall& call);
    SealedReply remove(const SealedCall& call);
    SealedReply report(const SealedCall& call);
    Json groupsOf(const QList<ShopMergePeer::CartItem>& lines, const QString& lang, const QString& merchantid,
                  const QString& locationid) const;

    ShopPeer* m_shop;
    ShopMergePeer* m_merges;
    qint64 m_nextItem = 990000;
};

}  // namespace zk::peer
