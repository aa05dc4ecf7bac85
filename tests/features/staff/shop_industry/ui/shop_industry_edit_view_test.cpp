// The template form drawn offscreen in the present theme and the English pack
// over the templates' test server: a new template and a saved one whose save
// was refused with its problems. Pictures go to ZK_TEST_SHOTS when set.
#include "features/staff/shop_industry/ui/shop_industry_edit_view.h"
#include "features/staff/shop_industry/ui/shop_industry_roles_view.h"

#include "core/kv_box.h"
#include "core/ready_task.h"
#include "core/net/net_test_doubles.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "peer/admin_peer.h"
#include "peer/shop_industry_peer.h"
#include "peer/shop_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/staff/shop_admin/shop_library_client.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_industry_edit_view_test_detail {

// The real form is drawn over a real controller, which loads and saves templates through sealed
// requests to an in-process server. Tests find widgets by object name, type and click as a user
// would, then check the outcome on the widgets or the controller. Language, theme and style sheet
// are set for the whole application before a view is built, because the widgets take their texts
// and look from them. `show` has to succeed before `shot`, `child` or `press` is used, since these
// reach through `view`.
const QString kStaff = QStringLiteral("100000000000000021");

class ShopIndustryEditViewTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        // Open boxes are closed before the directory changes, so that "langs" is opened in this
        // test's own temporary directory.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        KvBox::open(QStringLiteral("langs"));
        // A fixed locale keeps the texts, and with them the pictures, independent of the machine's
        // language.
        locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        Registry::instance().bind<Translator>(locales.get());
        // The registry takes over ownership of the themes, so `themes` is only a borrowed pointer
        // and is not released in TearDown.
        themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& data = themes->presentTheme();
        QApplication::setPalette(data.palette);
        QApplication::setFont(data.font());
        qApp->setStyleSheet(data.styleSheet);
        staff.setStaff(kStaff, {});
        for (const char* p : {"/admin/shop/industry/get", "/admin/shop/industry/save"}) {
            const QString path = QString::fromLatin1(p);
            // Unseals the request, lets the server answer as kStaff and seals the reply. `path` is
            // copied into the handler, which outlives the loop.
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
    void TearDown() override {
        // Taken down from the user to the used: the view points at the controller, the controller
        // uses the api, and the api was built over the repository's raw pointer.
        view.reset();
        editor.reset();
        api.reset();
        sysadmin.reset();
        qApp->setStyleSheet(QString());
        // The registry has only a raw pointer to the locales, so it is cleared before they are
        // destroyed.
        Registry::instance().bind<Translator>(nullptr);
        locales.reset();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }
    // None (the test failed) when the record did not come.
    ShopIndustryEditController* show(const QString& id) {
        // An empty id gives the form for a new template, any other id loads the saved one. Both
        // wait until the controller has a record, so callers can use it straight away.
        ShopIndustryEditDeps d;
        d.industryid = id;
        d.api = api;
        // Picking a category and opening the import both answer at once with nothing chosen, so
        // neither can hold up a test.
        d.pickCategory = [] { return readyTask(std::optional<QString>()); };
        d.openImport = [] { return readyTask(std::optional<QString>()); };
        editor = std::make_unique<ShopIndustryEditController>(std::move(d));
        editor->onInit();
        view = std::make_unique<ShopIndustryEditView>(editor.get());
        view->resize(420, 1500);
        view->show();
        if (!spinUntil([&] { return editor->hasRecord(); }, 30000)) {
            ADD_FAILURE() << "the industry record did not load";
            return nullptr;
        }
        QApplication::processEvents();
        return editor.get();
    }
    // The whole form, its scroll area grown to the content.
    void shot(const QString& name) {
        // Events are processed before measuring so that the size hint matches the present content,
        // and again after resizing so that the new layout is in the picture. The extra 160 pixels
        // leave room for what surrounds the scroll area.
        auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("shoplib_ind_form"));
        ASSERT_NE(scroll, nullptr);
        QApplication::processEvents();
        view->resize(420, scroll->widget()->sizeHint().height() + 160);
        QApplication::processEvents();
        EXPECT_TRUE(view->grab().save(shotPath(name)));
    }
    template <typename T>
    T* child(const QString& name) {
        // Pending redraws are finished first. Hidden widgets are passed over, so null means that
        // nothing of that name and type is on screen; if several are visible, the last one found
        // is returned.
        QApplication::processEvents();
        T* found = nullptr;
        for (T* w : view->findChildren<T*>(name))
            if (w->isVisible()) found = w;
        return found;
    }
    void press(const QString& name) {
        // The button is looked up anew in each round because a redraw may replace it. The QPointer
        // turns null if the button is deleted meanwhile, where a plain pointer would dangle.
        QPointer<QPushButton> b;
        ASSERT_TRUE(spinUntil([&] {
            b = child<QPushButton>(name);
            return b && b->isEnabled();
        }));
        ASSERT_TRUE(b && b->isEnabled()) << name.toStdString();
        b->click();
    }

    QTemporaryDir dir;
    std::unique_ptr<Locales> locales;
    Themes* themes = nullptr;
    peer::ShopPeer shop;
    peer::AdminPeer staff;
    // Points at `staff` and `shop`, so it must stay declared below them.
    peer::ShopIndustryPeer server{&staff, nullptr, &shop, &shop.clones};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::shared_ptr<ShopLibraryAdminApi> api;
    std::unique_ptr<ShopIndustryEditController> editor;
    std::unique_ptr<ShopIndustryEditView> view;
};

