// What a store's console offers each standing: its own rows and the
// store-level actions, the entity and transfer notices, the route's store id,
// and the log's texts.
#include "features/shop/manage/shop_console_rules.h"

#include "core/translator.h"
#include "features/shop/manage/shop_manage_texts.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace zk::shop_console_rules_test {

// Builds a store from a base and a few changes: the base is an open store seen by its owner. A
// change replaces a whole top-level field, so passing "my" removes the owner's standing instead of
// adding to it.
ShopManage store(Json changes) {
    Json s{{"merchantid", "7"}, {"kind", 0}, {"state", 1}, {"version", "v1"}, {"my", {{"rel", 1}}}};
    for (auto it = changes.begin(); it != changes.end(); ++it) s[it.key()] = it.value();
    return ShopManage::fromJson(s);
}

// Standing 2 with the rights that hold for the whole store, and a map from location id to the
// rights held just there.
Json staff(Json perms, Json byLocation = Json::object()) {
    return Json{{"rel", 2}, {"perms", std::move(perms)}, {"perms_by_location", std::move(byLocation)}};
}

// One row of the table: the changes to the base store and the flags expected for it. The flags are
// filled by position, so the order of the members in both structs is part of what the table means.
struct Standing {
    const char* name;
    Json store;
    ShopConsoleBuiltins rows;
    ShopConsoleActions actions;
};

TEST(ShopConsoleRulesTest, EachStandingSeesItsRowsAndActions) {
    using B = ShopConsoleBuiltins;
    using A = ShopConsoleActions;
    // Read the rows as differences from the first. Kind 2 loses the sixth row flag, state 2 gains
    // the second action, and a pending transfer loses the third. State 4 leaves the fourth action
    // alone, and states 3 and 0 leave none. Rights at one location open the fourth row for
    // settings and staff but not for stock. The first row flag needs an entity_line of "0" and an
    // owner, and stays off for kind 3 and state 4.
    const Standing cases[] = {
        {"owner of an open store", Json::object(), B{false, true, true, false, true, true, true, true, true},
         A{true, false, true, true, false}},
        {"stock at one location",
         {{"my", staff(Json::array(), {{"11", {"stock"}}})}},
         B{},
         A{false, false, false, false, true}},
        {"staff store-wide",
         {{"my", staff({"staff"})}},
         B{false, false, false, false, false, false, false, true, true},
         A{false, false, false, false, true}},
        {"settings at one location",
         {{"my", staff(Json::array(), {{"11", {"settings"}}})}},
         B{false, false, false, true, false, false, false, false, false},
         A{false, false, false, false, true}},
        {"staff at one location",
         {{"my", staff({"product"}, {{"11", {"staff"}}})}},
         B{false, false, false, true, false, false, true, false, false},
         A{false, false, false, false, true}},
        {"a group's store",
         {{"kind", 2}},
         B{false, true, true, false, true, false, true, true, true},
         A{true, false, true, true, false}},
        {"paused",
         {{"state", 2}},
         B{false, true, true, false, true, true, true, true, true},
         A{true, true, true, true, false}},
        {"state 4",
         {{"state", 4}},
         B{false, true, true, false, true, true, true, true, true},
         A{false, false, false, true, false}},
        {"state 3",
         {{"state", 3}},
         B{false, true, true, false, true, true, true, true, true},
         A{false, false, false, false, false}},
        {"state 0",
         {{"state", 0}},
         B{false, true, true, false, true, true, true, true, true},
         A{false, false, false, false, false}},
        {"a pending transfer",
         {{"transfer", {{"to_sn", "5"}}}},
         B{false, true, true, false, true, true, true, true, true},
         A{true, false, false, true, false}},
        {"no entity bound",
         {{"entity_line", "0"}},
         B{true, true, true, false, true, true, true, true, true},
         A{true, false, true, true, false}},
        {"official, no entity bound",
         {{"entity_line", "0"}, {"kind", 3}},
         B{false, true, true, false, true, true, true, true, true},
         A{true, false, true, true, false}},
        {"locked, no entity bound",
         {{"entity_line", "0"}, {"state", 4}},
         B{false, true, true, false, true, true, true, true, true},
         A{false, false, false, true, false}},
        {"staff, no entity bound",
         {{"entity_line", "0"}, {"my", staff({"settings"})}},
         B{false, true, true, false, true, true, false, false, true},
         A{true, false, false, false, true}},
    };
    for (const Standing& c : cases) {
        const ShopManage s = store(c.store);
        // Compared as whole structs, so a flag that is wrongly on fails just as one that is
        // missing; the name tells which row it was.
        EXPECT_EQ(shopConsoleBuiltins(s), c.rows) << c.name;
        EXPECT_EQ(shopConsoleActions(s), c.actions) << c.name;
    }
}

