// Pictures of the staff and role pages against the test peer's demo store with
// the English pack, 480 points wide: the staff page of the whole store (light
// and dark) and of one place as a member who runs only that place, the invite
// sheet after a send with faults, a member's sheet that is read-only for a
// manager, the roles page, the role editor of a preset role, a new role after
// a save with faults and a role a manager may only look at. Written to
// ZK_TEST_SHOTS when it is set (docs/screens/shop/manage/README.md); each page
// is also checked for the parts the picture should show.
#include "features/shop/manage/shop_role_edit_controller.h"
#include "features/shop/manage/shop_role_list_controller.h"
#include "features/shop/manage/shop_staff_controller.h"
#include "features/shop/manage/shop_staff_sheet_controller.h"
#include "features/shop/manage/ui/shop_role_edit_view.h"
#include "features/shop/manage/ui/shop_role_list_view.h"
#include "features/shop/manage/ui/shop_staff_sheet.h"
#include "features/shop/manage/ui/shop_staff_view.h"

#include "core/registry.h"
#include "core/translator.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_staff_shots_test_detail {

// Serves the real English pack, so the pictures carry the wording a user would read and a text
// missing from the pack stands out as its bare key.
class EnglishTexts : public Translator {
public:
    EnglishTexts() {
        QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        // A file that does not open leaves the pack an empty object, and one that does not parse
        // gives the same; every text then appears as its key and no test fails for it.
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        if (it == m_pack.end() || !it->is_string()) return key;
        QString text = toQString(it->get<std::string>());
        // The pack marks a parameter as @ plus its key, and each one is replaced wherever it
        // occurs: with n = 3, "@n roles" becomes "3 roles".
        for (auto p = params.constBegin(); p != params.constEnd(); ++p)
            text.replace(QLatin1Char('@') + p.key(), p.value());
        return text;
    }

private:
    Json m_pack = Json::object();
};

// Switches the theme service together with the application's palette and style sheet, so code that
// asks Themes and widgets styled by the application agree. Themes must already be in the registry.
// The skin stays until the next call.
void shotSkin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// The widget (taken over) on a page-coloured backdrop, 480 by height.
void shotGrab(QWidget* w, const QString& name, int height) {
    // Becomes the widget's parent and lives on the stack, so the widget is deleted when this
    // function returns. Callers do their findChild checks before the grab and keep the controller
    // alive until after it.
    QWidget frame;
    frame.setAutoFillBackground(true);
    auto* col = new QVBoxLayout(&frame);
    // Without this the layout's default margins would inset the page and leave it narrower than
    // 480.
    col->setContentsMargins(0, 0, 0, 0);
    w->setParent(&frame);
    col->addWidget(w);
    frame.resize(480, height);
    frame.show();
    // One event may post another, such as a layout pass after a polish, so several rounds run
    // before the picture is taken.
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    frame.grab().save(shotPath(name));
}

constexpr const char* kShotsStore = "1001";
// Both the merchant's owner and the first caller: requests run as the owner until a test changes
// sn.
constexpr const char* kShotsOwner = "61000001";

}  // namespace shop_staff_shots_test_detail

using namespace shop_staff_shots_test_detail;

