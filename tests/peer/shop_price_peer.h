// The pricing side of the demo marketplace: per store its price lists
// ("/shop/pricelist/list", "save", "delete", "items", "items_save") with
// versions, locations and item rows (own price and points; the follow price
// computed), its price rules with versions ("/shop/pricerule/list", "save",
// "delete"), "/shop/price/simulate" with the full breakdown and
// "/shop/product/skus". An outdated version, or a list or rule deleted
// meanwhile, answers "shop.conflict"; a bad field answers "shop.bad_price"
// naming its "path". The owner manages
// everything; a staff member limited to locations reads the lists that touch
// them and changes only the adjustment and rounding unit (and the items) of a
// list bound to one of them alone. The one engine (shop_price_engine.h) also
// prices the storefront's cards, details, quotes, cart and checkout.
#pragma once

#include "core/json.h"
#include "peer/shop_price_engine.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class ShopPeer;
class ShopMerchantPeer;

class ShopPricePeer {
public:
    // market and merchant must outlive this.
    ShopPricePeer(ShopPeer* market, ShopMerchantPeer* merchant) : m_market(market), m_merchant(merchant) {}

    static const QStringList& paths();  // below "/api/v1"

    // The peer's clock (epoch ms): the moment the storefront prices and a simulation's "now".
    std::function<qint64()> nowMs;

    // Scripts.
    // A signed-in buyer's member type, rank and pro flag; anyone else is type 1, rank 0, not pro.
    QHash<QString, ShopPriceBuyer> buyers;
    // A staff member holding "product" on these locations of the store only.
    void addLocationStaff(const QString& sn, const QString& merchantid, const QStringList& locations);
    // None: not staff of the store; the owner is not listed here.
    std::optional<QStringList> staffLocations(const QString& sn, const QString& merchantid) const;
    // The next call of that path fails with the key, once.
    QHash<QString, QString> failNext;
    // A second staff member meanwhile: edits the list or rule as "list" answers it
    // and its version goes up by one; or deletes it. False when there is none.
    bool otherStaffSavesList(const QString& merchantid, const QString& plid, const std::function<void(Json&)>& edit);
    bool otherStaffDeletesList(const QString& merchantid, const QString& plid);
    bool otherStaffSavesRule(const QString& merchantid, const QString& ruleid, const std::function<void(Json&)>& edit);
    bool otherStaffDeletesRule(const QString& merchantid, const QString& ruleid);
    // What a new user of scripts/run.sh finds in the owner's store: a published
    // coffee in sizes S and M, price lists, rules and a location-limited staff
    // member (staffSn). The lines to print.
    QStringList seedDemo(const QString& staffSn = {});

    // What is kept and was asked.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<Json> writeBodies;     // every write's body, refused ones too
    QList<Json> simulateBodies;  // every simulation's body
    std::optional<Json> list(const QString& merchantid, const QString& plid) const;
    std::optional<Json> rule(const QString& merchantid, const QString& ruleid) const;
    const ShopPriceBook& book(const QString& merchantid) const;

    // The storefront's price of one line. A base price given replaces the SKU's
    // own (a price moved by a script); adds are what the picks add to one unit.
    // None when the store has no such product or SKU.
    struct Line {
        QString merchantid, productid, skuid, locationid;
        qint64 qtyMilli = 1000;
        QString sn;  // "" for a guest
        Json adds = Json::array();
        std::optional<QString> base;
        QString lang = QStringLiteral("en");
    };
    std::optional<Json> price(const Line& line) const;
    // A SKU's unit price for one piece at a place, as cards and details show it; "" when unknown.
    QString unitPrice(const QString& merchantid, const QString& productid, const QString& skuid, const QString& locationid,
                      const QString& sn) const;

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    struct Who {
        bool owner = false;
        QStringList locations;  // a location staff member's
    };
    struct SkuFacts {
        QString productid, skuid, currency, base, title, spec;
        std::optional<QString> points, listPrice;
        QStringList categories, sections;
        qint64 state = 1;
    };
    qint64 now() const;
    ShopPriceBook& bookOf(const QString& merchantid);
    QStringList locationsOf(const QString& merchantid) const;
    QString zoneOf(const QString& merchantid, const QString& locationid) const;
    std::optional<SkuFacts> skuOf(const QString& merchantid, const QString& productid, const QString& skuid,
                                  const QString& lang) const;
    QList<SkuFacts> skusOf(const QString& merchantid, const QString& productid, const QString& lang) const;
    ShopPriceAsk askOf(const QString& merchantid, const SkuFacts& sku) const;
    Json listJson(const ShopPriceListRec& l) const;
    Json ruleJson(const Json& rule, const QString& lang) const;

    SealedReply lists(const QString& merchantid, const Who& who) const;
    SealedReply saveList(const QString& merchantid, const Json& body, const Who& who);
    SealedReply deleteList(const QString& merchantid, const Json& body);
    SealedReply items(const QString& merchantid, const Json& body, const Who& who, const QString& lang) const;
    SealedReply saveItems(const QString& merchantid, const Json& body, const Who& who);
    SealedReply rules(const QString& merchantid, const QString& lang) const;
    SealedReply saveRule(const QString& merchantid, const Json& body);
    SealedReply deleteRule(const QString& merchantid, const Json& body);
    SealedReply simulate(const QString& merchantid, const Json& body, const QString& lang) const;
    SealedReply productSkus(const QString& merchantid, const Json& body, const QString& lang) const;

    ShopPeer* m_market;
    ShopMerchantPeer* m_merchant;
    QHash<QString, ShopPriceBook> m_books;
    QHash<QString, QHash<QString, QStringList>> m_staff;  // sn -> merchantid -> locations
    QHash<QString, int> m_posts;
    qint64 m_nextId = 97001;
    qint64 m_nextSeq = 1;
};

}  // namespace zk::peer
