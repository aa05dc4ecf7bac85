// The resources page, the group page, the group sheet and the resource editor
// against the test peer, in process, as the owner of the demo store: groups
// and resources are made through the sheet and the editor and the page reads
// them again through the cache; reorders reach the server, and one it refuses
// brings back the server's order; deletes go after the question and not
// without it. A save that meets a change another staff member made meanwhile
// is rebased on the stored record (this user's changes kept, the rest theirs)
// and saved again under its version; one whose record went is said to be gone.
#include "features/shop/resource/shop_res_edit_controller.h"
#include "features/shop/resource/shop_res_group_controller.h"
#include "features/shop/resource/shop_res_group_sheet_controller.h"
#include "features/shop/resource/shop_resources_controller.h"

#include "features/shop/resource/res_fixture.h"
#include "services/shop/resource/shop_res_delete.h"
#include "services/shop/resource/shop_res_resident.h"

#include <functional>
#include <memory>

namespace zk::test {

namespace shop_res_pages_peer_test_detail {

// The order of the list is kept, so comparing the ids checks the order as well as the contents.
QStringList idsOf(const QList<ShopResource>& list) {
    QStringList out;
    for (const ShopResource& r : list) out << r.resourceid;
    return out;
}

QStringList idsOf(const QList<ShopResGroup>& list) {
    QStringList out;
    for (const ShopResGroup& g : list) out << g.rgid;
    return out;
}

}  // namespace shop_res_pages_peer_test_detail

using namespace shop_res_pages_peer_test_detail;

// Joins the real controllers to the peer through the fixture's clients. Just the parts a user
// would act in are scripted: the page opens an editor or a sheet through runEditor() or
// runSheet(), the script drives that controller, and the page gets back what it closed with. A
// test can then compare the page with the peer's stored records.
class ShopResPagesPeerTest : public ResFixture {
protected:
    // `answerYes` is read when the question is asked, so a test can change it between two deletes
    // without building the page again.
    QCoro::Task<bool> confirm(QString, QString, QString) { co_return answerYes; }
    ShopResConfirm asker() {
        return [this](QString t, QString c, QString k) { return confirm(std::move(t), std::move(c), std::move(k)); };
    }

    ShopResEditDeps editDeps() {
        ShopResEditDeps d;
        d.save = [this](QString m, ShopResource r, Json attrs, ShopLabels name, QString rgid, qint64 seats,
                        qint64 state, QString userid) {
            return api.saveResource(std::move(m), std::move(r), std::move(attrs), std::move(name), std::move(rgid),
                                    seats, state, std::move(userid));
        };
        d.resources = [this](QString m, qint64 k, QString l) { return api.resources(std::move(m), k, std::move(l)); };
        d.staff = [this](QString m) { return manage.staff(std::move(m)); };
        d.remove = [this](ShopManage s, ShopResource r) {
            return shopResDeleteResource(asker(), &api, std::move(s), std::move(r), QStringLiteral("en"));
        };
        // Marks the store's lists in the shared cache as out of date. The page reads through that
        // same cache, so this is how a write made in the editor reaches it.
        d.changed = [this](QString m) { ShopResResident::changed(cache, m); };
        d.confirmLeave = [] { return ready(true); };
        d.toast = [this](const QString& t, MessageType) { toasts << t; };
        d.uiLang = QStringLiteral("en");
        return d;
    }
    std::unique_ptr<ShopResEditController> editor(ShopResource r, QList<ShopResGroup> groups = {}) {
        auto c = std::make_unique<ShopResEditController>(editDeps(), store(), std::move(r), std::move(groups));
        QObject::connect(c.get(), &ShopResEditController::closeWith, [this](std::optional<bool> a) { closed << a; });
        c->start();
        return c;
    }
    std::unique_ptr<ShopResGroupSheetController> sheet(ShopResGroup g) {
        ShopResGroupSheetDeps d;
        d.save = [this](QString m, ShopResGroup g2, qint64 alloc, ShopLabels name, qint64 state) {
            return api.saveGroup(std::move(m), std::move(g2), alloc, std::move(name), state);
        };
        d.groups = [this](QString m, qint64 k, QString l) { return api.groups(std::move(m), k, std::move(l)); };
        d.remove = [this](ShopManage s, ShopResGroup g2) {
            return shopResDeleteGroup(asker(), &api, std::move(s), std::move(g2), QStringLiteral("en"));
        };
        d.toast = [this](const QString& t, MessageType) { toasts << t; };
        auto c = std::make_unique<ShopResGroupSheetController>(std::move(d), store(), std::move(g), true);
        QObject::connect(c.get(), &ShopResGroupSheetController::closeWith, [this](bool a) { sheetClosed << a; });
        return c;
    }