// Joins the real ShopManageApi to the peer's handlers inside the process. SetUp fills the store,
// page(), sheetArgs() and editor() build controllers from what the api answers, and each test
// hands the finished view to shotGrab().
class ShopStaffShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        shop.merchant.ownerSn = QString::fromLatin1(kShotsOwner);
        shop.install(peer);
        // The registry gets a pointer to a member of this fixture, which is why TearDown unbinds
        // it before the member is destroyed.
        Registry::instance().bind<Translator>(&english);
        // Has to come before shotSkin(), which looks Themes up.
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        shotSkin(Skins::light);
        const QString m = QString::fromLatin1(kShotsStore);
        // The roles have to exist before the loop below can collect their ids, and the staff added
        // after it need those ids.
        shop.manage.seedOnce();
        for (const peer::ShopManagePeer::Role& r : shop.manage.roles)
            if (r.merchantid == m) roleIds.insert(QString::fromStdString(r.names.value("en", std::string())), r.roleid);
        // This role holds "withdraw", which the managers in the tests lack. Both read-only
        // pictures depend on that.
        accounts = shop.manage.addRole(m, QStringLiteral("Accounts"), {"finance", "withdraw"});
        // Place "2" is one location, while "0" below stands for the whole store. Aisha therefore
        // appears on the page of place 2 and Ben does not.
        shop.manage.addStaff(m, QStringLiteral("61000002"), QStringLiteral("Aisha Rahman"), QStringLiteral("2"),
                             {roleIds.value("Cashier"), roleIds.value("Stock keeper")});
        shop.manage.addStaff(m, QStringLiteral("61000003"), QStringLiteral("Ben Tan"), QStringLiteral("0"), {accounts});
        shop.manage.inviteToDemo(QStringLiteral("61000004"), QStringLiteral("Chen Wei"));
        // The invitation must be made first, since this changes the record it created. A fixed
        // moment keeps the expiry independent of when the test runs.
        shop.manage.member(m, QStringLiteral("61000004"))->expireMs = 1'800'000'000'000;
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        // The style sheet belongs to the application, so it would otherwise carry over into later
        // tests of the same process.
        qApp->setStyleSheet(QString());
    }

    // Answers a request by calling the peer's handler for the path directly, with no network
    // between. The api passes short paths, and the prefix added here makes them the ones the peer
    // looks up.
    QCoro::Task<Result> send(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        // Read at each call, so assigning sn in a test changes who the following requests come
        // from without building a new api.
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        // A path with no handler becomes a failed result, because calling an empty handler would
        // throw.
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }
    // Asked anew each time, so it describes the store as the current sn sees it, own permissions
    // included.
    ShopManage store() { return test::await(api.manage(QString::fromLatin1(kShotsStore))); }

    // Returns the controller already loaded. Its calls capture this fixture, so it must not
    // outlive the test.
    std::unique_ptr<ShopStaffController> page(const QString& locationid) {
        ShopStaffDeps d;
        d.staff = [this](QString m, QString l) { return api.staff(std::move(m), std::move(l)); };
        d.roles = [this](QString m) { return api.roles(std::move(m)); };
        d.locations = [this](QString m) { return api.locations(std::move(m)); };
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopStaffController>(std::move(d), store(), locationid);
        test::await(c->load());
        return c;
    }
    // The store is passed in so that a test can hand over a copy with other permissions. Without a
    // row the sheet is an invitation, with one it edits that member.
    ShopStaffSheetArgs sheetArgs(const ShopManage& s, std::optional<ShopStaff> row) {
        ShopStaffSheetArgs a;
        a.store = s;
        a.roles = test::await(api.roles(kShotsStore));
        a.locations = test::await(api.locations(kShotsStore));
        a.row = std::move(row);
        a.uiLang = QStringLiteral("en");
        return a;
    }
    // The deps are empty, so nothing is wired to receive a save. No role means a new one.
    std::unique_ptr<ShopRoleEditController> editor(const ShopManage& s, std::optional<ShopRole> role) {
        return std::make_unique<ShopRoleEditController>(ShopRoleEditDeps{}, s,
                                                        test::await(api.permCatalog(kShotsStore)), std::move(role));
    }
    // Gives nothing when the id is not listed, and editor() would then open a new role instead of
    // failing.
    std::optional<ShopRole> listedRole(const QString& id) {
        for (const ShopRole& r : test::await(api.roles(kShotsStore)))
            if (r.roleid == id) return r;
        return std::nullopt;
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    QString sn = QString::fromLatin1(kShotsOwner);
    // The bool of each call is ignored, and the second callback drops the results it is given.
    ShopManageApi api{[this](QString path, Json body, bool) { return send(std::move(path), std::move(body)); },
                      [](const Result&) {}};
    EnglishTexts english;
    // Role ids of the demo store by English name. An unknown name reads as an empty id.
    QMap<QString, QString> roleIds;
    QString accounts;
};

TEST_F(ShopStaffShotsTest, StaffPages) {
    for (Skins s : {Skins::light, Skins::dark}) {
        // Set before the view is built, so that it is created under the skin it is pictured in.
        shotSkin(s);
        auto c = page(QStringLiteral("0"));
        auto* view = new ShopStaffView(*c, {});
        QApplication::processEvents();
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shop_staff_pending_61000004_0")), nullptr);
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shop_staff_expire_61000004_0")), nullptr);
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shop_staff_roles")), nullptr);
        shotGrab(view, s == Skins::dark ? QStringLiteral("shop_staff_page_dark") : QStringLiteral("shop_staff_page"),
                 720);
    }
    // The loop ends in the dark skin.
    shotSkin(Skins::light);
    // Aisha runs Mid Valley's staff: its page shows her alone, and she may invite there.
    const QString lead = shop.manage.addRole(kShotsStore, QStringLiteral("Place lead"), {"staff", "stock"});
    shop.manage.addStaff(kShotsStore, QStringLiteral("61000002"), QStringLiteral("Aisha Rahman"), QStringLiteral("2"),
                         {lead, roleIds.value("Cashier")});
    // Must precede page(), which fetches both the store and the staff list as the current caller.
    sn = QStringLiteral("61000002");
    auto c = page(QStringLiteral("2"));
    EXPECT_TRUE(c->inviteEnabled());
    auto* view = new ShopStaffView(*c, {});
    QApplication::processEvents();
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shop_staff_roles")), nullptr) << "no roles row on a place";
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shop_staff_61000003_0")), nullptr);
    shotGrab(view, QStringLiteral("shop_staff_place_page"), 520);
}

