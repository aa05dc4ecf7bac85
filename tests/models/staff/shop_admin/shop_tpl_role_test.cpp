/*
 * Checks the preset roles of a shop template: their JSON in both directions, the check of a whole
 * role list, and the name shown for a preset. Reading is lenient and can leave odd codes in the
 * permission set. Writing goes by the fixed list from shopTplPerms, which gives the unordered QSet
 * a stable order.
 */
#include "models/staff/shop_admin/shop_tpl_role.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_tpl_role_test {

// The default set holds one permission because an empty set is refused with
// shoplib_role_err_perms.
ShopTplRole role(const QString& preset, QSet<QString> perms = {QStringLiteral("order")}) {
    ShopTplRole r;
    r.preset = preset;
    r.perms = std::move(perms);
    return r;
}

TEST(ShopTplRole, JsonBothWays) {
    const ShopTplRole r = ShopTplRole::fromJson(Json::parse(
        R"({"preset":"cashier","perms":["promo","order","bogus",null,"product"],"name":{"zh":" 收银 ","en":""},"seq":"3"})"));
    EXPECT_EQ(r.preset, "cashier");
    EXPECT_EQ(r.seq, 3);
    ASSERT_TRUE(r.name);
    // The null among the permissions is read as an empty code and stays in the set.
    EXPECT_TRUE(r.perms.contains(""));
    // Fixed order on the wire; unknown codes are not written back; names trimmed.
    EXPECT_EQ(r.toJson().dump(),
              R"({"preset":"cashier","perms":["product","order","promo"],"name":{"zh":"收银","en":"","ms":""},"seq":3})");

    ShopTplRole blank = role("manager");
    // Blank in all three languages counts as no name, so null is written.
    blank.name = ShopLabels(QMap<QString, QString>{{"zh", " "}, {"en", ""}, {"ms", "  "}});
    EXPECT_TRUE(blank.toJson()["name"].is_null());
    EXPECT_TRUE(role("x").toJson()["name"].is_null());

    const ShopTplRole none = ShopTplRole::fromJson(Json("x"));
    EXPECT_TRUE(none.preset.isEmpty());
    EXPECT_TRUE(none.perms.isEmpty());
    EXPECT_FALSE(none.name);
    EXPECT_EQ(none.seq, 0);
    EXPECT_EQ(shopTplPerms().size(), 16);
    EXPECT_EQ(shopTplPerms().first(), "product");
    EXPECT_EQ(shopTplPerms().last(), "promo");
}

TEST(ShopTplRole, ListCheck) {
    const ShopTplRole manager = role("manager"), finance = role("finance");
    struct Case {
        QList<ShopTplRole> roles;
        const char* want;
    };
    // A list needs both manager and finance, but the single roles are checked first: in the row
    // with "desk" and an empty set finance is missing too, yet the permissions are reported.
    const Case cases[] = {
        {{manager, finance}, ""},
        {{manager, finance, role("sales_desk")}, ""},
        {{manager, finance, role(QString(33, 'a'))}, "shoplib_role_err_key"},
        {{manager, finance, role(QString(32, 'a'))}, ""},
        {{manager, role("Finance"), finance}, "shoplib_role_err_key"},
        {{manager, finance, role("desk2")}, "shoplib_role_err_key"},
        {{manager, finance, role("front-desk")}, "shoplib_role_err_key"},
        {{manager, finance, role("")}, "shoplib_role_err_key"},
        {{manager, finance, manager}, "shoplib_role_err_dup"},
        // The first failing preset decides; later ones are not looked at.
        {{manager, role("desk", {}), role("BAD")}, "shoplib_role_err_perms"},
        {{manager, role("desk")}, "shoplib_role_err_fixed"},
        {{finance}, "shoplib_role_err_fixed"},
        {{}, "shoplib_role_err_fixed"},
    };
    for (const Case& c : cases) EXPECT_EQ(shopTplRolesError(c.roles).value_or(QString()), QString::fromUtf8(c.want));
}

TEST(ShopTplRole, DisplayNameFallsBackToTheCode) {
    ShopTplRole r = role("night_shift_zz");
    EXPECT_EQ(shopTplPresetName(r, "en"), "night_shift_zz");
    // An empty en text counts as missing, and zh is tried before the code is shown.
    r.name = ShopLabels(QMap<QString, QString>{{"zh", "夜班"}, {"en", ""}, {"ms", ""}});
    EXPECT_EQ(shopTplPresetName(r, "en"), QStringLiteral("夜班"));
}

}  // namespace shop_tpl_role_test
}  // namespace zk