    // The page's editor and sheet run the next script and answer what they closed with.
    QCoro::Task<bool> runEditor(ShopResource r, QList<ShopResGroup> groups) {
        auto c = editor(std::move(r), std::move(groups));
        // `closed` grows through the whole test, so the count from before the script tells whether
        // this editor closed. Without it, an editor left open after an earlier save would answer
        // with that save's true.
        const qsizetype before = closed.size();
        // The controller is a local of this coroutine and the script holds a reference to it, so
        // the script has to be awaited to its end here.
        if (nextEdit) co_await nextEdit(*c);
        co_return closed.size() > before&& closed.last().value_or(false);
    }
    // Three outcomes that the page must tell apart: nullopt when the script left the sheet open,
    // otherwise the true or false it closed with. runEditor() folds the first into false.
    QCoro::Task<std::optional<bool>> runSheet(ShopResGroup g) {
        auto c = sheet(std::move(g));
        const qsizetype before = sheetClosed.size();
        if (nextSheet) co_await nextSheet(*c);
        if (sheetClosed.size() == before) co_return std::nullopt;
        co_return sheetClosed.last();
    }

    // The bundle call and the cache are handed over together, so the page's reads go through
    // `cache` while its sorts and deletes go straight to the client. It starts here, but its first
    // bundle arrives later, so a test must wait for it.
    std::unique_ptr<ShopResourcesController> page() {
        ShopResourcesDeps d;
        d.locations = [this](QString m) { return manage.locations(std::move(m)); };
        d.bundle = [this](QString m, QString l, qint64 k) { return api.bundle(std::move(m), std::move(l), k); };
        d.cache = &cache;
        d.sortResources = [this](QString m, QString l, QString rgid, QStringList ids) {
            return api.sortResources(std::move(m), std::move(l), std::move(rgid), std::move(ids));
        };
        d.sortGroups = [this](QString m, QString l, qint64 k, QStringList ids) {
            return api.sortGroups(std::move(m), std::move(l), k, std::move(ids));
        };
        d.openEditor = [this](ShopManage, ShopResource r, QList<ShopResGroup> g) {
            return runEditor(std::move(r), std::move(g));
        };
        d.editGroup = [this](ShopManage, ShopResGroup g, bool) { return runSheet(std::move(g)); };
        d.removeResource = [this](ShopManage s, ShopResource r) {
            return shopResDeleteResource(asker(), &api, std::move(s), std::move(r), QStringLiteral("en"));
        };
        d.removeGroup = [this](ShopManage s, ShopResGroup g) {
            return shopResDeleteGroup(asker(), &api, std::move(s), std::move(g), QStringLiteral("en"));
        };
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopResourcesController>(std::move(d), store());
        c->start();
        return c;
    }

    // The strings are taken by value because the task may run on after the caller's temporaries
    // are gone. The controller is a reference and must live until the task ends.
    static QCoro::Task<> nameAndSave(ShopResEditController& c, QString name, QString seats) {
        c.nameInputs().of(QStringLiteral("en"))->setText(name);
        c.seatsInput().setText(seats);
        co_await c.save();
    }

