// Pictures of the resource pages against the test peer's demo store with the
// English pack, 480 points wide: the resources page (owner, light and dark;
// a member of staff who may only look; a store without a location in use),
// the group page and its sheet, the resource editor (a new resource after a
// save with faults, a saved one with its schedule row and in-use line, a
// staff resource), the product editor's resource attribute input and the
// bookable switch. Written to ZK_TEST_SHOTS when it is set
// (docs/screens/shop/resource/README.md); each page is also checked for the
// parts the picture should show.
#include "features/shop/resource/shop_res_edit_controller.h"
#include "features/shop/resource/shop_res_group_controller.h"
#include "features/shop/resource/shop_res_group_sheet_controller.h"
#include "features/shop/resource/shop_resources_controller.h"
#include "features/shop/resource/ui/shop_res_group_sheet.h"
#include "features/shop/resource/ui/shop_res_group_view.h"
#include "features/shop/resource/ui/shop_resource_edit_view.h"
#include "features/shop/resource/ui/shop_resource_view.h"
#include "page_parts/shop/resource/ui/shop_res_attr_field.h"
#include "page_parts/shop/resource/ui/shop_staff_bookable_tile.h"

#include "core/registry.h"
#include "core/translator.h"
#include "features/shop/resource/res_fixture.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_card.h"
#include "support/english_pack.h"

#include <QApplication>
#include <QFile>
#include <QVBoxLayout>

namespace zk::test {

namespace shop_res_shots_test_detail {

using EnglishTexts = ::zk::test::EnglishPack;

// Each test builds a controller over the fixture's peer-backed loaders or local stubs, waits until
// its state has loaded, builds the real view on it and looks up widgets by object name. The view
// then goes to shotGrab, which saves the picture and destroys the view, so the controller has to
// live longer than that call. SetUp seeds the store that the tests later search by display name,
// user id or list position. Theme, palette and style sheet are set for the whole application, so a
// skin has to be chosen before the view that should show it is built.
void shotSkin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// Finishes at once. It gives the editor a schedule action to hold, so that the dependency is set
// without opening another page.
QCoro::Task<> shotsDone() {
    co_return;
}

// The widget (taken over) on a page-coloured backdrop, width by height.
void shotGrab(QWidget* w, const QString& name, int height = 900, int width = 480) {
    // The frame lives on the stack and becomes the parent of w, so w is deleted when this function
    // returns. Callers therefore pass a widget made with new, finish their checks on it first and
    // don't touch it afterwards.
    QWidget frame;
    frame.setAutoFillBackground(true);
    auto* col = new QVBoxLayout(&frame);
    col->setContentsMargins(0, 0, 0, 0);
    w->setParent(&frame);
    col->addWidget(w);
    frame.resize(width, height);
    frame.show();
    // Showing the frame posts layout and paint events, and handling those can post more. One pass
    // could grab a half laid out page, so several are run before the picture is taken.
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    frame.grab().save(shotPath(name));
}

// Collects the text of QLabel widgets at any depth below w, hidden ones included. Callers test for
// a whole label text, so a string that is only part of a longer label doesn't count as found.
QStringList shotTexts(QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
    return out;
}

}  // namespace shop_res_shots_test_detail

using namespace shop_res_shots_test_detail;

class ShopResShotsTest : public ResFixture {
protected:
    // The order matters: the base fixture comes first, and Themes has to be in the registry before
    // shotSkin looks it up. The staff member 61000002 and the names "Window table" and "Counter
    // seat" are used again by the editor and attribute tests, so renaming them here breaks those
    // lookups.
    void SetUp() override {
        ResFixture::SetUp();
        Registry::instance().bind<Translator>(&english);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        shotSkin(Skins::light);
        const QString m = QString::fromLatin1(kStore);
        shop.resources.addStaff(m, "61000002", "Aisha Rahman", QStringLiteral("1"));
        shop.resources.seedDemo();
        shop.resources.addResource(m, "1", 1, "Window table");
        const QString counter = shop.resources.addResource(m, "1", 1, "Counter seat");
        // Changes the stored record directly on the peer's side, so controllers started later load
        // "Counter seat" with these values instead of the ones addResource gave it.
        shop.resources.otherStaffSavesResource(counter, [](Json& r) {
            r["state"] = 2;
            r["seats"] = 1;
        });
        shop.resources.addResource(m, "1", 1, "Patio table");
    }
    // Undoes what outlives a test in the process: the registered themes, the translator binding
    // and the application's style sheet. The binding points at a member of this fixture, so it has
    // to be cleared here, before that member is destroyed.
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }

    // Returns a controller that is already started but not yet loaded, so callers spin until the
    // bundle is there. The loaders capture this and the cache is the fixture's own, so the
    // controller must not outlive the test, and controllers made within one test share that cache.
    std::unique_ptr<ShopResourcesController> page(ShopManage s) {
        ShopResourcesDeps d;
        d.locations = [this](QString mm) { return manage.locations(std::move(mm)); };
        d.bundle = [this](QString mm, QString l, qint64 k) { return api.bundle(std::move(mm), std::move(l), k); };
        d.cache = &cache;
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopResourcesController>(std::move(d), std::move(s));
        c->start();
        return c;
    }
    // Save, resource and staff calls go to the fixture's peer-backed objects. The schedule action
    // is set only on request; the test that expects the schedule row passes true, while the new
    // resource and the staff resource are opened without it.
    ShopResEditDeps editDeps(bool schedule) {
        ShopResEditDeps d;
        d.save = [this](QString mm, ShopResource r, Json attrs, ShopLabels name, QString rgid, qint64 seats,
                        qint64 state, QString userid) {
            return api.saveResource(std::move(mm), std::move(r), std::move(attrs), std::move(name), std::move(rgid),
                                    seats, state, std::move(userid));
        };
        d.resources = [this](QString mm, qint64 k, QString l) { return api.resources(std::move(mm), k, std::move(l)); };
        d.staff = [this](QString mm) { return manage.staff(std::move(mm)); };
        if (schedule) d.schedule = [](ShopManage, ShopResource, bool) { return shotsDone(); };
        d.uiLang = QStringLiteral("en");
        return d;
    }
    // Asks for the resources of location "1" again on each call and returns the first one whose
    // English name matches, so a second call sees changes made in between. With no match it
    // returns a default ShopResource, which a caller has to check for before relying on its id.
    ShopResource storedResource(qint64 kind, const QString& name) {
        for (const ShopResource& r : test::await(api.resources(QString::fromLatin1(kStore), kind, QStringLiteral("1"))))
            if (r.display(QStringLiteral("en")) == name) return r;
        return {};
    }

    // The registry is given this object's address, so it has to be a member that lives as long as
    // the test, not a local of SetUp.
    EnglishTexts english;
};

// Runs the same page as owner in both skins, then as a limited staff member on two tabs. Each skin
// gets its own controller, while the two staff pictures share one.
TEST_F(ShopResShotsTest, ResourcesPage) {
    for (Skins s : {Skins::light, Skins::dark}) {
        shotSkin(s);
        auto c = page(store());
        // The bundle arrives asynchronously. ASSERT ends the test on a timeout, so no view is
        // built or photographed from a page that hasn't loaded.
        ASSERT_TRUE(spinUntil([&] { return c->state().get().bundle.has_value(); }, 30000));
        auto* view = new ShopResourceView(*c);
        QApplication::processEvents();
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shopres_loc")), nullptr)
            << "four locations: the select shows";
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shopres_group_add")), nullptr);
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shopres_g_off_63")), nullptr);
        shotGrab(view, s == Skins::dark ? QStringLiteral("shopres_page_dark") : QStringLiteral("shopres_page"), 1150);
    }
    // The loop ended on the dark skin, and the remaining pictures are meant to be light.
    shotSkin(Skins::light);
    // A member of staff who holds only "staff": the venues are read-only.
    ShopManage staffer = store();
    // With relation 2 and only the "staff" permission, the first tab shows the read-only marker
    // and has neither the add button nor the drag handle. On the second tab the same member gets
    // no marker, so the right to edit depends on the kind of resource shown as well as on the
    // member.
    staffer.my.rel = 2;
    staffer.my.perms = {QStringLiteral("staff")};
    auto c = page(staffer);
    ASSERT_TRUE(spinUntil([&] { return c->state().get().bundle.has_value(); }, 30000));
    auto* view = new ShopResourceView(*c);
    QApplication::processEvents();
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shopres_readonly")), nullptr);
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shopres_group_add")), nullptr);
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shopres_g_drag_61")), nullptr);
    shotGrab(view, QStringLiteral("shopres_page_readonly"), 1100);
    // Its own tab: staff resources, with the owner bound.
    c->setTab(1);
    // A bundle was already loaded for the first tab, so its presence alone doesn't show that the
    // switch is complete. The wait also asks for kind 2, which goes with tab index 1, and for at
    // least one ungrouped row to draw. A new view is needed because shotGrab destroyed the
    // previous one.
    ASSERT_TRUE(
        spinUntil([&] { return c->state().get().bundle && c->kind() == 2 && !c->ungrouped().isEmpty(); }, 30000));
    view = new ShopResourceView(*c);
    QApplication::processEvents();
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shopres_readonly")), nullptr);
    shotGrab(view, QStringLiteral("shopres_page_staff_tab"), 700);
}