TEST(ShopConsoleRulesTest, TheOwnerIsToldOfALapsedOrUnverifiedEntity) {
    struct Case {
        const char* name;
        Json store;
        QStringList keys;
    };
    // A bound line is judged by its state: 2 gives the lapsed hint and 1 gives nothing. With line
    // "0" the entity type decides: type 2 warns until it is verified, type 1 does not. Without an
    // entity_line nothing is said, even for type 2, and a staff member is told nothing about a
    // lapsed line.
    const Case cases[] = {
        {"a bound line not in force", {{"entity_line", "31"}, {"entity_state", 2}}, {"shopm_entity_lapsed_hint"}},
        {"a bound line in force", {{"entity_line", "31"}, {"entity_state", 1}}, {}},
        {"a company kind not verified", {{"entity_line", "0"}, {"entity_type", 2}}, {"shopm_entity_unverified_hint"}},
        {"a company kind verified", {{"entity_line", "0"}, {"entity_type", 2}, {"entity_verified", true}}, {}},
        {"the person", {{"entity_line", "0"}, {"entity_type", 1}}, {}},
        {"no entity details", {{"entity_type", 2}}, {}},
        {"a staff member", {{"entity_line", "31"}, {"entity_state", 2}, {"my", staff({"settings"})}}, {}},
    };
    for (const Case& c : cases) {
        QStringList texts;
        // The notices come as pairs, and just the text is compared. No texts are loaded here, so
        // it equals the key.
        for (const auto& [name, text] : shopEntityNotices(store(c.store))) texts << text;
        EXPECT_EQ(texts, c.keys) << c.name;
    }
}

TEST(ShopConsoleRulesTest, TheTransferNoticeNamesWhatGoesWithTheStore) {
    struct Case {
        const char* name;
        Json store;
        QStringList keys;
    };
    const QString effects = QStringLiteral("shopm_transfer_effects");
    // The general line comes first, then the group line for kind 2, then the entity line. Line
    // "31" goes with the store as a bound entity; line "0" adds a different text for type 2 and
    // nothing for type 1.
    const Case cases[] = {
        {"a group's store with a bound line",
         {{"kind", 2}, {"entity_line", "31"}},
         {effects, "shopm_transfer_group", "shopm_transfer_entity"}},
        {"the person's own", {{"entity_line", "0"}, {"entity_type", 1}}, {effects}},
        {"a group's store of the person", {{"kind", 2}, {"entity_line", "0"}}, {effects, "shopm_transfer_group"}},
        {"a company kind without a line",
         {{"entity_line", "0"}, {"entity_type", 2}},
         {effects, "shopm_transfer_entity_self"}},
        {"no entity details", {{"entity_type", 2}}, {effects}},
    };
    // The lists are compared in order, so a line in the wrong place fails as well.
    for (const Case& c : cases) EXPECT_EQ(shopTransferNoticeLines(store(c.store)), c.keys) << c.name;
}

TEST(ShopConsoleRulesTest, TheStoreIdComesFromTheArgumentsOrTheQuery) {
    // The id may arrive in a QVariantMap or in JSON, as a number or as text, and comes out as
    // text.
    EXPECT_EQ(shopMerchantArg(QVariantMap{{QStringLiteral("merchantid"), 42}}), QStringLiteral("42"));
    EXPECT_EQ(shopMerchantArg(Json{{"merchantid", "43"}}), QStringLiteral("43"));
    EXPECT_EQ(shopMerchantArg(Json{{"merchantid", 44}}), QStringLiteral("44"));
    // Arguments that lack the id give an empty result, although the query holds 9. The query
    // counts when there are no arguments at all, as in the next check.
    EXPECT_EQ(shopMerchantArg(QVariantMap{{QStringLiteral("other"), 1}},
                              {{QStringLiteral("merchantid"), QStringLiteral("9")}}),
              QString());
    EXPECT_EQ(shopMerchantArg(std::any(), {{QStringLiteral("merchantid"), QStringLiteral("9")}}), QStringLiteral("9"));
    // A bare text is not a map with a merchantid, so it is not taken for the id.
    EXPECT_EQ(shopMerchantArg(std::any(QStringLiteral("9"))), QString());
}

TEST(ShopConsoleRulesTest, AnActionWithoutTextShowsItsNumberAndTheActorLineDropsWhatIsEmpty) {
    // Made before the first lookup, because the checks below need real texts: with bare keys the
    // number put into the unknown text could not be seen.
    const test::ShopManageTextsScope english;
    EXPECT_EQ(shopOpText(987654),
              zk::tr(QStringLiteral("shopm_op_unknown"), {{QStringLiteral("n"), QStringLiteral("987654")}}));
    // Action 1 has a text of its own, so it must differ from what the fallback would show for the
    // same number.
    EXPECT_NE(shopOpText(1), zk::tr(QStringLiteral("shopm_op_unknown"), {{QStringLiteral("n"), QStringLiteral("1")}}));
    ShopOplog log;
    // The actor line is built up step by step: nothing, the name alone, name and number joined by
    // a dot, then the number alone. The dot appears just when both parts are there.
    EXPECT_EQ(shopOplogActor(log), QString());
    log.actorName = QStringLiteral("Ana");
    EXPECT_EQ(shopOplogActor(log), QStringLiteral("Ana"));
    log.actorSn = QStringLiteral("1001");
    EXPECT_EQ(shopOplogActor(log), QStringLiteral("Ana · ") + zk::tr(QStringLiteral("sn")) + QStringLiteral(" 1001"));
    log.actorName.clear();
    EXPECT_EQ(shopOplogActor(log), zk::tr(QStringLiteral("sn")) + QStringLiteral(" 1001"));
}

}  // namespace zk::shop_console_rules_test
