// The resource client against the test peer, in process, as the owner of the
// demo store: resources are created, listed in their sort order, reordered,
// refused a sort (which keeps the server's order) and deleted; a save over a
// version another staff member changed meets "shop.conflict" unshown, and the
// rebase saves the user's edits under the stored version; a staff member is
// bound once; a schedule keeps its own version; a deleted group leaves its
// members ungrouped; the delete flow sends nothing when cancelled.
#include "repositories/shop/manage/shop_manage_api.h"
#include "repositories/shop/resource/shop_res_api.h"
#include "services/shop/resource/shop_res_delete.h"

#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_res_peer_test {

// Runs the resource and staff clients against handlers that the shop peer installs in a test peer,
// with the fixture's post() standing between them in place of a network. Both clients report
// failures into one shared list, which lets a test tell a failure that is only returned from one
// that is also shown. Versions drive the flow: a test reads a record, writes over the version it
// read, then reads again to see what was stored. The peer's state lasts for one test, so each step
// builds on the calls before it.
const QString kStore = QStringLiteral("1001");
const QString kPlace = QStringLiteral("1");

// Stands for the user's answer in a confirm dialog and counts how often it was asked. The counter
// is held by pointer, so it must outlive the task.
QCoro::Task<bool> answerWith(bool yes, int* asked) {
    ++*asked;
    co_return yes;
}

class ShopResPeerTest : public ::testing::Test {
protected:
    // Without this step post() finds no handler and answers "no.handler" for the shop's paths.
    void SetUp() override { shop.install(peer); }

    // The path and body are taken by value, so they live in the coroutine's own frame and not in
    // the caller's.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        // Read anew on each call, so a test that assigns the field acts as another caller from its
        // next request on.
        call.session.sn = sn;
        // The prefix is added here, so the clients pass short paths, and failNext and posts() are
        // also given paths without it.
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        // A path nobody handles becomes an ordinary failed result, which a test sees as a key,
        // instead of a call through an empty handler.
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }

    static ShopLabels name(const char* en) { return ShopLabels::fromJson(Json{{"en", en}}); }

    // A new resource of the kind at the demo place; its id.
    QString create(const char* en, qint64 kind = 1, const QString& rgid = QStringLiteral("0"), qint64 seats = 2,
                   const QString& userid = QStringLiteral("0")) {
        // A fresh record has version "0" and no id yet, so this save creates one; state 1 means it
        // starts switched on.
        const Result r = test::await(api.saveResource(kStore, ShopResource::fresh(kind, kPlace, rgid), Json::object(),
                                                      name(en), rgid, seats, 1, userid));
        // ASSERT cannot be used in a function that returns a value. A failed save is reported here
        // and the test goes on.
        EXPECT_TRUE(r.isSuccess()) << r.key().toStdString();
        return ShopResApi::savedId(r);
    }

    // Reads a new bundle on each call, so the ids show what the peer holds now and not what a test
    // remembers.
    QStringList order(qint64 kind = 1, const QString& rgid = QStringLiteral("0")) {
        QStringList ids;
        for (const ShopResource& r : test::await(api.bundle(kStore, kPlace, kind)).inGroup(rgid)) ids << r.resourceid;
        return ids;
    }

    ShopResource find(const QString& id, qint64 kind = 1) {
        for (const ShopResource& r : test::await(api.resources(kStore, kind, kPlace)))
            if (r.resourceid == id) return r;
        // Marks the test as failed and lets it go on with a record of defaults, so later checks on
        // that record may fail as well.
        ADD_FAILURE() << "no resource " << id.toStdString();
        return {};
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    // Initialised from shop, so it has to stay declared after it: members are initialised in the
    // order they are declared.
    QString sn = shop.merchant.ownerSn;
    QList<Result> shown;
    // The third argument of the post callback is ignored. The callbacks use the fixture through
    // this, so the clients must not be used beyond it.
    ShopResApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                   [this](const Result& r) { shown << r; }};
    ShopManageApi manage{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                         [this](const Result& r) { shown << r; }};
};

