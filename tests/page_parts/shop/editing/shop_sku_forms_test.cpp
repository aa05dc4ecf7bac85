// The SKU sheet's save and the batch sheet's apply: typed amounts in the
// currency's decimals, points as whole numbers, weights as whole grams, and
// nothing written into the SKU when a check fails.
#include "page_parts/shop/editing/shop_sku_forms.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_sku_forms_test {

// Amounts are stored as whole numbers of the smallest unit, in text: "1250" is 12.50 in USD. Every
// field is filled, so a value wrongly overwritten or cleared shows up.
ShopSku sku() {
    ShopSku s;
    s.price = "1250";
    s.listPrice = QString("1500");
    s.points = QString("40");
    s.barcode = "B1";
    s.code = "C1";
    s.weightG = 300;
    return s;
}

TEST(ShopSkuFormTest, OpensWithTheSkusValuesInTheCurrencysDecimals) {
    ShopSkuForm f(sku(), "USD", true, shopSkuAllCols());
    EXPECT_EQ(f.price.value(), "12.50");
    EXPECT_EQ(f.listPrice.value(), "15.00");
    EXPECT_EQ(f.points.value(), "40");
    EXPECT_EQ(f.weight.value(), "300");
    ShopSku bare;
    // An SKU without values opens with empty boxes and not with zeros.
    ShopSkuForm g(bare, "USD", true, shopSkuAllCols());
    EXPECT_TRUE(g.price.value().isEmpty());
    EXPECT_TRUE(g.weight.value().isEmpty()) << "a weight below 1 opens empty";
}

TEST(ShopSkuFormTest, SaveChecksThenWritesEveryShownField) {
    struct Case {
        const char* what;
        QString price, list, points, weight;
        // The key of the error, or nullopt when the save has to succeed.
        std::optional<QString> err;
    };
    const Case cases[] = {
        {"empty price", "", "", "", "", "shopp_err_price"},
        {"list price past the decimals", "9.90", "12.345", "", "", "shopp_err_price"},
        {"points with a fraction", "9.90", "", "1.5", "", "shopp_err_points"},
        {"all good", "9.90", "", "150", "abc", std::nullopt},
    };
    for (const Case& c : cases) {
        // Every case starts from a full SKU, so an empty box means that the user cleared a value.
        ShopSku s = sku();
        ShopSkuForm f(s, "USD", true, shopSkuAllCols());
        f.price.setText(c.price);
        f.listPrice.setText(c.list);
        f.points.setText(c.points);
        f.weight.setText(c.weight);
        f.barcode.setText("  B2 ");
        // The return value and err have to agree: true exactly when no error is set.
        EXPECT_EQ(f.save(s), !c.err) << c.what;
        EXPECT_EQ(f.err, c.err) << c.what;
        if (c.err) {
            // All checks run before the first write. The barcode was typed in each case, so its
            // old value proves that a later failure did not leave half a save behind.
            EXPECT_EQ(s.price, "1250") << c.what << ": a refused save leaves the SKU";
            EXPECT_EQ(s.barcode, "B1") << c.what;
            continue;
        }
        // "9.90" with two decimals becomes 990.
        EXPECT_EQ(s.price, "990");
        EXPECT_FALSE(s.listPrice) << "a cleared list price is removed";
        EXPECT_EQ(s.points, QString("150"));
        // The weight is read without an error, so "abc" does not stop the save.
        EXPECT_EQ(s.weightG, 0) << "a weight that is no whole number saves 0";
        EXPECT_EQ(s.barcode, "B2");
    }
}

TEST(ShopSkuFormTest, FieldsNotShownKeepTheirValues) {
    ShopSku s = sku();
    // Only barcode and weight are shown, so the bad texts put into the price and points boxes
    // below must neither block the save nor reach the SKU.
    ShopSkuForm f(s, "USD", false, ShopSkuCols{"barcode", "weight"});
    f.price.setText("");  // not shown: never checked
    f.points.setText("x");
    f.weight.setText("2.5");
    ASSERT_TRUE(f.save(s));
    EXPECT_EQ(s.price, "1250");
    EXPECT_EQ(s.listPrice, QString("1500"));
    EXPECT_EQ(s.points, QString("40"));
    EXPECT_EQ(s.code, "C1");
    // A fraction is not rounded: "2.5" is no whole number and saves 0.
    EXPECT_EQ(s.weightG, 0);

    ShopMedia pic;
    pic.k = "k";
    s.image = pic;
    ShopSkuForm g(s, "USD", false, shopSkuAllCols());
    g.image.reset();  // the clear button; only a save writes it
    // The form works on its own copy of the picture, so clearing it leaves the SKU alone until
    // save.
    EXPECT_EQ(s.image, pic);
    ASSERT_TRUE(g.save(s));
    EXPECT_FALSE(s.image);
}

TEST(ShopBatchFormTest, ApplyReadsFilledFieldsOnly) {
    ShopBatchForm f("USD");
    f.price.setText("9.90");
    auto fill = f.apply();
    ASSERT_TRUE(fill);
    // An empty box means leave this field alone: no list price, and 0 for the weight.
    EXPECT_EQ(fill->price, "990");
    EXPECT_FALSE(fill->listPrice);
    EXPECT_EQ(fill->weightG, 0);

    // Three decimals are too many for USD. The price is still a valid 9.90, so the error comes
    // from the list price alone.
    f.listPrice.setText("1.234");
    EXPECT_FALSE(f.apply()) << "an invalid list price keeps the sheet open";
    EXPECT_EQ(f.err, QString("shopp_err_price"));
    f.listPrice.setText("");
    f.price.setText("");
    f.weight.setText("-3");
    fill = f.apply();
    // A negative weight does not refuse the sheet, and with the bad list price gone nothing else
    // is left to complain about.
    ASSERT_TRUE(fill);
    EXPECT_TRUE(fill->price.isEmpty());

    // Held by shared pointers, so the batch writes into the SKU objects themselves.
    QList<ShopSkuRef> skus{std::make_shared<ShopSku>(sku())};
    shopBatchApply(skus, *fill, shopSkuAllCols());
    EXPECT_EQ(skus[0]->price, "1250");
    EXPECT_EQ(skus[0]->weightG, 300) << "a weight of 0 or less is never applied";
}

}  // namespace shop_sku_forms_test
}  // namespace zk
