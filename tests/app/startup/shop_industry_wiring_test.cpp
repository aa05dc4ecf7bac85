// The industry template editor in the composed app: the library's pages bag
// opens a template, staff rename and save it through the real client, and
// opening it again shows the new name; the library's industry tab imports a
// store, opens the template the import made and lists it on the way back. The
// library's row and the editor count a template's sections alike.
#include "app/startup/app_extensions.h"
#include "app/startup/ui/app_composition.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "peer/admin_peer.h"
#include "peer/shop_industry_peer.h"
#include "peer/shop_library_admin_peer.h"
#include "core/router/router.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/staff/shop_admin/shop_library_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk {
namespace shop_industry_wiring_test {

constexpr const char* kStaffSn = "10001";

class ShopIndustryWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        admin.install(peer);
        shop.clones.seedDemo();  // the listed templates merchants open a store from
        industries.install(peer);
        library.industryRows = [this] { return industries.rows(); };
        library.install(peer);
    }
    const ShopLibraryPages* pages() {
        for (const std::unique_ptr<ExtensionBag>& b : find<AppExtensions>().windowBags)
            if (auto* found = dynamic_cast<const ShopLibraryPages*>(b.get())) return found;
        return nullptr;
    }
    // The visible field of that name once it shows text.
    QLineEdit* filled(const QString& name) {
        QLineEdit* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = nullptr;
            for (QLineEdit* w : window->findChildren<QLineEdit*>(name))
                if (w->isVisible() && !w->text().isEmpty()) found = w;
            return found != nullptr;
        }));
        return found;
    }

    // The visible, enabled button of that name once there is one.
    QPushButton* button(const QString& name) {
        QPushButton* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = nullptr;
            for (QPushButton* w : window->findChildren<QPushButton*>(name))
                if (w->isVisible() && w->isEnabled()) found = w;
            return found != nullptr;
        }));
        return found;
    }
    // On the import page: the store's id typed, the start pressed and confirmed.
    void startImport(const QString& merchantid) {
        QLineEdit* merchant = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            for (QLineEdit* w : window->findChildren<QLineEdit*>(QStringLiteral("shoplib_import_merchant")))
                if (w->isVisible()) merchant = w;
            return merchant != nullptr;
        }));
        merchant->setText(merchantid);
        button(QStringLiteral("shoplib_import_start"))->click();
        QPushButton* sure = button(QStringLiteral("confirm_dialog_ok"));
        ASSERT_NE(sure, nullptr);
        sure->click();
    }
    // The library page on its industry tab, the list loaded.
    void openIndustryTab() {
        find<Router>().open(routePath(RouteId::adminShopLibrary));
        QWidget* tab = shown<QWidget>(QStringLiteral("app_tab_2"), 15000);
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
        ASSERT_NE(shown<QWidget>(QStringLiteral("shoplib_industry_new"), 15000), nullptr);
    }
    void signIn() {
        admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    }

    peer::AdminPeer admin;
    peer::ShopIndustryPeer industries{&admin, nullptr, &shop, &shop.clones};
    peer::ShopLibraryAdminPeer library{&admin, nullptr, &shop.catalog, &shop.clones, &shop.media};
};

