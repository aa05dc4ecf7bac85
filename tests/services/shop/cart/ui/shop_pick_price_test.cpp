// The price line of a pick: the quote only while it is for the current pick,
// then the SKU's unit price (each when the quantity is not one), the range's
// lowest ("from" when the range is wide), else nothing; drawn bold at 20.
#include "services/shop/cart/ui/shop_pick_price.h"

#include "services/shop/kit/ui/shop_price_text.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// Runs shopPickPriceLine through a table of picks and expected lines, then checks the widget
// shopPickPrice builds from the same kind of input. The helper here makes a product with just a
// MYR price range, while the full quote is in SGD, so the currency of a result tells which source
// supplied it. The unit price carries no currency of its own and takes the range's.
ShopProductDetail ranged(const char* min, const char* max) {
    return ShopProductDetail::fromJson(Json{{"price_range", Json{{"min", min}, {"max", max}, {"currency", "MYR"}}}});
}

TEST(ShopPickPriceTest, QuoteThenUnitPriceThenRangeThenNothing) {
    const Json sku{{"skuid", "5"}, {"price", Json{{"unit_price", "1200"}}}};
    const ShopPriceBreakdown quoted = ShopPriceBreakdown::fromJson(Json{{"line", "2400"}, {"currency", "SGD"}});
    // Each of these two quotes lacks one half. Without a line total the quote is passed over and
    // the unit price 1200 shows; without a currency its 2400 stays and MYR fills in.
    const ShopPriceBreakdown noLine = ShopPriceBreakdown::fromJson(Json{{"currency", "SGD"}});
    const ShopPriceBreakdown noCurrency = ShopPriceBreakdown::fromJson(Json{{"line", "2400"}});
    struct Case {
        const char* what;
        ShopProductDetail detail;
        QString qty;
        std::optional<ShopPriceBreakdown> quote;
        // A quote counts only while these two are equal: k2 against k1 drops the 2400 and leaves
        // 1200. Equality is not enough by itself, since two empty keys without a SKU still end at
        // the range.
        QString quoteKey, currentKey;
        std::optional<Json> sku;
        // Expected amount, currency, from and each, in that order.
        ShopPickPriceLine line;
    };
    const ShopProductDetail wide = ranged("100", "250");
    // Quantities compare as numbers, so 1.000 counts as one and gets no "each", while 0.5 and the
    // unreadable x do get it.
    const std::vector<Case> cases = {
        {"the quote of this pick", wide, "2", quoted, "k2", "k2", sku, {"2400", "SGD", false, false}},
        {"a quote without currency takes the range's", wide, "2", noCurrency, "k2", "k2", sku, {"2400", "MYR", false, false}},
        {"a quote of quantity 2 back at 1", wide, "1", quoted, "k2", "k1", sku, {"1200", "MYR", false, false}},
        {"a quote without a line total", wide, "2", noLine, "k2", "k2", sku, {"1200", "MYR", false, true}},
        {"a quote while the pick has no SKU", wide, "2", quoted, "", "", std::nullopt, {"100", "MYR", true, true}},
        {"the unit price at 1.000", wide, "1.000", std::nullopt, "", "k", sku, {"1200", "MYR", false, false}},
        {"the unit price at 0.5", wide, "0.5", std::nullopt, "", "k", sku, {"1200", "MYR", false, true}},
        {"an unreadable quantity is not one", wide, "x", std::nullopt, "", "k", sku, {"1200", "MYR", false, true}},
        {"a wide range", wide, "1", std::nullopt, "", "", std::nullopt, {"100", "MYR", true, false}},
        {"a narrow range", ranged("100", "100"), "1", std::nullopt, "", "", std::nullopt, {"100", "MYR", false, false}},
        {"a range without a maximum", ranged("100", ""), "1", std::nullopt, "", "", std::nullopt, {"100", "MYR", false, false}},
        {"nothing to show", ShopProductDetail{}, "1", std::nullopt, "", "", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const ShopPickPriceLine got = shopPickPriceLine(c.detail, c.qty, c.quote, c.quoteKey, c.currentKey, c.sku);
        EXPECT_EQ(got, c.line) << c.what << ": " << got.amount.toStdString() << " " << got.currency.toStdString()
                               << " from " << got.from << " each " << got.each;
    }
}

TEST(ShopPickPriceTest, TheElementCarriesItsKeyAndTheLook) {
    const Json sku{{"skuid", "5"}, {"price", Json{{"unit_price", "1250"}}}};
    std::unique_ptr<QWidget> price(shopPickPrice(ranged("100", "250"), "pick_price", "2", std::nullopt, "", "k", sku));
    EXPECT_EQ(price->objectName(), "pick_price");
    auto* text = qobject_cast<ShopPriceText*>(price.get());
    ASSERT_TRUE(text);
    // Neither end of the range, 100 or 250, contains 12, so a match means the SKU's 1250 was
    // drawn.
    EXPECT_TRUE(text->text().contains("12")) << text->text().toStdString();
    EXPECT_EQ(text->spans()[1].size, 20);
    EXPECT_EQ(text->spans()[1].weight, 700);

    // With no price at all the caller still gets a widget under the same name, just not a price
    // text.
    std::unique_ptr<QWidget> empty(shopPickPrice(ShopProductDetail{}, "pick_price", "1", std::nullopt, "", "", std::nullopt));
    EXPECT_EQ(empty->objectName(), "pick_price");
    EXPECT_FALSE(qobject_cast<ShopPriceText*>(empty.get()));
    EXPECT_EQ(empty->sizeHint().isValid() ? empty->maximumSize() : QSize(0, 0), QSize(0, 0));
}

}  // namespace
}  // namespace zk
