// The pick panel over a product with two sizes, an option group per size, a
// combo with an item that has options of its own, and text, number and
// picture inputs: taps change the owner's pick in place, the groups follow
// the SKU, errors show once asked for and the first is scrolled into view.
#include "services/shop/cart/ui/shop_pick_panel.h"

#include "services/shop/cart/shop_pick_rules.h"
#include "services/shop/cart/ui/shop_option_tiles.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_pick_panel_test {

// Size S belongs to SKU 100 and L to SKU 101, while XL has no SKU. Sugar names no SKUs and applies
// to both sizes; Topping is tied to 101. Sugar, Topping and Salt each mark a default option.
// Prices are in hundredths, so an add_price of "50" is 0.50.
ShopProductDetail tea() {
    return ShopProductDetail::fromJson(Json::parse(R"({
      "merchantid": "1001", "productid": "2001", "title": "Milk tea",
      "price_range": {"min": "500", "max": "600", "currency": "MYR"},
      "specs": [{"dimid": "1", "name": "Size", "values": [{"valid": "11", "name": "S"}, {"valid": "12", "name": "L"},
                                                        {"valid": "13", "name": "XL"}]}],
      "skus": [{"skuid": "100", "spec": {"1": "11"}, "price": {"unit_price": "500"}, "stock": {"in_stock": true}},
               {"skuid": "101", "spec": {"1": "12"}, "price": {"unit_price": "600"}, "stock": {"in_stock": true}}],
      "optgroups": [
        {"ogid": "5", "name": "Sugar", "pick": 1, "min_n": 1, "max_n": 1,
         "options": [{"optid": "51", "name": "Less", "dflt": true}, {"optid": "52", "name": "Full", "add_price": "50"}]},
        {"ogid": "6", "name": "Topping", "pick": 2, "min_n": 0, "max_n": 2, "skus": ["101"],
         "options": [{"optid": "61", "name": "Pearl", "dflt": true}, {"optid": "62", "name": "Jelly", "add_price": "-20"}]}],
      "combo": {"groups": [{"cgid": "7", "name": "Side", "min_n": 1, "max_n": 1, "items": [
        {"skuid": "900", "title": "Fries", "spec_label": "Large", "with_opts": true,
         "optgroups": [{"ogid": "8", "name": "Salt", "pick": 1, "min_n": 0,
                        "options": [{"optid": "81", "name": "Salty", "dflt": true}, {"optid": "82", "name": "Plain"}]}]},
        {"skuid": "901", "title": "Salad"}]}]},
      "inputs": [{"inid": "3", "type": "text", "label": "Name on cup", "required": true, "max_len": 10},
                 {"inid": "4", "type": "number", "label": "Ice", "min": "1", "max": "10", "unit": "kg"},
                 {"inid": "9", "type": "image", "label": "Photo"}]
    })"));
}

// The owner: the detail, the dimension pick and the pick the panel edits.
struct Owner {
    explicit Owner(ShopProductDetail d = tea()) : detail(std::move(d)) {
        // The dimension pick and the SKU given to shopPickInitial() must agree: value 11 of
        // dimension 1 is size S, which is SKU 100.
        spec = {{"1", "11"}};
        pick = shopPickInitial(detail, "100");
        area.setWidgetResizable(true);
        // The content widget passes to the scroll area in setWidget(), and the panel is its child,
        // so the raw pointers need no delete.
        auto* content = new QWidget;
        auto* box = new QVBoxLayout(content);
        box->addSpacing(1200);  // the panel starts below the visible part
        panel = new ShopPickPanel(args(), content);
        box->addWidget(panel);
        area.setWidget(content);
        area.resize(420, 400);
        area.show();
    }
    // Takes the flags as they are at the moment of the call. Changing showErrors, enabled or tick
    // has no effect on the panel until the result is passed to setArgs(), whereas detail, spec and
    // pick are shared by pointer.
    ShopPickPanelArgs args() {
        ShopPickPanelArgs a;
        a.detail = &detail;
        a.specPick = &spec;
        a.pick = &pick;
        a.changed = [this] { ++changes; };
        a.showErrors = showErrors;
        a.enabled = enabled;
        a.errorTick = tick;
        return a;
    }
    ShopOptionTiles* tiles(const QString& key) const { return panel->tiles(key); }
    void tap(const QString& key, const QString& id) {
        ShopOptionTiles* t = tiles(key);
        // An ASSERT here ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well.
        ASSERT_TRUE(t) << key.toStdString();
        ASSERT_TRUE(t->tile(id)) << id.toStdString();
        QTest::mouseClick(t->tile(id), Qt::LeftButton);
    }
    ShopProductDetail detail;
    QMap<QString, QString> spec;
    ShopPickState pick;
    bool showErrors = false;
    bool enabled = true;
    int tick = 0;
    int changes = 0;
    // Declared after the detail and the picks, so the area and the panel inside it are destroyed
    // while the data they point to still exists.
    QScrollArea area;
    ShopPickPanel* panel = nullptr;
};

