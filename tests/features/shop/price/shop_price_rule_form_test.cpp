// The price rule form: what a rule opens with and what it sends (values that
// do not parse reach the rule check as what it refuses), and the conflict
// merge field by field: theirs where this user left a field alone, mine where
// only this user changed it, and a field both changed listed as a clash.
#include "features/shop/price/shop_price_rule_form.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

#include <utility>

namespace zk {
namespace shop_price_rule_form_test {

// Shared starting rule, with its amounts in stored form: the percentage 9000 stands for 90 and the
// floor 150 for 1.50 in MYR. The merge tests also open their base form from it, so a changed value
// here shifts what they expect, such as the base action text of 90 and the single scope id 41.
ShopPriceRule rule() {
    ShopPriceRule r;
    r.ruleid = QStringLiteral("7");
    r.version = QStringLiteral("3");
    r.seq = 11;
    r.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Two or more")}});
    r.scope = Json{{"products", Json::array({"41"})}};
    r.action.kind = QStringLiteral("pct");
    r.action.value = QStringLiteral("9000");
    r.floor = QStringLiteral("150");
    r.priority = 20;
    return r;
}

TEST(ShopPriceRuleFormTest, ARuleOpensAsTheFormShowsItAndGoesBackUnchanged) {
    const ShopPriceRule r = rule();
    const ShopPriceRuleForm f = ShopPriceRuleForm::of(r, QStringLiteral("MYR"));
    EXPECT_EQ(f.scopeKind, QStringLiteral("products"));
    EXPECT_EQ(f.scopeIds, QStringList{QStringLiteral("41")});
    EXPECT_EQ(f.actText, QStringLiteral("90"));
    EXPECT_EQ(f.floorText, QStringLiteral("1.50"));
    EXPECT_EQ(f.priorityText, QStringLiteral("20"));
    // A null QString equals an empty one in Qt, so this holds for either.
    EXPECT_EQ(ShopPriceRuleForm::of(ShopPriceRule{}, QStringLiteral("MYR")).floorText, QString()) << "a floor of 0 shows empty";
    // The rule the form was opened from goes back in with the currency, which sets how many
    // decimals the floor text stands for. Equality is then judged on what toJson writes.
    const ShopPriceRule back = f.rule(r, QStringLiteral("MYR"));
    EXPECT_EQ(back.toJson(), r.toJson());
}

TEST(ShopPriceRuleFormTest, ValuesThatDoNotParseGoAsWhatTheCheckRefuses) {
    struct Case {
        const char* act;
        const char* text;
        const char* value;  // sent
    };
    // Percentages and MYR amounts are both sent as hundredths, so 12.5 becomes 1250 and 1000
    // becomes 100000. A third decimal, as in 1.234, does not parse rather than being rounded.
    // Points are whole numbers and lose their leading zeros. Text that does not parse is sent as
    // an empty value.
    for (const Case& k : {Case{"pct", "12.5", "1250"}, Case{"pct", "1.2.3", ""}, Case{"points_pct", "1000", "100000"},
                          Case{"set", "12.50", "1250"}, Case{"minus", "1.234", ""}, Case{"points_set", "007", "7"},
                          Case{"points_set", "", ""}}) {
        SCOPED_TRACE(std::string(k.act) + " " + k.text);
        ShopPriceRuleForm f;
        f.act = QString::fromLatin1(k.act);
        f.actText = QString::fromLatin1(k.text);
        EXPECT_EQ(f.rule(ShopPriceRule{}, QStringLiteral("MYR")).action.value, QString::fromLatin1(k.value));
    }
    // A priority is digits only, as its field takes it: anything else goes as -1.
    const QString nul = QStringLiteral("5") + QChar(u'\0') + QStringLiteral("abc");
    // The text holding a NUL has to be judged over its full length: a conversion that stopped at
    // the NUL would read it as 5. Outer spaces are trimmed, so " 12 " gives 12, while empty text
    // gives -1 and not 0.
    for (const auto& [text, priority] : {std::pair{QString(), qint64(-1)}, std::pair{QStringLiteral("+5"), qint64(-1)},
                                         std::pair{QStringLiteral("-3"), qint64(-1)}, std::pair{QStringLiteral("1,0"), qint64(-1)},
                                         std::pair{nul, qint64(-1)}, std::pair{QStringLiteral(" 12 "), qint64(12)}}) {
        SCOPED_TRACE(text.toStdString());
        ShopPriceRuleForm f;
        f.priorityText = text;
        EXPECT_EQ(f.rule(ShopPriceRule{}, QStringLiteral("MYR")).priority, priority);
    }
    ShopPriceRuleForm f;
    f.floorText = QStringLiteral("1.2.3");
    ShopPriceRule sent = f.rule(ShopPriceRule{}, QStringLiteral("MYR"));
    // An unreadable floor goes as -1, unlike an unreadable action value, which goes empty. That
    // keeps it distinct from a floor left blank, which means 0.
    EXPECT_EQ(sent.floor, QStringLiteral("-1"));
    f.floorText = QStringLiteral("  ");
    EXPECT_EQ(f.rule(ShopPriceRule{}, QStringLiteral("MYR")).floor, QStringLiteral("0")) << "an empty floor goes as 0";
    f.scopeKind = QStringLiteral("all");
    // Ids left over from another scope kind must not reach the sent scope once the kind is "all".
    f.scopeIds = {QStringLiteral("9")};
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(f.rule(ShopPriceRule{}, QStringLiteral("MYR")).scope, (Json{{"all", true}}));
}

TEST(ShopPriceRuleFormTest, AMergeKeepsMineTakesTheirsAndListsWhatBothChanged) {
    // Both sides start as copies of this base, so only the fields assigned below count as changed.
    const ShopPriceRuleForm base = ShopPriceRuleForm::of(rule(), QStringLiteral("MYR"));
    ShopPriceRuleForm theirs = base;
    theirs.priorityText = QStringLiteral("5");    // only theirs
    theirs.actText = QStringLiteral("80");         // both, differently
    theirs.exclText = QStringLiteral("vip");       // both, the same
    theirs.endMs = 2000;                           // only theirs
    ShopPriceRuleForm mine = base;
    mine.floorText = QStringLiteral("2.00");       // only mine
    mine.actText = QStringLiteral("85");
    mine.exclText = QStringLiteral("vip");
    mine.conds = {ShopPriceCond::blank(QStringLiteral("login"))};  // only mine
    const ShopPriceRuleMerged m = shopPriceRuleMerge(base, theirs, mine);
    EXPECT_EQ(m.form.priorityText, QStringLiteral("5"));
    EXPECT_EQ(m.form.endMs, 2000);
    EXPECT_EQ(m.form.floorText, QStringLiteral("2.00"));
    EXPECT_EQ(m.form.actText, QStringLiteral("85")) << "a clash stays mine until the user keeps theirs";
    EXPECT_EQ(m.form.exclText, QStringLiteral("vip"));
    EXPECT_EQ(m.form.conds.size(), 1);
    // The list holds the merge's own field keys, not member names: actText is reported under
    // "action", the key shopPriceRuleTakeTheirs accepts below.
    EXPECT_EQ(m.clashes, QStringList{QStringLiteral("action")});

    // The kind and its value are one field: their new kind under my new value clashes.
    ShopPriceRuleForm kind = base;
    kind.act = QStringLiteral("minus");
    kind.actText = QStringLiteral("1.00");
    // The kind here is still pct. Merged separately, their minus and my 95 would combine into an
    // amount of 95.00 off, which neither user entered.
    ShopPriceRuleForm value = base;
    value.actText = QStringLiteral("95");
    EXPECT_EQ(shopPriceRuleMerge(base, kind, value).clashes, QStringList{QStringLiteral("action")});

    // Working on a copy leaves m as merged. Only the form is passed on, so the call cannot alter
    // the clash list.
    ShopPriceRuleMerged taken = m;
    shopPriceRuleTakeTheirs(taken.form, theirs, QStringLiteral("action"));
    EXPECT_EQ(taken.form.actText, QStringLiteral("80"));
    EXPECT_EQ(taken.form.floorText, QStringLiteral("2.00")) << "taking one field leaves the others";
}

TEST(ShopPriceRuleFormTest, ScopeNameAndConditionsMergeAsWholes) {
    const ShopPriceRuleForm base = ShopPriceRuleForm::of(rule(), QStringLiteral("MYR"));
    ShopPriceRuleForm theirs = base;
    theirs.scopeIds << QStringLiteral("42");
    theirs.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Bulk")}});
    ShopPriceRuleForm mine = base;
    // The English label is the same as in the base and only a Chinese one is added, while theirs
    // changes only the English. No single label was changed by both, yet the name still clashes
    // because it is compared as a whole.
    mine.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Two or more")}, {QStringLiteral("zh"), QStringLiteral("两件起")}});
    const ShopPriceRuleMerged m = shopPriceRuleMerge(base, theirs, mine);
    EXPECT_EQ(m.form.scopeIds, (QStringList{QStringLiteral("41"), QStringLiteral("42")}));
    EXPECT_EQ(m.clashes, QStringList{QStringLiteral("name")});
    // With nothing changed on either side, the merge must report no clash and return the base as
    // it was.
    EXPECT_TRUE(shopPriceRuleMerge(base, base, base).clashes.isEmpty());
    EXPECT_EQ(shopPriceRuleMerge(base, base, base).form, base);
}

}  // namespace shop_price_rule_form_test
}  // namespace zk