TEST_F(ShopStaffShotsTest, StaffSheets) {
    auto invite = std::make_unique<ShopStaffSheetController>(ShopStaffSheetDeps{}, sheetArgs(store(), std::nullopt));
    invite->sn().setText(QStringLiteral("0123"));
    // Submitted before the sheet is built, so the sheet must show faults that its controller
    // already holds. No role was chosen, which is what the roles error reports.
    test::await(invite->submit());
    auto* sheet = new ShopStaffSheet(*invite, {});
    QApplication::processEvents();
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("shop_staff_roles_err")), nullptr);
    shotGrab(sheet, QStringLiteral("shop_staff_invite_sheet"), 760);

    // Ben holds withdrawals: a manager who is not the owner may only look.
    ShopManage manager = store();
    // Only this local copy is changed. The requests still run as the owner, so the lists below
    // come back as the owner sees them, and the limit comes from the controller comparing
    // permissions.
    manager.my.rel = 2;
    manager.my.perms = {QStringLiteral("staff"), QStringLiteral("finance")};
    ShopStaff ben;
    for (const ShopStaff& r : test::await(api.staff(kShotsStore)).staff)
        if (r.userid == QLatin1String("61000003")) ben = r;
    auto edit = std::make_unique<ShopStaffSheetController>(ShopStaffSheetDeps{}, sheetArgs(manager, ben));
    EXPECT_TRUE(edit->readOnly());
    auto* readOnly = new ShopStaffSheet(*edit, {});
    QApplication::processEvents();
    EXPECT_NE(readOnly->findChild<QWidget*>(QStringLiteral("shop_staff_readonly")), nullptr);
    // The button stays on the sheet but is disabled, so it has to be found here.
    EXPECT_FALSE(readOnly->findChild<QWidget*>(QStringLiteral("shop_staff_remove"))->isEnabled());
    shotGrab(readOnly, QStringLiteral("shop_staff_edit_sheet_readonly"), 760);
}

TEST_F(ShopStaffShotsTest, RolePages) {
    ShopRoleListDeps d;
    d.roles = [this](QString m) { return api.roles(std::move(m)); };
    d.catalog = [this](QString m) { return api.permCatalog(std::move(m)); };
    d.uiLang = QStringLiteral("en");
    ShopRoleListController list(d, store());
    test::await(list.load());
    auto* listView = new ShopRoleListView(list);
    QApplication::processEvents();
    EXPECT_NE(listView->findChild<QWidget*>(QStringLiteral("shop_role_preset_") + roleIds.value("Cashier")), nullptr);
    shotGrab(listView, QStringLiteral("shop_role_list"), 520);

    // A preset role can be renamed but not deleted, and the two checks below tell those apart.
    auto preset = editor(store(), listedRole(roleIds.value("Cashier")));
    auto* presetView = new ShopRoleEditView(*preset);
    QApplication::processEvents();
    EXPECT_NE(presetView->findChild<QWidget*>(QStringLiteral("shop_role_rename")), nullptr);
    EXPECT_EQ(presetView->findChild<QWidget*>(QStringLiteral("shop_role_delete")), nullptr);
    shotGrab(presetView, QStringLiteral("shop_role_edit_preset"), 1000);

    auto fresh = editor(store(), std::nullopt);
    fresh->nameInputs().of(QStringLiteral("en"))->setText(QString(33, QLatin1Char('x')));
    // Only "withdraw" is switched on. The finance box checked below must have been ticked as a
    // consequence.
    fresh->toggle(QStringLiteral("withdraw"), true);
    test::await(fresh->save());
    auto* freshView = new ShopRoleEditView(*fresh);
    QApplication::processEvents();
    EXPECT_TRUE(freshView->findChild<QCheckBox*>(QStringLiteral("shop_perm_finance"))->isChecked())
        << "withdrawals need finance";
    shotGrab(freshView, QStringLiteral("shop_role_edit_new"), 1150);

    ShopManage manager = store();
    manager.my.rel = 2;
    // Holds finance but not withdraw, while the Accounts role has both. That one missing
    // permission locks the editor.
    manager.my.perms = {QStringLiteral("staff"), QStringLiteral("finance")};
    auto locked = editor(manager, listedRole(accounts));
    auto* lockedView = new ShopRoleEditView(*locked);
    QApplication::processEvents();
    EXPECT_NE(lockedView->findChild<QWidget*>(QStringLiteral("shop_role_readonly")), nullptr);
    EXPECT_FALSE(lockedView->findChild<QCheckBox*>(QStringLiteral("shop_perm_finance"))->isEnabled());
    shotGrab(lockedView, QStringLiteral("shop_role_edit_readonly"), 1150);
}

}  // namespace zk::test
