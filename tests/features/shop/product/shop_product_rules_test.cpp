// The product page's pure rules: route arguments, the automatic location, the
// sale code, the after-sale text and what may go to the cart at once.
#include "features/shop/product/shop_product_rules.h"

#include "core/translator.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// Leaving out metres keeps the distance unset, which is not the same as a distance of 0, so one
// list can mix measured and unmeasured locations.
ShopDetailLoc loc(const char* id, std::optional<qint64> metres = std::nullopt, bool available = true) {
    ShopDetailLoc l;
    l.locationid = id;
    if (metres) l.distance = ShopDistance{*metres, false};
    l.available = available;
    return l;
}

}  // namespace

TEST(ShopProductRulesTest, ArgumentsComeFromTheMapFirstThenTheRouteParameters) {
    // All three keys are present here, so the value shows which source won: 12 and 34 can come
    // only from the map, 7 only from these parameters.
    const QMap<QString, QString> params{{"merchantid", "5"}, {"productid", "6"}, {"locationid", "7"}};
    const ShopProductArgs fromMap =
        ShopProductArgs::of(QVariantMap{{"merchantid", 12}, {"productid", qint64(34)}}, params);
    EXPECT_EQ(fromMap.merchantid, "12");
    EXPECT_EQ(fromMap.productid, "34");
    EXPECT_EQ(fromMap.locationid, "7") << "a key the map lacks comes from the parameters";
    // An argument that is no map is not an error: the lookup falls through to the parameters and
    // still gives a valid result.
    const ShopProductArgs fromParams = ShopProductArgs::of(QStringLiteral("not a map"), params);
    EXPECT_EQ(fromParams.merchantid, "5");
    EXPECT_TRUE(fromParams.valid());
    // Each id breaks one rule: zero, a leading zero, empty, a letter among the digits, and 2^63,
    // which is one above the largest qint64.
    for (const char* bad : {"0", "0123", "", "12a", "9223372036854775808"})
        EXPECT_FALSE((ShopProductArgs{"12", bad, ""}.valid())) << bad;
}

TEST(ShopProductRulesTest, AutomaticLocationAdoptsKeepsOrPicksTheNearest) {
    ShopProductDetail d;
    EXPECT_EQ(shopDetailAutoLoc(d), (ShopAutoLoc{ShopAutoLoc::Kind::none, {}}));
    // Location 1 comes first but has no distance, so the measured ones beat it; 3 and 4 tie at 400
    // metres and list order decides for 3.
    d.locations = {loc("1"), loc("2", 900), loc("3", 400), loc("4", 400)};
    EXPECT_EQ(shopDetailAutoLoc(d), (ShopAutoLoc{ShopAutoLoc::Kind::pick, "3"})) << "nearest, first of equals";
    d.locationid = "2";
    EXPECT_EQ(shopDetailAutoLoc(d), (ShopAutoLoc{ShopAutoLoc::Kind::adopt, "2"}));
    // An id missing from the list is kept, not replaced by the nearest location, and the result
    // carries no id of its own.
    d.locationid = "9";
    EXPECT_EQ(shopDetailAutoLoc(d), (ShopAutoLoc{ShopAutoLoc::Kind::keep, {}}));
    EXPECT_EQ(shopDetailDefaultLoc({loc("1"), loc("2")}, {}), "1") << "no distances: the first";
    EXPECT_EQ(shopDetailDefaultLoc({loc("1", 5), loc("2", 900)}, "2"), "2") << "a listed preference wins";
    EXPECT_EQ(shopDetailDefaultLoc({loc("1", 5)}, "8"), "1");
    EXPECT_EQ(shopDetailDefaultLoc({}, "8"), "");
}

TEST(ShopProductRulesTest, SaleCodeTakesTheFirstRuleThatApplies) {
    struct Case {
        int catStatus;
        const char* reason;
        const char* sale;
        bool available;
        bool locAvailable;
        const char* code;
    };
    // Several rows meet more than one rule, which pins the order: row one is paused although its
    // sale has ended, and row three is ended although the product is unavailable.
    const std::vector<Case> cases = {
        {2, "", "ended", true, true, "paused"},
        {0, "cat_suspended", "", true, true, "paused"},
        {0, "", "ended", false, true, "ended"},
        {0, "", "not_yet", true, true, "not_yet"},
        {0, "", "off_window", true, true, "off_window"},
        {0, "", "", true, true, "on"},
        {0, "", "", true, false, "unavailable"},
        {0, "sold_out", "", false, true, "soldout"},
        {0, "other", "", false, true, "unavailable"},
    };
    for (const Case& c : cases) {
        ShopProductDetail d;
        d.catStatus = c.catStatus;
        d.reason = c.reason;
        d.saleState = c.sale;
        d.available = c.available;
        // The location's availability is passed apart from the detail, so an available product at
        // an unavailable location still reads "unavailable".
        EXPECT_EQ(shopDetailSaleCode(d, c.locAvailable), c.code) << c.reason << "/" << c.sale;
    }
}

TEST(ShopProductRulesTest, AftersaleTextAndWhatGoesToTheCartAtOnce) {
    // The policy may arrive as text or as a number. Missing days count as 0, and an unknown policy
    // or a value that is no object falls back to policy 0.
    EXPECT_EQ(shopAftersaleText(Json{{"policy", "2"}, {"days", 7}}), tr("shopp_as_days_text_2", {{"n", "7"}}));
    EXPECT_EQ(shopAftersaleText(Json{{"policy", 1}}), tr("shopp_as_days_text", {{"n", "0"}}));
    EXPECT_EQ(shopAftersaleText(Json{{"policy", "x"}, {"note", "Keep the box"}}),
              tr("shopp_as_policy_0") + QStringLiteral(" · Keep the box"));
    EXPECT_EQ(shopAftersaleText(Json::array()), tr("shopp_as_policy_0"));

    ShopProductDetail d;
    d.skus = {Json{{"skuid", "1"}}};
    EXPECT_TRUE(shopProductAddableAtOnce(d));
    d.optgroups = {Json::object()};
    EXPECT_FALSE(shopProductAddableAtOnce(d)) << "options need the pick panel";
    // The groups are cleared first, so that the second SKU alone is what makes the answer false.
    d.optgroups.clear();
    d.skus.append(Json{{"skuid", "2"}});
    EXPECT_FALSE(shopProductAddableAtOnce(d)) << "two SKUs need the pick panel";
}

}  // namespace zk::test
