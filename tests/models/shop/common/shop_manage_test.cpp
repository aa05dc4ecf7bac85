/*
 * Pins the readers for store management records and the rules built on them: defaults,
 * permissions, the choice of legal entity, and the smaller lists and logs. The readers accept
 * incomplete or oddly typed JSON and settle on defaults, which is why many cases feed empty
 * objects. Permission answers combine a store-wide list with lists per location, and the owner
 * passes without either. Entity options are addressed by a value string, which ShopEntities uses
 * for look-ups and for its default.
 */
#include "models/shop/common/shop_manage.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopManageTest, StoreDefaults) {
    const ShopManage s = ShopManage::fromJson(Json::object());
    EXPECT_EQ(s.lang, "zh");
    EXPECT_EQ(s.modes, 1);
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.lockMinutes, 15);
    EXPECT_EQ(s.entityType, 1);
    EXPECT_FALSE(s.cloneCount);
    EXPECT_FALSE(s.entityLine);
    EXPECT_FALSE(s.transfer);
    EXPECT_FALSE(s.ownerEntity());
    EXPECT_FALSE(s.locked());

    // Absent and zero are different for the lock time: a lock_minutes of 0 stays 0, while leaving
    // it out gives 15. An empty lang is treated like an absent one and becomes zh.
    const ShopManage o = ShopManage::fromJson(Json{{"kind", 3},
                                                   {"lang", ""},
                                                   {"lock_minutes", 0},
                                                   {"limits", {{"lock_minutes_max", 60}}},
                                                   {"clone_count", "2"},
                                                   {"entity_line", "0"},
                                                   {"my", {{"rel", 1}}},
                                                   {"state", 3},
                                                   {"name", {{"en", "Tea House"}}},
                                                   {"entity_badge", {{"text", " "}}},
                                                   {"transfer", Json::object()}});
    // Kind 3 is enough to be official without the flag. Further down, kind 1 with the string
    // "true" is not, since that text does not count as a flag.
    EXPECT_TRUE(o.official);
    EXPECT_EQ(o.lang, "zh");
    EXPECT_EQ(o.lockMinutes, 0);
    EXPECT_EQ(o.lockMinutesMax, 60);
    EXPECT_EQ(o.cloneCount, 2);
    EXPECT_TRUE(o.ownerEntity());
    EXPECT_TRUE(o.locked());
    // There is no Malay name, so the English one stands in.
    EXPECT_EQ(o.displayName("ms"), "Tea House");
    // A badge with blank text and an empty transfer object both count as absent.
    EXPECT_FALSE(o.entityBadge);
    EXPECT_FALSE(o.transfer);
    EXPECT_FALSE(ShopManage::fromJson(Json{{"kind", 1}, {"official", "true"}}).official);
    EXPECT_FALSE(ShopPendingTransfer::fromJsonOrNull(Json::array()));
    EXPECT_EQ(ShopPendingTransfer::fromJsonOrNull(Json{{"to_sn", 5}})->toSn, "5");
}

TEST(ShopManageTest, Permissions) {
    const ShopMy owner = ShopMy::fromJson(Json{{"rel", 1}});
    // The owner passes for a made-up permission too, so a true answer does not prove that the key
    // exists.
    EXPECT_TRUE(owner.can("anything"));
    EXPECT_EQ(owner.permsAt("7").size(), 16);
    // No value means that locations set no limit, which is not the same as an empty list. The
    // owner and a store-wide "order" give no value; "finance", held nowhere, gives an empty list.
    // Callers must keep the two apart.
    EXPECT_FALSE(owner.locationsWith("stock"));

    // The location keys "" and "0" name no real location and are left out of locationsWith, so
    // "stock" is found at 7 and 9.
    const ShopMy staff = ShopMy::fromJson(
        Json{{"rel", 2},
             {"perms", {"order"}},
             {"perms_by_location", {{"7", {"stock"}}, {"", {"stock"}}, {"0", {"stock"}}, {"9", {"order", "stock"}}}}});
    EXPECT_TRUE(staff.can("order"));
    // The plain check looks at the store-wide list; a permission held at one location does not
    // count here.
    EXPECT_FALSE(staff.can("stock"));
    EXPECT_TRUE(staff.canAt("7", "stock"));
    EXPECT_FALSE(staff.canAt("8", "stock"));
    EXPECT_TRUE(staff.canAt("8", "order"));
    EXPECT_EQ(staff.permsAt("7"), (QStringList{"order", "stock"}));
    EXPECT_EQ(staff.permsAt("8"), (QStringList{"order"}));
    EXPECT_EQ(staff.locationsWith("stock"), (QStringList{"7", "9"}));
    EXPECT_FALSE(staff.locationsWith("order"));
    EXPECT_EQ(staff.locationsWith("finance"), QStringList{});
}

