// The template editor against the templates' test server through the real
// transport: a new template saved becomes the one reopened, refused saves
// keep the form, a conflict reloads, and a state change with unsaved edits
// asks first.
#include "features/staff/shop_industry/shop_industry_edit_controller.h"
#include "features/staff/shop_industry/shop_industry_roles_controller.h"

#include "core/keep_captures.h"
#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_industry_peer.h"
#include "peer/shop_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/staff/shop_admin/shop_industry_rules.h"
#include "services/staff/shop_admin/shop_library_client.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_industry_edit_controller_test_detail {

// Drives the template editor and its role presets through the transport fixture, whose peer
// unseals a request, lets the industry server answer it as this staff member and seals the reply.
// open() builds an editor with scripted answers for its dialogs, and seeded() saves a first
// template to work on. The tests edit through the controller and compare its form with the
// template the server stores and the bodies it recorded. Versions tie the two sides together: a
// write carries the version last loaded, and a save with an outdated one ends in a conflict.
const QString kStaff = QStringLiteral("100000000000000021");

class ShopIndustryEditControllerTest : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal failure in a called function ends only that function, so the macro is needed to
        // leave this one as well.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        for (const char* p : {"/admin/shop/industry/get", "/admin/shop/industry/save", "/admin/shop/industry/state",
                              "/admin/shop/industry/roles_save"}) {
            const QString path = QString::fromLatin1(p);
            // The handler keeps the path without its /api/v1 prefix, as the server's answers and
            // recorded bodies go by the bare path. It is captured by copy because it outlives the
            // loop's round.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                peer::PeerSession s;
                s.sn = kStaff;
                return sealedJsonReply(server.answer(path, body, s).map);
            });
        }
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        api = std::make_shared<ShopLibraryAdminApi>(shopLibraryAdminApiOver(sysadmin.get(), nullptr));
    }
    // Taken down from the user to the used: the editor holds the api, the api is built over
    // sysadmin, and sysadmin was given the base fixture's provider, which must go last.
    void TearDown() override {
        editor.reset();
        api.reset();
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // The reference is good only until the next open(), which replaces the editor. The scripted
    // answers and the counters are not reset and carry over.
    ShopIndustryEditController& open(const QString& id) {
        ShopIndustryEditDeps d;
        d.industryid = id;
        d.api = api;
        d.askDirty = [this]() -> QCoro::Task<std::optional<ShopLibDirty>> {
            // Shared with the question on leaving, so asked counts prompts of either kind.
            ++asked;
            co_return dirtyAnswer;
        };
        d.confirmLeave = [this]() -> QCoro::Task<bool> {
            ++asked;
            co_return leaveAnswer;
        };
        d.confirmDelete = []() -> QCoro::Task<bool> { co_return true; };
        d.done = [this](bool wrote) { result = wrote; };
        d.pickCategory = [this]() -> QCoro::Task<std::optional<QString>> {
            ++picks;
            co_return picked;
        };
        d.openImport = [this]() -> QCoro::Task<std::optional<QString>> {
            ++imports;
            co_return imported;
        };
        // The editor gets a roles page only in a test that sets one.
        if (rolesPage) d.openRoles = [this](AdminIndustryDetail detail) { return rolesPage(std::move(detail)); };
        editor = std::make_unique<ShopIndustryEditController>(std::move(d));
        // A new template has nothing to fetch. An existing one is loaded and awaited, so its form
        // is filled when open() returns.
        if (id.isEmpty()) editor->onInit();
        else await(editor->load());
        return *editor;
    }
    // Saves through the editor itself, so the template has a real id and version. This leaves one
    // save in the server's recorded bodies, and the editor used here is replaced by the caller's
    // next open().
    QString seeded() {
        ShopIndustryEditController& e = open({});
        e.setCode(QStringLiteral("florist"));
        e.setName(ShopLabels({{"zh", "花店"}}));
        await(e.save());
        return e.industryid();
    }

    peer::ShopPeer shop;
    peer::AdminPeer staff;
    // Built from pointers to staff, shop and shop's clones, which are therefore declared before
    // it.
    peer::ShopIndustryPeer server{&staff, nullptr, &shop, &shop.clones};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::shared_ptr<ShopLibraryAdminApi> api;
    std::unique_ptr<ShopIndustryEditController> editor;
    std::optional<ShopLibDirty> dirtyAnswer;
    bool leaveAnswer = false;
    int asked = 0;
    // Empty until the editor closes; then it tells whether anything was written during the visit.
    std::optional<bool> result;
    std::optional<QString> picked, imported;
    int picks = 0, imports = 0;
    std::function<QCoro::Task<std::optional<QString>>(AdminIndustryDetail)> rolesPage;
};