TEST_F(ShopResPeerTest, CreatedResourcesListInOrderReorderAndGo) {
    const QString a = create("Room A"), b = create("Room B"), c = create("Room C");
    EXPECT_EQ(order(), (QStringList{a, b, c}));

    // A sort names all ids of one group, here "0" for the ungrouped ones, in the wanted order.
    ASSERT_TRUE(test::await(api.sortResources(kStore, kPlace, "0", {c, a, b})).isSuccess());
    EXPECT_EQ(order(), (QStringList{c, a, b}));

    // Refused sorts change nothing: the server's, one that leaves a row out, one with a stranger.
    shop.resources.failNext.insert(QStringLiteral("/shop/resource/sort"), QStringLiteral("shop.write_too_often"));
    // This list is complete and would be accepted; the refusal comes from failNext. It is used up
    // by this call, since the next sorts get a key of their own.
    EXPECT_EQ(test::await(api.sortResources(kStore, kPlace, "0", {a, b, c})).key(), "shop.write_too_often");
    EXPECT_EQ(test::await(api.sortResources(kStore, kPlace, "0", {a, b})).key(), "shop.bad_sort");
    EXPECT_EQ(test::await(api.sortResources(kStore, kPlace, "0", {a, b, c, "61"})).key(), "shop.bad_sort");
    EXPECT_EQ(order(), (QStringList{c, a, b}));

    const ShopResource shownA = find(a);
    EXPECT_EQ(shownA.name.of("en"), "Room A");
    EXPECT_EQ(shownA.seats, 2);
    // Creation gives version 1, and the successful sort above did not raise it although it moved
    // this resource.
    EXPECT_EQ(shownA.version, "1");
    EXPECT_TRUE(shownA.follow);

    // A delete over a stale version is refused; over the shown one it goes.
    ShopResource stale = shownA;
    stale.version = QStringLiteral("0");
    // The peer holds version 1, so a delete that carries 0 is refused and the resource stays.
    EXPECT_EQ(test::await(api.deleteResource(kStore, stale)).key(), "shop.conflict");
    EXPECT_TRUE(test::await(api.deleteResource(kStore, shownA)).isSuccess());
    EXPECT_EQ(order(), (QStringList{c, b}));
    // Repeating a delete that went through gives "shop.not_found" and not a conflict.
    EXPECT_EQ(test::await(api.deleteResource(kStore, shownA)).key(), "shop.not_found");

    // One that products use stays.
    shop.resources.inUse.insert(b, {2, 0});
    // The record is read just before, so its version is current and the refusal can only come from
    // the use count.
    EXPECT_EQ(test::await(api.deleteResource(kStore, find(b))).key(), "shop.res_in_use");
    EXPECT_EQ(order(), (QStringList{c, b}));
    // Six calls were refused above, three sorts and three deletes; their results come back to the
    // caller and none is passed to the show callback.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ShopResPeerTest, AConflictIsHandedBackUnshownAndTheRebaseSavesTheUsersEdits) {
    const QString id = create("Room");
    const ShopResource loaded = find(id);
    // The peer changes the record as another user would and raises its version from 1 to 2, while
    // loaded still holds 1.
    ASSERT_TRUE(shop.resources.otherStaffSavesResource(id, [](Json& r) {
        r["seats"] = 8;
        r["rgid"] = "61";
    }));

    // The edits start as a copy of what was loaded, so only the name and state set below count as
    // this user's changes.
    ShopResEdits mine = ShopResEdits::of(loaded);
    mine.name = name("Quiet room");
    mine.state = 2;
    // Sent over loaded, that is over version 1, while the peer is at 2.
    const Result conflict = test::await(
        api.saveResource(kStore, loaded, loaded.attrs, mine.name, mine.rgid, mine.seats, mine.state, mine.userid));
    EXPECT_EQ(conflict.key(), "shop.conflict");
    EXPECT_TRUE(shown.isEmpty());

    const ShopResource theirs = find(id);
    EXPECT_EQ(theirs.version, "2");
    // Merges field by field: name and state differ from loaded and stay this user's, seats and
    // rgid do not and come from theirs. The result carries version 2, so the next save is accepted
    // and stores 3.
    const ShopResource merged = shopResRebase(loaded, mine, theirs);
    ASSERT_TRUE(test::await(api.saveResource(kStore, merged, merged.attrs, merged.name, merged.rgid, merged.seats,
                                             merged.state, merged.userid))
                    .isSuccess());
    const ShopResource saved = find(id);
    EXPECT_EQ(saved.name.of("en"), "Quiet room");
    EXPECT_EQ(saved.state, 2);
    // What the other staff member changed and this user did not stays theirs.
    EXPECT_EQ(saved.seats, 8);
    EXPECT_EQ(saved.rgid, "61");
    EXPECT_EQ(saved.version, "3");
}

