/*
 * Checks the shop filter, the choices a filter sheet offers for it, the category entries built
 * from a tree and the remembered view mode. Filter edits return a changed copy, so filters are
 * built by chaining, and equality, hash and facet count all ignore attributes with an empty list.
 * The sheet helpers narrow a filter to what a ShopFilterSpec offers and show a default for the
 * rest. The view mode goes through a pair of read and write callbacks, which lets a local Json
 * serve as storage.
 */
#include "services/shop/browse/shop_browse_filter.h"
#include "services/shop/kit/shop_view_mode.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_browse_filter_test_detail {

ShopCategoryNode node(const QString& id, const QString& name, bool hasTemplate = false, const QString& image = {}) {
    ShopCategoryNode n;
    n.id = id;
    n.name = name;
    n.hasTemplate = hasTemplate;
    n.image = image;
    return n;
}

ShopBrowseFilter withDelivery(QStringList kinds) {
    return ShopBrowseFilter{}.withDelivery(kinds);
}

}  // namespace shop_browse_filter_test_detail

TEST(ShopBrowseFilterTest, CountMaskAndEquality) {
    const ShopBrowseFilter empty;
    // One choice in each of the eight facets, expected below as count 8; its delivery mask is 2
    // because city is the only kind.
    ShopBrowseFilter every = empty.withCategory("11")
                                 .withAttr("color", {3})
                                 .withPrices("10", "20")
                                 .withDistance(5)
                                 .withOpenNow(true)
                                 .withDelivery({"city"})
                                 .withSort("sales")
                                 .withWholesale(true);
    // The mask sums one bit per kind, express 1, city 2, pickup 4, dinein 8, verify 16 and onsite
    // 32, so pickup with express is 4 + 1 = 5. The count is per facet instead: two prices or two
    // kinds are one, and auto counts although its mask is 0.
    struct Case {
        const char* name;
        ShopBrowseFilter filter;
        int count;
        qint64 mask;
        bool equalsEmpty;
    } cases[] = {
        {"defaults", ShopBrowseFilter{}, 0, 0, true},
        {"an empty attribute list is absent", empty.withAttr("color", {}), 0, 0, true},
        {"a chosen attribute", empty.withAttr("color", {1, 2}).withAttr("size", {}), 1, 0, false},
        {"a low price alone", empty.withPrices("10", ""), 1, 0, false},
        {"both prices count once", empty.withPrices("10", "20"), 1, 0, false},
        {"pickup then express", shop_browse_filter_test_detail::withDelivery({"pickup", "express"}), 1, 5, false},
        {"auto carries no bit yet counts", shop_browse_filter_test_detail::withDelivery({"auto"}), 1, 0, false},
        {"unknown kinds add nothing", shop_browse_filter_test_detail::withDelivery({"drone", "onsite"}), 1, 32, false},
        {"the default sort is no facet", empty.withSort("default"), 0, 0, true},
        {"every facet", every, 8, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.filter.count(), c.count) << c.name;
        EXPECT_EQ(c.filter.deliveryMask(), c.mask) << c.name;
        EXPECT_EQ(c.filter == empty, c.equalsEmpty) << c.name;
        // Equal filters must hash alike to work as hash keys; unequal ones may collide, so nothing
        // is asked of them.
        if (c.equalsEmpty) EXPECT_EQ(qHash(c.filter), qHash(empty)) << c.name;
    }
    // Same mask, other order: not the same filter.
    EXPECT_NE(shop_browse_filter_test_detail::withDelivery({"pickup", "express"}), shop_browse_filter_test_detail::withDelivery({"express", "pickup"}));
    // Attribute ids compare in order; empty lists are ignored on either side.
    EXPECT_EQ(empty.withAttr("a", {1, 2}).withAttr("b", {}), empty.withAttr("z", {}).withAttr("a", {1, 2}));
    EXPECT_EQ(qHash(empty.withAttr("a", {1, 2}).withAttr("b", {})), qHash(empty.withAttr("z", {}).withAttr("a", {1, 2})));
    EXPECT_NE(empty.withAttr("a", {1, 2}), empty.withAttr("a", {2, 1}));
    // What a query sends: the non-empty lists, as texts.
    EXPECT_EQ(empty.withAttr("a", {1, 0}).withAttr("b", {}).attrTexts(), (QMap<QString, QStringList>{{"a", {"1", "0"}}}));
    // Edits make copies.
    const ShopBrowseFilter base = empty.withAttr("a", {1});
    const ShopBrowseFilter edited = base.withAttr("a", {2});
    // base has to keep its own list after the edit, or holders of one filter would see it change
    // through another.
    EXPECT_EQ(base.attrs.value("a"), QList<qint64>{1});
    EXPECT_EQ(edited.withoutAttrs(), empty);
}