TEST_F(ShopIndustryEditControllerTest, CategoriesArePickedUpToThreeWithoutRepeatsAndSaved) {
    const QString id = seeded();
    ShopIndustryEditController& e = open(id);
    ASSERT_TRUE(e.canAddCategory());
    // The second "11" is asked for and then dropped. With the closed picker and "13" that makes 3
    // + 1 + 1 = 5 picks for three categories.
    for (const char* code : {"11", "12", "11"}) {
        picked = QString::fromLatin1(code);
        await(e.pickCategory());
    }
    picked.reset();  // closed without a choice
    await(e.pickCategory());
    EXPECT_EQ(e.work().categories, QStringList({"11", "12"}));
    picked = QStringLiteral("13");
    await(e.pickCategory());
    EXPECT_FALSE(e.canAddCategory());
    picked = QStringLiteral("14");
    await(e.pickCategory());
    EXPECT_EQ(picks, 5);  // the fourth is not asked for
    e.removeCategory(QStringLiteral("11"));
    EXPECT_TRUE(e.canAddCategory());
    await(e.save());
    const Json body = server.bodies["/admin/shop/industry/save"].last();
    EXPECT_EQ(body["categories"], (Json{"12", "13"}));
    // The categories travel twice, beside the doc and within its settings, and the two must agree.
    EXPECT_EQ(body["doc"]["settings"]["categories"], (Json{"12", "13"}));
    EXPECT_FALSE(e.dirty());
}

TEST_F(ShopIndustryEditControllerTest, ANewTemplatesImportTurnsItIntoTheImportedTemplatesEditor) {
    const QString id = seeded();
    ShopIndustryEditController& e = open({});
    ASSERT_TRUE(e.canImport());
    e.setCode(QStringLiteral("typed"));
    // Unsaved typing asks first; staying sends nothing.
    await(e.importFromStore());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(imports, 0);
    leaveAnswer = true;
    imported = QString();  // a job started, then left
    await(e.importFromStore());
    EXPECT_EQ(imports, 1);
    // The import has named no template yet, so the editor is still one for a new template.
    EXPECT_TRUE(e.isNew());
    imported = id;
    await(e.importFromStore());
    EXPECT_FALSE(e.isNew());
    EXPECT_FALSE(e.canImport());
    EXPECT_EQ(e.industryid(), id);
    // The typed code is gone, as the answer to the question allowed, and the stored one has taken
    // its place.
    EXPECT_EQ(e.code(), "florist");
    EXPECT_FALSE(e.dirty());
    await(e.leave());
    // An import counts as a write, so leaving reports true although this editor never saved.
    EXPECT_EQ(result, true);
}

