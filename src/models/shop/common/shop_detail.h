// A product as a buyer reads it ("/shop/product/detail"), with the store that
// sells it and its locations, and one page of a merchant's product list. The
// lists of maps (specs, SKUs, attributes, pay entries, option groups, inputs)
// go to the buyer pages as the server sent them.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/common/shop_product.h"
#include "models/shop/common/shop_stock.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zk {

struct ShopDetailLoc {
    QString locationid;
    QString name;
    std::optional<ShopDistance> distance;
    bool available = true;

    static ShopDetailLoc fromJson(const Json& value);
};

struct ShopDetailStore {
    QString name;
    bool isStaff = false;
    Json entityBadge;  // as sent; the UI kit reads it
    bool official = false;
    qint64 state = 1;
    std::optional<ShopMedia> logoMedia;
    ShopOpenState open;

    static ShopDetailStore fromJson(const Json& value);
};

struct ShopProductDetail {
    std::optional<Json> combo;
    QList<Json> inputs;
    qint64 deliveries = 0;
    int catStatus = 0;
    QString locationid;  // "" for none ("0" reads as "")
    QString saleState;
    qint64 saleNextMs = 0;
    bool visPublic = false;
    std::optional<ShopDetailStore> store;
    QList<ShopDetailLoc> locations;
    bool faved = false;
    bool wholesale = false;
    QString textLang;
    std::optional<ShopStockHint> stock;
    QString merchantid;
    QString productid;
    QString title;
    QString subtitle;
    QString priceMin, priceMax, currency;
    QString unit = QStringLiteral("piece");
    QString unitName;
    QString reason;
    qint64 rev = 0;
    bool official = false;
    bool available = true;
    bool preview = false;
    bool memberHint = false;
    QList<ShopMedia> media;
    QList<ShopDescBlock> desc;
    QList<Json> specs;
    QList<Json> skus;
    QList<Json> attrs;
    QList<Json> pay;
    QList<Json> optgroups;
    ShopQtyRule qty;
    Json aftersale = Json::object();

    static ShopProductDetail fromJson(const Json& value);
    static std::optional<ShopStockHint> skuStock(const Json& sku);
    bool catPaused() const { return catStatus == 2 || reason == QLatin1String("cat_suspended"); }
    // The gallery: the product's media, then the description's, the option values' and the SKUs' pictures.
    QList<ShopMedia> allMedia() const;
    ShopProductDetail withFaved(bool on) const;
};

struct ShopProductBrief {
    std::optional<ShopProductStock> stock;
    QString version;
    QString productid;
    QString title;
    QString priceMin, priceMax, currency;
    qint64 kind = 1;
    qint64 state = 0;
    qint64 audit = 0;
    qint64 ban = 0;
    qint64 hold = 0;  // non-zero: held in the whole store
    std::optional<ShopMedia> thumb;
    QStringList holdLocs;
    bool official = false;

    static ShopProductBrief fromJson(const Json& value);
    bool partialHold() const { return hold == 0 && !holdLocs.isEmpty(); }
};

}  // namespace zk

// A list of 10,000 products grows by moving its bytes, not each product's strings one by one.
Q_DECLARE_TYPEINFO(zk::ShopProductBrief, Q_RELOCATABLE_TYPE);

namespace zk {

struct ShopProductPage {
    QList<ShopProductBrief> items;
    QString next;
    QString imageBase;
    // Always the six states "on", "off", "review", "draft", "banned", "hold".
    QList<std::pair<QString, qint64>> counts;
    qint64 quotaProducts = 0;
    qint64 quotaUsed = 0;

    static ShopProductPage fromJson(const Json& value);
    qint64 count(const QString& state) const;
    // This page's rows, then the next page's rows whose ids are not yet listed.
    ShopProductPage append(const ShopProductPage& next) const;
    // The same in place: the rows listed are kept, not copied.
    void extend(const ShopProductPage& next);
    // While more pages remain: room for half as many rows again (a page at least) and the index
    // of the ids listed, so that the first "more" after a long list is loaded neither moves nor
    // reads every row it holds.
    void prepareForMore();

private:
    // The ids of items as last extended, so the next page is checked against them without
    // reading every row again. Trusted only while items is still the list it was made for;
    // a copy of the page starts without one (it may be given other items).
    struct IdIndex {
        QSet<QString> ids;
        const ShopProductBrief* data = nullptr;
        qsizetype size = -1;
    };
    struct MovedIndex {
        std::unique_ptr<IdIndex> index;
        MovedIndex() = default;
        MovedIndex(const MovedIndex&) {}
        MovedIndex(MovedIndex&&) noexcept = default;
        MovedIndex& operator=(const MovedIndex&) {
            index.reset();
            return *this;
        }
        MovedIndex& operator=(MovedIndex&&) noexcept = default;
    };
    static std::unique_ptr<IdIndex> indexOf(const QList<ShopProductBrief>& rows, qsizetype room);
    MovedIndex m_ids;
};

}  // namespace zk
