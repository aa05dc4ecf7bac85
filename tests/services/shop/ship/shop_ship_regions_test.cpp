// A template's region list meeting the region tree: the tree field's values,
// the switched-off nodes listed apart, and the list a new pick makes.
#include "models/shop/ship/shop_ship_regions.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zk::shop_ship_regions_test {

// A tree with the six known roots and one foreign root "1099", naming the nodes in names.
ShopRegionTreeView tree(QSet<QString> names) {
    ShopRegionTreeView view;
    view.loaded = true;
    view.name = [names](const QString& id) { return names.contains(id) ? QStringLiteral("N") + id : QString(); };
    view.isCountryNode = [](const QString& id) {
        return QStringList{"1001", "1002", "1003", "1004", "1005", "1006", "1099"}.contains(id);
    };
    return view;
}

QStringList ids(const QList<ShopShipRegion>& regions) {
    QStringList out;
    for (const ShopShipRegion& r : regions) out.append(r.id());
    return out;
}

const ShopShipRegion X = ShopShipRegion::node("2001");
const ShopShipRegion MY = ShopShipRegion::country("MY");
const ShopShipRegion SGzip = ShopShipRegion::zip("SG", "100000", "199999");

TEST(ShopRegionViewsTest, TreeValuesOffNodesAndRanges) {
    const QList<ShopShipRegion> list{X, MY, SGzip};
    const ShopRegionTreeView known = tree({"2001", "1001"});
    EXPECT_EQ(shopRegionDictIds(list, known), (QStringList{"2001", "1001"}));
    EXPECT_TRUE(shopRegionOff(list, known).isEmpty());
    EXPECT_EQ(ids(shopRegionZips(list)), QStringList{SGzip.id()});

    // X vanished from the loaded tree: listed apart and no longer a tree value.
    const ShopRegionTreeView gone = tree({"1001"});
    EXPECT_EQ(shopRegionDictIds(list, gone), QStringList{"1001"});
    EXPECT_EQ(ids(shopRegionOff(list, gone)), QStringList{X.id()});

    // Without a tree nothing is off and every node is a value.
    EXPECT_EQ(shopRegionDictIds(list, ShopRegionTreeView{}), (QStringList{"2001", "1001"}));
    EXPECT_TRUE(shopRegionOff(list, ShopRegionTreeView{}).isEmpty());

    // A country outside the six is no value.
    EXPECT_TRUE(shopRegionDictIds({ShopShipRegion::country("TH")}, known).isEmpty());
}

TEST(ShopRegionSetDictTest, PicksReplaceWhatTheFieldShows) {
    const ShopShipRegion O = ShopShipRegion::node("2999");  // off
    const ShopShipRegion TH = ShopShipRegion::country("TH");
    const ShopRegionTreeView t = tree({"2001", "2002", "2003", "1001", "1003"});
    struct Case {
        const char* what;
        QList<ShopShipRegion> current;
        QStringList picked;
        QStringList want;
        bool refused;
    };
    const Case cases[] = {
        {"clearing keeps the off node and the range, drops MY", {X, MY, SGzip, O}, {}, {O.id(), SGzip.id()}, false},
        {"a root of the six is the whole country", {}, {"1003"}, {"c:CN"}, false},
        {"order: kept, picked, ranges", {SGzip, O}, {"2002", "2003"}, {O.id(), "r:2002", "r:2003", SGzip.id()}, false},
        {"a foreign root is refused, the rest applies", {}, {"1099", "2002"}, {"r:2002"}, true},
        {"a country outside the six stays", {TH, X}, {"2002"}, {"c:TH", "r:2002"}, false},
        {"picks are not doubled", {}, {"2002", "2002", "1001", "1001"}, {"r:2002", "c:MY"}, false},
    };
    for (const Case& c : cases) {
        const ShopRegionPick p = shopRegionSetDict(c.current, c.picked, t);
        EXPECT_EQ(ids(p.regions), c.want) << c.what;
        EXPECT_EQ(p.refused, c.refused) << c.what;
    }
    // Without a tree the node regions are the field's and go with a new pick.
    EXPECT_EQ(ids(shopRegionSetDict({X, SGzip}, {"2002"}, ShopRegionTreeView{}).regions),
              (QStringList{"r:2002", SGzip.id()}));
}

TEST(ShopRegionSetDictTest, KnownCountriesAndRoots) {
    EXPECT_EQ(shopRegionCountries(), (QStringList{"MY", "SG", "CN", "HK", "MO", "TW"}));
    EXPECT_EQ(shopRegionRootOf("tw"), "1006");
    EXPECT_EQ(shopRegionRootOf("TH"), "");
    EXPECT_EQ(shopRegionCountryOfRoot("1004"), "HK");
    EXPECT_EQ(shopRegionCountryOfRoot("2001"), "");
    EXPECT_TRUE(shopRegionHas({SGzip}, ShopShipRegion::zip("sg", "100000", "199999")));
    EXPECT_FALSE(shopRegionHas({SGzip}, ShopShipRegion::country("SG")));
}

}  // namespace zk::shop_ship_regions_test
