/*
 * Checks the rules behind the staff editor of shop industry templates, from one field up to whole
 * JSON documents. Most tests run a table of small cases through one function, either naming the
 * translation key of the first broken rule or comparing the edited document with its exact bytes.
 * The section, capability and role functions change their argument in place, so several tests
 * build on the state left by the call before, and the order of those calls matters. Broken or
 * missing parts of a document are fed in on purpose, to pin what is read as a default, rebuilt or
 * dropped.
 */
#include "services/staff/shop_admin/shop_industry_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk {
namespace shop_industry_rules_test {

Json parse(const char* text) { return parseJsonOrThrow(QByteArray(text)); }

// The base that each case below breaks in one place. It sets no lock time, yet passes, while
// erasing "settings" fails, so a default AdminIndustryDetail must already carry a lock_minutes
// that is accepted.
AdminIndustryDetail valid() {
    AdminIndustryDetail d;
    d.code = "cafe";
    d.name = ShopLabels({{"zh", "咖啡"}});
    return d;
}

// One key comes back even when several rules are broken: with both code and name emptied, the
// code's key is the answer. Swapping the order of the checks would change what staff are told
// first.
TEST(ShopIndustryRules, TheTemplateCheckGivesTheFirstFailingRule) {
    struct Case {
        const char* name;
        // A std::function, because the two cases using long33 capture it by reference and could
        // not be held in a plain function pointer.
        std::function<void(AdminIndustryDetail&)> edit;
        const char* key;  // "" passes
    };
    const QString long33(33, QLatin1Char('a'));
    // Intros share the name's error keys but not its limit: 500 characters pass and 501 fail,
    // while 33 are too many for a name. The code is judged after trimming, so "  cafe_2 " passes.
    // A lock time may be text ("5") and is not capped at 100000, but 0 or a missing one is
    // refused.
    const Case cases[] = {
        {"valid", [](AdminIndustryDetail&) {}, ""},
        {"code trimmed", [](AdminIndustryDetail& d) { d.code = "  cafe_2 "; }, ""},
        {"code one char", [](AdminIndustryDetail& d) { d.code = "a"; }, "shoplib_ind_err_code"},
        {"code upper", [](AdminIndustryDetail& d) { d.code = "Cafe"; }, "shoplib_ind_err_code"},
        {"code hyphen", [](AdminIndustryDetail& d) { d.code = "ca-fe"; }, "shoplib_ind_err_code"},
        {"code 33", [&](AdminIndustryDetail& d) { d.code = long33; }, "shoplib_ind_err_code"},
        {"code before name", [](AdminIndustryDetail& d) { d.code = ""; d.name = {}; }, "shoplib_ind_err_code"},
        {"zh empty, en set", [](AdminIndustryDetail& d) { d.name = ShopLabels({{"en", "Cafe"}}); },
         "shopm_err_name_required"},
        {"name long", [&](AdminIndustryDetail& d) { d.name = d.name.withLang("ms", long33); }, "shopm_err_name_long"},
        {"name control", [](AdminIndustryDetail& d) { d.name = d.name.withLang("en", "a\tb"); },
         "shopm_err_name_bad"},
        {"intro 500", [](AdminIndustryDetail& d) { d.intro = ShopLabels({{"en", QString(500, 'x')}}); }, ""},
        {"intro 501", [](AdminIndustryDetail& d) { d.intro = ShopLabels({{"en", QString(501, 'x')}}); },
         "shopm_err_name_long"},
        {"intro line break", [](AdminIndustryDetail& d) { d.intro = ShopLabels({{"zh", "a\nb"}}); },
         "shopm_err_name_bad"},
        {"three categories", [](AdminIndustryDetail& d) { d.categories = {"a", "b", "c"}; }, ""},
        {"four categories", [](AdminIndustryDetail& d) { d.categories = {"a", "b", "c", "d"}; },
         "shoplib_ind_err_categories"},
        {"lock 0", [](AdminIndustryDetail& d) { d.doc["settings"]["lock_minutes"] = 0; }, "shoplib_ind_err_lock"},
        {"lock missing", [](AdminIndustryDetail& d) { d.doc.erase("settings"); }, "shoplib_ind_err_lock"},
        {"lock text 5", [](AdminIndustryDetail& d) { d.doc["settings"]["lock_minutes"] = "5"; }, ""},
        {"lock huge", [](AdminIndustryDetail& d) { d.doc["settings"]["lock_minutes"] = 100000; }, ""},
    };
    for (const Case& c : cases) {
        // A fresh detail for each case, so that one edit cannot break the next case.
        AdminIndustryDetail d = valid();
        c.edit(d);
        EXPECT_EQ(shopIndustryError(d).value_or(QString()), c.key) << c.name;
    }
}

// Text that is not a whole number becomes 0, which the template check above refuses, so a typing
// mistake cannot be saved as a lock time. "-3" is kept as -3. Ten digits give 0 although
// 1234567890 would fit a 32-bit int, so the limit lies in the length of the text and not in
// overflow.
TEST(ShopIndustryRules, LockMinutesAndModesReadAsTheEditorShowsThem) {
    // The first element has to name std::pair: from bare braces alone the compiler could not
    // deduce the list's type.
    for (const auto& [typed, n] : {std::pair{" 20 ", 20}, {"", 0}, {"abc", 0}, {"12a", 0}, {"-3", -3}, {"1,5", 0}, {"999999999", 999999999}, {"1234567890", 0}})
        EXPECT_EQ(shopIndustryLockOf(typed), n) << typed;
    // A missing or zero "modes" is shown as 1, and numeric text counts as its number.
    for (const auto& [doc, shown] : {std::pair{R"({"settings": {"modes": 0}})", 1},
                                     {R"({"settings": {"modes": "3"}})", 3},
                                     {R"({"settings": {"modes": 2}})", 2},
                                     {R"({})", 1}})
        EXPECT_EQ(shopIndustryModesShown(parse(doc)), shown) << doc;
}

// Choice 1 is on, 2 is off and 0 is neither, the default. Choosing takes the code out of both
// lists and then appends it to the chosen one. "base" cannot go off: choice 2 takes it out of
// caps_on and adds it nowhere. Other codes stay where they are, even "a", which stands in both
// lists in the "default clears" case.
TEST(ShopIndustryRules, ACapabilityIsInOneListAtMost) {
    struct Case {
        const char* name;
        const char* doc;
        const char* code;
        int choice;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {"base on leaves off", R"({"caps_on": [], "caps_off": ["base", "x"]})", "base", 1, R"(["base"])", R"(["x"])"},
        {"base never off", R"({"caps_on": ["base"], "caps_off": []})", "base", 2, "[]", "[]"},
        {"default clears", R"({"caps_on": ["a"], "caps_off": ["menu", "a"]})", "menu", 0, R"(["a"])", R"(["a"])"},
        {"lists made", R"({"v": "s1"})", "menu", 2, "[]", R"(["menu"])"},
        {"on to off", R"({"caps_on": ["menu"], "caps_off": 5})", "menu", 2, "[]", R"(["menu"])"},
        {"off list missing", R"({"caps_on": ["menu", "a"]})", "menu", 2, R"(["a"])", R"(["menu"])"},
        {"off list missing, set on", R"({"v": "s1", "caps_on": ["a"]})", "menu", 1, R"(["a","menu"])", "[]"},
    };
    for (const Case& c : cases) {
        Json doc = parse(c.doc);
        shopCapChoose(doc, c.code, c.choice);
        // Reading a missing key this way would give null, so an expected "[]" also proves that the
        // list was made, or put in place of a value such as 5 that is no list.
        EXPECT_EQ(jsonBytes(doc["caps_on"]), c.on) << c.name;
        EXPECT_EQ(jsonBytes(doc["caps_off"]), c.off) << c.name;
    }
    const Json doc = parse(R"({"caps_on": ["a"], "caps_off": ["b"]})");
    EXPECT_EQ(shopCapChoice(doc, "a"), 1);
    EXPECT_EQ(shopCapChoice(doc, "b"), 2);
    EXPECT_EQ(shopCapChoice(parse("{}"), "a"), 0);
    for (const char* code : {"base", "attrs", "aftersale"}) EXPECT_EQ(shopCapOptions(code), (QList<int>{0, 1}));
    EXPECT_EQ(shopCapOptions("menu"), (QList<int>{0, 1, 2}));
}

// A day may have several entries, and its numbers may be text: {"d": "2", "s": "30"} reads as day
// 2 from 30.
TEST(ShopIndustryRules, ChangingOneDayKeepsTheOtherEntries) {
    const Json week = parse(R"([{"d": 1, "s": 60, "e": 120}, {"d": "2", "s": "30", "e": 90}, {"d": 9, "s": 1, "e": 2},
                                "junk", {"d": 1, "s": 600, "e": 700, "x": 1}, {"d": 3, "s": 5, "e": 6}])");
    EXPECT_EQ(shopWeekDay(week, 2), (QList<ShopSeg>{{30, 90}}));
    EXPECT_EQ(shopWeekDay(week, 1), (QList<ShopSeg>{{60, 120}, {600, 700}}));
    // Of six entries, both of day 1 go, with the extra "x", and so does "junk", which is no
    // object. The other three keep their order and their raw form, even the text numbers and day
    // 9, and the new segment is appended last.
    const Json next = shopWeekWith(week, 1, {{480, 1320}});
    EXPECT_EQ(jsonBytes(next), jsonBytes(parse(R"([{"d": "2", "s": "30", "e": 90}, {"d": 9, "s": 1, "e": 2},
                                                   {"d": 3, "s": 5, "e": 6}, {"d": 1, "s": 480, "e": 1320}])")));
}

// A new key must be unused on both levels: with s1 and s3 on top and s2 below s3, the next is s4,
// then s5. An index of -1 adds on the top level, and 0 adds a child under the first section.
TEST(ShopIndustryRules, SectionsTakeKeysOverBothLevelsAndDeleteWithTheirChildren) {
    Json doc = parse(R"({"sections": [{"key": "s1", "name": "饮品"}, {"key": "s3", "children": [{"key": "s2"}]}],
                         "products": [{"sections": ["s3"]}]})");
    EXPECT_EQ(shopSectionCount(doc), 3);
    EXPECT_EQ(shopSectionAdd(doc, -1, ShopLabels({{"zh", "甜点"}})), "s4");
    EXPECT_EQ(shopSectionAdd(doc, 0, ShopLabels({{"zh", "冷"}})), "s5");
    EXPECT_EQ(jsonBytes(doc["sections"][0]["children"]), R"([{"key":"s5","name":{"zh":"冷","en":"","ms":""}}])");
    // No section has index 7, so the empty key reports the failure and the count below stays at 5.
    EXPECT_EQ(shopSectionAdd(doc, 7, ShopLabels({{"zh", "x"}})), "");
    EXPECT_EQ(shopSectionCount(doc), 5);