// The only location has state 0, so the loaded list ends up present but empty, which differs from
// a list that hasn't arrived. No location is selected, the tabs are left out and the page shows
// the text asking for a location. No bundle loader is supplied for this path.
TEST_F(ShopResShotsTest, AStoreWithoutALocationInUse) {
    ShopManage personal = store();
    personal.kind = 1;
    ShopResourcesDeps d;
    ShopLocation closed;
    closed.locationid = QStringLiteral("1");
    closed.state = 0;
    d.locations = [closed](QString) { return ready(QList<ShopLocation>{closed}); };
    ShopResourcesController c(std::move(d), personal);
    c.start();
    ASSERT_TRUE(spinUntil([&] { return c.state().get().locations.has_value(); }, 30000));
    EXPECT_TRUE(c.state().get().locations->isEmpty());
    EXPECT_EQ(c.state().get().locationid, "");
    auto* view = new ShopResourceView(c);
    QApplication::processEvents();
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shopres_no_location")), nullptr);
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shopres_tabs")), nullptr);
    EXPECT_TRUE(shotTexts(view).contains(english.translate(QStringLiteral("shopres_need_location_p"), {})));
    shotGrab(view, QStringLiteral("shopres_page_no_location"), 400);
}

// Covers a group's own page and then the sheet that edits a group. The size check comes first
// because groups[1] and groups[2] are read by position afterwards.
TEST_F(ShopResShotsTest, GroupPageAndSheet) {
    const QList<ShopResGroup> groups = test::await(api.groups(QString::fromLatin1(kStore), 1, QStringLiteral("1")));
    ASSERT_EQ(groups.size(), 3);
    for (const ShopResGroup& g : {groups[1], groups[2]}) {
        ShopResGroupDeps d;
        d.bundle = [this](QString mm, QString l, qint64 k) { return api.bundle(std::move(mm), std::move(l), k); };
        d.uiLang = QStringLiteral("en");
        ShopResGroupController c(std::move(d), store(), g);
        c.start();
        ASSERT_TRUE(spinUntil([&] { return c.state().get().bundle.has_value(); }, 30000));
        auto* view = new ShopResGroupView(c);
        QApplication::processEvents();
        // Compares two booleans, so it checks both directions: the "off" marker must be there for
        // a group that is off and must be missing for one that is on. The same flag picks the file
        // name, so the two groups need different states to give two pictures.
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shopres_gv_off")) != nullptr, !g.on());
        shotGrab(view, g.on() ? QStringLiteral("shopres_group_page") : QStringLiteral("shopres_group_page_off"), 520);
    }

    ShopResGroupSheetDeps d;
    auto* sheetController = new ShopResGroupSheetController(std::move(d), store(), groups[1], true);
    auto* sheet = new ShopResGroupSheet(*sheetController);
    // The sheet uses the controller by reference. Making the controller its child keeps it alive
    // as long as the sheet and lets shotGrab's cleanup delete both.
    sheetController->setParent(sheet);
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("shopres_gs_delete")), nullptr);
    shotGrab(sheet, QStringLiteral("shopres_group_sheet"), 760);
    // A new group, saved empty: the name's fault under the store's language.
    ShopResGroupSheetDeps nd;
    // This answer is an error with an empty text, so it can't supply the "name required" wording
    // that the test looks for below.
    nd.save = [](QString, ShopResGroup, qint64, ShopLabels, qint64) { return ready(Result::fromError(QString())); };
    auto* fresh =
        new ShopResGroupSheetController(std::move(nd), store(), ShopResGroup::fresh(1, QStringLiteral("1")), true);
    auto* newSheet = new ShopResGroupSheet(*fresh);
    fresh->setParent(newSheet);
    // Here the sheet exists before the save, so the fault has to reach widgets already on screen.
    // The events processed afterwards let the sheet update before its labels are read.
    test::await(fresh->save());
    QApplication::processEvents();
    EXPECT_EQ(newSheet->findChild<QWidget*>(QStringLiteral("shopres_gs_delete")), nullptr);
    EXPECT_TRUE(shotTexts(newSheet).contains(english.translate(QStringLiteral("shopm_err_name_required"), {})));
    shotGrab(newSheet, QStringLiteral("shopres_group_sheet_new"), 760);
}

