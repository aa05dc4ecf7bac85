// The shop's side of the test server: a demo marketplace built from a fixed
// seed, served over sealed calls below "/api/v1". The seed holds a three-level
// category tree in "zh", "en" and "ms" with product templates; eight stores in
// MY and SG around Kuala Lumpur and Singapore (one open overnight, one resting,
// one paused, one keeping Tokyo time); about 300 products with options, SKUs,
// stock states and prices in MYR, SGD, JPY, KWD and points. It serves the
// buyer reads (cards, searches with cursor paging, menus, profiles, metadata,
// details, quotes, store listings) and the category tree and templates; the
// cards, details, quotes, cart and checkout take their prices from `prices`.
// Scripts switch the shop off, make a product gone, cut the cards reply short
// and hold answers back.
#pragma once

#include "core/json.h"
#include "peer/catalog_peer.h"
#include "peer/shop_chat_peer.h"
#include "peer/shop_fav_peer.h"
#include "peer/shop_fund_peer.h"
#include "peer/shop_caps_peer.h"
#include "peer/shop_cart_peer.h"
#include "peer/clone_peer.h"
#include "peer/shop_checkout_peer.h"
#include "peer/shop_dispute_peer.h"
#include "peer/shop_media_peer.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_merge_peer.h"
#include "peer/shop_morder_peer.h"
#include "peer/shop_notice_peer.h"
#include "peer/shop_order_peer.h"
#include "peer/shop_pay_peer.h"
#include "peer/shop_quote_peer.h"
#include "peer/shop_refund_peer.h"
#include "peer/shop_pick_peer.h"
#include "peer/shop_price_peer.h"
#include "peer/shop_promo_peer.h"
#include "peer/shop_paymethod_peer.h"
#include "peer/shop_library_peer.h"
#include "peer/shop_manage_peer.h"
#include "peer/shop_batch_peer.h"
#include "peer/shop_product_peer.h"
#include "peer/shop_search_peer.h"
#include "peer/shop_stock_peer.h"
#include "peer/res_peer.h"
#include "peer/ship_peer.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zk::peer {

class ShopPeer {
public:
    struct Labels {
        QString zh, en, ms;
        QString in(const QString& lang) const;
    };
    struct Category {
        QString id;
        QString parent;  // "" for a root
        Labels name;
        int status = 0;
        int minAge = 0;
        QString templateId;  // "" without a template
    };
    struct Store {
        QString merchantid;
        QString locationid;
        QString name;
        QString locName;
        QString country;  // "MY" or "SG"
        QString region;
        QString tz;
        QString lat, lon;
        QString currency;  // what its products are priced in
        QString open = QStringLiteral("open");  // "open", "rest", "closed"
        qint64 state = 1;  // 2: paused by its owner
        Json hours;
        QStringList categories;  // the leaf categories it sells
    };
    struct Sku {
        QString skuid;
        QString spec;   // the id of the option value it stands for
        QString price;  // minor units
        QString stock;  // "in", "low", "out"
        QString left;
    };
    struct Product {
        QString merchantid;
        QString productid;
        QString category;
        Labels title;
        QString currency;  // "PTS" for points
        QString price;     // the lowest SKU price, minor units
        QString maxPrice;
        QString listPrice;  // "" without a struck-through price
        qint64 sales = 0;
        QString stock;  // the product's stock state: "in", "low", "out"
        QList<Sku> skus;
        Json specs = Json::array();
        Json attrs = Json::array();
        // The pictures' storage keys: the cover first (public), then the gallery (private).
        QStringList pictureKeys;
    };

    ShopPeer();

    void install(TestPeer& api);

    // The merges of a guest's favourites and cart into the account.
    ShopMergePeer merges;
    ShopMediaPeer media;  // the pictures and their signing
    ShopMerchantPeer merchant{this};  // the owners' product lists, reads and saves
    ShopManagePeer manage{this, &merchant};  // the stores as their managers run them: staff, roles, places, hours, ...
    ShopProductPeer productEdit{this, &merchant};  // the editor's store data, checks, list changes and catalogue
    ShopCapsPeer storeCaps{this, &productEdit};  // the stores' capabilities and their category's pack
    ShopLibraryPeer libraries{this, &merchant};  // the store's option groups and custom fields
    ShopBatchPeer batches{this, &merchant, &productEdit};  // the list's batch publishing and sort scripts
    ShopStockPeer stock{this, &merchant};  // pools, bindings, slots, the sold-out board and the log
    ShopFavPeer favs{this};  // the signed-in buyer's favourites
    ShopCartPeer cart{this, &merges};  // the server cart and reports
    ShopCheckoutPeer checkout{this, &merges};  // previews and submits of the cart or a buy-now
    ShopOrderPeer orders{this};  // the buyer's orders the checkouts make
    ShopPayPeer pay{this};  // paying those orders: crypto, QR and offline claims, points
    ShopMOrderPeer morders{this, &orders};  // the stores' staff working those orders
    ShopRefundPeer refunds{this, &orders};  // refunds, returns and their payouts on those orders
    ShopDisputePeer disputes{this};  // after-sale disputes and the payout address step
    ShopSearchPeer search;  // short texts and paging scripts of the searches
    ShopQuotePeer quotes{this};  // price quotes, and the demo products with options, a combo and inputs
    ShopPickPeer picks;     // option groups, combos and inputs a test gives a product
    ShopPricePeer prices{this, &merchant};  // price lists, rules, the simulation; the engine every price goes through
    ShopPayMethodPeer storePay{this};       // the stores' accepted pay methods and their QR codes
    ShopPromoPeer promos{this};             // promotions, coupons, platform coupons; the checkout's discounts
    ResPeer resources{this, &merchant};     // bookable resources, their groups and schedules, the staff list
    ShipPeer ships{this, &merchant};        // shipping templates, their simulation and the checkout's delivery fee
    ClonePeer clones{this, &merchant};      // store cloning: sources, checks, jobs, reports, industry templates
    CatalogPeer catalog{this, &merchant, &media, &cart};  // the shared catalogue, its use, submissions and reports
    ShopChatPeer chats{this};  // the buyers' chats with stores and the demo store's contact
    ShopFundPeer funds{this};  // the stores' money: summary, statements, settlements, exports, statistics; points rules
    ShopNoticePeer notices{this};  // the buyers' notices: digest, pages, read, delete, preferences

