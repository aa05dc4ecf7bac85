// The texts and badges of the buyer's product and store cards, and the two
// taps every card leads to. The cards themselves are painted by
// ui/shop_card_painter.h from these, so a card holds no state of its own.
#pragma once

#include "models/shop/common/shop_browse.h"
#include "widgets/badge_tone.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopCategoryTree;

// 850 m, 1.5 km (one decimal from 1 km), 12 km from 10 km; halves away from
// zero; negative as 0 m; an approximate distance inside "shop_dist_approx".
QString shopDistanceText(const ShopDistance& distance);

struct ShopCardBadge {
    QString key;  // the badge's object name
    QString text;
    BadgeTone tone = BadgeTone::neutral;
    bool operator==(const ShopCardBadge&) const = default;
};

// The badge of a product that cannot be bought now ("soldout", "unavailable",
// "paused", "not_yet", "off_window"); none for "on" and anything else.
std::optional<ShopCardBadge> shopSaleBadge(const QString& sale, qint64 nextMs);

// What a product card shows besides its picture and price.
struct ShopProductCardText {
    QString title;
    QList<ShopCardBadge> badges;  // official, sale, low stock
    QString meta;                 // sold, store name, distance; " · " between
    QString textMeta;             // the text mode's second line: spec count, then meta
};
ShopProductCardText shopProductCardText(const ShopProductItem& item);

// What a store card shows beside its picture, each line "" when it has nothing.
struct ShopStoreCardText {
    QString name;
    QList<ShopCardBadge> badges;  // official, entity, members only, paused
    QString categories;           // the first 3 names found in the cached tree
    QString place;                // location name and region
    QString status;               // open text (not while paused) and product count
    QString distance;
};
// tree: the cached category tree, never loaded here; null: no category line.
ShopStoreCardText shopStoreCardText(const ShopStoreItem& item, const ShopCategoryTree* tree);

// "/shop/product" with the route parameters merchantid, productid and, unless
// none or "0", locationid.
void shopOpenProduct(const ShopProductItem& item);
// "/shop/store" with an argument map (a QVariantMap of texts) of merchantid and,
// unless none or "0", locationid.
void shopOpenStore(const ShopStoreItem& item);

}  // namespace zk
