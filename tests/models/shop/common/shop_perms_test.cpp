// Who may hand which store permission on: the owner everything everywhere,
// nobody else "staff" or "withdraw", others only what they hold at the scope
// (store-wide codes alone count for a role); names from the catalogue, the
// language pack or the raw code; the order a role's codes are sent in.
#include "models/shop/common/shop_perms.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk::shop_perms_test {

// Texts for the built-in codes only, so a server's own code has none.
class BuiltinTexts : public Translator {
public:
    BuiltinTexts() { Registry::instance().bind<Translator>(this); }
    ~BuiltinTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        if (key == QLatin1String("shopm_perm_finance")) return "Finance";
        if (key == QLatin1String("shopm_perm_order")) return "Orders";
        return key;
    }
};

ShopMy standing(qint64 rel, QStringList wide, QList<std::pair<QString, QStringList>> byLocation = {}) {
    ShopMy my;
    my.rel = rel;
    my.perms = std::move(wide);
    my.permsByLocation = std::move(byLocation);
    return my;
}

TEST(ShopPermsTest, GrantRulesByStandingAndScope) {
    const ShopMy owner = standing(1, {});
    // Holds "finance" only at location 7, "staff" and "withdraw" store-wide.
    const ShopMy manager = standing(2, {"product", "staff", "withdraw"}, {{"7", {"finance"}}, {"8", {"stock"}}});
    struct Case {
        const ShopMy* my;
        const char* location;  // nullptr: into a role
        const char* code;
        bool want;
    };
    const Case cases[] = {
        {&owner, nullptr, "staff", true},
        {&owner, nullptr, "withdraw", true},
        {&owner, "7", "withdraw", true},
        {&owner, "0", "made_up", true},
        {&manager, nullptr, "product", true},
        {&manager, nullptr, "staff", false},
        {&manager, nullptr, "withdraw", false},
        {&manager, "7", "staff", false},
        // Held at one location: not for a role, but for a member of that location.
        {&manager, nullptr, "finance", false},
        {&manager, "7", "finance", true},
        {&manager, "8", "finance", false},
        {&manager, "0", "finance", false},
        {&manager, "", "finance", false},
        // Store-wide codes count at every location.
        {&manager, "8", "product", true},
        {&manager, "8", "stock", true},
        {&manager, "7", "stock", false},
    };
    for (const Case& c : cases) {
        const bool got = c.location ? shopGrantableAt(*c.my, c.location, c.code) : shopGrantable(*c.my, c.code);
        EXPECT_EQ(got, c.want) << c.code << " at " << (c.location ? c.location : "(role)") << " by rel " << c.my->rel;
    }
    EXPECT_TRUE(shopRoleGrantableAt(manager, "7", {"finance"}));
    EXPECT_FALSE(shopRoleGrantableAt(manager, "7", {"finance", "stock"}));
    EXPECT_TRUE(shopRoleGrantableAt(manager, "8", {}));
    EXPECT_FALSE(shopRoleGrantableAt(manager, "0", {"withdraw"}));
}

TEST(ShopPermsTest, NamesComeFromTheCatalogueThenTheLanguagePackThenTheCode) {
    BuiltinTexts texts;
    const QList<ShopPermDef> catalog = {ShopPermDef{"order", "", {}}, ShopPermDef{"order", "Orders desk", {}},
                                        ShopPermDef{"tips", "", {}}};
    EXPECT_EQ(shopPermName("order", catalog), "Orders desk");
    EXPECT_EQ(shopPermName("finance", catalog), "Finance");
    // A code of the server's own, named nowhere.
    EXPECT_EQ(shopPermName("tips", catalog), "tips");
    EXPECT_EQ(shopPermDepsText("withdraw", shopPermFallbackCatalog()), "Finance");
    EXPECT_EQ(shopPermDepsText("accept", {ShopPermDef{"accept", "", {"order", "finance"}}}), "Orders, Finance");
    // An explicit empty list needs nothing, even for a code with defaults.
    EXPECT_EQ(shopPermDepsText("withdraw", {ShopPermDef{"withdraw", "", {}}}), "");
}

TEST(ShopPermsTest, TheFallbackCatalogueAndTheOrderOfARolesCodes) {
    const QList<ShopPermDef>& fallback = shopPermFallbackCatalog();
    ASSERT_EQ(fallback.size(), 16);
    EXPECT_EQ(fallback.first().code, "product");
    EXPECT_EQ(fallback.last().code, "promo");
    EXPECT_EQ(shopPermCatalogOr({}).size(), 16);
    EXPECT_EQ(shopPermCatalogOr({ShopPermDef{"x", "", {}}}).size(), 1);
    // Checking "withdraw" over the fallback takes "finance"; unchecking "finance" drops both.
    const QStringList checked = shopPermsCheck({}, "withdraw", fallback);
    EXPECT_EQ(checked, (QStringList{"withdraw", "finance"}));
    EXPECT_TRUE(shopPermsUncheck(checked, "finance", fallback).isEmpty());
    // Built-in codes in their fixed order, then the others as the set had them.
    EXPECT_EQ(shopPermsOrdered({"staff", "tips", "product", "alpha"}),
              (QStringList{"product", "staff", "tips", "alpha"}));
}

}  // namespace zk::shop_perms_test
