// The coupon choice beyond its three forms (an empty pick list, the order of
// ids, the hash), the preview's coupon, offer and promotion records read
// leniently, and the positive-amount test the marks and minus rows hang on.
#include "models/shop/cart/shop_coupon_choice.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zk::test {

// An empty list collapses to noCoupon and a single id to ofValue, so equality compares the
// normalized choice and not the factory that built it.
TEST(ShopCouponChoiceTest, OnlyOrderAndHash) {
    EXPECT_EQ(ShopCouponChoice::only({}), ShopCouponChoice::noCoupon());
    EXPECT_EQ(ShopCouponChoice::only({QStringLiteral("5")}), ShopCouponChoice::ofValue(QStringLiteral("5")));
    // An empty value would go out as a coupon named "": it stays with the server's choice.
    EXPECT_EQ(ShopCouponChoice::ofValue(QString()), ShopCouponChoice::automatic());
    const ShopCouponChoice ab = ShopCouponChoice::only({QStringLiteral("a"), QStringLiteral("b")});
    const ShopCouponChoice ba = ShopCouponChoice::only({QStringLiteral("b"), QStringLiteral("a")});
    EXPECT_NE(ab, ba) << "order matters";
    // The store form carries the whole ordered list, while the platform form carries only the
    // first id, as a bare string: a,b goes out as "a".
    EXPECT_EQ(ab.storeJson()->dump(), R"(["a","b"])");
    EXPECT_EQ(ab.platformJson()->dump(), R"("a")");
    // Four values go in and three remain, because the second a,b list is built afresh and must
    // both equal and hash like the first. If qHash disagreed with operator==, the set would keep
    // both.
    QSet<ShopCouponChoice> set{ab, ShopCouponChoice::only({QStringLiteral("a"), QStringLiteral("b")}),
                               ShopCouponChoice::automatic(), ShopCouponChoice::noCoupon()};
    EXPECT_EQ(set.size(), 3);
    EXPECT_TRUE(set.contains(ShopCouponChoice::noCoupon()));
    EXPECT_FALSE(set.contains(ba));
}

TEST(ShopCouponChoiceTest, PreviewRecordsReadLeniently) {
    const ShopCkPromo plain = ShopCkPromo::fromJson(Json{{"kind", 2}, {"name", "Spend more"}});
    EXPECT_EQ(plain.payer, 1) << "absent payer is the store";
    // Absent and null both give the default 1, but "x" is present and unreadable, so it gives 0.
    // The default covers a missing value, not a mistyped one.
    EXPECT_EQ(ShopCkPromo::fromJson(Json{{"payer", nullptr}}).payer, 1);
    EXPECT_EQ(ShopCkPromo::fromJson(Json{{"payer", "x"}}).payer, 0);
    EXPECT_EQ(ShopCkPromo::fromJson(Json{{"payer", 2}, {"amount", {{"fiat", "MYR"}, {"amount", "150"}}}}).amount->amount,
              "150");

    // The offers list holds one map and a bare 7. Both keep their place, so the size is 2, and the
    // text "2" is read as the number 2.
    const ShopCkPlatform listed = ShopCkPlatform::fromJson(
        Json{{"enabled", true}, {"offers", Json::array({Json{{"id", "p1"}, {"kind", "2"}}, 7})}, {"applied", Json::array()}});
    EXPECT_TRUE(listed.enabled);
    EXPECT_FALSE(listed.applied.has_value()) << "an applied list is no offer";
    ASSERT_EQ(listed.offers.size(), 2);
    EXPECT_EQ(listed.offers[0].kind, 2);
    EXPECT_TRUE(listed.offers[1].id.isEmpty()) << "a stray element reads as an empty offer";
    EXPECT_TRUE(ShopCkPlatform::fromJson(Json{{"applied", {{"id", "p1"}}}}).applied.has_value());
    EXPECT_TRUE(ShopCkPlatform::fromJson(Json{{"enabled", 1}}).enabled) << "1 reads as true";

    // Conversion runs both ways here: the numeric couponid becomes text, and the text expire_ms
    // becomes a number that needs more than 32 bits.
    const ShopCkCoupon c = ShopCkCoupon::fromJson(Json{{"couponid", 9001},
                                                       {"rule", {{"off", {{"fiat", "MYR"}, {"amount", "500"}}}}},
                                                       {"usable", 1},
                                                       {"selected", "true"},
                                                       {"expire_ms", "1700000000000"}});
    EXPECT_EQ(c.couponid, "9001");
    EXPECT_TRUE(c.usable);
    EXPECT_FALSE(c.selected) << "only true and 1 are set";
    EXPECT_EQ(c.expireMs, 1700000000000);
    ASSERT_TRUE(c.rule.off.has_value());
    EXPECT_EQ(c.rule.off->amount, "500");
    EXPECT_TRUE(ShopCkCoupon::listOf(Json("x")).isEmpty());
}

TEST(ShopCouponChoiceTest, PositiveAmounts) {
    // Wraps the text in an optional, so the table can list a missing amount beside the unusable
    // ones.
    const auto amount = [](const char* text) {
        ShopAmount a;
        a.fiat = QStringLiteral("MYR");
        a.amount = QString::fromLatin1(text);
        return std::optional<ShopAmount>(a);
    };
    struct Case {
        std::optional<ShopAmount> amount;
        bool positive;
    };
    // Only a whole number above zero counts. "1.5" fails although it exceeds zero, "000" is still
    // zero, and "0010" passes because leading zeros do not matter.
    const QList<Case> cases = {{std::nullopt, false}, {amount("0"), false},  {amount("1"), true},
                               {amount("-5"), false}, {amount("1.5"), false}, {amount("x"), false},
                               {amount("000"), false}, {amount("0010"), true}};
    for (const Case& c : cases) EXPECT_EQ(shopPos(c.amount), c.positive) << (c.amount ? c.amount->amount.toStdString() : "none");
}

}  // namespace zk::test