    EXPECT_TRUE(shopSectionRename(doc, {0}, ShopLabels({{"zh", "饮品"}, {"en", "Drinks"}})));
    EXPECT_EQ(jsonBytes(doc["sections"][0]["name"]), R"({"zh":"饮品","en":"Drinks","ms":""})");

    // Index 1 is s3, and its child s2 goes with it. The keys are then listed with children
    // straight after their parent, which puts s5 before s4.
    EXPECT_TRUE(shopSectionDelete(doc, {1}));
    EXPECT_EQ(shopSectionKeys(doc), (QStringList{"s1", "s5", "s4"}));
    EXPECT_TRUE(shopSectionDelete(doc, {0, 0}));
    EXPECT_EQ(shopSectionKeys(doc), (QStringList{"s1", "s4"}));
    EXPECT_FALSE(shopSectionDelete(doc, {0, 0}));
    // The product still names s3 after that section is gone: deleting sections leaves the products
    // alone.
    EXPECT_EQ(jsonBytes(doc["products"]), R"([{"sections":["s3"]}])");

    Json empty = parse("{}");
    EXPECT_EQ(shopSectionAdd(empty, -1, ShopLabels({{"zh", "a"}})), "s1");
}

// One permission by default, since a role without any is an error in shopTplRolesError.
ShopTplRole role(const char* preset, QSet<QString> perms = {"product"}) {
    ShopTplRole r;
    r.preset = preset;
    r.perms = std::move(perms);
    return r;
}