TEST_F(ShopResPeerTest, OtherSaveFailuresAreShownByTheClient) {
    // Everything but the 10000 seats is acceptable, so the key names the one bad value.
    const Result bad = test::await(
        api.saveResource(kStore, ShopResource::fresh(1, kPlace), Json::object(), name("Room"), "0", 10000, 1, "0"));
    EXPECT_EQ(bad.key(), "shop.bad_seats");
    const Result unnamed = test::await(
        api.saveResource(kStore, ShopResource::fresh(1, kPlace), Json::object(), ShopLabels{}, "0", 1, 1, "0"));
    EXPECT_EQ(unnamed.key(), "shop.bad_name");
    // A group of another kind does not take a resource.
    const Result wrongGroup = test::await(
        api.saveResource(kStore, ShopResource::fresh(3, kPlace), Json::object(), name("Drill"), "61", 1, 1, "0"));
    // Group 61 is one of the seeded groups of kind 1, while this resource is of kind 3.
    EXPECT_EQ(wrongGroup.key(), "shop.bad_group");
    // All three failures reached the show callback, in call order. A conflict is the exception: it
    // is returned without being shown.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].key(), "shop.bad_seats");
}

TEST_F(ShopResPeerTest, AStaffResourceBindsItsMemberOnceWithOneSeat) {
    shop.resources.addStaff(kStore, "501", "Aminah", kPlace);
    shop.resources.addStaff(kStore, "502", "Ravi", "2");
    const QString id = create("Aminah", 2, "0", 5, "501");
    const ShopResource r = find(id, 2);
    // Five seats were asked for, but a resource bound to a staff member is stored with one.
    EXPECT_EQ(r.seats, 1);
    EXPECT_EQ(r.userid, "501");
    EXPECT_EQ(r.staffName, "Aminah");

    const Result again = test::await(
        api.saveResource(kStore, ShopResource::fresh(2, kPlace), Json::object(), name("Again"), "0", 1, 1, "501"));
    // Member 501 already serves the resource created above, and a member can be bound to one
    // resource only.
    EXPECT_EQ(again.key(), "shop.staff_bound");
    // A member of another location cannot serve here.
    const Result elsewhere = test::await(
        api.saveResource(kStore, ShopResource::fresh(2, kPlace), Json::object(), name("Ravi"), "0", 1, 1, "502"));
    EXPECT_EQ(elsewhere.key(), "shop.bad_staff");

    const ShopStaffList list = test::await(manage.staff(kStore));
    EXPECT_EQ(list.owner.userid, sn);
    ASSERT_EQ(list.staff.size(), 2);
    // The staff list names the resource a member is bound to; "0" stands for none, as for the
    // second member.
    EXPECT_EQ(list.staff[0].resourceid, id);
    EXPECT_TRUE(list.staff[0].bookable);
    EXPECT_EQ(list.staff[1].resourceid, "0");
    // Asked for one location: its members and the store's.
    EXPECT_EQ(test::await(manage.staff(kStore, "2")).staff.size(), 1);
    // The staff choices of a new resource here: the owner, then Aminah is already bound.
    QStringList choices;
    // The last argument is the resource being edited, "0" for a new one. Member 501 drops out as
    // bound and 502 because of the other location, which leaves the owner.
    for (const ShopStaff& s : shopResStaffChoices(list, kPlace, "0")) choices << s.userid;
    EXPECT_EQ(choices, QStringList{sn});
    choices.clear();
    for (const ShopStaff& s : shopResStaffChoices(list, kPlace, id)) choices << s.userid;
    // Member 501 is bound to this very resource, so the choice must still be offered when it is
    // edited.
    EXPECT_EQ(choices, (QStringList{sn, "501"}));
}

