/*
 * Checks how cap packs are read from JSON, compared and edited, on one small catalogue whose codes
 * depend on and conflict with each other. Each edit starts from a literal body and returns an
 * outcome: the new body, and the codes that were added, lowered, demoted or found to block the
 * change. The body passed in stays as it was, so one body can serve several edits. Expected lists
 * are compared in order, so the order of codes is part of what is checked.
 */
#include "services/staff/shop_admin/shop_cap_pack.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_cap_pack_test {

// The catalogue: base (core), pay, ship <- pay, cod <- ship (gated), pickup
// conflicts with ship, tips <- cod, loyalty <- pay, gift (gated), ext <- "ghost" (no entry) and base.
ShopCapPackBundle bundle() {
    // Some entries are odd on purpose: loyalty has 1 instead of true, ext depends on itself and on
    // a code that has no entry, anc_deny holds two unusable items, and gift is denied twice.
    return ShopCapPackBundle::fromJson(Json::parse(R"({
        "caps":[
          {"code":"base","core":true,"default_on":true},
          {"code":"pay","name":"Payments","default_on":true},
          {"code":"ship","deps":["pay"]},
          {"code":"cod","deps":["ship"],"gated":true},
          {"code":"pickup","conflicts":["ship"],"gated":true},
          {"code":"tips","deps":["cod"]},
          {"code":"loyalty","deps":["pay"],"default_on":1},
          {"code":"gift","gated":true,"ready":false},
          {"code":"ext","deps":["ghost","base","ext"]}],
        "anc_deny":[{"code":"ship","dictitem":"1"},{"code":""},"x"],
        "anc_must":[{"code":"gift"}],
        "deny":["gift","gift"],
        "params_schema":{"pay":[{"key":"fee","type":"int"}],"cod":[]}})"));
}

// Keys left out of the JSON give empty sets, so a test names just the states it needs.
ShopPackBody body(const char* json) { return ShopPackBody::fromJson(Json::parse(json)); }

QStringList codes(const ShopCodeSet& s) { return s.codes(); }

TEST(ShopCapPack, Reading) {
    const ShopCapPackBundle b = bundle();
    EXPECT_EQ(b.order().size(), 9);
    // Defaults for missing keys: the group is "base", and ready is true unless the JSON says
    // false.
    EXPECT_EQ(b.cap("pay")->group, "base");
    EXPECT_FALSE(b.cap("gift")->ready);
    EXPECT_TRUE(b.cap("ship")->ready);
    EXPECT_FALSE(b.cap("loyalty")->defaultOn);  // only the JSON true
    // Of the three items, the one with an empty code and the bare string are dropped.
    EXPECT_EQ(b.ancDeny.size(), 1);
    EXPECT_EQ(b.ancDenyOf("ship")->category, "1");
    // A missing dictitem keeps the entry, with an empty category; a missing code would drop it.
    EXPECT_EQ(b.ancMustOf("gift")->category, "");
    EXPECT_EQ(codes(b.ownDeny), QStringList{"gift"});
    // The empty parameter list of cod leaves no schema entry.
    ASSERT_EQ(b.schema.size(), 1);
    EXPECT_EQ(b.schema[0].first, "pay");
    // base is on by default too, but as a core code it is not written into a body.
    EXPECT_EQ(codes(b.defaultBody().on), QStringList{"pay"});
    EXPECT_FALSE(ShopCapPack::fromJson(Json("x")));
    EXPECT_FALSE(ShopPackRef::fromJson(Json::parse(R"({"dictitem":""})")));
    const ShopPackBody p = body(R"({"on":["a","b","a"],"params":{"a":{"x":1},"b":3},"roles":"no"})");
    EXPECT_EQ(codes(p.on), (QStringList{"a", "b"}));
    // Parameters that are not an object are dropped, and roles that are not an array become an
    // empty one.
    EXPECT_FALSE(p.params.contains("b"));
    EXPECT_TRUE(p.roles.is_array() && p.roles.empty());

    const ShopPackSaved saved = ShopPackSaved::fromJson(Json::parse(R"({"packid":9,"warnings":[{"code":"cod","why":"x"},"bad"]})"));
    EXPECT_FALSE(saved.body);
    EXPECT_EQ(saved.packid, "9");
    // A number as packid is read as text. A malformed warning stays in the list as an empty code,
    // unlike the malformed items above.
    EXPECT_EQ(saved.warnings, (QStringList{"cod", ""}));
}