TEST_F(ShopIndustryEditViewTest, TypingReachesTheControllerAndARefusedSaveListsItsProblems) {
    ShopIndustryEditController* shown = show({});
    ASSERT_NE(shown, nullptr);
    ShopIndustryEditController& e = *shown;
    // A template not yet saved offers neither its parts nor the list button; both appear after the
    // first save below.
    EXPECT_EQ(child<QWidget>(QStringLiteral("shoplib_ind_part_roles")), nullptr);
    EXPECT_EQ(child<QWidget>(QStringLiteral("shoplib_ind_list")), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("industry-new")));

    QLineEdit* code = child<QLineEdit>(QStringLiteral("shoplib_ind_code"));
    QLineEdit* zh = child<QLineEdit>(QStringLiteral("shoplib_ind_name_zh"));
    ASSERT_TRUE(code && zh);
    // setText emits textChanged but not textEdited, so the controller turns dirty only if the form
    // passes on the former.
    code->setText(QStringLiteral("florist"));
    zh->setText(QStringLiteral("花店"));
    EXPECT_TRUE(e.dirty());
    // The field typed into is the same widget after the form redrew.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("shoplib_ind_code")), code);
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("shoplib_ind_save")));
    // Both conditions are needed: the template has been given its id, and no typed change is left
    // unsaved.
    ASSERT_TRUE(spinUntil([&] { return !e.isNew() && !e.dirty(); }));
    ASSERT_TRUE(spinUntil([&] { return child<QWidget>(QStringLiteral("shoplib_ind_part_roles")) != nullptr; }));
    EXPECT_NE(child<QWidget>(QStringLiteral("shoplib_ind_list")), nullptr);

    // Ten problems with the paths products.0 to products.9, all with the same message key.
    Json problems = Json::array();
    for (int i = 0; i < 10; ++i)
        problems.push_back(Json{{"path", "products." + std::to_string(i)}, {"key", "shoplib_prod_err_stock"}});
    // Set only now, after the first save went through, because it refuses the next save to arrive.
    server.refuseNextSave = problems;
    // The 30 typed here must still be in the field once the refusal has been drawn.
    child<QLineEdit>(QStringLiteral("shoplib_ind_lock"))->setText(QStringLiteral("30"));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("shoplib_ind_save")));
    ASSERT_TRUE(spinUntil([&] { return child<QWidget>(QStringLiteral("shoplib_ind_problems")) != nullptr; }));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("shoplib_ind_lock"))->text(), "30");
    shot(QStringLiteral("industry-problems"));
}

TEST_F(ShopIndustryEditViewTest, TickingWithdrawOnTheRolesPageTicksFinance) {
    peer::PeerSession session;
    session.sn = kStaff;
    // The template is made by asking the server directly, without the form. Id "0" and version "0"
    // stand for one that does not exist yet, and the reply carries the new id for `show`.
    const Json made = server.answer(QStringLiteral("/admin/shop/industry/save"),
                                    Json{{"industryid", "0"}, {"version", "0"}, {"code", "florist"},
                                         {"name", {{"zh", "花店"}}}, {"doc", Json::object()}},
                                    session)
                          .map;
    ShopIndustryEditController* shown = show(jsonText(made["value"]["industryid"]));
    ASSERT_NE(shown, nullptr);
    ShopIndustryEditController& e = *shown;
    ShopIndustryRolesDeps d;
    // The record is there because `show` waited for it.
    d.detail = e.loaded();
    d.api = api;
    ShopIndustryRolesController roles(std::move(d));
    roles.add(QStringLiteral("barista"));
    // The page works on `roles` by pointer. Declared after it, the page is destroyed first.
    ShopIndustryRolesView page(&roles);
    page.resize(420, 900);
    page.show();
    QApplication::processEvents();
    // Same search as `child`, but within `page`, because `child` only looks inside `view`.
    auto box = [&](const QString& name) {
        QApplication::processEvents();
        QCheckBox* found = nullptr;
        for (QCheckBox* b : page.findChildren<QCheckBox*>(name))
            if (b->isVisible()) found = b;
        return found;
    };
    ASSERT_NE(box(QStringLiteral("shoplib_role_barista_withdraw")), nullptr);
    // setChecked does not emit clicked, so the page has to react to the change of state itself.
    box(QStringLiteral("shoplib_role_barista_withdraw"))->setChecked(true);
    ASSERT_TRUE(spinUntil([&] {
        // Looked up again in each round, so the check holds even if ticking the first box rebuilt
        // the form.
        QCheckBox* finance = box(QStringLiteral("shoplib_role_barista_finance"));
        return finance && finance->isChecked();
    }));
    auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("shoplib_roles_form"));
    ASSERT_NE(scroll, nullptr);
    page.resize(420, scroll->widget()->sizeHint().height() + 160);
    QApplication::processEvents();
    EXPECT_TRUE(page.grab().save(shotPath(QStringLiteral("industry-roles"))));
}

}  // namespace shop_industry_edit_view_test_detail

}  // namespace zk::test