// The result tells whether anything was added: true for the empty list, false on the second call,
// when both presets are there.
TEST(ShopIndustryRules, TheFixedPresetsAreAddedWithTheirPermissions) {
    QList<ShopTplRole> roles;
    EXPECT_TRUE(shopTplRolesComplete(roles));
    ASSERT_EQ(roles.size(), 2);
    EXPECT_EQ(roles[0].preset, "manager");
    EXPECT_EQ(roles[0].perms.size(), 15);
    EXPECT_FALSE(roles[0].perms.contains("promo"));
    EXPECT_EQ(roles[1].perms, (QSet<QString>{"finance", "withdraw"}));
    EXPECT_FALSE(shopTplRolesComplete(roles));
    EXPECT_EQ(shopTplRolesError(roles), std::nullopt);
}

// A new preset goes before "finance" if that is the last one, otherwise to the end. Blank input is
// no error and adds nothing, so an empty error alone does not prove an addition; the "after" list
// does.
TEST(ShopIndustryRules, AddingAPresetChecksItAndPlacesItBeforeALastFinance) {
    struct Case {
        const char* name;
        QStringList before;
        const char* typed;
        const char* error;  // "" added
        QStringList after;
    };
    const Case cases[] = {
        {"before finance", {"manager", "finance"}, " barista ", "", {"manager", "barista", "finance"}},
        {"finance not last", {"finance", "manager"}, "barista", "", {"finance", "manager", "barista"}},
        {"upper", {"manager"}, "Barista", "shoplib_role_err_key", {"manager"}},
        {"digit", {"manager"}, "bar1", "shoplib_role_err_key", {"manager"}},
        {"hyphen", {"manager"}, "a-b", "shoplib_role_err_key", {"manager"}},
        {"exists", {"manager"}, "manager", "shoplib_role_err_dup", {"manager"}},
        {"blank", {"manager"}, "   ", "", {"manager"}},
    };
    for (const Case& c : cases) {
        QList<ShopTplRole> roles;
        for (const QString& p : c.before) roles.append(role(p.toLatin1().constData()));
        EXPECT_EQ(shopTplRoleAdd(roles, c.typed).value_or(QString()), c.error) << c.name;
        QStringList codes;
        for (const ShopTplRole& r : roles) codes.append(r.preset);
        EXPECT_EQ(codes, c.after) << c.name;
    }
}