// Three separate scopes, so each controller is gone before the next case starts: a new resource
// with faults, a saved resource and a staff resource.
TEST_F(ShopResShotsTest, ResourceEditor) {
    const QList<ShopResGroup> groups = test::await(api.groups(QString::fromLatin1(kStore), 1, QStringLiteral("1")));
    {
        ShopResEditController c(editDeps(false), store(), ShopResource::fresh(1, QStringLiteral("1")), groups);
        c.start();
        // The name stays blank and the seats are set to 0 before saving. The view is built only
        // after the save, so it has to draw the faults from the controller's existing state.
        c.seatsInput().setText(QStringLiteral("0"));
        test::await(c.save());
        auto* view = new ShopResourceEditView(c);
        QApplication::processEvents();
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shopres_sched_row")), nullptr);
        shotGrab(view, QStringLiteral("shopres_edit_new_errors"), 900);
    }
    {
        ShopResource desk = storedResource(1, QStringLiteral("Counter seat"));
        ASSERT_TRUE(!desk.isNew());
        shop.resources.inUse.insert(desk.resourceid, {3, 1});
        // Read twice on purpose: the first read gives the id under which the in-use entry is
        // stored, and this one returns the resource with that entry applied. Using the first copy
        // would leave the in-use line without its data.
        desk = storedResource(1, QStringLiteral("Counter seat"));
        ShopResEditController c(editDeps(true), store(), desk, groups);
        c.start();
        auto* view = new ShopResourceEditView(c);
        QApplication::processEvents();
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shopres_sched_row")), nullptr);
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shopres_in_use")), nullptr);
        shotGrab(view, QStringLiteral("shopres_edit_saved"), 1000);
    }
    {
        ShopResEditController c(editDeps(false), store(), ShopResource::fresh(2, QStringLiteral("1")), {});
        c.start();
        // The staff list loads on its own after start, and the next step picks a member from the
        // store's staff by id, so the list has to be there first. A resource of kind 2 then shows
        // no seats input.
        ASSERT_TRUE(spinUntil([&] { return c.state().get().staff.has_value(); }, 30000));
        c.pickStaff(QStringLiteral("61000002"));
        auto* view = new ShopResourceEditView(c);
        QApplication::processEvents();
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shopres_seats")), nullptr);
        shotGrab(view, QStringLiteral("shopres_edit_staff"), 760);
    }
}

TEST_F(ShopResShotsTest, AttributeFieldAndBookableSwitch) {
    const QList<ShopResGroup> groups = test::await(api.groups(QString::fromLatin1(kStore), 1, QStringLiteral("1")));
    const ShopResource table = storedResource(1, QStringLiteral("Window table"));
    ShopResAttrPorts ports;
    ports.groups = [this](QString mm, qint64 k) { return api.groups(std::move(mm), k); };
    ports.resources = [this](QString mm, qint64 k) { return api.resources(std::move(mm), k); };
    ports.locations = [this](QString mm) { return manage.locations(std::move(mm)); };
    ports.uiLang = QStringLiteral("en");
    ShopResAttrFieldArgs a;
    a.merchantid = QString::fromLatin1(kStore);
    a.rkind = 1;
    a.label = QStringLiteral("Seating *");
    // The value mixes two groups with two single resources. One id is read from the store, while
    // "4242" is written by hand and doesn't come from any lookup here.
    a.value = Json{{"groups", {groups[1].rgid.toStdString(), groups[2].rgid.toStdString()}},
                   {"ids", {table.resourceid.toStdString(), "4242"}}};
    a.keyPrefix = QStringLiteral("shop_res_attr_seating_");
    auto* field = new ShopResAttrField(a, ports);
    // The model's loaded flag and the location names are waited for separately, since the first
    // doesn't show that the names have arrived. Grabbing earlier could give a picture without
    // them.
    ASSERT_TRUE(spinUntil(
        [&] { return field->model().loaded() && !field->model().state().get().locationNames.isEmpty(); }, 30000));
    auto* card = new AppFormCard({field});
    shotGrab(card, QStringLiteral("shopres_attr_field"), 380);

    ShopStaffBookableDeps d;
    d.resources = [this](QString mm, qint64 k) { return api.resources(std::move(mm), k); };
    QWidget* tiles = new QWidget;
    auto* col = new QVBoxLayout(tiles);
    // The first pass makes the owner's tile with the switch on, the second the tile of staff
    // member 61000002 with it off. The dependencies are passed without a move because the second
    // tile needs them too.
    for (bool on : {true, false}) {
        ShopStaffBookableTileArgs t;
        t.rowKey = on ? QStringLiteral("shopres_bookable_owner") : QStringLiteral("shopres_bookable");
        t.insets = QMargins(16, 8, 16, 8);
        t.store = store();
        t.member.userid = on ? QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn) : QStringLiteral("61000002");
        t.member.bookable = on;
        col->addWidget(new ShopStaffBookableTile(std::move(t), d));
    }
    shotGrab(new AppFormCard({tiles}), QStringLiteral("shopres_bookable_tiles"), 200);
}

}  // namespace zk::test
