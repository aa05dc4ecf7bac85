/*
 * Checks staff and role records and the two functions that keep a set of permission codes
 * consistent. A permission can need others: shopPermsCheck adds a code along with what it needs,
 * and shopPermsUncheck removes a code along with what needs it. The needs come from the
 * definitions passed in, or from a built-in table where these say nothing.
 */
#include "models/shop/common/shop_staff.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// Leaves the second field empty, as the permission tests depend on codes and needs alone.
ShopPermDef def(const char* code, QStringList deps) {
    return ShopPermDef{code, {}, std::move(deps)};
}

}  // namespace

TEST(ShopStaffTest, ReadsRecords) {
    const ShopStaff empty = ShopStaff::fromJson(Json::object());
    EXPECT_EQ(empty.locationid, "0");
    EXPECT_EQ(empty.state, 2);
    EXPECT_EQ(empty.resourceid, "0");
    EXPECT_TRUE(empty.roles.isEmpty());
    EXPECT_FALSE(empty.bookable);
    EXPECT_EQ(ShopStaff::fromJson(Json{{"roles", {"3", 4}}, {"state", "1"}}).roles, (QStringList{"3", "4"}));

    const ShopStaffList list =
        ShopStaffList::fromJson(Json{{"staff", {Json{{"sn", "7"}}, "x"}}, {"owner", {{"sn", "1"}, {"bookable", 1}}}});
    ASSERT_EQ(list.staff.size(), 2);
    // The entry "x" is no object and becomes a record with defaults.
    EXPECT_EQ(list.staff[1].state, 2);
    const ShopStaff owner = list.owner.asStaff();
    EXPECT_EQ(owner.sn, "1");
    EXPECT_TRUE(owner.bookable);
    EXPECT_EQ(owner.locationid, "0");
    EXPECT_EQ(owner.state, 2);

    // A name sent as an object of languages goes to names and leaves the plain name empty; the
    // repeated permission is kept once.
    const ShopRole labelled = ShopRole::fromJson(Json{{"name", {{"en", "Cashier"}}}, {"perms", {"order", "order"}}});
    EXPECT_EQ(labelled.name, "");
    EXPECT_EQ(labelled.names.of("en"), "Cashier");
    EXPECT_EQ(labelled.perms, QStringList{"order"});
    EXPECT_EQ(labelled.state, 1);
    const ShopRole both = ShopRole::fromJson(Json{{"name", "Boss"}, {"names", {{"zh", "老板"}}}});
    EXPECT_EQ(both.name, "Boss");
    EXPECT_EQ(both.names.of("zh"), "老板");

    EXPECT_EQ(ShopPermDef::fromJson(Json{{"code", "withdraw"}}).deps, QStringList{"finance"});
    // An explicit empty list means that nothing is needed, whereas a missing or null one falls
    // back to the built-in needs.
    EXPECT_TRUE(ShopPermDef::fromJson(Json{{"code", "withdraw"}, {"deps", Json::array()}}).deps.isEmpty());
    EXPECT_EQ(ShopPermDef::fromJson(Json{{"code", "cashier"}, {"deps", nullptr}}).deps, QStringList{"order"});
}

TEST(ShopStaffTest, CheckAddsEverythingNeeded) {
    struct Case {
        QStringList codes;
        const char* code;
        QList<ShopPermDef> defs;
        QStringList want;
    };
    const Case cases[] = {
        {{}, "withdraw", {}, {"withdraw", "finance"}},
        {{}, "accept", {}, {"accept", "order"}},
        {{"order"}, "cashier", {}, {"order", "cashier"}},
        {{"product"}, "product", {}, {"product"}},
        // A chain walked depth first.
        {{}, "c", {def("c", {"b"}), def("b", {"a"})}, {"c", "b", "a"}},
        // A diamond adds its shared need once.
        {{}, "top", {def("top", {"l", "r"}), def("l", {"base"}), def("r", {"base"})}, {"top", "l", "base", "r"}},
        // A cycle ends.
        {{}, "a", {def("a", {"b"}), def("b", {"a"})}, {"a", "b"}},
        // A definition replaces the built-in table, a later one an earlier.
        {{}, "withdraw", {def("withdraw", {"x"}), def("withdraw", {})}, {"withdraw"}},
    };
    for (const Case& c : cases) {
        const QStringList before = c.codes;
        // Codes already held keep their place, then comes the new code, then its needs. From
        // {"order"}, checking cashier gives order, cashier, since its need is already there.
        EXPECT_EQ(shopPermsCheck(c.codes, c.code, c.defs), c.want) << c.code;
        // The caller's list must stay as it was; the result is a new list.
        EXPECT_EQ(c.codes, before);
    }
}

TEST(ShopStaffTest, UncheckRemovesWhatCanNoLongerStand) {
    struct Case {
        QStringList codes;
        const char* code;
        QList<ShopPermDef> defs;
        QStringList want;
    };
    const QList<ShopPermDef> chain = {def("c", {"b"}), def("b", {"a"})};
    // Removal runs from a need to its dependents, not the other way: dropping withdraw leaves
    // finance. In the list c, b, a, dropping a leaves c standing until b has gone, so one pass in
    // list order is not enough.
    const Case cases[] = {
        {{"order", "accept", "cashier", "product"}, "order", {}, {"product"}},
        {{"finance", "withdraw"}, "finance", {}, {}},
        {{"finance", "withdraw"}, "withdraw", {}, {"finance"}},
        {{"product"}, "order", {}, {"product"}},
        // A chain falls whatever the set's order, over as many passes as it takes.
        {{"a", "b", "c"}, "a", chain, {}},
        {{"c", "b", "a"}, "a", chain, {}},
        {{"b", "c", "a", "x"}, "a", chain, {"x"}},
        // A diamond's top falls with either side.
        {{"top", "l", "r", "base"}, "l", {def("top", {"l", "r"}), def("l", {"base"}), def("r", {"base"})},
         {"r", "base"}},
        // A code that needs itself stands while present.
        {{"self", "a"}, "a", {def("self", {"self"})}, {"self"}},
        {{"a", "b"}, "a", {def("a", {"b"}), def("b", {"a"})}, {}},
    };
    for (const Case& c : cases) {
        const QStringList before = c.codes;
        EXPECT_EQ(shopPermsUncheck(c.codes, c.code, c.defs), c.want) << c.code << " from " << c.codes.join(',').toStdString();
        EXPECT_EQ(c.codes, before);
    }
}

}  // namespace zk::test