    const QList<Category>& categories() const { return m_categories; }
    // Templates the staff published, by category; they replace the built-in ones.
    QHash<QString, Json> adminTemplates;
    const QList<Store>& stores() const { return m_stores; }
    const QList<Product>& products() const { return m_products; }
    const Product* product(const QString& merchantid, const QString& productid) const;
    // A store made after the seed (a clone's new store); it sells nothing until products are published.
    void addStore(Store s) { m_stores.append(std::move(s)); }
    // False when there is no such store.
    bool removeStore(const QString& merchantid);
    // A store's state as moderation sets it (3: banned, left out of every search); false when there is no such store.
    bool setStoreState(const QString& merchantid, qint64 state);
    QString treeVersion() const { return QStringLiteral("demo-3"); }
    // The category tree as the peer answers it in lang ("zh", "en" or "ms").
    Json treeOf(const QString& lang) const;

    // Scripts.
    bool featureOff = false;  // every shop call answers "feature.off"
    void makeGone(const QString& merchantid, const QString& productid) { m_gone.insert(merchantid + QLatin1Char(':') + productid); }
    // A product moderation lifted (or never set) shows again in the storefront.
    void restore(const QString& merchantid, const QString& productid) { m_gone.remove(merchantid + QLatin1Char(':') + productid); }
    // The storefront's title of a product, as an approved revision changes it; false when there is none.
    bool setProductTitle(const QString& merchantid, const QString& productid, const Labels& title);
    int cardsAnswerAtMost = -1;  // >= 0: a cards reply lists at most that many items
    int latencyMs = 0;           // every answer waits this long

    // What was asked.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<int> cardCallSizes;  // the number of references of each "/shop/cards" call, in order

    SealedReply answer(const QString& path, const SealedCall& call);

private:
    friend class ShopFavPeer;
    friend class ShopCartPeer;
    friend class ShopQuotePeer;
    friend class ShopOrderPeer;
    friend class ShopMOrderPeer;
    friend class ShopProductPeer;
    friend class ShopBatchPeer;
    friend class ShopPricePeer;
    friend class ShopPromoPeer;
    friend class ClonePeer;
    friend class ShopChatPeer;
    void seed();
    // Priced for the account sn ("" a guest) at the store as a whole.
    Json productCard(const Product& p, const QString& lang, const QString& sn = {}) const;
    // The lowest and highest unit price of its SKUs at a place, as the engine gives them.
    std::pair<QString, QString> priceSpan(const Product& p, const QString& locationid, const QString& sn) const;
    Json storeCard(const Store& s) const;
    // A public picture's reference: its key with the address it downloads from.
    Json publicMedia(const QString& key) const;
    // Priced for the account sn at the location ("" or "0": the store as a whole).
    Json detailOf(const Product& p, const QString& lang, const QString& locationid = {}, const QString& sn = {}) const;
    Json plainDetailOf(const Product& p, const QString& lang, const QString& locationid = {}, const QString& sn = {}) const;
    Json templateOf(const QString& id) const;
    const Store* store(const QString& merchantid) const;
    bool gone(const Product& p) const { return m_gone.contains(p.merchantid + QLatin1Char(':') + p.productid); }
    bool underCategory(const QString& category, const QString& root) const;
    QString templateIdOf(const QString& category) const;

    SealedReply cards(const Json& body, const QString& lang, const QString& sn);
    SealedReply searchProducts(const Json& body, const QString& lang, const QString& sn) const;
    SealedReply searchStores(const Json& body) const;
    SealedReply storeProducts(const Json& body, const QString& lang, const QString& sn) const;

    QList<Category> m_categories;
    QList<Store> m_stores;
    QList<Product> m_products;
    QHash<QString, qsizetype> m_productAt;  // "merchantid:productid" -> index
    // A store's further places of business ({"locationid", "name", "lat", ...}), after its own.
    QHash<QString, QList<Json>> m_branches;
    QHash<QString, QString> m_publicUrls;   // covers and logos -> their public address (set at install)
    QSet<QString> m_gone;
    QHash<QString, int> m_posts;
};

}  // namespace zk::peer