TEST(ShopPickPanelTest, ASpecTapBringsTheNewSkusGroupsWithTheirDefaultsAndKeepsOtherChoices) {
    Owner o;
    EXPECT_NE(o.tiles("shop_pick_og_5"), nullptr);
    EXPECT_EQ(o.tiles("shop_pick_og_6"), nullptr) << "the topping group is the large size's";
    ASSERT_NO_FATAL_FAILURE(o.tap("shop_pick_og_5", "52"));
    // Options are stored under group id and option id joined by a colon, so 5:52 is option 52 of
    // group 5.
    EXPECT_EQ(o.pick.options.value("5:52"), 1);
    EXPECT_FALSE(o.pick.options.contains("5:51")) << "a single choice replaces";

    // Value 12 moves the pick from SKU 100 to 101. Topping appears with its default 61, while
    // Sugar keeps the buyer's 52 and does not fall back to its default 51.
    ASSERT_NO_FATAL_FAILURE(o.tap("shop_pick_spec_1", "12"));
    EXPECT_EQ(o.spec.value("1"), "12");
    ShopOptionTiles* toppings = o.tiles("shop_pick_og_6");
    ASSERT_NE(toppings, nullptr);
    EXPECT_EQ(toppings->args().counts, (ShopTileCounts{{"61", 1}})) << "a new group starts with its default";
    EXPECT_EQ(o.tiles("shop_pick_og_5")->args().counts, (ShopTileCounts{{"52", 1}})) << "a group that still applies keeps its choice";
    EXPECT_EQ(o.changes, 2);

    ShopOptionTiles* sizes = o.tiles("shop_pick_spec_1");
    EXPECT_TRUE(sizes->tile("13")->greyed()) << "no SKU has XL";
    ASSERT_NO_FATAL_FAILURE(o.tap("shop_pick_spec_1", "12"));
    EXPECT_EQ(o.spec.value("1"), "12") << "a size is replaced, never cleared";
    // Tapping the chosen size again yields no new counts, so the owner is not told of a change
    // either.
    EXPECT_EQ(o.changes, 2);
}