TEST_F(ShopIndustryEditControllerTest, ANewTemplateSavedBecomesTheOneShownAndReopened) {
    ShopIndustryEditController& e = open({});
    EXPECT_TRUE(e.isNew());
    EXPECT_EQ(e.partRows().size(), 7);  // no roles before the first save
    // The outer spaces are cut on the way: the reopened template's code is "florist".
    e.setCode(QStringLiteral(" florist "));
    e.setName(ShopLabels({{"zh", "花店"}, {"en", "Florist"}}));
    shopSectionAdd(e.doc(), -1, ShopLabels({{"zh", "花束"}}));
    // The helper changes the doc directly, so touch() has to follow for the editor to take the
    // change up.
    e.touch();
    EXPECT_TRUE(e.dirty());
    await(e.save());
    ASSERT_EQ(server.bodies["/admin/shop/industry/save"].size(), 1);
    // The id "0" stands for a template yet to be created; after the save the editor goes on with
    // the id it was given.
    EXPECT_EQ(server.bodies["/admin/shop/industry/save"][0]["industryid"], "0");
    EXPECT_FALSE(e.isNew());
    EXPECT_FALSE(e.dirty());
    EXPECT_EQ(e.titleText(), QStringLiteral("花店"));
    EXPECT_EQ(e.partRows().last().part, "roles");
    // This row's n counts sections, here the one added above.
    EXPECT_EQ(e.partRows()[1].params.value("n"), "1");

    const QString id = e.industryid();
    ShopIndustryEditController& again = open(id);
    EXPECT_EQ(again.code(), "florist");
    EXPECT_EQ(shopSectionCount(again.doc()), 1);
    await(again.leave());
    EXPECT_EQ(result, false);  // nothing written in this visit
    EXPECT_EQ(asked, 0);
}

TEST_F(ShopIndustryEditControllerTest, RefusedInputSendsNothingAndKeepsTheForm) {
    const QString id = seeded();
    ShopIndustryEditController& e = open(id);
    // seeded() has already sent a save, so the count is taken here and not assumed to be 0.
    const int sent = server.bodies["/admin/shop/industry/save"].size();
    struct Case {
        const char* code;
        const char* lock;
        const char* key;
    };
    // In the first two cases only the code is wrong, in the last two only the lock minutes, so
    // each error has a single cause.
    for (const Case& c : {Case{"A", "15", "shoplib_ind_err_code"}, {"flo-rist", "15", "shoplib_ind_err_code"},
                          {"florist", "abc", "shoplib_ind_err_lock"}, {"florist", "", "shoplib_ind_err_lock"}}) {
        e.setCode(c.code);
        e.setLock(c.lock);
        await(e.save());
        EXPECT_EQ(e.formError(), c.key) << c.code << "/" << c.lock;
        EXPECT_TRUE(e.dirty());
    }
    // After the refusals the setting reads 0, neither the 15 typed earlier nor anything made of
    // "abc".
    EXPECT_EQ(e.setting("lock_minutes"), 0);
    EXPECT_EQ(server.bodies["/admin/shop/industry/save"].size(), sent);

    // Code and lock are valid now, with the lock's spaces cut, so the save is sent and it is the
    // server that refuses it.
    e.setLock(QStringLiteral(" 20 "));
    Json problems = Json::array();
    for (int i = 0; i < 10; ++i) problems.push_back(Json{{"path", "p" + std::to_string(i)}, {"key", "shop.bad_price"}});
    server.refuseNextSave = problems;
    await(e.save());
    ASSERT_TRUE(spinUntil([&] { return e.work().problems.size() == 10; }));
    // Ten problems are kept, but only the first eight get a line.
    EXPECT_EQ(e.problemLines().size(), 8);
    EXPECT_EQ(e.problemLines().first(), QStringLiteral("p0: shop.bad_price"));
    EXPECT_TRUE(e.dirty());
    EXPECT_FALSE(e.busy());
}

TEST_F(ShopIndustryEditControllerTest, AConflictReloadsTheServersCopy) {
    const QString id = seeded();
    ShopIndustryEditController& e = open(id);
    e.setCode(QStringLiteral("florist_mine"));
    // This raises the server's version after the editor loaded its own, so the save that follows
    // carries an outdated one.
    server.anotherStaffSavesFirst(id);
    await(e.save());
    // The reload was launched by the failure; wait for its reply.
    ASSERT_TRUE(spinUntil([&] { return !e.dirty(); }));
    // The unsaved "florist_mine" is lost: after a conflict the server's copy replaces the form.
    EXPECT_EQ(e.code(), "florist");
    EXPECT_EQ(e.loaded().version, QString::number(server.staffed(id)->version));
}