TEST(ShopCapPack, StateAndCanonicalBody) {
    const QStringList order = bundle().order();
    const ShopPackBody b = body(R"({"on":["zz","cod","pay","aa"],"must":["cod"],"deny":["cod"],"params":{"pay":{"fee":1},"ship":{}},"roles":[{"preset":"manager"}]})");
    // cod is in on, must and deny at once: deny wins over must, and must over on. A code in no
    // set, such as gift, reads as allow.
    EXPECT_EQ(b.stateOf("cod"), ShopPackState::deny);
    EXPECT_EQ(b.stateOf("pay"), ShopPackState::on);
    EXPECT_EQ(b.stateOf("gift"), ShopPackState::allow);
    EXPECT_EQ(body(R"({"on":["x"],"must":["x"]})").stateOf("x"), ShopPackState::must);
    // Catalogue codes come first, in catalogue order, then unknown ones alphabetically: zz, cod,
    // pay, aa becomes pay, cod, aa, zz. The empty parameters of ship are left out.
    EXPECT_EQ(b.toJson(order).dump(),
              R"({"on":["pay","cod","aa","zz"],"must":["cod"],"allow":[],"deny":["cod"],"params":{"pay":{"fee":1}},)"
              R"("roles":[{"preset":"manager"}]})");
    const ShopPackBody shuffled = body(R"({"on":["aa","pay","zz","cod"],"must":["cod"],"deny":["cod"],"params":{"pay":{"fee":1}},"roles":[{"preset":"manager"}]})");
    // Equal although the codes are shuffled and the empty ship parameters are missing, since both
    // write the same canonical form.
    EXPECT_TRUE(b.same(shuffled, order));
    EXPECT_FALSE(b.same(body(R"({"on":["pay"]})"), order));
    // The order of keys in an object does not matter, at any depth; the order of an array does.
    EXPECT_TRUE(shopJsonDeepEqual(Json::parse(R"({"a":1,"b":[1,{"c":2,"d":3}]})"), Json::parse(R"({"b":[1,{"d":3,"c":2}],"a":1})")));
    EXPECT_FALSE(shopJsonDeepEqual(Json::parse("[1,2]"), Json::parse("[2,1]")));
}

TEST(ShopCapPack, DependenciesSkipCoreUnknownAndCycles) {
    const ShopCapPackBundle b = bundle();
    // Nearest first: tips needs cod, cod needs ship, ship needs pay.
    EXPECT_EQ(codes(shopPackDeps(b, "tips")), (QStringList{"cod", "ship", "pay"}));
    // ghost has no entry, base is core, and ext itself must be skipped or the walk would never
    // end.
    EXPECT_TRUE(shopPackDeps(b, "ext").isEmpty());
    EXPECT_TRUE(shopPackDeps(b, "nothing").isEmpty());
}

TEST(ShopCapPack, SwitchingOnBringsDependenciesAlong) {
    const ShopCapPackBundle b = bundle();
    const ShopPackOutcome on = shopPackSetState(b, body(R"({"allow":["cod"]})"), "tips", ShopPackState::on);
    EXPECT_TRUE(on.blocked.isEmpty());
    // cod was merely allowed, so it counts as added and leaves the allow set.
    EXPECT_EQ(codes(on.added), (QStringList{"cod", "ship", "pay"}));
    EXPECT_EQ(codes(on.body.on), (QStringList{"tips", "cod", "ship", "pay"}));
    EXPECT_TRUE(on.body.allow.isEmpty());

    const ShopPackOutcome mustShip = shopPackSetState(b, body(R"({"on":["pay"]})"), "tips", ShopPackState::must);
    // ship is neither on nor gated and blocks the change; pay is on and cod is gated, and neither
    // is listed. A blocked change leaves the body as it was.
    EXPECT_EQ(codes(mustShip.blocked), QStringList{"ship"});
    EXPECT_TRUE(mustShip.body.on.contains("pay"));
    EXPECT_TRUE(mustShip.body.must.isEmpty());

    // The same code with on instead of must is not blocked: ship is simply switched on.
    const ShopPackOutcome onShip = shopPackSetState(b, body("{}"), "tips", ShopPackState::on);
    EXPECT_TRUE(onShip.blocked.isEmpty());
    EXPECT_TRUE(onShip.body.on.contains("ship"));

    const ShopPackOutcome denied = shopPackSetState(b, body(R"({"deny":["pay"]})"), "loyalty", ShopPackState::on);
    // A denied dependency blocks even on, rather than being taken out of the deny set.
    EXPECT_EQ(codes(denied.blocked), QStringList{"pay"});
    EXPECT_TRUE(denied.body.on.isEmpty());
}

TEST(ShopCapPack, MustDependenciesAreRaisedAndOnLowersWhatDependsOnIt) {
    const ShopCapPackBundle b = bundle();
    const ShopPackOutcome must = shopPackSetState(b, body(R"({"on":["pay"],"allow":["ship"]})"), "loyalty", ShopPackState::must);
    // pay was already on but is listed as added, because it had to rise to must along with
    // loyalty.
    EXPECT_EQ(codes(must.added), QStringList{"pay"});
    EXPECT_EQ(codes(must.body.must), (QStringList{"loyalty", "pay"}));
    EXPECT_FALSE(must.body.on.contains("pay"));

    // pay back to on: loyalty and ship (must, on pay) and cod (must, on ship) are lowered.
    const ShopPackOutcome low = shopPackSetState(b, body(R"({"must":["pay","ship","cod","loyalty","gift"]})"), "pay", ShopPackState::on);
    EXPECT_EQ(codes(low.lowered), (QStringList{"ship", "cod", "loyalty"}));
    // gift depends on nothing, so it keeps its must.
    EXPECT_EQ(codes(low.body.must), QStringList{"gift"});
    EXPECT_EQ(codes(low.body.on), (QStringList{"pay", "ship", "cod", "loyalty"}));
}