TEST_F(ShopResPeerTest, TheScheduleKeepsAVersionOfItsOwn) {
    const QString id = create("Room");
    const ShopHours first = test::await(api.sched(kStore, id));
    EXPECT_TRUE(first.follow);
    // Until a schedule is saved its version is "0", and the first save has to send that value.
    EXPECT_EQ(first.version, "0");

    ShopHours own;
    own.week[1] = {ShopSeg{540, 1020}};
    ASSERT_TRUE(test::await(api.saveSched(kStore, id, first.version, own, false)).isSuccess());
    const ShopHours saved = test::await(api.sched(kStore, id));
    EXPECT_FALSE(saved.follow);
    EXPECT_EQ(saved.version, "1");
    ASSERT_EQ(saved.week.value(1).size(), 1);
    EXPECT_EQ(saved.week.value(1)[0], (ShopSeg{540, 1020}));

    // The resource shows its own schedule and keeps its version.
    const ShopResource r = find(id);
    EXPECT_FALSE(r.follow);
    // The schedule went from version 0 to 1, while the resource stays at the 1 it got on creation.
    // A form that holds the resource can still save it after a schedule save.
    EXPECT_EQ(r.version, "1");

    // The first save used up version 0, so sending it again is refused.
    EXPECT_EQ(test::await(api.saveSched(kStore, id, first.version, own, true)).key(), "shop.conflict");
    ASSERT_TRUE(test::await(api.saveSched(kStore, id, saved.version, own, true)).isSuccess());
    EXPECT_TRUE(find(id).follow);
    // The hours in own were sent along with follow set to true, yet the week reads back empty:
    // following drops the resource's own hours.
    EXPECT_TRUE(test::await(api.sched(kStore, id)).week.isEmpty());
    ASSERT_EQ(shown.size(), 0);
}

TEST_F(ShopResPeerTest, GroupsCountTheirMembersSortAndLeaveThemUngroupedWhenDeleted) {
    QStringList seeded;
    for (const ShopResGroup& g : test::await(api.groups(kStore, 1, kPlace))) seeded << g.rgid;
    EXPECT_EQ(seeded, (QStringList{"61", "62", "63"}));

    // The 2 is the allocation and the last 1 the state; the allocation is checked again on the
    // stored group below.
    const Result made = test::await(api.saveGroup(kStore, ShopResGroup::fresh(1, kPlace), 2, name("Booths"), 1));
    ASSERT_TRUE(made.isSuccess());
    const QString rgid = QString::fromStdString(made.value()->at("rgid").get<std::string>());
    const QString a = create("Booth 1", 1, rgid), b = create("Booth 2", 1, rgid);
    ShopResBundle bundle = test::await(api.bundle(kStore, kPlace, 1));
    ASSERT_EQ(bundle.groups.size(), 4);
    EXPECT_EQ(bundle.groups.last().rgid, rgid);
    // The count is not sent by the client: it follows from the two resources created in this
    // group.
    EXPECT_EQ(bundle.groups.last().count, 2);
    EXPECT_EQ(bundle.groups.last().alloc, 2);
    EXPECT_EQ(order(1, rgid), (QStringList{a, b}));

    ASSERT_TRUE(test::await(api.sortGroups(kStore, kPlace, 1, {rgid, "63", "62", "61"})).isSuccess());
    EXPECT_EQ(test::await(api.bundle(kStore, kPlace, 1)).groups.first().rgid, rgid);
    // Two of the four group ids are missing, so the sort is refused and the order set before
    // remains.
    EXPECT_EQ(test::await(api.sortGroups(kStore, kPlace, 1, {rgid, "61"})).key(), "shop.bad_sort");
    EXPECT_EQ(test::await(api.bundle(kStore, kPlace, 1)).groups.first().rgid, rgid);

    // A group save over a stale version conflicts.
    ShopResGroup group = test::await(api.bundle(kStore, kPlace, 1)).groups.first();
    // Raises the stored version after group was read, so the save below goes out over an old one.
    ASSERT_TRUE(shop.resources.otherStaffSavesGroup(rgid, [](Json& g) { g["alloc"] = 3; }));
    EXPECT_EQ(test::await(api.saveGroup(kStore, group, 1, name("Booths"), 2)).key(), "shop.conflict");
    // Read again to get the current version; the delete further down needs it.
    group = test::await(api.bundle(kStore, kPlace, 1)).groups.first();
    EXPECT_EQ(group.alloc, 3);
    EXPECT_TRUE(shown.isEmpty());

    ASSERT_TRUE(test::await(api.deleteGroup(kStore, group)).isSuccess());
    bundle = test::await(api.bundle(kStore, kPlace, 1));
    EXPECT_EQ(bundle.groups.size(), 3);
    QStringList ungrouped;
    for (const ShopResource& r : bundle.inGroup("0")) ungrouped << r.resourceid;
    // The members survive the deletion, keep their order and are found under "0".
    EXPECT_EQ(ungrouped, (QStringList{a, b}));
}

