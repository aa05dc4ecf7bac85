// The option tiles as a buyer taps them: the owner stores each new counts map
// and passes it back, as the pick panel does; full groups grey their free
// tiles, portions show a count and a minus, a busy owner greys everything.
#include "services/shop/cart/ui/shop_option_tiles.h"

#include "support/test_util.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_option_tiles_test {

// Holds the counts like an owner: every change is stored and handed back.
struct Owner {
    explicit Owner(ShopTileRule rule, ShopTileCounts start = {}, bool enabled = true) {
        ShopOptionTilesArgs a;
        a.title = "Toppings";
        // The labels differ only by id. Only b gets a sub line afterwards, so the layout test can
        // compare a tile that has one with a tile that does not.
        for (const char* id : {"a", "b", "c", "d"}) a.tiles << ShopOptionTile{id, QString("Tile ") + id, {}, true};
        a.tiles[1].sub = "+RM 1.00";
        a.counts = std::move(start);
        a.rule = rule;
        a.showRule = true;
        a.enabled = enabled;
        a.keyPrefix = "t_";
        a.key = "tiles";
        // The callback keeps a pointer to this Owner, so the Owner must stay where it was built
        // for as long as the widget can call back.
        a.onChanged = [this](const ShopTileCounts& next) {
            ++changes;
            // Starting from the widget's current arguments keeps title, rule, enabled state and
            // this callback; only the counts change. Without handing them back the widget would go
            // on showing the old counts.
            ShopOptionTilesArgs again = w->args();
            again.counts = next;
            w->setArgs(std::move(again));
        };
        w = std::make_unique<ShopOptionTiles>(std::move(a));
        // 416 is wide enough for four columns at normal scale, so all tiles begin in one row.
        w->resize(416, w->heightForWidth(416));
        w->show();
    }
    // Sends a real mouse event, which Qt does not deliver as a click to a disabled widget. Calling
    // the tile's own tap() skips that barrier.
    void tap(const char* id) { QTest::mouseClick(w->tile(id), Qt::LeftButton); }
    ShopTileCounts counts() const { return w->args().counts; }
    std::unique_ptr<ShopOptionTiles> w;
    int changes = 0;
};

TEST(ShopOptionTilesTest, AFullGroupGreysItsFreeTilesUntilOneIsTakenOff) {
    Owner o({true, 0, 2, 1, ShopTileCount::items});
    o.tap("a");
    o.tap("c");
    EXPECT_EQ(o.counts(), (ShopTileCounts{{"a", 1}, {"c", 1}}));
    EXPECT_TRUE(o.w->tile("b")->greyed());
    EXPECT_FALSE(o.w->tile("b")->isEnabled());
    EXPECT_FALSE(o.w->tile("a")->greyed());
    EXPECT_TRUE(o.w->tile("a")->chosen());

    o.tap("b");
    // The two changes are the taps on a and c; the one on b must not even call the owner with
    // unchanged counts.
    EXPECT_EQ(o.changes, 2) << "a greyed tile does not react";
    // In a full group a chosen tile still reacts, and as each is 1 the tap removes it instead of
    // counting up.
    o.tap("a");
    EXPECT_EQ(o.counts(), (ShopTileCounts{{"c", 1}}));
    EXPECT_FALSE(o.w->tile("b")->greyed()) << "taking one off frees the others";
    o.tap("b");
    EXPECT_EQ(o.counts(), (ShopTileCounts{{"b", 1}, {"c", 1}}));
    EXPECT_TRUE(o.w->tile("a")->minusButton()->isHidden()) << "one of a tile shows no minus";
}

