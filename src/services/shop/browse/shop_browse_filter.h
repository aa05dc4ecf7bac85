// The buyer's one filter value for product and store listings, which the
// search, category and store pages keep and pass around; what a page's filter
// sheet offers (ShopFilterSpec); and the category entries and selection of a
// browse layout. The sheet's groups are built in ui/shop_filter_groups.h.
#pragma once

#include "models/shop/common/shop_category.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

// The delivery kinds in display order; "auto" carries no bit and is never offered.
const QStringList& shopDeliveryKinds();
// "express" 1, "city" 2, "pickup" 4, "dinein" 8, "verify" 16, "onsite" 32; 0 for anything else.
qint64 shopDeliveryBit(const QString& kind);
// The kinds whose bit is among the offered bits, in display order.
QStringList shopFilterDeliveries(const QList<qint64>& bits);
// "default", "distance", "rating", "sales", "price_asc", "price_desc".
const QStringList& shopKnownSorts();

// Immutable by use: edits make copies (the with* members).
struct ShopBrowseFilter {
    QString category;
    // Attribute key to the chosen option ids (1 and 0 for a yes/no attribute).
    QMap<QString, QList<qint64>> attrs;
    QString priceLow;  // as typed: digits and the point
    QString priceHigh;
    qint64 distance = 0;  // km; 0 any
    bool openNow = false;
    QStringList delivery;  // kinds of the delivery table, in the buyer's order
    QString sort = QStringLiteral("default");
    bool wholesale = false;

    // A copy with key set to ids (an empty list stays in the map).
    ShopBrowseFilter withAttr(const QString& key, const QList<qint64>& ids) const;
    ShopBrowseFilter withCategory(const QString& id) const;
    ShopBrowseFilter withPrices(const QString& low, const QString& high) const;
    ShopBrowseFilter withDistance(qint64 km) const;
    ShopBrowseFilter withOpenNow(bool on) const;
    ShopBrowseFilter withDelivery(const QStringList& kinds) const;
    ShopBrowseFilter withSort(const QString& key) const;
    ShopBrowseFilter withWholesale(bool on) const;
    ShopBrowseFilter withoutAttrs() const;

    // The active facets shown on the filter button, 0 to 8: category, any
    // attribute, either price (one for both), distance, open now, delivery,
    // a sort other than "default", wholesale.
    int count() const;
    // The OR of the chosen kinds' bits.
    qint64 deliveryMask() const;
    // The attribute choices a query sends: keys with empty lists left out, ids as texts.
    QMap<QString, QStringList> attrTexts() const;

    // Keys with empty lists count as absent; delivery compares in order.
    bool operator==(const ShopBrowseFilter& other) const;
};

size_t qHash(const ShopBrowseFilter& filter, size_t seed = 0);

// Which groups a page's filter sheet offers.
struct ShopFilterSpec {
    bool attrs = false;  // the chosen leaf category's attribute groups lead the sheet
    bool price = false;
    QList<qint64> distances;  // km; the group shows when not empty
    bool hasNear = false;     // the buyer's place has a position
    // Offered under the no-position note; given the sheet.
    std::function<void(QWidget* sheet)> pickPlace;
    bool openNow = false;
    QStringList deliveries;  // kinds
    QStringList sorts;
    QMap<QString, QString> sortLabels;  // sort key to a shown label other than the text of "shop_sort_" + key
    bool wholesale = false;
};

// The sorts a sheet offers: the known sort keys in order, "distance" only with a position.
QStringList shopFilterSorts(const ShopFilterSpec& spec);
// The distance chip shown selected: the filter's when listed, else 0.
qint64 shopFilterDistanceShown(const ShopBrowseFilter& filter, const ShopFilterSpec& spec);
// The sort chip shown selected: the filter's when offered, else "default".
QString shopFilterSortShown(const ShopBrowseFilter& filter, const ShopFilterSpec& spec);

// A typed price in the currency's minor units ("12.5" in MYR gives "1250");
// "" when it is no plain decimal, has more decimals than the currency or is too long.
QString shopPriceMinor(const QString& typed, const QString& currency);

// A search text as it is asked: trimmed, every run of white space one blank, in lower case.
QString shopSearchNorm(const QString& text);

// One category entry of a browse layout (a platform category or a store's menu section).
struct ShopBrowseEntry {
    QString id;
    QString name;
    QString image;  // full URL; may be empty
    bool hasTemplate = false;
    QList<ShopBrowseEntry> children;

    // One entry per root, in order, with the tree's full image URLs.
    static QList<ShopBrowseEntry> fromTree(const ShopCategoryTree& tree);
};

struct ShopBrowseSelection {
    ShopBrowseEntry level1;
    std::optional<ShopBrowseEntry> level2;
    std::optional<ShopBrowseEntry> level3;

    // The deepest chosen entry.
    const ShopBrowseEntry& deepest() const { return level3 ? *level3 : level2 ? *level2 : level1; }
};

// The leaf of a selection: level 3, else a level 2 without children, else a
// level 1 without children; none while a category with children is the deepest.
std::optional<ShopBrowseEntry> shopLeafOf(const ShopBrowseSelection& selection);

}  // namespace zk
