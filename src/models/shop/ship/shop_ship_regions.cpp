/*
 * Translates between a template's list of regions and the values a tree field can show, in both
 * directions. shopRegionDictIds() gives the field its values, and shopRegionSetDict() builds the
 * new list from what the field reports. Both rest on the same split, made by isOff() and the table
 * of six roots: what the first leaves out, the second must carry over from the current list, or a
 * pick would silently delete it.
 */
#include "models/shop/ship/shop_ship_regions.h"

#include <QSet>

namespace zk {

namespace shop_ship_regions_detail {

struct Root {
    const char* country;
    const char* id;
};
// The six countries the client knows, in the tree's order.
constexpr Root kRoots[] = {
    {"MY", "1001"}, {"SG", "1002"}, {"CN", "1003"}, {"HK", "1004"}, {"MO", "1005"}, {"TW", "1006"},
};

// A node the loaded tree has no name for.
bool isOff(const ShopShipRegion& r, const ShopRegionTreeView& tree) {
    // The loaded test is needed because nameOf() gives "" for every node until the tree is loaded,
    // and all nodes would then count as off.
    return r.isNode() && tree.loaded && tree.nameOf(r.r).isEmpty();
}

}  // namespace shop_ship_regions_detail

// "my" and "MY" both give "1001".
QString shopRegionRootOf(const QString& country) {
    const QString code = country.toUpper();
    for (const auto& root : shop_ship_regions_detail::kRoots) {
        if (code == QLatin1String(root.country)) return QString::fromLatin1(root.id);
    }
    return {};
}

QString shopRegionCountryOfRoot(const QString& id) {
    for (const auto& root : shop_ship_regions_detail::kRoots) {
        if (id == QLatin1String(root.id)) return QString::fromLatin1(root.country);
    }
    return {};
}

// Built from kRoots on the first call and kept, so the returned reference stays valid.
const QStringList& shopRegionCountries() {
    static const QStringList codes = [] {
        QStringList out;
        for (const auto& root : shop_ship_regions_detail::kRoots) out.append(QString::fromLatin1(root.country));
        return out;
    }();
    return codes;
}

QStringList shopRegionDictIds(const QList<ShopShipRegion>& regions, const ShopRegionTreeView& tree) {
    QStringList out;
    for (const ShopShipRegion& r : regions) {
        if (r.isZip()) continue;
        if (r.isNode()) {
            if (!shop_ship_regions_detail::isOff(r, tree)) out.append(r.r);
            continue;
        }
        // A country outside the six has no root id and is left out of the field's values.
        const QString root = shopRegionRootOf(r.c);
        if (!root.isEmpty()) out.append(root);
    }
    return out;
}

QList<ShopShipRegion> shopRegionOff(const QList<ShopShipRegion>& regions, const ShopRegionTreeView& tree) {
    QList<ShopShipRegion> out;
    for (const ShopShipRegion& r : regions) {
        if (shop_ship_regions_detail::isOff(r, tree)) out.append(r);
    }
    return out;
}

QList<ShopShipRegion> shopRegionZips(const QList<ShopShipRegion>& regions) {
    QList<ShopShipRegion> out;
    for (const ShopShipRegion& r : regions) {
        if (r.isZip()) out.append(r);
    }
    return out;
}

// With an off node, the country JP and a postcode range in current, picking "1001" and "1002"
// gives the off node, JP, MY, SG, then the range. A shown region that is missing from picked is
// dropped, which is how unpicking works.
ShopRegionPick shopRegionSetDict(const QList<ShopShipRegion>& current, const QStringList& picked,
                                 const ShopRegionTreeView& tree) {
    ShopRegionPick out;
    QList<ShopShipRegion> picks;
    QSet<QString> seen;
    for (const QString& id : picked) {
        std::optional<ShopShipRegion> made;
        const QString country = shopRegionCountryOfRoot(id);
        // The six roots are recognised from the table, without the tree, and become whole
        // countries instead of nodes.
        if (!country.isEmpty()) {
            made = ShopShipRegion::country(country);
        } else if (tree.isRoot(id)) {
            // Nothing is made for this id, but the other picks still go through; the caller learns
            // of it from the flag.
            out.refused = true;
        } else {
            made = ShopShipRegion::node(id);
        }
        // Repeated picks collapse to the first one, compared by region id.
        if (made && !seen.contains(made->id())) {
            seen.insert(made->id());
            picks.append(*made);
        }
    }
    // What the field cannot show stays: off nodes and countries outside the six.
    for (const ShopShipRegion& r : current) {
        if (r.isZip()) continue;
        const bool kept = r.isNode() ? shop_ship_regions_detail::isOff(r, tree) : shopRegionRootOf(r.c).isEmpty();
        // A region that was also picked is already in seen, so it is listed once, at its place
        // among the picks.
        if (kept && !seen.contains(r.id())) {
            seen.insert(r.id());
            out.regions.append(r);
        }
    }
    out.regions.append(picks);
    // Postcode ranges are copied over as they are, without passing through seen.
    out.regions.append(shopRegionZips(current));
    return out;
}

// Regions are compared by id() alone.
bool shopRegionHas(const QList<ShopShipRegion>& regions, const ShopShipRegion& region) {
    const QString id = region.id();
    for (const ShopShipRegion& r : regions) {
        if (r.id() == id) return true;
    }
    return false;
}

}  // namespace zk
