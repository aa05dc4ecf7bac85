// The product list's batch publishing and sorting, over the merchant's
// products: "state_batch" answers each product with its audit (1 when it went
// to review) or its scripted violations, and a chosen call answers
// "shop.write_too_often"; a move of a scripted product is refused. Drafts are
// made in bulk for the batch to publish. Everything else goes on to the
// product peer, which keeps the products.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zk::peer {

class ShopMerchantPeer;
class ShopPeer;
class ShopProductPeer;

class ShopBatchPeer {
public:
    // market, merchant and products must outlive this.
    ShopBatchPeer(const ShopPeer* market, ShopMerchantPeer* merchant, ShopProductPeer* products)
        : m_market(market), m_merchant(merchant), m_products(products) {}

    // Scripts.
    int tooOftenCall = 0;                 // the n-th "state_batch" (from 1) answers "shop.write_too_often"; 0 never
    QHash<QString, Json> violations;      // productid -> what its publish answers instead of publishing it
    QHash<QString, QString> refuseMove;   // productid -> the key a move of it is refused with

    // n drafts titled `title` and a number, copied from the store's first product with its
    // category's required attributes filled (so they may be published), in section when given;
    // their ids in the list's order.
    QStringList addDrafts(const QString& merchantid, int n, const QString& title, const QString& section = {});
    // The same, published ("on"): a store's list at scale; their ids in the list's order.
    QStringList addListed(const QString& merchantid, int n, const QString& title);

    QList<int> chunkSizes;  // the items of every "state_batch" that came, refused ones too

    void install(TestPeer& api);

private:
    SealedReply stateBatch(const SealedCall& call);
    SealedReply sort(const SealedCall& call);

    const ShopPeer* m_market;
    ShopMerchantPeer* m_merchant;
    ShopProductPeer* m_products;
    qint64 m_nextDraft = 9300001;
};

}  // namespace zk::peer