TEST_F(ShopIndustryEditControllerTest, AStateChangeWithUnsavedEditsAsksAndDiscardSendsTheLoadedVersion) {
    const QString id = seeded();
    ShopIndustryEditController& e = open(id);
    const QString loadedVersion = e.loaded().version;
    await(e.changeState(QStringLiteral("list")));
    ASSERT_EQ(server.staffed(id)->state, 2);
    // Listing has raised the version and the editor has taken it over. The next change has to
    // carry this one, not the version from the first load.
    const QString listedVersion = e.loaded().version;
    EXPECT_NE(listedVersion, loadedVersion);
    EXPECT_EQ(asked, 0);

    e.setCode(QStringLiteral("florist_edit"));
    dirtyAnswer.reset();  // no answer: stay
    await(e.changeState(QStringLiteral("unlist")));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(server.staffed(id)->state, 2);

    dirtyAnswer = ShopLibDirty::discard;
    await(e.changeState(QStringLiteral("unlist")));
    EXPECT_EQ(server.bodies["/admin/shop/industry/state"].last()["version"], toStd(listedVersion));
    EXPECT_EQ(server.staffed(id)->state, 3);
    // The discarded code was not saved on the way to the state change.
    EXPECT_EQ(server.staffed(id)->code, "florist");
    EXPECT_EQ(e.code(), "florist");
    EXPECT_FALSE(e.dirty());

    e.setCode(QStringLiteral("florist_two"));
    dirtyAnswer = ShopLibDirty::save;
    await(e.changeState(QStringLiteral("list")));
    // With save the edits are written first and the state change follows, so both show on the
    // server.
    EXPECT_EQ(server.staffed(id)->code, "florist_two");
    EXPECT_EQ(server.staffed(id)->state, 2);

    await(e.changeState(QStringLiteral("delete")));
    // Deleting closes the editor without a call of leave() and reports a write.
    EXPECT_EQ(result, true);
    EXPECT_EQ(server.staffed(id), nullptr);
}

TEST_F(ShopIndustryEditControllerTest, BackWithUnsavedEditsAsksBeforeClosing) {
    const QString id = seeded();
    ShopIndustryEditController& e = open(id);
    e.setSetting("modes", 2);
    await(e.leave());
    EXPECT_EQ(asked, 1);
    // leaveAnswer starts as false, so the editor stays open and done is not called.
    EXPECT_FALSE(result.has_value());
    leaveAnswer = true;
    await(e.leave());
    // False, because the changed setting was dropped and never written.
    EXPECT_EQ(result, false);
}

TEST_F(ShopIndustryEditControllerTest, RolePresetsAreCheckedThenSavedWithTheTemplatesVersion) {
    const QString id = seeded();
    ShopIndustryEditController& e = open(id);
    // The outer optional tells whether done was called at all, the inner one holds the new version
    // or nothing.
    std::optional<std::optional<QString>> closed;
    ShopIndustryRolesDeps d;
    d.detail = e.loaded();
    d.api = api;
    d.done = [&](std::optional<QString> version) { closed = version; };
    ShopIndustryRolesController roles(std::move(d));
    EXPECT_FALSE(roles.dirty());

    roles.add(QStringLiteral("Barista"));
    EXPECT_EQ(roles.error(), "shoplib_role_err_key");
    roles.add(QStringLiteral(" barista "));
    EXPECT_TRUE(roles.error().isEmpty());
    // The template starts with two presets. The new one goes in between them, at index 1, and the
    // fixed one moves on to index 2.
    ASSERT_EQ(roles.roles().size(), 3);
    EXPECT_EQ(roles.roles()[1].preset, "barista");
    // Ticking withdraw brings finance with it.
    roles.tick(1, QStringLiteral("withdraw"), true);
    EXPECT_TRUE(roles.roles()[1].perms.contains("finance"));

    // With finance and withdraw both gone the last preset no longer passes the check, and nothing
    // is sent; finance alone is enough to mend it below.
    roles.tick(2, QStringLiteral("finance"), false);
    roles.tick(2, QStringLiteral("withdraw"), false);
    await(roles.save());
    EXPECT_EQ(roles.error(), "shoplib_role_err_perms");
    EXPECT_TRUE(server.bodies["/admin/shop/industry/roles_save"].isEmpty());
    roles.remove(2);  // a fixed preset stays
    ASSERT_EQ(roles.roles().size(), 3);

    roles.tick(2, QStringLiteral("finance"), true);
    await(roles.save());
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(*closed, QString::number(server.staffed(id)->version));
    ASSERT_EQ(server.staffed(id)->roles.size(), 3u);
    EXPECT_EQ(server.staffed(id)->roles[1]["preset"], "barista");
    // seq is the place in the list counted from 0, so the preset moved back by the insertion is
    // saved with 2.
    EXPECT_EQ(server.staffed(id)->roles[2]["seq"], 2);
}

