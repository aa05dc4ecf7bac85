// The staff pages' bookable switch, on its own, against the test peer: a
// member without a resource and without a location of its own gets one at the
// store's only open location without a question, and is asked where when two
// are open (dismissing leaves it off and sends nothing); switching off a
// member that has no resource works at once; an existing resource is switched
// on with everything else it holds; a conflict is sent once more; and who may
// touch the switch, by table.
#include "page_parts/shop/resource/shop_staff_bookable.h"
#include "page_parts/shop/resource/ui/shop_staff_bookable_tile.h"

#include "features/shop/resource/res_fixture.h"
#include "widgets/ui/app_switch.h"

#include <QTest>

namespace zk::test {

namespace shop_staff_bookable_test_detail {

// Drives a staff member's bookable switch, first as a bare model and then inside its tile, with
// reads and nearly all saves going to the test peer. A test builds a member and its locations,
// passes them through bookable() with the callbacks from deps(), awaits set(), and compares the
// switch's state with what the peer stored. Questions, toasts and change calls are recorded in the
// fixture, so their counts run on across several switches within one test. pickAnswer has to be
// set before the switch is turned, because the fake question answers at once. A location is open
// at state 1; state 0 makes it closed.
ShopLocation bkLocation(const char* id, qint64 state, const char* name) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.state = state;
    l.name = ShopLabels({{QStringLiteral("en"), QString::fromLatin1(name)}});
    return l;
}

// The default locationid "0" stands for a member of the whole store. resourceid is left unset, so
// the switch starts from a member without a resource; a test that needs one fills it in
// afterwards.
ShopStaff bkMember(const char* userid, const char* name, const char* locationid = "0") {
    ShopStaff m;
    m.userid = QString::fromLatin1(userid);
    m.sn = m.userid;
    m.name = QString::fromLatin1(name);
    m.locationid = QString::fromLatin1(locationid);
    return m;
}

}  // namespace shop_staff_bookable_test_detail

using namespace shop_staff_bookable_test_detail;

class ShopStaffBookableTest : public ResFixture {
protected:
    // Reads and saves go through the fixture's api, while the question and the toasts are faked
    // and recorded. The lambdas hold the fixture's this, so the result must not outlive the test.
    ShopStaffBookableDeps deps() {
        ShopStaffBookableDeps d;
        d.resources = [this](QString m, qint64 k) { return api.resources(std::move(m), k); };
        d.save = [this](QString m, ShopResource r, Json attrs, ShopLabels name, QString rgid, qint64 seats,
                        qint64 state, QString userid) {
            return api.saveResource(std::move(m), std::move(r), std::move(attrs), std::move(name), std::move(rgid),
                                    seats, state, std::move(userid));
        };
        // Counted apart from changedCalls, which belongs to the callback given to the constructor
        // in bookable(); a successful creation is expected to raise both by one.
        d.changed = [this](QString) { ++marked; };
        d.pick = [this](QString title, QString prefix, AppSelectOptions<QString> options) {
            picks << title;
            pickPrefix = prefix;
            offered = options;
            // pickAnswer is read at the moment of the question, so a test may change it between
            // two set() calls on the same switch. An empty optional plays the user dismissing the
            // question.
            return ready(pickAnswer);
        };
        d.toast = [this](const QString& t, MessageType) { toasts << t; };
        d.uiLang = QStringLiteral("en");
        return d;
    }
    // A store without a merchantid, which is what the default argument gives, is replaced by the
    // fixture's store(). A test that needs another kind, state or set of permissions changes a
    // copy of store() and passes that.
    std::unique_ptr<ShopStaffBookable> bookable(ShopStaff m, QList<ShopLocation> locations, ShopManage s = {}) {
        if (s.merchantid.isEmpty()) s = store();
        return std::make_unique<ShopStaffBookable>(deps(), std::move(s), std::move(m), std::move(locations),
                                                   [this] { ++changedCalls; });
    }
    // Finds the member's resource by listing kind 2 through the api, then returns the peer's own
    // record for that id, so the checks see the stored JSON and not the client's parsed form.
    // Empty when no listed resource has this userid.
    std::optional<Json> resourceOf(const QString& userid) {
        for (const ShopResource& r : test::await(api.resources(QString::fromLatin1(kStore), 2)))
            if (r.userid == userid) return shop.resources.resource(r.resourceid);
        return std::nullopt;
    }