TEST_F(ShopResPeerTest, OnlyTheOwnerWritesAndAStaffMemberOfTheStoreReads) {
    const QString id = create("Room");
    sn = QStringLiteral("777");
    // This caller is neither the owner nor staff yet. Reads report a refusal by throwing, while
    // writes return a result with a key.
    EXPECT_THROW(test::await(api.resources(kStore, 0)), ShopManageError);
    shop.prices.addLocationStaff(sn, kStore, {QStringLiteral("2")});
    // The room is of kind 1 at location 1, yet it is listed for kind 0 and a staff member of
    // location 2: neither narrows this read.
    EXPECT_EQ(test::await(api.resources(kStore, 0)).size(), 1);
    EXPECT_EQ(test::await(api.deleteResource(kStore, find(id))).key(), "shop.no_permission");
    shop.featureOff = true;
    // With the feature switched off, a read throws an error type of its own, so a page can tell
    // this case from other failures.
    EXPECT_THROW(test::await(api.groups(kStore, 0)), ShopFeatureOffError);
}

TEST_F(ShopResPeerTest, TheDeleteFlowSendsNothingWhenCancelled) {
    const QString id = create("Room");
    const ShopResource r = find(id);
    ShopManage store;
    store.merchantid = kStore;
    store.lang = QStringLiteral("en");
    int asked = 0;
    QString content;
    const auto confirm = [&](bool yes) -> ShopResConfirm {
        // The answer is copied because it is a parameter of the outer lambda and gone when the
        // inner one runs; the locals captured by reference outlive each flow.
        return [&, yes](QString, QString body, QString) {
            content = body;
            return answerWith(yes, &asked);
        };
    };
    // Taken before the flow starts, so the comparison after the cancelled one shows that no delete
    // request was sent.
    const int before = shop.resources.posts(QStringLiteral("/shop/resource/delete"));
    EXPECT_FALSE(test::await(shopResDeleteResource(confirm(false), &api, store, r, "en")));
    EXPECT_EQ(asked, 1);
    // The body of the question is the resource's display name, so the user sees what would be
    // deleted.
    EXPECT_EQ(content, "Room");
    EXPECT_EQ(shop.resources.posts(QStringLiteral("/shop/resource/delete")), before);
    EXPECT_TRUE(test::await(shopResDeleteResource(confirm(true), &api, store, r, "en")));
    EXPECT_TRUE(order().isEmpty());
    // Deleted meanwhile: the flow answers false.
    EXPECT_FALSE(test::await(shopResDeleteResource(confirm(true), &api, store, r, "en")));

    // The three seeded groups serve here: still three after a cancelled flow, two after a
    // confirmed one.
    const ShopResGroup g = test::await(api.groups(kStore, 1, kPlace)).first();
    EXPECT_FALSE(test::await(shopResDeleteGroup(confirm(false), &api, store, g, "en")));
    EXPECT_EQ(test::await(api.groups(kStore, 1, kPlace)).size(), 3);
    EXPECT_TRUE(test::await(shopResDeleteGroup(confirm(true), &api, store, g, "en")));
    EXPECT_EQ(test::await(api.groups(kStore, 1, kPlace)).size(), 2);
}

}  // namespace zk::shop_res_peer_test
