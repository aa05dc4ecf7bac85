// How a list of template regions meets the region tree "shop_region": which
// regions the tree field shows, which name a node the tree no longer has, and
// the list a new pick of tree values makes. The tree is handed in as what it
// answers now, so these stay plain functions of their inputs.
#pragma once

#include "models/shop/ship/shop_ship_tpl.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk {

// What the region tree answers at one moment.
struct ShopRegionTreeView {
    bool loaded = false;
    // A node's name; "" when the tree lacks it.
    std::function<QString(const QString& id)> name;
    // Whether the id is a root (country) node of the tree.
    std::function<bool(const QString& id)> isCountryNode;

    QString nameOf(const QString& id) const { return loaded && name ? name(id) : QString(); }
    bool isRoot(const QString& id) const { return loaded && isCountryNode && isCountryNode(id); }
};

// The root node id of one of the six known countries (any case); "" for others.
QString shopRegionRootOf(const QString& country);
// The country code whose root node id is id among the six; "" for others.
QString shopRegionCountryOfRoot(const QString& id);
// The six country codes in the tree's order: MY, SG, CN, HK, MO, TW.
const QStringList& shopRegionCountries();

// The tree field's values in list order: a known node's id (every node while
// the tree is not loaded), a whole country's root id among the six.
QStringList shopRegionDictIds(const QList<ShopShipRegion>& regions, const ShopRegionTreeView& tree);
// Node regions the loaded tree has no name for.
QList<ShopShipRegion> shopRegionOff(const QList<ShopShipRegion>& regions, const ShopRegionTreeView& tree);
// The postcode ranges in list order.
QList<ShopShipRegion> shopRegionZips(const QList<ShopShipRegion>& regions);

struct ShopRegionPick {
    QList<ShopShipRegion> regions;
    bool refused = false;  // a root outside the six was picked
};
// The list after the tree field reported picked: the regions the field cannot
// show (off nodes, countries outside the six), then the picks, then the
// postcode ranges.
ShopRegionPick shopRegionSetDict(const QList<ShopShipRegion>& current, const QStringList& picked,
                                 const ShopRegionTreeView& tree);

// Whether the list already holds a region with the same id.
bool shopRegionHas(const QList<ShopShipRegion>& regions, const ShopShipRegion& region);

}  // namespace zk