    int marked = 0;
    int changedCalls = 0;
    QStringList picks;
    QString pickPrefix;
    AppSelectOptions<QString> offered;
    std::optional<QString> pickAnswer;
};

TEST_F(ShopStaffBookableTest, TurnsOnAtTheOnlyOpenLocationAndAsksAmongTwo) {
    shop.resources.addStaff(QString::fromLatin1(kStore), "501", "Mia Wong");
    // The closed location must not count: with states 1 and 0 one candidate remains, so the
    // resource has to land at location "1" without a question.
    auto one = bookable(bkMember("501", "Mia Wong"), {bkLocation("1", 1, "Bangsar"), bkLocation("2", 0, "Closed")});
    test::await(one->set(true));
    EXPECT_TRUE(picks.isEmpty()) << "one open location is taken without asking";
    EXPECT_TRUE(one->state().get().on);
    const std::optional<Json> made = resourceOf("501");
    ASSERT_TRUE(made);
    EXPECT_EQ((*made)["locationid"], "1");
    EXPECT_EQ((*made)["kind"], 2);
    EXPECT_EQ((*made)["name"]["en"], "Mia Wong") << "the store's language";
    EXPECT_EQ((*made)["name"]["zh"], "");
    // The switch must take over the id the server gave the new resource, not merely turn its state
    // on.
    EXPECT_EQ(one->state().get().rid, QString::fromStdString((*made)["resourceid"].get<std::string>()));
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(changedCalls, 1);

    // Two open locations: the user is asked; dismissing leaves it off and sends nothing.
    shop.resources.addStaff(QString::fromLatin1(kStore), "502", "Raj");
    auto two = bookable(bkMember("502", "Raj"), {bkLocation("1", 1, "Bangsar"), bkLocation("2", 1, "Mid Valley")});
    // Taken before the switch is touched, so the later comparison shows that a dismissed question
    // sent no write at all.
    const qsizetype writes = shop.resources.writeBodies.size();
    test::await(two->set(true));
    EXPECT_EQ(picks, QStringList{"shopres_bookable_where"});
    EXPECT_EQ(pickPrefix, "shopres_bk_loc_");
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1].label, "Mid Valley");
    EXPECT_FALSE(two->state().get().on);
    EXPECT_EQ(shop.resources.writeBodies.size(), writes);
    // Still 1 from the first switch, since both share the counter: a dismissal does not report a
    // change.
    EXPECT_EQ(changedCalls, 1);
    // Picked: made there.
    pickAnswer = QStringLiteral("2");
    // The same object is asked again after the dismissal, which also shows that the first attempt
    // did not leave it stuck.
    test::await(two->set(true));
    EXPECT_TRUE(two->state().get().on);
    EXPECT_EQ((*resourceOf("502"))["locationid"], "2");

    // A personal store asks in its own words.
    ShopManage personal = store();
    // Kind 1 makes the store a personal one, for which the question uses the key ending in _p.
    personal.kind = 1;
    shop.resources.addStaff(QString::fromLatin1(kStore), "503", "Ana");
    // Without the reset the answer "2" from the step before would still be given and a resource
    // made; here just the wording of the question is of interest.
    pickAnswer.reset();
    auto three = bookable(bkMember("503", "Ana"), {bkLocation("1", 1, "A"), bkLocation("2", 1, "B")}, personal);
    test::await(three->set(true));
    EXPECT_EQ(picks.last(), "shopres_bookable_where_p");
}