TEST(ShopPickPanelTest, TakingAComboItemOffDropsItsOptionsForGood) {
    Owner o;
    // The key of an item's own options joins combo group, item SKU and option group: 7, 900 and 8.
    EXPECT_EQ(o.panel->anchor("co:7:900:8"), nullptr) << "no item chosen, no item options";
    ASSERT_NO_FATAL_FAILURE(o.tap("shop_pick_cg_7", "900"));
    EXPECT_EQ(o.pick.comboItems.value("7:900"), 1);
    ShopOptionTiles* salt = o.tiles("shop_pick_cg_7_900_og_8");
    ASSERT_NE(salt, nullptr);
    EXPECT_EQ(salt->args().title, "Fries · Salt");
    EXPECT_EQ(salt->args().counts, (ShopTileCounts{{"81", 1}})) << "the item starts with its default options";
    EXPECT_EQ(o.tiles("shop_pick_cg_7")->tile("900")->data().label, "Fries · Large");

    // The side group allows one item, so Salad replaces Fries. The options stored for Fries must
    // go with it, or the pick would carry options of an item that is no longer in it.
    ASSERT_NO_FATAL_FAILURE(o.tap("shop_pick_cg_7", "901"));
    // The map's value type is taken from the field itself, so the check follows if that type
    // changes. The parentheses guard the commas from the macro.
    EXPECT_EQ(o.pick.comboItems, (QMap<QString, decltype(o.pick.comboItems)::mapped_type>{{"7:901", 1}}));
    EXPECT_TRUE(o.pick.comboOptions.isEmpty());
    EXPECT_EQ(o.panel->anchor("co:7:900:8"), nullptr);
    ASSERT_NO_FATAL_FAILURE(o.tap("shop_pick_cg_7", "900"));
    // Neither the earlier choice nor the default 81 comes back, unlike the first time Fries was
    // chosen.
    EXPECT_TRUE(o.tiles("shop_pick_cg_7_900_og_8")->args().counts.isEmpty()) << "choosing it again restores nothing";
}

TEST(ShopPickPanelTest, InputsKeepTheirFieldsWhileTypingAndPicturesOnlyGetANotice) {
    Owner o;
    EXPECT_NE(o.panel->findChild<QWidget*>("shop_pick_image_skipped"), nullptr);
    EXPECT_EQ(o.panel->findChild<QWidget*>("shop_pick_in_9"), nullptr) << "a picture cannot be given in a pick";
    // The order holds only what can be in error now: Topping is left out because size S does not
    // have it, and the picture because it gets no field.
    EXPECT_EQ(o.panel->order(), (QStringList{"og:5", "cg:7", "in:3", "in:4"}));

    QWidget* numberBlock = o.panel->findChild<QWidget*>("shop_pick_in_4");
    ASSERT_NE(numberBlock, nullptr);
    auto* number = numberBlock->findChild<AppTextField*>();
    ASSERT_NE(number, nullptr);
    // The helper text is put together from the input's min, max and unit.
    EXPECT_EQ(number->args().helperText, "1 – 10 kg");

    auto* edit = o.panel->findChild<QLineEdit*>("shop_pick_in_3_field");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Four keys make four changes, one for each. The trailing space must survive, because trimming
    // during typing would make it impossible to enter a second word.
    QTest::keyClicks(edit, "Ann ");
    EXPECT_EQ(o.pick.inputs.value("3"), "Ann ") << "stored as typed";
    // The same pointer shows that the field was not created anew while the panel handled the
    // changes. A new field would lose focus and cursor after the first key.
    EXPECT_EQ(o.panel->findChild<QLineEdit*>("shop_pick_in_3_field"), edit) << "the field stays across redraws";
    EXPECT_EQ(edit->text(), "Ann ");
    EXPECT_EQ(o.changes, 4);
}