    // A script stays set after it has run, so each later opening repeats it until a test puts
    // another in its place.
    std::function<QCoro::Task<>(ShopResEditController&)> nextEdit;
    std::function<QCoro::Task<>(ShopResGroupSheetController&)> nextSheet;
    bool answerYes = true;
    QList<std::optional<bool>> closed;
    QList<bool> sheetClosed;
};

// One long run in which each step builds on the order the last one left, so a step cannot be moved
// or dropped without working out the later expectations again.
TEST_F(ShopResPagesPeerTest, ResourcesAndGroupsAreMadeReorderedAndDeleted) {
    auto p = page();
    ASSERT_TRUE(spinUntil([&] { return p->state().get().bundle.has_value(); }, 30000));
    EXPECT_EQ(p->state().get().locations->size(), 4);
    EXPECT_EQ(p->state().get().locationid, "1");
    EXPECT_EQ(idsOf(p->state().get().bundle->groups), (QStringList{"61", "62", "63"}));
    // Waits rather than comparing once, because the page may still be reading its lists again when
    // the awaited call has returned.
    const auto shows = [&](const QStringList& ungrouped) {
        return spinUntil([&] { return idsOf(p->ungrouped()) == ungrouped; }, 30000);
    };

    // A group through its sheet; the page reads its lists again through the cache.
    nextSheet = [](ShopResGroupSheetController& c) -> QCoro::Task<> {
        c.nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Patio"));
        c.setAlloc(2);
        co_await c.save();
    };
    test::await(p->editGroupTask(ShopResGroup::fresh(1, QStringLiteral("1"))));
    ASSERT_TRUE(spinUntil([&] { return p->state().get().bundle->groups.size() == 4; }, 30000));
    // A copy, not a reference: the bundle is replaced when the page reads again, and this group is
    // needed until the end of the test.
    const ShopResGroup patio = p->state().get().bundle->groups.last();
    EXPECT_EQ(patio.name.of(QStringLiteral("en")), "Patio");
    EXPECT_EQ(patio.alloc, 2);

    // Three resources in no group.
    for (const char* name : {"Desk 1", "Desk 2", "Desk 3"}) {
        // The lambda is not a coroutine itself. It makes its QStrings and returns the task of
        // nameAndSave(), whose frame owns them, so nothing in that task depends on the loop
        // variable.
        nextEdit = [name](ShopResEditController& c) {
            return nameAndSave(c, QString::fromLatin1(name), QStringLiteral("2"));
        };
        test::await(p->openRes(ShopResource::fresh(1, QStringLiteral("1"))));
    }
    ASSERT_TRUE(spinUntil([&] { return p->ungrouped().size() == 3; }, 30000));
    // The order before any move. The later lists are built from these ids, so the test does not
    // depend on which ids the peer hands out.
    const QStringList made = idsOf(p->ungrouped());
    EXPECT_EQ(storedIds(1, "1", "0"), made);
    EXPECT_EQ(p->ungrouped().first().seats, 2);

    // The first moves to the end, on the page at once and on the server.
    test::await(p->sortRes(0, 2));
    const QStringList moved{made[1], made[2], made[0]};
    EXPECT_EQ(storedIds(1, "1", "0"), moved);
    EXPECT_TRUE(shows(moved));
    // A move the server refuses: the server's order comes back.
    shop.resources.failNext.insert(QStringLiteral("/shop/resource/sort"), QStringLiteral("shop.bad_sort"));
    // Had it been accepted, the order would be Desk 3, 2, 1. Both the peer and the page must stay
    // at 2, 3, 1.
    test::await(p->sortRes(0, 1));
    EXPECT_EQ(storedIds(1, "1", "0"), moved);
    EXPECT_TRUE(shows(moved));
    // A row dropped on its own place sends nothing.
    const int sorts = shop.resources.posts(QStringLiteral("/shop/resource/sort"));
    test::await(p->sortRes(1, 1));
    EXPECT_EQ(shop.resources.posts(QStringLiteral("/shop/resource/sort")), sorts);

    // The new group goes first.
    test::await(p->sortGroups(3, 0));
    EXPECT_EQ(storedGroups(1, "1"), (QStringList{patio.rgid, "61", "62", "63"}));
    ASSERT_TRUE(spinUntil([&] {
        // The bundle can be empty while the page reads again, so it is tested first. value(0)
        // gives an empty string for an empty list, where first() would not be allowed.
        const auto& bundle = p->state().get().bundle;
        return bundle && idsOf(bundle->groups).value(0) == patio.rgid;

    }, 30000));


    // A cancelled delete sends nothing; a confirmed one deletes.
    const qsizetype writes = shop.resources.writeBodies.size();
    answerYes = false;
    test::await(p->removeRes(p->ungrouped().first()));
    EXPECT_EQ(shop.resources.writeBodies.size(), writes);
    answerYes = true;
    // The refused move changed nothing, so the first row is still moved[0], and moved[1] and
    // moved[2] remain.
    test::await(p->removeRes(p->ungrouped().first()));
    EXPECT_FALSE(shop.resources.resource(moved[0]));
    EXPECT_TRUE(shows({moved[1], moved[2]}));
    test::await(p->removeGroupTask(patio));
    EXPECT_FALSE(shop.resources.group(patio.rgid));
    ASSERT_TRUE(spinUntil([&] { return p->state().get().bundle->groups.size() == 3; }, 30000));
}

// The editor holds the record as first read, this user's edits and the newly stored record. With
// the name edited here and the seats and state changed there, the merge gives "Desk by the
// window", 6 seats and off. The first save only merges; the second one stores.
TEST_F(ShopResPagesPeerTest, AResourceConflictIsRebasedAndSavedAgain) {
    const QString id = shop.resources.addResource(QString::fromLatin1(kStore), "1", 1, "Desk");
    const QList<ShopResource> list = test::await(api.resources(QString::fromLatin1(kStore), 1, QStringLiteral("1")));
    ASSERT_EQ(list.size(), 1);
    auto c = editor(list.first());
    c->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Desk by the window"));
    // Meanwhile another member of staff changes the seats and switches it off.
    ASSERT_TRUE(shop.resources.otherStaffSavesResource(id, [](Json& r) {
        r["seats"] = 6;
        r["state"] = 2;
    }));
    test::await(c->save());
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(toasts, QStringList{"shopm_conflict_merged"});
    // `shown` takes what the client itself reports for a write. It must stay empty here, or the
    // user would be told about the conflict twice.
    EXPECT_TRUE(shown.isEmpty()) << "a conflict is the page's to explain";
    EXPECT_EQ(c->nameInputs().of(QStringLiteral("en"))->value(), "Desk by the window") << "this user's change stays";
    EXPECT_EQ(c->seatsInput().value(), "6") << "a field left alone takes the stored value";
    EXPECT_FALSE(c->state().get().on);
    // Without the stored version, the next save would meet the same conflict again.
    EXPECT_EQ(c->state().get().r.version.toStdString(), (*shop.resources.resource(id))["version"].get<std::string>())
        << "the stored version goes with the next save";

    test::await(c->save());
    EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
    const Json stored = *shop.resources.resource(id);
    EXPECT_EQ(stored["name"]["en"], "Desk by the window");
    // The other member's seats and state survive the second save, although this editor was opened
    // with the old values.
    EXPECT_EQ(stored["seats"], 6);
    EXPECT_EQ(stored["state"], 2);
}

TEST_F(ShopResPagesPeerTest, AResourceGoneAfterAConflictIsSaidGone) {
    const QString id = shop.resources.addResource(QString::fromLatin1(kStore), "1", 3, "Projector");
    auto c = editor(test::await(api.resources(QString::fromLatin1(kStore), 3, QStringLiteral("1"))).first());
    c->seatsInput().setText(QStringLiteral("3"));
    ASSERT_TRUE(shop.resources.otherStaffDeletesResource(id));
    // The record is already deleted, so the conflict answer is set by hand. It sends the editor to
    // read the list again, where the id is missing, and that is what makes it say gone instead of
    // merging.
    shop.resources.failNext.insert(QStringLiteral("/shop/resource/save"), QStringLiteral("shop.conflict"));
    test::await(c->save());
    EXPECT_EQ(toasts, QStringList{"shopres_gone"});
    // The editor stays open and keeps the 3 that was typed, unlike the group sheet, which closes
    // when its group is gone.
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(c->seatsInput().value(), "3");
}

// The same merge as for a resource, with the sides swapped: here the other member changes the name
// and this user the `alloc`. After the second save the peer holds both, "Suites" and 3.
TEST_F(ShopResPagesPeerTest, AGroupConflictIsRebasedAndAGoneGroupClosesTheSheet) {
    const QList<ShopResGroup> groups = test::await(api.groups(QString::fromLatin1(kStore), 1, QStringLiteral("1")));
    ASSERT_EQ(groups.size(), 3);
    auto c = sheet(groups[1]);  // "Rooms"
    c->setAlloc(3);
    ASSERT_TRUE(shop.resources.otherStaffSavesGroup(groups[1].rgid, [](Json& g) {
        g["name"] = Json{{"zh", "Suites"}, {"en", "Suites"}, {"ms", "Suites"}};
        g["name_text"] = "";
    }));
    test::await(c->save());
    EXPECT_TRUE(sheetClosed.isEmpty());
    EXPECT_EQ(toasts, QStringList{"shopm_conflict_merged"});
    EXPECT_EQ(c->nameInputs().of(QStringLiteral("en"))->value(), "Suites") << "their name, which this user left";
    EXPECT_EQ(c->state().get().alloc, 3) << "this user's mode";
    test::await(c->save());
    EXPECT_EQ(sheetClosed, QList<bool>{true});
    EXPECT_EQ((*shop.resources.group(groups[1].rgid))["alloc"], 3);
    EXPECT_EQ((*shop.resources.group(groups[1].rgid))["name"]["en"], "Suites");

    // A group deleted meanwhile: the sheet says so and closes with false.
    toasts.clear();
    auto gone = sheet(groups[0]);
    gone->setOn(false);
    // Deleted through the client and not through the sheet, which therefore still holds its old
    // copy when it saves.
    ASSERT_TRUE(test::await(api.deleteGroup(QString::fromLatin1(kStore), groups[0])).isSuccess());
    shop.resources.failNext.insert(QStringLiteral("/shop/resgroup/save"), QStringLiteral("shop.conflict"));
    test::await(gone->save());
    EXPECT_EQ(toasts, QStringList{"shopres_gone"});
    // The list runs through the whole test: true is from the first sheet's save, false from this
    // one.
    EXPECT_EQ(sheetClosed, (QList<bool>{true, false}));
}

TEST_F(ShopResPagesPeerTest, TheGroupPageReordersItsMembersAndClosesWhenItsGroupGoes) {
    const QString m = QString::fromLatin1(kStore);
    // The three go in one after the other into group 62, which gives the starting order A, B, C.
    const QString a = shop.resources.addResource(m, "1", 1, "Room A", "62");
    const QString b = shop.resources.addResource(m, "1", 1, "Room B", "62");
    const QString c3 = shop.resources.addResource(m, "1", 1, "Room C", "62");
    // Index 1 relies on the peer's order of the demo groups: 61, 62, 63.
    const ShopResGroup rooms = test::await(api.groups(m, 1, QStringLiteral("1")))[1];
    ShopResGroupDeps d;
    d.bundle = [this](QString mm, QString l, qint64 k) { return api.bundle(std::move(mm), std::move(l), k); };
    d.sort = [this](QString mm, QString l, QString rgid, QStringList ids) {
        return api.sortResources(std::move(mm), std::move(l), std::move(rgid), std::move(ids));
    };
    d.editGroup = [this](ShopManage, ShopResGroup g, bool) { return runSheet(std::move(g)); };
    // Declared before the page because the page's callback writes to it by reference: locals are
    // destroyed in reverse order, so the counter outlives the page.
    int marked = 0;
    d.changed = [&marked](QString) { ++marked; };
    ShopResGroupController page(std::move(d), store(), rooms);
    bool closedPage = false;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&page, &ShopResGroupController::closeRequested, &frame, [&closedPage] { closedPage = true; });
    page.start();
    ASSERT_TRUE(spinUntil([&] { return page.state().get().bundle.has_value(); }, 30000));
    EXPECT_EQ(idsOf(page.members()), (QStringList{a, b, c3}));