TEST_F(ShopStaffBookableTest, SwitchesAnExistingResourceAndOffWithoutOne) {
    // Off without a resource: nothing to do, and it counts as done.
    auto none = bookable(bkMember("601", "Nobody"), {bkLocation("1", 1, "Bangsar")});
    const qsizetype writes = shop.resources.writeBodies.size();
    test::await(none->set(false));
    EXPECT_EQ(shop.resources.writeBodies.size(), writes);
    // The callback still runs although nothing was sent, so a caller waiting for the change is not
    // left hanging.
    EXPECT_EQ(changedCalls, 1);

    // An existing resource that is off, in a group with attributes: only the state changes.
    const QString m = QString::fromLatin1(kStore);
    shop.resources.addStaff(m, "602", "Lee", QStringLiteral("1"));
    const QString rgid = shop.resources.addGroup(m, "1", 2, "Barbers");
    const QString id = shop.resources.addResource(m, "1", 2, "Lee the barber", rgid, "602");
    // Puts state 2, which is off, and an attribute into the peer's record behind the client's
    // back. The member object below knows neither, so the attribute can reach the save only
    // through a fresh read.
    ASSERT_TRUE(shop.resources.otherStaffSavesResource(id, [](Json& r) {
        r["state"] = 2;
        r["attrs"] = Json{{"chair", 3}};
    }));
    ShopStaff lee = bkMember("602", "Lee", "1");
    lee.resourceid = id;
    auto on = bookable(lee, {bkLocation("1", 1, "Bangsar")});
    // A conflict: the one retry reads the resource again and goes through.
    shop.resources.failNext.insert(QStringLiteral("/shop/resource/save"), QStringLiteral("shop.conflict"));
    test::await(on->set(true));
    EXPECT_TRUE(on->state().get().on);
    // A conflict that the retry settles is not shown to the user.
    EXPECT_TRUE(toasts.isEmpty());
    // The last write is the one that went through. A save carries the whole resource, so name,
    // group and attributes must be sent back as they were read, or turning the switch on would
    // wipe them.
    const Json sent = shop.resources.writeBodies.last();
    EXPECT_EQ(sent["state"], 1);
    EXPECT_EQ(sent["name"]["en"], "Lee the barber");
    EXPECT_EQ(sent["rgid"], rgid.toStdString());
    EXPECT_EQ(sent["attrs"], (Json{{"chair", 3}}));
    EXPECT_EQ((*shop.resources.resource(id))["state"], 1);
}

TEST_F(ShopStaffBookableTest, ConflictTwiceIsSaidAndAFailedReadKeepsTheSwitch) {
    const QString m = QString::fromLatin1(kStore);
    shop.resources.addStaff(m, "701", "Kim");
    // The resource has to exist in the peer even though the saves are faked below, because the
    // switch still reads it from there before saving.
    const QString id = shop.resources.addResource(m, "1", 2, "Kim", "0", "701");
    ShopStaff kim = bkMember("701", "Kim");
    kim.resourceid = id;
    kim.bookable = true;
    ShopStaffBookableDeps d = deps();
    int saves = 0;
    // Each save answers with a conflict, so the retry fails too. The counter is held by reference
    // and therefore declared before the switch.
    d.save = [&saves](QString, ShopResource, Json, ShopLabels, QString, qint64, qint64, QString) {
        ++saves;
        return ready(Result::fromMap(Json{{"state", -1}, {"key", "shop.conflict"}}));
    };
    // Built directly and without the change callback, so the changedCalls check at the end speaks
    // for the second switch alone.
    ShopStaffBookable conflicted(std::move(d), store(), kim, {bkLocation("1", 1, "Bangsar")});
    test::await(conflicted.set(false));
    EXPECT_EQ(saves, 2) << "one retry";
    EXPECT_EQ(toasts, QStringList{"shopm_conflict_refresh_failed"});
    // The switch began on, from kim.bookable, and stays on because the write to turn it off never
    // succeeded.
    EXPECT_TRUE(conflicted.state().get().on);

    toasts.clear();
    // Now the read fails instead of the save, which gives a different message from the conflict.
    shop.resources.failNext.insert(QStringLiteral("/shop/resource/list"), QStringLiteral("system.busy"));
    auto failing = bookable(kim, {bkLocation("1", 1, "Bangsar")});
    test::await(failing->set(false));
    EXPECT_EQ(toasts, QStringList{"sys_load_failed"});
    EXPECT_TRUE(failing->state().get().on);
    EXPECT_EQ(changedCalls, 0);
}

