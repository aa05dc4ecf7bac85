// The catalogue pages' rules: the grid's columns and tile sizes, the price
// fields (thousands separators taken, a decimal comma refused), the reference
// price a field starts with, a failed use's text, the route's arguments, a
// submission's badge, the search text, the filter count and chunks of 20.
#include "features/shop/catalog/shop_catalog_rules.h"

#include "services/shop/catalog/catalog_test_texts.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_catalog_rules_test {

// Each case reads as width divided by 160, rounded down, then held between 2 and 6: 100 gives 0
// and is raised to 2, 500 gives 3, and 2400 gives 15 and is cut to 6.
TEST(ShopCatalogRules, TheGridTakesOneColumnPer160PointsWithinTwoToSix) {
    struct Case {
        double width;
        int columns;
    };
    const Case cases[] = {{100, 2}, {300, 2}, {320, 2}, {480, 3}, {500, 3}, {800, 5}, {960, 6}, {1200, 6}, {2400, 6}};
    for (const Case& c : cases) EXPECT_EQ(ShopCatalogGrid::of(c.width).columns, c.columns) << c.width;
    const ShopCatalogGrid g = ShopCatalogGrid::of(1200);
    // At six columns 24 comes off the width once and 8 for each of the five gaps: (1200 - 24 - 40)
    // / 6 is about 189.33.
    EXPECT_DOUBLE_EQ(g.tile, (1200.0 - 24 - 5 * 8) / 6);
    EXPECT_DOUBLE_EQ(g.line, 12 * 1.4);
    // A cell is the square tile with two text lines under it, so its height follows both the width
    // and the text size; here it is about 234.93.
    EXPECT_DOUBLE_EQ(g.height, g.tile + 6 + g.line + 2 + g.line + 4);
    // The second argument scales the text line only through the font size: 12 * 1.5 * 1.4 = 25.2.
    EXPECT_DOUBLE_EQ(ShopCatalogGrid::of(1200, 1.5).line, 12 * 1.5 * 1.4);
}

TEST(ShopCatalogRules, PriceFieldsTakeThousandsSeparatorsButNoDecimalComma) {
    struct Case {
        const char* typed;
        const char* currency;
        // The amount in the currency's smallest unit, as digits; nullopt means the typed text is
        // refused.
        std::optional<QString> minor;
    };
    // A comma counts only where it closes a full group of three digits, so "1,234,567" passes
    // while "1,5", "1,5000" and ",500" are refused rather than guessed at. The number of decimals
    // belongs to the currency: "1.234" is too fine for MYR but is 1234 in KWD, and JPY takes
    // "1500" unscaled.
    const Case cases[] = {{"0.5", "MYR", "50"},
                          {" 12 ", "MYR", "1200"},
                          {"1,500.00", "MYR", "150000"},
                          {"1,234,567", "MYR", "123456700"},
                          {"1,5", "MYR", std::nullopt},
                          {"1,5000", "MYR", std::nullopt},
                          {",500", "MYR", std::nullopt},
                          {"1,500,5", "MYR", std::nullopt},
                          {"1.5,000", "MYR", std::nullopt},
                          {"1.234", "MYR", std::nullopt},
                          {"1.234", "KWD", "1234"},
                          {"-1", "MYR", std::nullopt},
                          {"", "MYR", std::nullopt},
                          {"1500", "JPY", "1500"}};
    for (const Case& c : cases)
        EXPECT_EQ(shopCatalogPrice(QString::fromLatin1(c.typed), QString::fromLatin1(c.currency)), c.minor) << c.typed;

    // The way back, from smallest units to field text: MYR puts two decimals in and pads with
    // zeros, so -5 becomes "-0.05". Text that is not a whole number, such as "12.5", gives an
    // empty field.
    EXPECT_EQ(shopCatalogPriceInput("1890", "MYR"), "18.90");
    EXPECT_EQ(shopCatalogPriceInput("-5", "MYR"), "-0.05");
    EXPECT_EQ(shopCatalogPriceInput("1890", "JPY"), "1890");
    EXPECT_EQ(shopCatalogPriceInput("", "MYR"), "");
    EXPECT_EQ(shopCatalogPriceInput("12.5", "MYR"), "");
}

