// The typed state of the template editor's sheets: what each confirm refuses
// and which error it shows, and the record it hands back.
#include "features/shop/ship/shop_ship_sheets_forms.h"

#include <gtest/gtest.h>

namespace zk::shop_ship_sheets_forms_test {

// Exercises the form objects behind the editor's sheets without any controller or dialog. Each
// form is filled from a stored record, takes typed text through its inputs, and hands back a new
// record from read() or confirm(), or nothing when a field is refused. Amounts are shown with the
// currency's decimals and stored as text in its smallest unit, so most checks follow a value
// across that border in one direction or the other.
ShopShipRegion my() {
    return ShopShipRegion::country(QStringLiteral("MY"));
}

// The record must survive the round trip unchanged: "550" shows as "5.50" and is read back as
// "550".
TEST(ShopShipFeeFormTest, UnitCountsAndAmountsReadOnlyWhenAllFourAre) {
    ShopShipFeeForm f(ShopShipFee{"2", "550", "1", "100"}, QStringLiteral("MYR"));
    EXPECT_EQ(f.first.value(), "2");
    EXPECT_EQ(f.fee.value(), "5.50") << "amounts as editable money";
    EXPECT_EQ(f.addFee.value(), "1.00");
    ASSERT_TRUE(f.read(QStringLiteral("MYR")));
    EXPECT_EQ(*f.read(QStringLiteral("MYR")), (ShopShipFee{"2", "550", "1", "100"}));

    struct Case {
        const char* field;
        const char* text;
        std::optional<QString> err;
    };
    // Unit counts run from 1 to 999999999, without a leading zero, and spaces around them are
    // ignored. Amounts may be 0 but not empty, and may not have more decimals than the currency.
    const Case cases[] = {
        {"first", "0", QStringLiteral("shopship_err_unit")},
        {"first", "01", QStringLiteral("shopship_err_unit")},
        {"first", " 7 ", std::nullopt},
        {"add", "1000000000", QStringLiteral("shopship_err_unit")},
        {"add", "999999999", std::nullopt},
        {"fee", "1.234", QStringLiteral("shopship_err_money")},
        {"fee", "", QStringLiteral("shopship_err_money")},
        {"add_fee", "abc", QStringLiteral("shopship_err_money")},
        {"add_fee", "0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.text);
        // A fresh form for each case, with one field changed. The other three keep their defaults,
        // which are valid, so read() depends on the tested field alone.
        ShopShipFeeForm g(ShopShipFee{}, QStringLiteral("MYR"));
        g.input(QString::fromLatin1(c.field)).setText(QString::fromLatin1(c.text));
        EXPECT_EQ(g.err(QString::fromLatin1(c.field), QStringLiteral("MYR")), c.err);
        EXPECT_EQ(g.read(QStringLiteral("MYR")).has_value(), !c.err.has_value());
    }
    ShopShipFeeForm trimmed(ShopShipFee{}, QStringLiteral("JPY"));
    trimmed.first.setText(QStringLiteral(" 3 "));
    trimmed.fee.setText(QStringLiteral("500"));
    EXPECT_EQ(trimmed.read(QStringLiteral("JPY"))->first, "3");
    // The same text would be stored as "50000" in a currency with two decimals; here there is
    // nothing to scale.
    EXPECT_EQ(trimmed.read(QStringLiteral("JPY"))->fee, "500") << "a currency without decimals";
}

TEST(ShopShipRuleFormTest, StaysOpenWithoutRegionsOrWithABadUnitCount) {
    ShopShipRuleForm f(ShopShipRegionRule{}, 1, QStringLiteral("MYR"));
    // The missing region is an error from the start, but matchError() stays silent until a confirm
    // has been tried.
    EXPECT_FALSE(f.matchError()) << "nothing shows before the first confirm";
    EXPECT_FALSE(f.confirm());
    EXPECT_EQ(f.matchError(), "shopship_err_rule_empty");
    f.setMatch({my()});
    // The regions are in order now, so the bad unit count is the only thing left that can hold the
    // confirm back.
    f.fee().first.setText(QStringLiteral("01"));
    EXPECT_FALSE(f.confirm());
    EXPECT_EQ(f.feeError(QStringLiteral("first")), "shopship_err_unit");
    f.fee().first.setText(QStringLiteral("2"));
    f.fee().fee.setText(QStringLiteral("8"));
    const std::optional<ShopShipRegionRule> rule = f.confirm();
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->match, QList<ShopShipRegion>{my()});
    // Only the first two fields were typed; "1" and "0" are the defaults the form started with.
    EXPECT_EQ(rule->fee, (ShopShipFee{"2", "800", "1", "0"}));
}

TEST(ShopShipFreeFormTest, ConditionsRegionsAndTheLocalKind) {
    // Both empty: always free.
    ShopShipFreeForm always(ShopShipFree{}, QStringLiteral("MYR"), true);
    EXPECT_TRUE(always.anywhere());
    const std::optional<ShopShipFree> any = always.confirm();
    ASSERT_TRUE(any);
    EXPECT_FALSE(any->match);
    EXPECT_TRUE(any->amount.isEmpty());
    EXPECT_TRUE(any->qty.isEmpty());

    // Stored as an empty region list: the switch is off and a region is needed.
    ShopShipFree stored;
    // An absent list and an empty one differ: absent means everywhere, while empty means limited
    // to regions of which none is chosen yet, and that cannot be confirmed.
    stored.match = QList<ShopShipRegion>{};
    stored.amount = QStringLiteral("15000");
    ShopShipFreeForm regions(stored, QStringLiteral("MYR"), true);
    EXPECT_FALSE(regions.anywhere());
    EXPECT_EQ(regions.amount().value(), "150.00");
    EXPECT_FALSE(regions.confirm());
    EXPECT_EQ(regions.matchError(), "shopship_err_rule_empty");
    regions.setMatch({my()});
    ASSERT_TRUE(regions.confirm());
    // Confirming hands back a record and leaves the form as it is, so it can be called repeatedly
    // with the same outcome.
    EXPECT_EQ(regions.confirm()->match, (QList<ShopShipRegion>{my()}));
    EXPECT_EQ(regions.confirm()->amount, "15000");
    regions.setAnywhere(false);
    EXPECT_EQ(regions.match(), (QList<ShopShipRegion>{my()})) << "turning it off again keeps the regions";
    regions.setAnywhere(true);
    // Switched on, the confirmed record carries no region list at all, although regions had been
    // chosen before.
    EXPECT_FALSE(regions.confirm()->match) << "on: everywhere";

    // Local delivery: no switch, no regions, whatever the rule held.
    ShopShipFree held;
    held.match = QList<ShopShipRegion>{my()};
    // The last argument says whether this delivery kind has regions. With false, the region the
    // rule held is left out of the result, and its absence is no error.
    ShopShipFreeForm local(held, QStringLiteral("MYR"), false);
    ASSERT_TRUE(local.confirm());
    EXPECT_FALSE(local.confirm()->match);

    struct Case {
        const char* amount;
        const char* qty;
        bool ok;
    };
    // Each condition may be left empty, but one that is filled in has to be valid: a quantity of
    // "0" is refused where an empty one passes.
    const Case cases[] = {{"", "0", false},
                          {"", "1000000000", false},
                          {"", "999999999", true},
                          {"12.345", "", false},
                          {" 12.3 ", " 2 ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + "/" + c.qty);
        ShopShipFreeForm f(ShopShipFree{}, QStringLiteral("MYR"), true);
        f.amount().setText(QString::fromLatin1(c.amount));
        f.qty().setText(QString::fromLatin1(c.qty));
        EXPECT_EQ(f.confirm().has_value(), c.ok);
    }
    ShopShipFreeForm typed(ShopShipFree{}, QStringLiteral("MYR"), true);
    typed.amount().setText(QStringLiteral(" 12.3 "));
    typed.qty().setText(QStringLiteral("0"));
    EXPECT_FALSE(typed.confirm());
    EXPECT_EQ(typed.qtyError(), "shopship_err_unit");
    // Each field reports for itself: the bad quantity holds the confirm back, yet the valid amount
    // shows no error.
    EXPECT_FALSE(typed.amountError());
    typed.qty().setText(QStringLiteral(" 2 "));
    // "12.3" is padded to two decimals and stored as "1230".
    EXPECT_EQ(typed.confirm()->amount, "1230");
    EXPECT_EQ(typed.confirm()->qty, "2");
}

TEST(ShopShipTierFormTest, BoundsAndTheFixedLastBound) {
    struct Case {
        const char* to;
        bool ok;
    };
    // The bound may be 1 to 100000, both ends included. An empty one is refused, and since a new
    // tier starts empty, it cannot be confirmed untouched.
    for (const Case& c :
         {Case{"100000", true}, Case{"100001", false}, Case{"0", false}, Case{"1", true}, Case{"", false}}) {
        SCOPED_TRACE(c.to);
        ShopShipTierForm f(ShopShipTier{0, QStringLiteral("0")}, QStringLiteral("MYR"), std::nullopt);
        EXPECT_TRUE(f.to().value().isEmpty()) << "a new tier starts without a bound";
        f.to().setText(QString::fromLatin1(c.to));
        EXPECT_EQ(f.confirm().has_value(), c.ok);
        EXPECT_EQ(f.toError().has_value(), !c.ok);
    }
    // Passing a radius fixes the bound: it replaces the stored 3000 both in the input and in the
    // confirmed tier, leaving only the fee to type.
    ShopShipTierForm last(ShopShipTier{3000, QStringLiteral("700")}, QStringLiteral("MYR"), 8000);
    EXPECT_TRUE(last.fixed());
    EXPECT_EQ(last.to().value(), "8000") << "the radius, not the stored bound";
    EXPECT_EQ(last.fee().value(), "7.00");
    last.fee().setText(QStringLiteral("x"));
    EXPECT_FALSE(last.confirm());
    EXPECT_EQ(last.feeError(), "shopship_err_money");
    last.fee().setText(QStringLiteral("9"));
    EXPECT_EQ(*last.confirm(), (ShopShipTier{8000, QStringLiteral("900")}));

    // A fixed bound of 0 cannot be corrected in this sheet, so the error is a different one from
    // that of a mistyped bound and names the radius.
    ShopShipTierForm zero(ShopShipTier{3000, QStringLiteral("0")}, QStringLiteral("MYR"), 0);
    EXPECT_FALSE(zero.confirm());
    EXPECT_EQ(zero.toError(), "shopship_err_radius");
}

}  // namespace zk::shop_ship_sheets_forms_test
