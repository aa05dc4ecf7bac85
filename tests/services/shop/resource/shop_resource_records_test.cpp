// The resource records read leniently (defaults of one, ids of "0", the follow
// flag only for the JSON true), a bundle sorts by seq and splits by group,
// the attribute value keeps texts and reads null when empty, the staff a
// staff resource may name, who may see and edit which kind, the rebase after
// a version conflict, and the kind, allocation and row texts.
#include "models/shop/resource/shop_resource.h"
#include "services/shop/resource/shop_res_kinds.h"

#include <gtest/gtest.h>

namespace zk::shop_resource_records_test {

// Feeds small JSON values to the record readers and calls the plain functions built on them, with
// no peer, widget or translator involved. Where one rule has many inputs, a test runs a table of
// cases and SCOPED_TRACE names the case that failed. The tests share no state; staffWith() only
// builds a user who is not the owner (rel 2), with permissions for the whole store and, as pairs
// of location id and permissions, for single locations.
ShopMy staffWith(QStringList perms, QList<std::pair<QString, QStringList>> byLocation = {}) {
    ShopMy my;
    my.rel = 2;
    my.perms = std::move(perms);
    my.permsByLocation = std::move(byLocation);
    return my;
}

TEST(ShopResourceRecords, ResourceReadsLenientlyWithItsDefaults) {
    const ShopResource bare = ShopResource::fromJson(Json::object());
    // The reader and the factory must agree on the defaults: a value changed in one of them alone
    // breaks this comparison.
    EXPECT_EQ(bare, ShopResource::fresh(1, "0"));
    EXPECT_EQ(bare.kind, 1);
    EXPECT_EQ(bare.seats, 1);
    EXPECT_EQ(bare.state, 1);
    EXPECT_EQ(bare.resourceid, "0");
    EXPECT_EQ(bare.version, "0");
    EXPECT_TRUE(bare.follow);

    // Not a map at all: a record of defaults.
    EXPECT_EQ(ShopResource::fromJson(Json::array({1, 2})), bare);

    // Each case carries its own check, because the cases look at different fields of the record.
    struct Case {
        const char* name;
        Json in;
        std::function<void(const ShopResource&)> check;
    };
    const Case cases[] = {
        {"numbers as text and text as numbers",
         Json{{"resourceid", 42},
              {"rgid", "7"},
              {"kind", "2"},
              {"seats", 3.9},
              {"state", "2"},
              {"seq", "5"},
              {"version", 8}},
         [](const ShopResource& r) {
             // An id sent as a number becomes text, and a number sent as text is parsed.
             EXPECT_EQ(r.resourceid, "42");
             EXPECT_EQ(r.rgid, "7");
             EXPECT_EQ(r.kind, 2);
             // The fraction is cut off and not rounded: 3.9 gives 3.
             EXPECT_EQ(r.seats, 3);
             EXPECT_EQ(r.state, 2);
             EXPECT_FALSE(r.on());
             EXPECT_EQ(r.seq, 5);
             EXPECT_EQ(r.version, "8");
         }},
        {"a present but unreadable default-one value reads 0",
         Json{{"seats", "many"}, {"kind", "x"}, {"state", Json::object()}},
         [](const ShopResource& r) {
             // Absent and unreadable are different cases: without the key seats would be 1, but
             // "many" gives 0.
             EXPECT_EQ(r.seats, 0);
             EXPECT_EQ(r.kind, 0);
             EXPECT_EQ(r.state, 0);
         }},
        {"null counts as absent", Json{{"seats", nullptr}, {"resourceid", nullptr}, {"version", ""}},
         [](const ShopResource& r) {
             // Null takes the default of a missing key, 1 for seats and "0" for an id. An empty
             // version text also reads "0".
             EXPECT_EQ(r.seats, 1);
             EXPECT_EQ(r.resourceid, "0");
             EXPECT_EQ(r.version, "0");
         }},
        {"own schedule only for the JSON false", Json{{"sched", Json{{"follow", false}}}},
         [](const ShopResource& r) { EXPECT_FALSE(r.follow); }},
        {"a text true does not follow", Json{{"sched", Json{{"follow", "true"}}}},
         [](const ShopResource& r) { EXPECT_FALSE(r.follow); }},
        {"the number 1 does not follow", Json{{"sched", Json{{"follow", 1}}}},
         [](const ShopResource& r) { EXPECT_FALSE(r.follow); }},
        {"a sched without follow follows", Json{{"sched", Json::object()}},
         [](const ShopResource& r) { EXPECT_TRUE(r.follow); }},
        {"a sched that is no map follows", Json{{"sched", "x"}}, [](const ShopResource& r) { EXPECT_TRUE(r.follow); }},
        {"in-use counts and attrs", Json{{"in_use", Json{{"products", "3"}, {"stocks", 2}}}, {"attrs", Json{{"a", 1}}}},
         [](const ShopResource& r) {
             // The lenient number rule holds inside nested maps too: the text "3" and the number 2
             // both arrive as counts.
             EXPECT_EQ(r.inUse, (ShopResInUse{3, 2}));
             EXPECT_EQ(r.attrs, (Json{{"a", 1}}));
         }},
        {"attrs that are no map read empty", Json{{"attrs", Json::array({1})}, {"in_use", 5}},
         [](const ShopResource& r) {
             // A value of the wrong shape is replaced by an empty one, so code that reads attrs
             // can count on a map.
             EXPECT_EQ(r.attrs, Json::object());
             EXPECT_EQ(r.inUse, ShopResInUse{});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(ShopResource::fromJson(c.in));
    }
}

TEST(ShopResourceRecords, DisplayPrefersThePlainNameThenTheLabels) {
    ShopResource r =
        ShopResource::fromJson(Json{{"name", Json{{"zh", "一号房"}, {"en", "Room 1"}}}, {"name_text", ""}});
    // The empty name_text does not count as a name, so the labels are used.
    EXPECT_EQ(r.display("en"), "Room 1");
    // The second argument is the language to try next: there is no "ms" label, so the "en" one is
    // taken.
    EXPECT_EQ(r.display("ms", "en"), "Room 1");
    // With no second language given, display() still finds a label, here the Chinese one, and does
    // not return an empty text.
    EXPECT_EQ(r.display("ms"), "一号房");
    r.nameText = QStringLiteral("Plain");
    EXPECT_EQ(r.display("en"), "Plain");

    const ShopResGroup g = ShopResGroup::fromJson(Json{{"name", "大厅"}, {"alloc", "2"}, {"count", 4}});
    // A name that is plain text instead of a map of languages is accepted and shown whatever
    // language is asked for.
    EXPECT_EQ(g.display("en"), "大厅");
    EXPECT_EQ(g.alloc, 2);
    EXPECT_EQ(g.count, 4);
    // A JSON null is read like an empty map and gives the defaults of a fresh group.
    const ShopResGroup bare = ShopResGroup::fromJson(nullptr);
    EXPECT_EQ(bare, ShopResGroup::fresh(1, "0"));
    EXPECT_EQ(bare.alloc, 1);
    // Same rule as for resources: a missing alloc is 1, one that cannot be read is 0.
    EXPECT_EQ(ShopResGroup::fromJson(Json{{"alloc", "?"}}).alloc, 0);
}

TEST(ShopResourceRecords, FreshRecordsAreUnsavedAtTheirPlace) {
    // The arguments are the kind, the location and the group; the userid "0" checked below means
    // that no staff member is bound yet.
    const ShopResource r = ShopResource::fresh(2, "12", "5");
    EXPECT_TRUE(r.isNew());
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.locationid, "12");
    EXPECT_EQ(r.rgid, "5");
    EXPECT_EQ(r.userid, "0");
    EXPECT_EQ(r.seats, 1);
    EXPECT_TRUE(r.follow);
    const ShopResGroup g = ShopResGroup::fresh(3, "12");
    EXPECT_TRUE(g.isNew());
    EXPECT_EQ(g.alloc, 1);
    EXPECT_EQ(g.count, 0);
    EXPECT_EQ(g.version, "0");
}

TEST(ShopResourceRecords, BundleSortsBySeqKeepingTiesAndSplitsByGroup) {
    const auto res = [](const char* id, const char* rgid, qint64 seq) {
        return ShopResource::fromJson(Json{{"resourceid", id}, {"rgid", rgid}, {"seq", seq}});
    };
    // Groups and resources are passed out of order on purpose, so the result shows that the bundle
    // sorts both.
    const ShopResBundle b =
        ShopResBundle::of({ShopResGroup::fromJson(Json{{"rgid", "g2"}, {"seq", 2}}),
                           ShopResGroup::fromJson(Json{{"rgid", "g1"}, {"seq", 1}})},
                          {res("c", "0", 3), res("a", "g1", 1), res("b", "0", 1), res("d", "g1", 0)});
    ASSERT_EQ(b.groups.size(), 2);
    EXPECT_EQ(b.groups[0].rgid, "g1");
    QStringList order;
    for (const ShopResource& r : b.resources) order << r.resourceid;
    // The seq values are d 0, a 1, b 1 and c 3. The tie between a and b is settled by their input
    // order, which needs a stable sort.
    EXPECT_EQ(order, (QStringList{"d", "a", "b", "c"}));
    QStringList ungrouped;
    for (const ShopResource& r : b.inGroup("0")) ungrouped << r.resourceid;
    // Splitting keeps the sorted order: b with seq 1 comes before c with seq 3, although c was
    // passed first.
    EXPECT_EQ(ungrouped, (QStringList{"b", "c"}));
    EXPECT_EQ(b.inGroup("g1").size(), 2);
    // An unknown group gives an empty list and no error.
    EXPECT_TRUE(b.inGroup("g9").isEmpty());
}

TEST(ShopResourceRecords, RefsReadTextsAndWriteNullWhenEmpty) {
    EXPECT_TRUE(ShopResRefs::of(nullptr).isEmpty());
    EXPECT_TRUE(ShopResRefs::of(Json::array({"1"})).isEmpty());
    // A single text or number where a list is expected is ignored, not taken as a list of one.
    EXPECT_TRUE(ShopResRefs::of(Json{{"groups", "1"}, {"ids", 5}}).isEmpty());
    // Nothing picked is written as null, not as a map with two empty lists.
    EXPECT_TRUE(ShopResRefs{}.toValue().is_null());

    const ShopResRefs refs =
        ShopResRefs::of(Json{{"groups", Json::array({61, "62"})}, {"ids", Json::array({"9001", 9002})}});
    // Ids may arrive as numbers or texts and are kept as texts, so 61 and "62" end up in one form.
    EXPECT_EQ(refs.groups, (QStringList{"61", "62"}));
    EXPECT_EQ(refs.ids, (QStringList{"9001", "9002"}));
    EXPECT_EQ(refs.length(), 4);
    EXPECT_EQ(refs.toValue().dump(), R"({"groups":["61","62"],"ids":["9001","9002"]})");

    const ShopResRefs one = ShopResRefs{}.withPick("g:61");
    // Once something is picked, both keys are written, even when one list is empty.
    EXPECT_EQ(one.toValue().dump(), R"({"groups":["61"],"ids":[]})");
    // withPick() returns a changed copy. The checks below count on one still holding nothing but
    // group 61.
    EXPECT_EQ(one.withPick("r:7").ids, QStringList{"7"});
    // Anything but "g:" goes to the ids.
    EXPECT_EQ(one.withPick("x:8").ids, QStringList{"8"});
    // Only the first occurrence goes; the last one gone reads null.
    const ShopResRefs twice = ShopResRefs::of(Json{{"ids", Json::array({"7", "7"})}});
    // The flag selects the list to remove from: true for groups, false for ids. Of two equal ids
    // only one goes.
    EXPECT_EQ(twice.without("7", false).ids, QStringList{"7"});
    EXPECT_TRUE(one.without("61", true).toValue().is_null());
    // 61 is held as a group, so looking for it among the ids changes nothing.
    EXPECT_EQ(one.without("61", false), one);
}

TEST(ShopResourceRecords, StaffChoicesOfferTheOwnerFirstAndOnlyFreeActiveMembersOfThePlace) {
    ShopStaffList list;
    list.owner = ShopPerson::fromJson(Json{{"userid", "1"}, {"sn", "100"}, {"name", "Owner"}});
    const auto staff = [](const char* userid, const char* location, qint64 state, const char* resourceid) {
        // In these rows state 2 is an active member and state 1 one who was only invited; a
        // resourceid of "0" means not bound.
        return ShopStaff::fromJson(Json{{"userid", userid},
                                        {"sn", userid},
                                        {"name", userid},
                                        {"locationid", location},
                                        {"state", state},
                                        {"resourceid", resourceid}});
    };
    list.staff = {
        staff("1", "0", 2, "0"),     // the owner again
        staff("2", "0", 2, "0"),     // the whole store
        staff("3", "5", 2, "0"),     // this location
        staff("4", "6", 2, "0"),     // another location
        staff("5", "5", 1, "0"),     // invited only
        staff("6", "5", 2, "77"),    // bound elsewhere
        staff("7", "5", 2, "9001"),  // bound to this resource
        staff("", "5", 2, "0"),      // no user
    };
    QStringList ids;
    for (const ShopStaff& s : shopResStaffChoices(list, "5", "9001")) ids << s.userid;
    // The owner comes first and once, although a staff row repeats user 1. Member 4 is at location
    // 6, 5 is only invited, 6 is bound to resource 77 and the last row has no user id. Member 7
    // stays because it is bound to 9001, the resource being edited.
    EXPECT_EQ(ids, (QStringList{"1", "2", "3", "7"}));
    const QList<ShopStaff> forNew = shopResStaffChoices(list, "5", "0");
    ids.clear();
    for (const ShopStaff& s : forNew) ids << s.userid;
    // For a new resource no existing binding is its own, so member 7 drops out as well.
    EXPECT_EQ(ids, (QStringList{"1", "2", "3"}));
    // The owner is no staff row but is offered as one: active, and at location "0", which stands
    // for the whole store.
    EXPECT_EQ(forNew.first().locationid, "0");
    EXPECT_EQ(forNew.first().state, 2);

    // An owner bound to another resource is not offered; one without a real id neither.
    list.staff.removeFirst();
    // The owner's second entry was removed from the staff rows first, so user 1 could now be
    // offered only as the owner.
    list.owner.resourceid = QStringLiteral("55");
    EXPECT_EQ(shopResStaffChoices(list, "5", "9001").first().userid, "2");
    // A default person has no usable user id and is skipped, so the list starts with the first
    // fitting staff member.
    list.owner = ShopPerson{};
    EXPECT_EQ(shopResStaffChoices(list, "5", "0").first().userid, "2");
}

TEST(ShopResourceRecords, EntryAndEditRightsFollowTheKindsPermission) {
    ShopMy owner;
    // An owner needs no permissions at all: the lists stay empty and the checks still pass.
    owner.rel = 1;
    struct Case {
        const char* name;
        ShopMy my;
        bool visible;
        QString location;
        qint64 kind;
        bool can;
    };
    // Kind 1 needs "venue", kind 2 "staff" and the other kinds "settings", held for the whole
    // store or at the resource's location. The entry needs one of them anywhere: with "staff" at
    // location 6 it is visible, yet a staff resource at location 5 cannot be edited.
    const Case cases[] = {
        {"owner", owner, true, "5", 2, true},
        {"nothing", staffWith({"product"}), false, "5", 1, false},
        {"settings at one location only", staffWith({}, {{"3", {"settings"}}}), true, "3", 3, true},
        {"settings there, another location", staffWith({}, {{"3", {"settings"}}}), true, "4", 3, false},
        {"staff at 6, a staff resource at 5", staffWith({}, {{"6", {"staff"}}}), true, "5", 2, false},
        {"staff at 5", staffWith({}, {{"5", {"staff"}}}), true, "5", 2, true},
        {"venue store-wide, kind 1", staffWith({"venue"}), true, "9", 1, true},
        {"venue store-wide, kind 2", staffWith({"venue"}), true, "9", 2, false},
        {"settings guards the kinds beyond 2", staffWith({"settings"}), true, "9", 7, true},
        {"staff does not guard kind 4", staffWith({"staff"}), true, "9", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry check takes no location or kind, so a visible entry does not mean that a given
        // resource can be edited.
        EXPECT_EQ(shopResEntryVisible(c.my), c.visible);
        EXPECT_EQ(shopResCan(c.my, c.location, c.kind), c.can);
    }
}

TEST(ShopResourceRecords, RebaseKeepsTheUsersChangesAndTakesTheRestFromTheServer) {
    const ShopResource base = ShopResource::fromJson(Json{{"resourceid", "9"},
                                                          {"kind", 1},
                                                          {"name", Json{{"en", "Room"}}},
                                                          {"rgid", "0"},
                                                          {"seats", 4},
                                                          {"state", 1},
                                                          {"version", "3"}});
    // The server's copy differs from the loaded one in version, name, seats, group and the follow
    // flag, but not in state. That gives each case below a field to win or to keep.
    ShopResource theirs = base;
    theirs.version = QStringLiteral("4");
    theirs.name = ShopLabels::fromJson(Json{{"en", "Hall"}});
    theirs.seats = 6;
    theirs.rgid = QStringLiteral("61");
    theirs.follow = false;
    struct Case {
        const char* name;
        std::function<void(ShopResEdits&)> edit;
        std::function<void(const ShopResource&)> check;
    };
    const Case cases[] = {
        {"nothing changed: all theirs", [](ShopResEdits&) {}, [&](const ShopResource& r) { EXPECT_EQ(r, theirs); }},
        {"the user's name stays, their seats and group come",
         [](ShopResEdits& e) {
             e.name = ShopLabels::fromJson(Json{{"en", "Mine"}});
         },
         [](const ShopResource& r) {
             EXPECT_EQ(r.name.of("en"), "Mine");
             EXPECT_EQ(r.seats, 6);
             EXPECT_EQ(r.rgid, "61");
         }},
        {"the user switched it off and changed seats",
         [](ShopResEdits& e) {
             e.state = 2;
             e.seats = 2;
         },
         [](const ShopResource& r) {
             EXPECT_EQ(r.state, 2);
             EXPECT_EQ(r.seats, 2);
             EXPECT_EQ(r.name.of("en"), "Hall");
         }},
        {"the user moved it out of any group while they moved it in", [](ShopResEdits& e) { e.rgid = "62"; },
         [](const ShopResource& r) { EXPECT_EQ(r.rgid, "62"); }},
        {"a field the user set back to what was loaded is theirs", [](ShopResEdits& e) { e.seats = 4; },
         [](const ShopResource& r) { EXPECT_EQ(r.seats, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the loaded record means that a field counts as changed only if the case
        // edits it.
        ShopResEdits mine = ShopResEdits::of(base);
        c.edit(mine);
        // Each editable field is compared with base: if mine differs it wins, otherwise theirs is
        // taken. With seats at 4 in base and 6 in theirs, an edit to 2 gives 2, while 4 counts as
        // unchanged and gives 6.
        const ShopResource out = shopResRebase(base, mine, theirs);
        // Always under the stored version, with the server's read-only fields.
        EXPECT_EQ(out.version, "4");
        EXPECT_FALSE(out.follow);
        c.check(out);
    }

    const ShopResGroup gBase =
        ShopResGroup::fromJson(Json{{"rgid", "61"}, {"name", "Tables"}, {"alloc", 1}, {"version", "1"}});
    ShopResGroup gTheirs = gBase;
    gTheirs.version = QStringLiteral("2");
    gTheirs.alloc = 3;
    gTheirs.count = 5;
    ShopResGroupEdits gMine = ShopResGroupEdits::of(gBase);
    // A plain text serves as the name in every language, which is why it can be read back under
    // "zh" below.
    gMine.name = ShopLabels::fromJson("Big tables");
    const ShopResGroup g = shopResGroupRebase(gBase, gMine, gTheirs);
    EXPECT_EQ(g.version, "2");
    EXPECT_EQ(g.name.of("zh"), "Big tables");
    // The user left alloc at the loaded 1, so the server's 3 is taken.
    EXPECT_EQ(g.alloc, 3);
    // The count is not among the edits and comes from the server.
    EXPECT_EQ(g.count, 5);
    // The same edits now also change alloc and state. For alloc all three values differ, base 1,
    // theirs 3 and mine 2, and the user's wins.
    gMine.alloc = 2;
    gMine.state = 2;
    EXPECT_EQ(shopResGroupRebase(gBase, gMine, gTheirs).alloc, 2);
    EXPECT_EQ(shopResGroupRebase(gBase, gMine, gTheirs).state, 2);
}

TEST(ShopResourceRecords, KindAllocationAndRowTexts) {
    const std::pair<qint64, const char*> kinds[] = {{1, "shopres_kind_1"}, {2, "shopres_kind_2"}, {3, "shopres_kind_3"},
                                                    {4, "shopres_kind_4"}, {0, "shopres_kind_4"}, {7, "shopres_kind_4"},
                                                    {-1, "shopres_kind_4"}};
    // Numbers outside 1 to 4, here 0, 7 and -1, share the label of kind 4, so an unknown kind from
    // the server still has a text.
    for (const auto& [kind, key] : kinds) EXPECT_EQ(ShopResKinds::labelKey(kind), key) << kind;
    const std::pair<qint64, const char*> allocs[] = {{1, "shopres_alloc_1"},
                                                     {2, "shopres_alloc_2"},
                                                     {3, "shopres_alloc_3"},
                                                     {0, "shopres_alloc_3"},
                                                     {9, "shopres_alloc_3"}};
    // Unknown allocations take the texts of 3, and the description key is the label key with
    // "_desc" added, so the two cannot name different modes.
    for (const auto& [alloc, key] : allocs) {
        EXPECT_EQ(ShopResAlloc::labelKey(alloc), key) << alloc;
        EXPECT_EQ(ShopResAlloc::descKey(alloc), QString::fromLatin1(key) + "_desc") << alloc;
    }
    // This list holds the kinds with a number of their own; others are only tolerated when read.
    EXPECT_EQ(ShopResKinds::all(), (QList<qint64>{1, 2, 3, 4}));

    // Without a translator the keys stand for themselves.
    ShopResource staff = ShopResource::fresh(2, "1");
    // Set to show that the row line of a staff resource leaves the seats out.
    staff.seats = 5;
    EXPECT_EQ(shopResRowLine(staff), "shopres_sched_follow");
    staff.staffName = QStringLiteral("Aminah");
    staff.follow = false;
    // The member's name comes first and the schedule second; the separator appears only when there
    // are two parts.
    EXPECT_EQ(shopResRowLine(staff), QStringLiteral("Aminah \u00b7 shopres_sched_own"));
    ShopResource room = ShopResource::fresh(1, "1");
    // The opposite case: a room shows its seats even if a staff name is set on the record.
    room.staffName = QStringLiteral("ignored");
    EXPECT_EQ(shopResRowLine(room), QStringLiteral("shopres_seats_n \u00b7 shopres_sched_follow"));
}

}  // namespace zk::shop_resource_records_test