TEST(ShopOptionTilesTest, PortionsCountUpByTapAndDownByMinusOrLongPress) {
    Owner o({false, 0, 1, 3, ShopTileCount::items});
    o.tap("a");
    o.tap("a");
    ShopOptionTileView* a = o.w->tile("a");
    EXPECT_EQ(a->count(), 2);
    ASSERT_FALSE(a->minusButton()->isHidden());
    EXPECT_EQ(a->countLabel()->text(), "×2");
    EXPECT_EQ(a->countLabel()->objectName(), "t_count-a");
    o.tap("a");
    // The fourth tap meets the limit of 3, so four taps make three changes.
    o.tap("a");
    EXPECT_EQ(o.counts(), (ShopTileCounts{{"a", 3}})) << "no more than each";
    EXPECT_EQ(o.changes, 3);

    // The way down is 3 to 2 by the minus, 2 to 1 by a long press, and then the entry is removed
    // instead of being stored as 0.
    QTest::mouseClick(a->minusButton(), Qt::LeftButton);
    EXPECT_EQ(o.counts(), (ShopTileCounts{{"a", 2}}));
    a->longPress();
    EXPECT_EQ(o.counts(), (ShopTileCounts{{"a", 1}}));
    a->longPress();
    EXPECT_TRUE(o.counts().isEmpty()) << "at 1 the tile goes";
    EXPECT_TRUE(a->minusButton()->isHidden());
    o.w->tile("b")->longPress();
    EXPECT_TRUE(o.counts().isEmpty()) << "a long press on an unchosen tile does nothing";
}

TEST(ShopOptionTilesTest, ABusyOwnerGreysEveryTileAndIgnoresTapsButKeepsTheCounts) {
    // Two portions of five leave room, so the rule alone would grey nothing; the greying here
    // comes only from the owner being disabled.
    Owner o({true, 0, 5, 5, ShopTileCount::portions}, {{"a", 2}}, false);
    for (const char* id : {"a", "b", "c", "d"}) EXPECT_TRUE(o.w->tile(id)->greyed()) << id;
    EXPECT_EQ(o.w->tile("a")->countLabel()->text(), "×2");
    EXPECT_FALSE(o.w->tile("a")->countLabel()->isHidden()) << "the count stays shown";
    EXPECT_FALSE(o.w->tile("a")->minusButton()->isEnabled());
    o.tap("a");
    o.tap("b");
    o.w->tile("a")->minusButton()->click();
    // These two calls reach the tile directly, without the mouse events that a disabled widget
    // drops, so they show that the tile itself refuses while greyed.
    o.w->tile("a")->longPress();
    o.w->tile("a")->tap();
    EXPECT_EQ(o.changes, 0);
    EXPECT_EQ(o.counts(), (ShopTileCounts{{"a", 2}}));
}

TEST(ShopOptionTilesTest, TitleErrorSubLinesAndColumns) {
    Owner o({true, 1, 0, 1, ShopTileCount::items});
    auto* title = o.w->findChild<QLabel*>("t_title");
    ASSERT_TRUE(title);
    // Comparing with titleText() keeps the check independent of the wording and of the translator
    // in use.
    EXPECT_EQ(title->text(), ShopTileRule::titleText("Toppings", o.w->args().rule, true));
    auto* err = o.w->findChild<QLabel*>("t_err");
    ASSERT_TRUE(err);
    EXPECT_TRUE(err->isHidden());
    ShopOptionTilesArgs a = o.w->args();
    a.error = "Choose one";
    // The pointer is kept across setArgs() to show that changed arguments do not rebuild the
    // tiles. A rebuild would leave such pointers dangling.
    ShopOptionTileView* before = o.w->tile("a");
    o.w->setArgs(a);
    EXPECT_FALSE(err->isHidden());
    EXPECT_EQ(err->text(), "Choose one");
    EXPECT_EQ(o.w->tile("a"), before) << "the same tiles are updated in place";

    EXPECT_EQ(o.w->columns(), 4);
    // Tile a has no sub line and b has one, so equal heights show that the row takes one height
    // for both.
    const int h = o.w->tile("a")->height();
    EXPECT_EQ(o.w->tile("b")->height(), h) << "a tile without a sub line keeps the row even";
    EXPECT_GE(h, ShopOptionTileView::kMinHeight);
    EXPECT_EQ(o.w->tile("b")->y(), o.w->tile("a")->y());
    // Two columns put a and b in the first row and c and d in the second. The height is asked for
    // anew because it depends on the width.
    o.w->resize(200, o.w->heightForWidth(200));
    EXPECT_EQ(o.w->columns(), 2);
    EXPECT_GT(o.w->tile("c")->y(), o.w->tile("a")->y()) << "the third tile starts a second row";
}

}  // namespace shop_option_tiles_test
}  // namespace zk