// The library's row and the template's editor count the same sections: every
// sub-section with its parent, as merchants are told when they pick the template.
TEST_F(ShopIndustryWiringTest, TheLibrarysRowAndTheEditorCountTheSameSections) {
    signIn();
    if (HasFatalFailure()) return;
    const peer::ClonePeer::Template& listed = shop.clones.templates.first();
    const QString id = listed.industryid;
    qint64 all = 0;
    for (const Json& s : listed.sections) all += 1 + qint64(s.value("children", Json::array()).size());
    ASSERT_GT(all, qint64(listed.sections.size())) << "the template needs sub-sections to tell the counts apart";
    // The editor first: the test server lists a template once staff have read it.
    const ShopLibraryPages* bag = pages();
    ASSERT_TRUE(bag && bag->openIndustryTemplate);
    runDetached(bag->openIndustryTemplate(id), QStringLiteral("industry template"));
    QPushButton* part = button(QStringLiteral("shoplib_ind_part_sections"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->text(), zk::tr(QStringLiteral("shoplib_ind_sections"), {{QStringLiteral("n"), QString::number(all)}}));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shoplib_ind_part_sections"), 0) == nullptr; }));

    openIndustryTab();
    if (HasFatalFailure()) return;
    const QString counted = zk::trCount(QStringLiteral("shopcln_tpl_n_sections"), all);
    QStringList lines;
    EXPECT_TRUE(test::spinUntil([&] {
        lines.clear();
        if (QWidget* row = shown<QWidget>(QStringLiteral("shoplib_industry_row_") + id, 0))
            for (QLabel* l : row->findChildren<QLabel*>()) lines << l->text();
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& t) { return t.contains(counted); });
    }, 15000)) << "the row reads: " << lines.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ShopIndustryWiringTest, ASectionAddedOnItsPageIsSavedByTheEditorAndShownWhenReopened) {
    signIn();
    if (HasFatalFailure()) return;
    const QString id = shop.clones.templates.first().industryid;
    const ShopLibraryPages* bag = pages();
    ASSERT_TRUE(bag && bag->openIndustryTemplate);
    runDetached(bag->openIndustryTemplate(id), QStringLiteral("industry template"));
    ASSERT_NE(filled(QStringLiteral("shoplib_ind_name_zh")), nullptr);
    const Json before = industries.staffed(id)->doc;
    const std::size_t sections = before.value("sections", Json::array()).size();

    QPushButton* part = button(QStringLiteral("shoplib_ind_part_sections"));
    ASSERT_NE(part, nullptr);
    part->click();
    QPushButton* add = button(QStringLiteral("shoplib_sec_add"));
    ASSERT_NE(add, nullptr);
    add->click();
    QLineEdit* zh = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (QLineEdit* w : window->findChildren<QLineEdit*>(QStringLiteral("shoplib_name_zh")))
            if (w->isVisible()) zh = w;
        return zh != nullptr;
    }));
    zh->setText(QStringLiteral("季节限定"));
    button(QStringLiteral("shoplib_name_ok"))->click();
    ASSERT_TRUE(test::spinUntil([&] {
        for (QPushButton* w : window->findChildren<QPushButton*>())
            if (w->isVisible() && w->text() == QStringLiteral("季节限定")) return true;
        return false;
    }));
    // Back to the editor: the part's page changed nothing on the server.
    ASSERT_TRUE(rootNavigator()->pop());
    QPushButton* save = button(QStringLiteral("shoplib_ind_save"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(industries.staffed(id)->doc, before);
    save->click();
    ASSERT_TRUE(test::spinUntil([&] {
        const Json& doc = industries.staffed(id)->doc;
        return doc.value("sections", Json::array()).size() == sections + 1;
    }, 10000));
    const Json after = industries.staffed(id)->doc;
    EXPECT_EQ(after["sections"].back()["name"]["zh"], "季节限定");
    // Every other key of the document went back as it was read (the save writes the
    // record's categories into the settings, as every save does).
    Json restAfter = after, restBefore = before;
    restBefore["settings"]["categories"] = after["settings"]["categories"];
    restAfter.erase("sections");
    restBefore.erase("sections");
    restAfter.erase("v");
    restBefore.erase("v");
    EXPECT_EQ(restAfter.dump(), restBefore.dump());
}

TEST_F(ShopIndustryWiringTest, ANewTemplatesPageImportsAStoreAndTurnsIntoTheImportedTemplatesEditor) {
    // Each request moves the test server's clock well past a whole job, so the first read finds it ended.
    qint64 serverMs = 9'000'000;
    industries.nowMs = [&serverMs] { return serverMs += 100'000; };
    shop.manage.store(QStringLiteral("1001"));
    signIn();
    if (HasFatalFailure()) return;
    const ShopLibraryPages* bag = pages();
    ASSERT_TRUE(bag && bag->openIndustryTemplate);
    runDetached(bag->openIndustryTemplate(QString()), QStringLiteral("new industry template"));
    QPushButton* import = button(QStringLiteral("shoplib_ind_import"));
    ASSERT_NE(import, nullptr);
    import->click();
    startImport(QStringLiteral("1001"));
    if (HasFatalFailure()) return;
    QPushButton* open = button(QStringLiteral("shoplib_import_open"));
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(industries.bodies[QStringLiteral("/admin/shop/industry/import_store")].size(), 1);
    open->click();
    // The new template's page now edits the imported template.
    QLineEdit* code = filled(QStringLiteral("shoplib_ind_code"));
    ASSERT_NE(code, nullptr);
    const QString openedId = toQString(industries.bodies[QStringLiteral("/admin/shop/industry/get")].last().value("industryid", std::string()));
    ASSERT_NE(industries.staffed(openedId), nullptr);
    EXPECT_EQ(code->text(), industries.staffed(openedId)->code);
    EXPECT_NE(button(QStringLiteral("shoplib_ind_delete")), nullptr);
}

TEST_F(ShopIndustryWiringTest, TheLibrarysIndustryTabImportsAStoreOpensItsTemplateAndListsItOnTheWayBack) {
    qint64 serverMs = 9'000'000;
    industries.nowMs = [&serverMs] { return serverMs += 100'000; };
    shop.manage.store(QStringLiteral("1001"));
    signIn();
    if (HasFatalFailure()) return;
    openIndustryTab();
    if (HasFatalFailure()) return;
    const int listed = int(library.bodies[QStringLiteral("/admin/shop/industry/list")].size());
    QPushButton* import = button(QStringLiteral("shoplib_industry_import"));
    ASSERT_NE(import, nullptr);
    import->click();
    startImport(QStringLiteral("1001"));
    if (HasFatalFailure()) return;
    QPushButton* open = button(QStringLiteral("shoplib_import_open"));
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(industries.bodies[QStringLiteral("/admin/shop/industry/import_store")].size(), 1);
    open->click();
    // The import page gave way to the editor of the template it made.
    QLineEdit* code = filled(QStringLiteral("shoplib_ind_code"));
    ASSERT_NE(code, nullptr);
    const QString made = toQString(industries.bodies[QStringLiteral("/admin/shop/industry/get")].last().value("industryid", std::string()));
    ASSERT_NE(industries.staffed(made), nullptr);
    EXPECT_EQ(code->text(), industries.staffed(made)->code);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoplib_import_page"), 0), nullptr);

    // Back from the editor: the tab reloads and lists the new template.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplib_industry_row_") + made, 15000), nullptr);
    EXPECT_GT(int(library.bodies[QStringLiteral("/admin/shop/industry/list")].size()), listed);
}

TEST_F(ShopIndustryWiringTest, EscapeFromTheImportPageOnceAJobStartedReloadsTheLibrarysTemplates) {
    shop.manage.store(QStringLiteral("1001"));
    signIn();
    if (HasFatalFailure()) return;
    openIndustryTab();
    if (HasFatalFailure()) return;
    QPushButton* import = button(QStringLiteral("shoplib_industry_import"));
    ASSERT_NE(import, nullptr);
    import->click();
    startImport(QStringLiteral("1001"));
    if (HasFatalFailure()) return;
    // The page follows the job once its start has answered.
    ASSERT_TRUE(test::spinUntil([&] { return !industries.bodies[QStringLiteral("/admin/shop/industry/import_status")].isEmpty(); }, 10000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplib_import_steps"), 10000), nullptr);
    const int listed = int(library.bodies[QStringLiteral("/admin/shop/industry/list")].size());

    // Left while the job runs: the template it makes is listed on the way back.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shoplib_import_page"), 0) == nullptr; }));
    EXPECT_TRUE(test::spinUntil([&] { return int(library.bodies[QStringLiteral("/admin/shop/industry/list")].size()) > listed; }));
}

TEST_F(ShopIndustryWiringTest, ATemplateOpenedFromTheLibraryIsRenamedSavedAndReopenedWithTheNewName) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    ASSERT_FALSE(shop.clones.templates.isEmpty());
    const QString id = shop.clones.templates.first().industryid;
    const ShopLibraryPages* bag = pages();
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(bag->openIndustryTemplate);

    runDetached(bag->openIndustryTemplate(id), QStringLiteral("industry template"));
    QLineEdit* name = filled(QStringLiteral("shoplib_ind_name_en"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Corner florist"));
    auto* save = enabled<QPushButton>(QStringLiteral("shoplib_ind_save"));
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(test::spinUntil([&] {
        const peer::ShopIndustryPeer::Staffed* t = industries.staffed(id);
        return t && t->name.value("en", std::string()) == "Corner florist";
    }, 10000));
    // Listed already: what merchants open a store from follows at once.
    EXPECT_EQ(shop.clones.templates.first().name, QStringLiteral("Corner florist"));
    EXPECT_EQ(industries.staffed(id)->doc.value("x_server", Json()), (Json{{"kept", true}}));

    runDetached(bag->openIndustryTemplate(id), QStringLiteral("industry template again"));
    ASSERT_TRUE(test::spinUntil([&] {
        int shownNames = 0;
        for (QLineEdit* w : window->findChildren<QLineEdit*>(QStringLiteral("shoplib_ind_name_en")))
            if (w->isVisible() && w->text() == QStringLiteral("Corner florist")) ++shownNames;
        return shownNames >= 1 && industries.bodies[QStringLiteral("/admin/shop/industry/get")].size() >= 3;
    }, 10000));
}

}  // namespace shop_industry_wiring_test
}  // namespace zk