TEST(ShopPickPanelTest, ErrorsShowOnlyWhenAskedAndANewTickScrollsToTheFirst) {
    Owner o;
    // The pick is edited without the panel's knowledge, so rebuild() is needed for the panel to
    // read it again.
    o.pick.options.clear();  // no sugar chosen: a required group in error
    o.panel->rebuild();
    EXPECT_TRUE(o.panel->errors().isEmpty()) << "errors wait for the first add";
    auto* inputErr = o.panel->findChild<QLabel*>("shop_pick_in_3_err");
    ASSERT_NE(inputErr, nullptr);
    // The error label exists from the start and is only hidden, so the pointer found here can be
    // used again once errors are shown.
    EXPECT_TRUE(inputErr->isHidden());

    o.showErrors = true;
    // The panel scrolls when the tick differs from the one it had, so the owner raises it for each
    // new request to show the first error.
    o.tick = 1;
    const int before = o.area.verticalScrollBar()->value();
    o.panel->setArgs(o.args());
    EXPECT_EQ(o.panel->errors().value("og:5"), shopPickErrors(o.detail, "100", o.pick).value("og:5"));
    EXPECT_FALSE(o.panel->errors().value("og:5").isEmpty());
    EXPECT_EQ(o.tiles("shop_pick_og_5")->args().error, o.panel->errors().value("og:5"));
    EXPECT_FALSE(inputErr->isHidden()) << "the required name is empty";
    QWidget* first = o.panel->anchor("og:5");
    // The start has to be seen first. Waiting only for the end would succeed at once, because
    // nothing scrolls before the layout is done.
    ASSERT_TRUE(test::spinUntil([&] { return o.panel->scrolling(); }, 30000)) << "the scroll starts once laid out";
    // The scroll eases out: its last frames move less than a pixel, so only its end says it has arrived.
    ASSERT_TRUE(test::spinUntil([&] { return !o.panel->scrolling(); }, 30000));
    EXPECT_NE(o.area.verticalScrollBar()->value(), before);
    // Subtracting the scroll position turns the place within the content into the place within the
    // visible part. In a view 400 high the target would be 40, and one pixel either way is allowed
    // for rounding.
    const int y = first->mapTo(o.area.widget(), QPoint(0, 0)).y() - o.area.verticalScrollBar()->value();
    EXPECT_LE(std::abs(y - int(o.area.viewport()->height() * 0.1)), 1) << "the first group in error stands a tenth down the view";

    // Moving back to the top makes an unwanted second scroll visible in the bar's value.
    o.area.verticalScrollBar()->setValue(0);
    o.panel->setArgs(o.args());
    // The scroll starts only after layout, so a few rounds of events give a wrong one the chance
    // to start before the check.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(o.panel->scrolling()) << "the same tick does not scroll again";
    EXPECT_EQ(o.area.verticalScrollBar()->value(), 0);
}

TEST(ShopPickPanelTest, ABusyOwnerGreysEveryTileAndField) {
    Owner o;
    o.enabled = false;
    o.panel->setArgs(o.args());
    for (const char* key : {"shop_pick_spec_1", "shop_pick_og_5", "shop_pick_cg_7"}) {
        ShopOptionTiles* t = o.tiles(key);
        ASSERT_NE(t, nullptr) << key;
        // The chosen tile is included: a disabled owner greys it too, while a full group leaves
        // chosen tiles free.
        for (const ShopOptionTile& tile : t->args().tiles) EXPECT_TRUE(t->tile(tile.id)->greyed()) << key;
    }
    EXPECT_TRUE(o.tiles("shop_pick_og_5")->tile("51")->chosen()) << "the pick is shown unchanged";
    auto* edit = o.panel->findChild<QLineEdit*>("shop_pick_in_3_field");
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isEnabled());
    // The helper still finds the tile and clicks it; the zero below shows that the click had no
    // effect.
    ASSERT_NO_FATAL_FAILURE(o.tap("shop_pick_og_5", "52"));
    EXPECT_EQ(o.changes, 0);
}

TEST(ShopPickPanelTest, AddPriceTexts) {
    const ShopProductDetail d = tea();
    // A copy without a currency shows that an amount which cannot be named gives an empty text
    // instead of a bare number.
    ShopProductDetail noCurrency = d;
    noCurrency.currency.clear();
    struct Case {
        const ShopProductDetail* detail;
        Json price;
        QString want;
    };
    // The sign stands before the currency, so "-20" becomes -MYR 0.20. Text and number amounts are
    // both accepted, and zero or a null price gives no text.
    const Case cases[] = {
        {&d, "50", "+MYR 0.50"},  {&d, "-20", "-MYR 0.20"}, {&d, "0", ""}, {&d, Json(), ""},
        {&d, 150, "+MYR 1.50"},   {&noCurrency, "50", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopPickPanel::addPriceText(*c.detail, c.price), c.want) << c.price.dump();
}

}  // namespace shop_pick_panel_test
}  // namespace zk