TEST_F(ShopStaffBookableTest, WhoMayTouchTheSwitch) {
    struct Case {
        const char* name;
        qint64 rel;
        QStringList perms;
        // Permissions held at single locations, as pairs of location id and permission list. They
        // count when the id equals memberLocation: "5" with "5" may act, "6" with "5" may not, and
        // "0" is matched by none of them.
        QList<std::pair<QString, QStringList>> byLocation;
        // State 1 lets the switch be used; 3 is a locked store and 0 one under review, and in the
        // rows below both refuse, the locked one even to its owner.
        qint64 storeState;
        const char* memberLocation;
        bool can;
    };
    const QStringList staffPerm{QStringLiteral("staff")};
    const std::vector<Case> cases = {
        {"owner", 1, {}, {}, 1, "0", true},
        {"owner of a locked store", 1, {}, {}, 3, "0", false},
        {"store-wide staff in a store under review", 2, staffPerm, {}, 0, "5", false},
        {"store-wide staff", 2, staffPerm, {}, 1, "5", true},
        {"staff at the member's location", 2, {}, {{"5", staffPerm}}, 1, "5", true},
        {"staff at another location", 2, {}, {{"6", staffPerm}}, 1, "5", false},
        {"location staff, member of the whole store", 2, {}, {{"5", staffPerm}}, 1, "0", false},
        {"no permission", 2, {}, {}, 1, "5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopManage s = store();
        s.my.rel = c.rel;
        s.my.perms = c.perms;
        s.my.permsByLocation = c.byLocation;
        s.state = c.storeState;
        // Model and tile are built separately from the same store and member, so the table checks
        // that the tile follows the model's rule.
        auto b = bookable(bkMember("801", "X", c.memberLocation), {bkLocation("5", 1, "Five")}, s);
        EXPECT_EQ(b->can(), c.can);
        // The tile's switch takes no taps it may not act on.
        ShopStaffBookableTileArgs a;
        a.rowKey = QStringLiteral("shopres_bookable");
        a.store = s;
        a.member = bkMember("801", "X", c.memberLocation);
        a.locations = {bkLocation("5", 1, "Five")};
        ShopStaffBookableTile tile(std::move(a), deps());
        EXPECT_EQ(tile.toggle()->isEnabled(), c.can);
        EXPECT_EQ(tile.toggle()->objectName(), "shopres_bookable");
    }
}

TEST_F(ShopStaffBookableTest, TheTileMovesOnlyOnceTheWriteWorked) {
    shop.resources.addStaff(QString::fromLatin1(kStore), "901", "Tan");
    ShopStaffBookableTileArgs a;
    a.rowKey = QStringLiteral("shopres_bookable_owner");
    a.store = store();
    a.member = bkMember("901", "Tan");
    a.locations = {bkLocation("1", 1, "Bangsar"), bkLocation("2", 1, "Mid Valley")};
    ShopStaffBookableTile tile(std::move(a), deps());
    // The tile needs a size and must be visible for the simulated click to land on the switch.
    tile.resize(360, 80);
    tile.show();
    // Asked where, and dismissed: the switch is still off.
    QTest::mouseClick(tile.toggle(), Qt::LeftButton);
    // The question is recorded while the task is still running, so waiting for it alone could read
    // the switch too early; busy has to be over as well.
    ASSERT_TRUE(spinUntil([&] { return !picks.isEmpty() && !tile.model().state().get().busy; }, 30000));
    EXPECT_FALSE(tile.toggle()->isChecked());
    pickAnswer = QStringLiteral("1");
    QTest::mouseClick(tile.toggle(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return tile.toggle()->isChecked(); }, 30000));
    EXPECT_TRUE(resourceOf("901"));
}

}  // namespace zk::test
