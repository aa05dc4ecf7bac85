// What the product editor's shipping slot decides from the product and the
// store's templates: modes and capability notices, the weight warning and the
// choices of each template field.
#include "models/shop/ship/shop_ship_slot.h"

#include <gtest/gtest.h>

namespace zk::shop_ship_slot_test {

// The deliveries value is a set of bits: 1 offers express, 2 local and 3 both. The last two
// arguments are the chosen template ids, with "0" for no choice.
ShopProductEdit product(qint64 deliveries, QStringList caps, QString express = "0", QString local = "0") {
    ShopProductEdit p(QStringLiteral("88"), ShopProductLimits{}, {});
    p.deliveries = deliveries;
    for (const QString& c : caps) p.capsEffective.append(ShopCapEffective{c, true});
    p.shipExpress = std::move(express);
    p.shipLocal = std::move(local);
    return p;
}

ShopShipTpl tpl(const char* id, int kind, int calc, int state = 1, const char* name = "T") {
    ShopShipTpl t;
    t.tplid = id;
    t.kind = kind;
    t.calc = calc;
    t.state = state;
    t.name = name;
    return t;
}

TEST(ShopShipSlotTest, ModesAndCapabilityNotices) {
    const ShopShipSlotModes both = ShopShipSlotModes::of(product(3, {"ship_tpl", "local_delivery"}));
    EXPECT_TRUE(both.express && both.local);
    EXPECT_FALSE(both.expressCapOff || both.localCapOff);

    // Express is offered but its capability is missing. The notice appears because template "12"
    // is still chosen; with "0" there is nothing to warn about.
    const ShopShipSlotModes off = ShopShipSlotModes::of(product(1, {"local_delivery"}, "12"));
    EXPECT_FALSE(off.any());
    EXPECT_TRUE(off.expressCapOff);
    EXPECT_FALSE(ShopShipSlotModes::of(product(1, {"local_delivery"}, "0")).expressCapOff);
    EXPECT_TRUE(ShopShipSlotModes::of(product(2, {}, "0", "4")).localCapOff);
}

// The warning needs all of these at once: express offered, its capability on, a listed express
// template that prices by weight, and an active SKU weighing 0. The steps below break one
// condition at a time.
TEST(ShopShipSlotTest, WeightMissingOnlyForAnActiveSkuUnderAWeightTemplate) {
    const QList<ShopShipTpl> tpls{tpl("5", 1, 2), tpl("6", 1, 1), tpl("7", 2, 2)};
    ShopProductEdit p = product(1, {"ship_tpl"}, "5");
    p.skus = {ShopSku{}};
    p.skus[0].weightG = 0;
    EXPECT_TRUE(shopShipWeightMissing(p, tpls));
    EXPECT_EQ(shopShipSlotWarnings(p, tpls), QStringList{"weight_missing"});

    p.skus[0].state = 2;  // an inactive SKU does not count
    EXPECT_FALSE(shopShipWeightMissing(p, tpls));
    p.skus[0].state = 1;
    p.skus[0].weightG = 1;
    EXPECT_FALSE(shopShipWeightMissing(p, tpls));
    // Back to weight 0, so that each copy below starts from a product that does warn. Without this
    // the remaining checks would pass because of the weight and prove nothing about their own
    // condition.
    p.skus[0].weightG = 0;

    ShopProductEdit byCount = p;
    byCount.shipExpress = "6";
    EXPECT_FALSE(shopShipWeightMissing(byCount, tpls));
    ShopProductEdit localTpl = p;
    localTpl.shipExpress = "7";  // a local template never prices express
    EXPECT_FALSE(shopShipWeightMissing(localTpl, tpls));
    ShopProductEdit gone = p;
    // No template in the list has the id "9", so its pricing is unknown and the client raises no
    // weight warning.
    gone.shipExpress = "9";
    EXPECT_FALSE(shopShipWeightMissing(gone, tpls));
    ShopProductEdit capOff = p;
    capOff.capsEffective.clear();
    EXPECT_FALSE(shopShipWeightMissing(capOff, tpls));
    ShopProductEdit localOnly = p;
    // The express template "5" stays set on the product, but it does not count while express is
    // not offered.
    localOnly.deliveries = 2;
    EXPECT_FALSE(shopShipWeightMissing(localOnly, tpls));

    // The server's warning and the client's meet once, in the fixed order; unknown codes are not shown.
    p.shipWarn = {"weight_missing", "odd", "express_disabled"};
    // The product still lacks its weight, so the client finds "weight_missing" as well as the
    // server. It is listed once, after "express_disabled", although the server sent them the other
    // way round.
    EXPECT_EQ(shopShipSlotWarnings(p, tpls), (QStringList{"express_disabled", "weight_missing"}));
}

TEST(ShopShipSlotTest, OptionsOfOneKindAndTheVanishedChoice) {
    const QList<ShopShipTpl> tpls{tpl("5", 1, 2, 1, "Heavy"), tpl("6", 2, 1, 1, "Near"), tpl("7", 1, 1, 0, "Old"),
                                  tpl("8", 5, 1, 1, "Odd"), tpl("9", 2, 1, 3, "Far")};
    // No translator here: labels are their keys.
    const QList<ShopShipSlotOption> express = shopShipSlotOptions(tpls, 1, "12");
    // The "no template" row comes first, then the templates of the asked kind in list order. The
    // chosen "12" matches none of them and gets a row at the end, so the current choice stays
    // visible. Kind 5 appears in neither list.
    const QList<ShopShipSlotOption> want{{"0", "shopship_slot_none", ""},
                                         {"5", "Heavy", "shopship_calc_2"},
                                         {"7", "Old", "shopship_calc_1 · shopship_off"},
                                         {"12", "shopship_slot_gone", ""}};
    EXPECT_EQ(express, want);
    const QList<ShopShipSlotOption> local = shopShipSlotOptions(tpls, 2, "6");
    // Local rows leave out the pricing mode, so a switched-on template has an empty note. State 3
    // is marked off just as state 0 is.
    const QList<ShopShipSlotOption> wantLocal{
        {"0", "shopship_slot_none", ""}, {"6", "Near", ""}, {"9", "Far", "shopship_off"}};
    EXPECT_EQ(local, wantLocal);
    // The choice "0" is not taken for a vanished template, so an empty list gives the first row
    // alone.
    EXPECT_EQ(shopShipSlotOptions({}, 1, "0").size(), 1);
}

}  // namespace zk::shop_ship_slot_test
