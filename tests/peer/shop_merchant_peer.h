// The merchant's side of the demo marketplace: every demo store has one owner
// account, and only it reads and writes the store's products below
// "/api/v1/shop/product/": "list" (tabs all, on, off, review, draft, banned and
// hold, 50 a page by cursor, a stock filter), "get", "meta", "check" and
// "save". A save keeps versions (a stale one answers "shop.conflict" and
// changes nothing) and answers the ids it gave to new dimensions, values,
// SKUs, inputs and combo groups. A text holding the scripted word is a
// violation. The demo products are taken over from the buyer's seed at the
// first merchant call.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class ShopPeer;
class ShopProductPeer;
class ShopStockPeer;

class ShopMerchantPeer {
public:
    // market must outlive this; its featureOff switch holds here too.
    explicit ShopMerchantPeer(const ShopPeer* market) : m_market(market) {}

    // The account that owns every demo store; zemko-peer seeds one and sets it here.
    static constexpr const char* kOwnerSn = "61000001";
    QString ownerSn = QString::fromLatin1(kOwnerSn);
    // The store's staff record, as every merchant-side peer asks it: whether sn holds the code at the
    // place (a real locationid), store-wide ("0") or anywhere (""). Unset: the owner alone holds every code.
    std::function<bool(const QString& merchantid, const QString& sn, const QString& code, const QString& locationid)>
        rights;
    bool allows(const QString& merchantid, const QString& sn, const QString& code,
                const QString& locationid = {}) const {
        if (sn.isEmpty()) return false;
        return rights ? rights(merchantid, sn, code, locationid) : sn == ownerSn;
    }

    // Scripts. A title, subtitle or description text holding this word (any case) is refused.
    QString refuseWord = QStringLiteral("contraband");
    // A SKU's stock as the stock pages would leave it: its pool's quantity (sku: 0-based).
    bool setSkuQty(const QString& merchantid, const QString& productid, int sku, const QString& qty);

    // Adds the fields other areas answer with a product ("live_rev", "submitted", ...); none: nothing.
    std::function<void(Json& product)> decorateGet;

    // What was asked and what is kept.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<Json> saveBodies;  // every save's body, refused ones too
    std::optional<Json> record(const QString& merchantid, const QString& productid);

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    friend class ShopProductPeer;  // the editor's and list's further calls work on the same products
    friend class ShopLibraryPeer;  // counts the products a library record serves
    friend class ShopBatchPeer;    // drafts made in bulk for the list's batches
    friend class ShopStockPeer;    // the stock calls keep the SKUs' stock of the same products
    friend class ShopPricePeer;    // price lists hold rows for the same products' SKUs
    friend class ShipPeer;         // counts the products a shipping template serves
    friend class ClonePeer;        // a finished clone leaves its products here as drafts
    friend class CatalogPeer;      // products made from catalogue entries, and the published ones submitted
    struct Item {
        QString merchantid;
        QString productid;
        Json record;  // the product as "get" answers it, without limits and capabilities
    };
    void seedOnce();
    Item* item(const QString& merchantid, const QString& productid);
    static QString tabOf(const Json& record);
    static Json stockOf(const Json& record);
    Json briefOf(const Item& item, const QString& lang) const;
    Json violationsOf(const Json& form) const;

    SealedReply list(const Json& body, const QString& lang);
    SealedReply get(const Json& body);
    SealedReply check(const Json& body);
    SealedReply save(const Json& body);

    const ShopPeer* m_market;
    ShopProductPeer* m_products = nullptr;  // its checks run before and after each call here
    ShopStockPeer* m_stock = nullptr;       // applies a save's pending SKU stock
    bool m_seeded = false;
    QList<Item> m_items;
    QHash<QString, qsizetype> m_at;  // "merchantid:productid" -> index
    QHash<QString, int> m_posts;
    qint64 m_nextProduct = 9100001;
    qint64 m_nextId = 700001;  // dimensions, values, SKUs, inputs, groups and pools share it
};

}  // namespace zk::peer