TEST(ShopCapPack, ConflictsAndCascades) {
    const ShopCapPackBundle b = bundle();
    // pickup conflicts with ship: ship goes, then cod and tips that depend on it; ship is ungated (no set), cod gated (allow).
    const ShopPackOutcome pick = shopPackSetState(b, body(R"({"on":["pay","ship","cod","tips"]})"), "pickup", ShopPackState::on);
    EXPECT_EQ(codes(pick.demoted), (QStringList{"ship", "cod", "tips"}));
    // pay stays on: ship needed it, but not the other way round.
    EXPECT_EQ(codes(pick.body.on), (QStringList{"pay", "pickup"}));
    EXPECT_EQ(codes(pick.body.allow), QStringList{"cod"});

    // Switching ship on demotes pickup (gated: allowed).
    const ShopPackOutcome ship = shopPackSetState(b, body(R"({"on":["pickup"]})"), "ship", ShopPackState::on);
    // The conflict is declared by pickup alone, yet it works from the side of ship too.
    EXPECT_EQ(codes(ship.demoted), QStringList{"pickup"});
    EXPECT_EQ(codes(ship.body.allow), QStringList{"pickup"});

    // A conflict with one of the code's own dependencies is ignored.
    ShopCapPackBundle selfish = b;
    // Index 3 is cod, counting from base at 0. The change is made to a copy, so the later cases
    // still use the plain catalogue.
    selfish.caps[3].conflicts = {QStringLiteral("ship")};  // cod conflicts with its own dependency
    const ShopPackOutcome cod = shopPackSetState(selfish, body("{}"), "cod", ShopPackState::on);
    // Otherwise switching cod on would demote the ship it had just brought along.
    EXPECT_TRUE(cod.demoted.isEmpty());
    EXPECT_TRUE(cod.body.on.contains("ship"));

    // Deny and allow demote what depends on the code, transitively.
    const ShopPackBody full = body(R"({"on":["pay","ship","tips","loyalty"],"must":["cod"]})");
    const ShopPackOutcome deny = shopPackSetState(b, full, "ship", ShopPackState::deny);
    // Being must does not protect cod: it falls with ship, and since it is gated it lands in
    // allow. pay and loyalty do not rest on ship and stay on.
    EXPECT_EQ(codes(deny.demoted), (QStringList{"cod", "tips"}));
    EXPECT_EQ(codes(deny.body.deny), QStringList{"ship"});
    EXPECT_EQ(codes(deny.body.on), (QStringList{"pay", "loyalty"}));
    EXPECT_EQ(codes(deny.body.allow), QStringList{"cod"});
    const ShopPackOutcome allow = shopPackSetState(b, full, "cod", ShopPackState::allow);
    EXPECT_EQ(codes(allow.body.allow), QStringList{"cod"});
    EXPECT_EQ(codes(allow.demoted), QStringList{"tips"});
    const ShopPackOutcome allowUngated = shopPackSetState(b, full, "pay", ShopPackState::allow);
    // pay is not gated, so it just leaves the on set without an entry in allow. What rests on it
    // falls as well, cod through ship and tips through cod.
    EXPECT_FALSE(allowUngated.body.allow.contains("pay"));
    EXPECT_EQ(codes(allowUngated.demoted), (QStringList{"ship", "cod", "tips", "loyalty"}));
}

TEST(ShopCapPack, DenyAllNamesEveryCodeSwitchedOff) {
    const ShopCapPackBundle b = bundle();
    const auto [out, off] = shopPackDenyAll(b, body(R"({"on":["pay","ship","loyalty"],"allow":["gift"]})"),
                                            ShopCodeSet(QStringList{"ghost", "gift", "pay"}));
    // ship and loyalty are listed because they rest on pay, and gift although it was just allowed.
    // ghost was in no set, so nothing was switched off for it.
    EXPECT_EQ(codes(off), (QStringList{"pay", "ship", "loyalty", "gift"}));
    // Just the codes passed in are denied, in catalogue order with the unknown ghost last; ship
    // and loyalty are off but not denied.
    EXPECT_EQ(codes(out.deny), (QStringList{"pay", "gift", "ghost"}));
    EXPECT_TRUE(out.on.isEmpty());
    EXPECT_TRUE(out.allow.isEmpty());
}

}  // namespace shop_cap_pack_test
}  // namespace zk
