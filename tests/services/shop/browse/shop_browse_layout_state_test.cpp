/*
 * Follows the state behind a category browsing page: which entry is selected on up to three
 * levels, which view mode applies and which filter is set. A ShopBrowseLayoutConfig supplies the
 * entries, stored preferences, hints and callbacks, and the state resolves its selection from
 * indices against those entries. Selection and filter changes answer true and notify through
 * onSelect and onFilter, while calls that change nothing answer false and stay silent.
 */
#include "services/shop/browse/shop_browse_layout_state.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_browse_layout_state_test {

ShopBrowseEntry entry(const QString& id, QList<ShopBrowseEntry> children = {}) {
    ShopBrowseEntry e;
    e.id = id;
    e.name = id;
    e.children = std::move(children);
    return e;
}

// Food > Drinks > (Tea, Coffee), Food > Snacks; Gifts.
QList<ShopBrowseEntry> entries() {
    return {entry("1", {entry("11", {entry("111"), entry("112")}), entry("12")}), entry("2")};
}

// Holds the stored mode for one test. Both callbacks capture this, so a Store must stay in place
// for as long as prefs made from it are used.
struct Store {
    Json value;
    ShopViewModePrefs prefs() {
        return ShopViewModePrefs(ShopLocalStore{[this] { return value; }, [this](const Json& v) { value = v; }});
    }
};

}  // namespace shop_browse_layout_state_test

TEST(ShopBrowseLayoutStateTest, StartsAtTheInitialEntryAndClampsIndices) {
    namespace t = shop_browse_layout_state_test;
    t::Store store;
    ShopBrowseLayoutConfig c;
    c.entries = t::entries();
    c.prefs = store.prefs();
    // The id alone is given; its parents 11 and 1 are found from the tree.
    c.initialId = "112";
    ShopBrowseLayoutState deep(c);
    auto s = deep.selection();
    ASSERT_TRUE(s && s->level3);
    EXPECT_EQ(s->level1.id, "1");
    EXPECT_EQ(s->level2->id, "11");
    EXPECT_EQ(s->level3->id, "112");

    c.initialId = "nope";
    ShopBrowseLayoutState unknown(c);
    EXPECT_EQ(unknown.selection()->deepest().id, "11") << "first entries, level 3 none";

    // Indices past the end are clamped when read.
    ShopBrowseLayoutState past(c);
    // There are two top entries, so 5 becomes index 1, entry 2; that one has no children, which
    // leaves level 2 empty whatever index was asked.
    past.select(5, 9, 9);
    EXPECT_EQ(past.selection()->level1.id, "2");
    EXPECT_FALSE(past.selection()->level2);

    c.entries.clear();
    EXPECT_FALSE(ShopBrowseLayoutState(c).selection());
}

TEST(ShopBrowseLayoutStateTest, TheEffectiveViewMode) {
    namespace t = shop_browse_layout_state_test;
    // The cases run from the strongest rule down: no images forces text, then the stored mode,
    // then the default in shop mode, then the hint, then thumb. In platform mode the hint is taken
    // over the default even when one is set, as the fourth case shows.
    struct Case {
        const char* name;
        Json stored;
        bool noImage;
        ShopBrowseMode mode;
        std::optional<ShopViewMode> defaultMode;
        bool hint;  // the hint answers large
        ShopViewMode want;
    } cases[] = {
        {"stored large, no image", Json("large"), true, ShopBrowseMode::platform, std::nullopt, false, ShopViewMode::text},
        {"stored large wins over the default", Json("large"), false, ShopBrowseMode::shop, ShopViewMode::text, true,
         ShopViewMode::large},
        {"nothing stored, shop: the default beats the hint", Json(), false, ShopBrowseMode::shop, ShopViewMode::text, true,
         ShopViewMode::text},
        {"nothing stored, platform: the hint", Json(), false, ShopBrowseMode::platform, ShopViewMode::text, true,
         ShopViewMode::large},
        {"neither", Json(), false, ShopBrowseMode::platform, std::nullopt, false, ShopViewMode::thumb},
    };
    for (const Case& k : cases) {
        t::Store store{k.stored};
        ShopBrowseLayoutConfig c;
        c.entries = t::entries();
        c.prefs = store.prefs();
        c.noImage = k.noImage;
        c.mode = k.mode;
        c.defaultMode = k.defaultMode;
        if (k.hint) c.modeHint = [](const ShopBrowseSelection&) { return std::optional(ShopViewMode::large); };
        ShopBrowseLayoutState state(c);
        EXPECT_EQ(state.viewMode(), k.want) << k.name;
        if (k.noImage) {
            // With images off the mode cannot change, and the refused cycle must leave the stored
            // value as it was.
            EXPECT_FALSE(state.cycleMode()) << k.name;
            EXPECT_EQ(store.value, k.stored) << k.name;
        }
    }
    // Cycling from a hinted mode stores the next, which wins from then on.
    t::Store store;
    ShopBrowseLayoutConfig c;
    c.entries = t::entries();
    c.prefs = store.prefs();
    c.modeHint = [](const ShopBrowseSelection&) { return std::optional(ShopViewMode::thumb); };
    ShopBrowseLayoutState state(c);
    EXPECT_TRUE(state.cycleMode());
    EXPECT_EQ(store.value, Json("large"));
    EXPECT_EQ(ShopBrowseLayoutState(c).viewMode(), ShopViewMode::large);
}

TEST(ShopBrowseLayoutStateTest, SelectingClearsAttributesAndTellsInOrder) {
    namespace t = shop_browse_layout_state_test;
    t::Store store;
    QStringList told;
    ShopBrowseLayoutConfig c;
    c.entries = t::entries();
    c.prefs = store.prefs();
    c.onSelect = [&](const ShopBrowseSelection& s) { told.append("select:" + s.deepest().id); };
    c.onFilter = [&](const ShopBrowseFilter& f) { told.append("filter:" + QString::number(f.count())); };
    ShopBrowseLayoutState state(c);

    // Index -1 stands for no level-3 entry, and 0, 0, -1 is where a state without an initial id
    // starts.
    EXPECT_FALSE(state.select(0, 0, -1)) << "the same selection does nothing";
    EXPECT_TRUE(state.select(1, 0, -1));
    EXPECT_EQ(told, QStringList{"select:2"}) << "no attribute chosen: only onSelect";

    told.clear();
    EXPECT_TRUE(state.setFilter(state.filter().withAttr("color", {1}).withSort("sales")));
    EXPECT_FALSE(state.setFilter(state.filter())) << "an unchanged filter tells nothing";
    // The color and the sort counted as 2; this selection drops the color, leaving the sort alone
    // as 1.
    EXPECT_TRUE(state.select(0, 0, 1));
    EXPECT_EQ(told, (QStringList{"filter:2", "select:112", "filter:1"})) << "cleared attributes after the selection";
    EXPECT_EQ(state.filter().sort, "sales") << "only the attribute choices go";

    // A chip id no level-2 entry has selects the first one.
    EXPECT_TRUE(state.selectLevel2Id("12"));
    EXPECT_EQ(state.selection()->deepest().id, "12");
    // The top entry stays the same, so the fallback is 11, the first child of 1.
    EXPECT_TRUE(state.selectLevel2Id("zz"));
    EXPECT_EQ(state.selection()->deepest().id, "11");
}

}  // namespace zk::test
