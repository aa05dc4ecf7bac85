// The records in which the buyer read API hands marketplace data to the
// storefront: cards, the references that name them, a store's menu and a
// country's browse metadata. Every reader accepts any value.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_media.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// How lists, favourites, trails and chat cards name a card.
struct ShopCardRef {
    int kind = 1;  // 1 product, 2 store
    QString merchantid;
    QString productid;
    QString locationid;

    static ShopCardRef product(const QString& merchantid, const QString& productid, const QString& locationid = {});
    static ShopCardRef store(const QString& merchantid, const QString& locationid = {});

    // "2:7::" for a store of merchant 7 without a location.
    QString key() const;
    Json toJson() const;

    bool operator==(const ShopCardRef& other) const { return key() == other.key(); }
};

size_t qHash(const ShopCardRef& ref, size_t seed = 0);

struct ShopDistance {
    qint64 m = 0;
    bool approx = false;
    static std::optional<ShopDistance> fromJson(const Json& value);
};

struct ShopCardStore {
    QString name;
    static std::optional<ShopCardStore> fromJson(const Json& value);
};

struct ShopCardPrice {
    QString from;  // minor units
    QString to;    // upper bound of a range; empty for one price
    QString currency;
    QString list;
    QString unit;
    QString unitName;

    static ShopCardPrice fromJson(const Json& value);
    bool ranged() const { return !to.isEmpty() && to != from; }
};

struct ShopBuyQty {
    int scale = 0;
    QString min = QStringLiteral("1");
    QString step = QStringLiteral("1");
    QString max = QStringLiteral("0");  // "0": no maximum

    static ShopBuyQty fromJson(const Json& value);
};

struct ShopBuy {
    int mode = 0;  // 0 not from the card, 1 direct stepper, 2 pick sheet, 3 quantity stepper
    QString skuid;
    ShopBuyQty qty;

    static ShopBuy fromJson(const Json& value);
};

struct ShopOpenState {
    QString state;  // "open", "rest", "closed"
    qint64 nextMs = 0;
    static ShopOpenState fromJson(const Json& value);
};

struct ShopProductItem {
    QString merchantid;
    QString productid;
    QString locationid = QStringLiteral("0");
    QString title;
    qint64 specN = 0;
    std::optional<ShopMedia> cover;
    ShopCardPrice price;
    bool official = false;
    QString sale = QStringLiteral("on");
    qint64 nextMs = 0;
    QString low;
    std::optional<ShopCardStore> store;
    std::optional<ShopDistance> distance;
    QString sales;  // "12", "10000+"; empty when absent or odd
    ShopBuy buy;

    static ShopProductItem fromJson(const Json& value);
    QString key() const { return merchantid + QLatin1Char(':') + productid; }
};

struct ShopStoreItem {
    QString merchantid;
    QString locationid = QStringLiteral("0");
    QString name;
    QString locName;
    bool official = false;
    bool restricted = false;
    std::optional<ShopMedia> logoMedia;
    QStringList categories;
    QString region;
    ShopOpenState open;
    qint64 state = 1;
    std::optional<ShopDistance> distance;
    QString productsN;
    // The owner's badge as sent; the UI kit reads it (EntityBadge::fromJson).
    Json entityBadge;

    static ShopStoreItem fromJson(const Json& value);
};

// One card's answer; both none when the item is gone.
struct ShopCardValue {
    std::optional<ShopProductItem> product;
    std::optional<ShopStoreItem> store;
    bool isEmpty() const { return !product && !store; }
};

struct ShopStoreSection {
    QString sectionid;
    QString name;
    QList<ShopStoreSection> children;
    static ShopStoreSection fromJson(const Json& value);
};

struct ShopStoreMenu {
    QList<ShopStoreSection> sections;
    bool other = false;  // products outside every section exist
    bool canSearch = false;
    int viewMode = 0;  // 1 text, 2 thumbnails, 3 large; else no preference

    static ShopStoreMenu fromJson(const Json& value);
    bool isEmpty() const { return sections.isEmpty() && !other; }
};

struct ShopBrowseMeta {
    QString currency;
    QString radiusKm = QStringLiteral("5");
    bool adult = false;
    bool wholesale = true;
    QStringList sorts;
    QStringList storeSorts;
    QStringList storeItemSorts;
    QList<qint64> deliveries;
    QList<qint64> distances;
    qint64 qMinCjk = 1;
    qint64 qMinLatin = 2;
    qint64 qMax = 64;

    static ShopBrowseMeta fromJson(const Json& value);
};

// A listing of one store's products.
struct ShopStoreItemsQuery {
    QString merchantid;
    QString locationid;
    QString section;  // empty: every product
    QString q;
    QString priceMin;  // minor units; empty: none
    QString priceMax;
    QString sort = QStringLiteral("default");
    int limit = 30;

    // The listing's cache key: cursor and page size left out.
    QString digest() const;
    Json toJson(const QString& after) const;
};

// A coordinate rounded to 3 decimals, halves away from zero ("1.235", "0", "-0.001"); "" when unreadable.
QString shopQuantizeCoord(const QString& text);

}  // namespace zk