TEST(ShopCatalogRules, AFailedUseIsToldByItsKeyItsViolationsOrInGeneral) {
    test::CatalogTexts pack;
    pack.set("shop.catalog_changed", "The entry changed");
    pack.set("shopcat_use_violations", "@n rules broken");
    pack.set("shopcat_use_failed", "Could not add");
    ShopCatalogUseResult r;
    r.key = "shop.catalog_changed";
    EXPECT_EQ(shopCatalogUseFailText(r), "The entry changed");
    // This key has no text in the pack, so the choice falls through to the violations, whose count
    // fills @n. With the list cleared and the key still unknown, only the general text is left.
    r.key = "shop.untranslated";
    r.violations = {ShopViolation{"title", "k", {}}, ShopViolation{"price", "k", {}}};
    EXPECT_EQ(shopCatalogUseFailText(r), "2 rules broken");
    r.violations.clear();
    EXPECT_EQ(shopCatalogUseFailText(r), "Could not add");
}

TEST(ShopCatalogRules, RouteArgumentsBadgesTextsAndChunks) {
    // An id may arrive as a number or as a string and comes out as text either way. A missing
    // catalogid gives an empty second part, and a value that is not an object gives two empty
    // parts.
    EXPECT_EQ(shopCatalogMineArgs(Json{{"merchantid", 1001}, {"catalogid", "6001"}}),
              (QPair<QString, QString>{"1001", "6001"}));
    EXPECT_EQ(shopCatalogMineArgs(Json{{"merchantid", "1001"}}), (QPair<QString, QString>{"1001", ""}));
    EXPECT_EQ(shopCatalogMineArgs(Json("1001")), (QPair<QString, QString>{}));

    struct Case {
        qint64 state;
        qint64 tier;
        std::optional<QString> key;
    };
    // Only state 2 is shown here to depend on the tier: tier 1 is standard, tier 2 shared. States
    // 1 and 6 get no badge.
    const Case cases[] = {{2, 1, "shopcat_badge_standard"},
                          {2, 2, "shopcat_state_shared"},
                          {3, 2, "shopcat_state_unlisted"},
                          {4, 1, "shopcat_state_review"},
                          {5, 2, "shopcat_state_withdrawn"},
                          {1, 2, std::nullopt},
                          {6, 2, std::nullopt}};
    for (const Case& c : cases) {
        ShopCatalogMine m;
        m.state = c.state;
        m.item.tier = c.tier;
        const auto badge = shopCatalogStateBadge(m);
        EXPECT_EQ(badge ? std::optional<QString>(badge->textKey) : std::nullopt, c.key) << c.state;
    }

    EXPECT_EQ(shopCatalogKeyword(QStringLiteral("  tea  ")), "tea");
    // Text beyond 64 characters is cut, not refused.
    EXPECT_EQ(shopCatalogKeyword(QString(70, QLatin1Char('x'))).size(), 64);
    // The last two fields count as filters; the first two do not, so a search for "tea" with "9"
    // beside it still counts 0.
    EXPECT_EQ(shopCatalogFilterCount((ShopCatalogQuery{"", "", "", "3", "1"})), 2);
    EXPECT_EQ(shopCatalogFilterCount((ShopCatalogQuery{"tea", "9", "", "", ""})), 0);

    QList<int> items;
    for (int i = 0; i < 45; ++i) items << i;
    QList<int> sizes;
    for (const QList<int>& chunk : shopCatalogChunks(items)) sizes << int(chunk.size());
    // 45 items split as 20 + 20 + 5, the order kept by the filling from the front; an empty list
    // gives no chunk at all, not one empty chunk.
    EXPECT_EQ(sizes, QList<int>({20, 20, 5}));
    EXPECT_TRUE(shopCatalogChunks(QList<int>{}).isEmpty());
}

TEST(ShopCatalogRules, FormsAreTheSixCodesInOrder) {
    const auto forms = shopCatalogFormOptions();
    // Fatal on a wrong size, because the lines below index up to forms[5].
    ASSERT_EQ(forms.size(), 6);
    EXPECT_EQ(forms[0].first, "1");
    EXPECT_EQ(forms[0].second, "shop_form_physical");
    EXPECT_EQ(forms[5].first, "6");
    EXPECT_EQ(forms[5].second, "shop_form_subscription");
}

}  // namespace zk::shop_catalog_rules_test