    // From index 2 to index 0: A, B, C become C, A, B.
    test::await(page.sort(2, 0));
    EXPECT_EQ(storedIds(1, "1", "62"), (QStringList{c3, a, b}));
    EXPECT_EQ(idsOf(page.members()), (QStringList{c3, a, b}));
    // The one accepted move marks the cached lists once, so the resources page does not go on
    // showing the old order.
    EXPECT_EQ(marked, 1);
    // Refused: the server's order is read again.
    shop.resources.failNext.insert(QStringLiteral("/shop/resource/sort"), QStringLiteral("shop.bad_sort"));
    test::await(page.sort(0, 2));
    // Compared without waiting: the stored order has to be back by the time the awaited sort has
    // ended. Had the move been accepted, it would be A, B, C.
    EXPECT_EQ(idsOf(page.members()), (QStringList{c3, a, b}));

    // Switched off in the sheet: the page shows the stored group again.
    nextSheet = [](ShopResGroupSheetController& s) -> QCoro::Task<> {
        s.setOn(false);
        co_await s.save();
    };
    // The sheet saves and closes with true, after which the page has to hold the group as stored,
    // now off, and stay open.
    test::await(page.editTask());
    EXPECT_FALSE(page.state().get().g.on());
    EXPECT_FALSE(closedPage);
    // Deleted from the sheet: the page closes.
    nextSheet = [](ShopResGroupSheetController& s) { return s.remove(); };
    test::await(page.editTask());
    EXPECT_TRUE(closedPage);
    EXPECT_FALSE(shop.resources.group(rooms.rgid));
}

}  // namespace zk::test