TEST(ShopBrowseFilterTest, WhatASheetOffers) {
    // The answer comes in the order of the bits, not of the input, and 64 has no kind and is
    // dropped.
    EXPECT_EQ(shopFilterDeliveries({32, 1, 64}), (QStringList{"express", "onsite"}));
    EXPECT_EQ(shopFilterDeliveries({1, 2, 4, 8, 16, 32}), (QStringList{"express", "city", "pickup", "dinein", "verify", "onsite"}));

    ShopFilterSpec spec;
    spec.sorts = {"distance", "sales", "nearest"};
    EXPECT_EQ(shopFilterSorts(spec), QStringList{"sales"}) << "no distance without a position, no unknown keys";
    // The filter holds price_asc but the spec does not offer it, so the sheet falls back to the
    // default.
    EXPECT_EQ(shopFilterSortShown(ShopBrowseFilter{}.withSort("price_asc"), spec), "default");
    spec.hasNear = true;
    EXPECT_EQ(shopFilterSorts(spec), (QStringList{"distance", "sales"}));
    EXPECT_EQ(shopFilterSortShown(ShopBrowseFilter{}.withSort("distance"), spec), "distance");

    spec.distances = {1, 3, 5, 10};
    EXPECT_EQ(shopFilterDistanceShown(ShopBrowseFilter{}.withDistance(7), spec), 0);
    EXPECT_EQ(shopFilterDistanceShown(ShopBrowseFilter{}.withDistance(5), spec), 5);
}

TEST(ShopBrowseFilterTest, EntriesAndTheLeafOfASelection) {
    ShopCategoryTree tree;
    tree.imageBase = "https://img.example/";
    ShopCategoryNode leaf = shop_browse_filter_test_detail::node("111", "Tea", true, "/tea.png");
    ShopCategoryNode mid = shop_browse_filter_test_detail::node("11", "Drinks");
    // Children are copied in, so the tree is built from the leaf upwards; a later change to leaf
    // would not reach it.
    mid.children = {leaf};
    ShopCategoryNode top = shop_browse_filter_test_detail::node("1", "Food");
    top.children = {mid};
    ShopCategoryNode lone = shop_browse_filter_test_detail::node("2", "Gifts");
    tree.tree = {top, lone};

    const QList<ShopBrowseEntry> entries = ShopBrowseEntry::fromTree(tree);
    ASSERT_EQ(entries.size(), 2);
    ASSERT_EQ(entries[0].children.size(), 1);
    const ShopBrowseEntry& tea = entries[0].children[0].children[0];
    // Base and path both have a slash where they meet, and the joined address keeps one.
    EXPECT_EQ(tea.image, "https://img.example/tea.png");
    EXPECT_TRUE(tea.hasTemplate);

    // A selection has a leaf only when its deepest entry has no children, which may happen as
    // early as level 1.
    struct Case {
        const char* name;
        ShopBrowseSelection selection;
        QString leaf;  // "" none
    } cases[] = {
        {"level 3", {entries[0], entries[0].children[0], tea}, "111"},
        {"a level 2 with children", {entries[0], entries[0].children[0], std::nullopt}, ""},
        {"a level 1 with children", {entries[0], std::nullopt, std::nullopt}, ""},
        {"a level 1 without children", {entries[1], std::nullopt, std::nullopt}, "2"},
    };
    for (const Case& c : cases) {
        const auto got = shopLeafOf(c.selection);
        EXPECT_EQ(got ? got->id : QString(), c.leaf) << c.name;
    }
}

TEST(ShopBrowseFilterTest, ViewModesCycleAndAreRemembered) {
    Json stored;
    ShopViewModePrefs prefs(ShopLocalStore{[&] { return stored; }, [&](const Json& v) { stored = v; }});
    EXPECT_FALSE(prefs.read().has_value());
    prefs.write(ShopViewMode::large);
    EXPECT_EQ(stored, Json("large"));
    EXPECT_EQ(prefs.read(), ShopViewMode::large);
    // The number form and the stored form are separate: 3 means large to shopViewModeOfNumber but
    // is not accepted from storage.
    stored = Json(3);
    EXPECT_FALSE(prefs.read().has_value()) << "only a mode's name reads";
    EXPECT_EQ(shopViewModeNext(ShopViewMode::text), ShopViewMode::thumb);
    EXPECT_EQ(shopViewModeNext(ShopViewMode::large), ShopViewMode::text);
    EXPECT_EQ(shopViewModeOfNumber(3), ShopViewMode::large);
    EXPECT_FALSE(shopViewModeOfNumber(4).has_value());
}

}  // namespace zk::test