// Ticking pulls in what a permission needs, and unticking drops what depends on it: "withdraw"
// brings "finance", and taking "order" away also removes "accept", "cashier" and "aftersale".
TEST(ShopIndustryRules, TickingFollowsWhatAPermissionNeeds) {
    ShopTplRole r = role("barista", {"product"});
    shopTplRoleTick(r, "withdraw", true);
    EXPECT_EQ(r.perms, (QSet<QString>{"product", "withdraw", "finance"}));
    shopTplRoleTick(r, "accept", true);
    shopTplRoleTick(r, "cashier", true);
    shopTplRoleTick(r, "aftersale", true);
    EXPECT_TRUE(r.perms.contains("order"));
    shopTplRoleTick(r, "order", false);
    EXPECT_EQ(r.perms, (QSet<QString>{"product", "withdraw", "finance"}));
    shopTplRoleTick(r, "finance", false);
    EXPECT_EQ(r.perms, (QSet<QString>{"product"}));
    shopTplRoleTick(r, "product", false);
    // The two fixed presets are in the list so that the role left without permissions is what the
    // check has to report.
    QList<ShopTplRole> roles = {role("manager"), role("finance"), r};
    EXPECT_EQ(shopTplRolesError(roles), QStringLiteral("shoplib_role_err_perms"));
}

// The old numbers 5, 2 and 9 do not reorder anything: the position in the list decides, and the
// roles themselves are renumbered along with the body. Permissions come from an unordered set, so
// the fixed order "product", "promo" in the bytes has to be made when writing.
TEST(ShopIndustryRules, SavedPresetsAreNumberedInListOrder) {
    QList<ShopTplRole> roles = {role("manager", {"promo", "product"}), role("finance"), role("barista")};
    roles[0].seq = 5;
    roles[1].seq = 2;
    roles[2].seq = 9;
    const Json body = shopTplRolesBody(roles);
    ASSERT_EQ(body.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(body[size_t(i)]["seq"], i);
        EXPECT_EQ(roles[i].seq, i);
    }
    EXPECT_EQ(jsonBytes(body[0]), R"({"preset":"manager","perms":["product","promo"],"name":null,"seq":0})");
}

}  // namespace shop_industry_rules_test
}  // namespace zk