TEST(ShopManageTest, EntityChoices) {
    // The line id becomes the value when the option is verified and has one. Otherwise the value
    // is "p:" and the kind, so this unverified option gives "p:2" despite its id 44.
    ShopEntityOption unverified = ShopEntityOption::fromJson(Json{{"kind", 2}, {"lineid", "44"}});
    EXPECT_EQ(unverified.value(), "p:2");
    EXPECT_EQ(ShopEntityOption::fromJson(Json{{"kind", 2}, {"verified", true}}).value(), "p:2");
    EXPECT_EQ(ShopEntityOption::fromJson(Json{{"kind", 2}, {"verified", true}, {"lineid", 44}}).value(), "44");

    const QString sep = QString::fromUtf8(" \u00b7 ");
    // The text is split at the last separator, so a name may contain one itself: "A · B · 99"
    // gives "A · B" and "99".
    const std::tuple<QString, QString, QString> labels[] = {
        {"Acme Sdn Bhd" + sep + "1234", "Acme Sdn Bhd", "1234"},
        {"A" + sep + "B" + sep + "99", "A" + sep + "B", "99"},
        {"Acme", "Acme", ""},
    };
    for (const auto& [label, name, tail] : labels) {
        unverified.labelMask = label;
        EXPECT_EQ(unverified.nameMask(), name);
        EXPECT_EQ(unverified.regTail(), tail);
    }

    ShopEntityOption full = ShopEntityOption::fromJson(
        Json{{"kind", 1}, {"verified", true}, {"allowed", true}, {"lineid", "5"}, {"quota", {{"stores", 3}}}});
    EXPECT_EQ(ShopEntityOption::fromJson(full.toJson()), full);
    EXPECT_FALSE(full.toJson().contains("label_mask"));

    // The options sit at index 0 ("5"), 1 (blocked) and 2 ("p:4"). The default points at the
    // blocked one, so defaultValue is empty, as it is for index 5 past the end; byValue does not
    // find blocked options either.
    const auto entities = ShopEntities::fromJsonOrNull(
        Json{{"options", {full.toJson(), {{"kind", 3}, {"allowed", false}}, {{"kind", 4}, {"allowed", true}}}},
             {"default", 1}});
    ASSERT_TRUE(entities);
    EXPECT_EQ(entities->allowed().size(), 2);
    EXPECT_EQ(entities->blocked().size(), 1);
    EXPECT_EQ(entities->byValue("5")->kind, 1);
    EXPECT_FALSE(entities->byValue("p:3"));
    EXPECT_EQ(entities->defaultValue(), "");
    ShopEntities other = *entities;
    other.defaultIndex = 5;
    EXPECT_EQ(other.defaultValue(), "");
    other.defaultIndex = 2;
    EXPECT_EQ(other.defaultValue(), "p:4");
    // An empty object still yields entities, with -1 for no default, whereas a string yields none.
    EXPECT_EQ(ShopEntities::fromJsonOrNull(Json::object())->defaultIndex, -1);
    EXPECT_FALSE(ShopEntities::fromJsonOrNull("x"));
}

TEST(ShopManageTest, ListsSectionsAndLogs) {
    // A null entry becomes the text "null" here and keeps its place.
    EXPECT_EQ(shopStrs(Json::array({1, "a", nullptr})), (QStringList{"1", "a", "null"}));
    EXPECT_TRUE(shopStrs(Json{{"a", 1}}).isEmpty());
    EXPECT_EQ(ShopSection::fromJson(Json{{"parentid", ""}}).parentid, "0");
    EXPECT_EQ(ShopSection::fromJson(Json::object()).state, 1);
    // An absent scope means "all", but a scope sent as empty stays empty.
    const ShopMine mine = ShopMine::fromJson(Json{{"invites", {{{"scope", ""}}, Json::object()}}});
    EXPECT_FALSE(mine.isEmpty());
    EXPECT_EQ(mine.invites[0].scope, "");
    EXPECT_EQ(mine.invites[1].scope, "all");
    EXPECT_TRUE(ShopMine::fromJson(nullptr).isEmpty());
    // A clone job of "0" means there is none and reads as an empty string.
    const ShopMineItem item = ShopMineItem::fromJson(Json{{"clone_job", "0"}, {"kind", 3}});
    EXPECT_EQ(item.cloneJob, "");
    EXPECT_TRUE(item.official);
    EXPECT_EQ(item.rel, 1);
    const ShopOplogPage page = ShopOplogPage::fromJson(Json{{"logs", {{{"action", "3"}}}}, {"more", 1}});
    EXPECT_EQ(page.logs[0].action, 3);
    EXPECT_TRUE(page.more);
    const ShopOpenCheck check = ShopOpenCheck::fromJson(Json{{"kyc", Json::object()}, {"tz_device", "Asia/Tokyo"}});
    EXPECT_EQ(check.kyc.need, 3);
    EXPECT_FALSE(check.entities);
    EXPECT_EQ(check.tzDevice, "Asia/Tokyo");
}

}  // namespace zk::test