TEST_F(ShopIndustryEditControllerTest, SavingRolePresetsKeepsTheFormsUnsavedEdits) {
    // The roles page as staff use it: one more preset, saved on its own write.
    rolesPage = keepCaptures([this](AdminIndustryDetail detail) -> QCoro::Task<std::optional<QString>> {
        std::optional<QString> version;
        ShopIndustryRolesDeps d;
        d.detail = std::move(detail);
        d.api = api;
        // The callback may write to this local by reference: version is declared before roles, and
        // both live in the coroutine's frame until it returns.
        d.done = [&version](std::optional<QString> v) { version = std::move(v); };
        ShopIndustryRolesController roles(std::move(d));
        // The test opens this page twice: with two presets it adds barista, with three it adds
        // baker, so the second visit does not repeat a key.
        const QString key = roles.roles().size() < 3 ? QStringLiteral("barista") : QStringLiteral("baker");
        roles.add(key);
        for (int i = 0; i < roles.roles().size(); ++i)
            if (roles.roles()[i].preset == key) roles.tick(i, QStringLiteral("withdraw"), true);
        co_await roles.save();
        co_return version;
    });
    const QString id = seeded();
    ShopIndustryEditController& e = open(id);
    // Taken before the page adds any, so the later counts are relative to it.
    const qsizetype presets = e.work().roles.size();
    e.setCode(QStringLiteral("florist_two"));
    // An edit of the doc beside the one of the code, so both kinds have to survive the roles page.
    shopCapChoose(e.doc(), QStringLiteral("menu"), 2);
    e.touch();

    // This is the editor's own open(), which shows one of its parts, not the fixture's.
    await(e.open(QStringLiteral("roles")));
    ASSERT_EQ(server.bodies["/admin/shop/industry/roles_save"].size(), 1);
    // Saved and dirty at once: the roles were written, the form's edits were not.
    EXPECT_TRUE(e.saved());
    EXPECT_TRUE(e.dirty());
    EXPECT_EQ(e.code(), "florist_two");
    EXPECT_EQ(shopCapChoice(e.doc(), QStringLiteral("menu")), 2);
    // The roles are taken over from the page while the other edits stay. The new version has to
    // come along, or the next save would be a conflict and its reload would drop them.
    EXPECT_EQ(e.work().roles.size(), presets + 1);

    // The kept edits save over the roles' new version without a conflict, and keep the roles.
    await(e.save());
    EXPECT_FALSE(e.dirty());
    EXPECT_EQ(server.staffed(id)->code, "florist_two");
    EXPECT_EQ(qsizetype(server.staffed(id)->roles.size()), presets + 1);

    // With nothing unsaved the form simply shows the server's copy again.
    await(e.open(QStringLiteral("roles")));
    EXPECT_FALSE(e.dirty());
    // One preset from each visit to the roles page, added to those the template started with.
    EXPECT_EQ(e.work().roles.size(), presets + 2);
    EXPECT_EQ(e.loaded().version, QString::number(server.staffed(id)->version));
}

}  // namespace shop_industry_edit_controller_test_detail

}  // namespace zk::test
