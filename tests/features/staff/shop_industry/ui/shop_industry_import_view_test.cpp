// The import page drawn over the templates' test server on manual time: the
// form's refusal, a job followed to its end with "open", and a failed job's
// notice without it. Pictures go to ZK_TEST_SHOTS when set.
#include "features/staff/shop_industry/ui/shop_industry_import_view.h"

#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "peer/admin_peer.h"
#include "peer/shop_industry_peer.h"
#include "peer/shop_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/staff/shop_admin/shop_library_client.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_industry_import_view_test_detail {

// The import page is drawn over a real controller whose sealed requests go to an in-process
// template server, and the tests work it through its field, boxes and buttons. Clicking start
// sends the import, after which the controller polls on manual time and the page follows the job's
// state. The server judges progress by `serverMs` and not by the controller's clock, so a test
// moves `serverMs` first and then advances `time` by one polling interval. Language and theme are
// set before the page is built and cleared after it is gone.
const QString kStaff = QStringLiteral("100000000000000021");

class ShopIndustryImportViewTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        // Boxes still open are closed first, so that "langs" is opened in this test's temporary
        // directory.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        KvBox::open(QStringLiteral("langs"));
        locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        Registry::instance().bind<Translator>(locales.get());
        themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& data = themes->presentTheme();
        QApplication::setPalette(data.palette);
        QApplication::setFont(data.font());
        qApp->setStyleSheet(data.styleSheet);
        staff.setStaff(kStaff, {});
        // Read afresh at each call, so a change to `serverMs` counts from the next request on.
        server.nowMs = [this] { return serverMs; };
        for (const char* p : {"/admin/shop/industry/import_store", "/admin/shop/industry/import_status"}) {
            const QString path = QString::fromLatin1(p);
            // The request is unsealed with the fake session's key, answered as kStaff and sealed
            // again. `path` is copied because the handler outlives the loop.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                peer::PeerSession s;
                s.sn = kStaff;
                return sealedJsonReply(server.answer(path, body, s).map);
            });
        }
        shop.manage.store(QStringLiteral("1001"));
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        api = std::make_shared<ShopLibraryAdminApi>(shopLibraryAdminApiOver(sysadmin.get(), nullptr));
        ShopIndustryImportDeps d;
        d.api = api;
        d.time = time.source();
        // The confirmation is always given, so a click on start with a valid form leads straight
        // to the request.
        d.confirmStart = [](QString) -> QCoro::Task<bool> { co_return true; };
        d.openTemplate = [this](QString id) { opened = id; };
        importer = std::make_unique<ShopIndustryImportController>(std::move(d));
        importer->onInit();
        view = std::make_unique<ShopIndustryImportView>(importer.get());
        view->resize(420, 1400);
        view->show();
    }
    void TearDown() override {
        // The view points at the controller and so goes first, then the controller, its api and
        // the repository below that. The translator is unbound before the locales it points at are
        // destroyed.
        view.reset();
        importer.reset();
        api.reset();
        sysadmin.reset();
        qApp->setStyleSheet(QString());
        Registry::instance().bind<Translator>(nullptr);
        locales.reset();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }
    template <typename T>
    T* child(const QString& name) {
        // Redraws are finished before the search. Only a visible widget counts, so null means it
        // is not on screen, even if a hidden one of that name exists.
        QApplication::processEvents();
        T* found = nullptr;
        for (T* w : view->findChildren<T*>(name))
            if (w->isVisible()) found = w;
        return found;
    }
    void start() {
        // setText replaces whatever an earlier attempt left in the field. The wait ends when the
        // first status has arrived and no read is under way, so the page has a job to draw. An
        // assertion failing here returns only from this helper, and callers check HasFatalFailure.
        child<QLineEdit>(QStringLiteral("shoplib_import_merchant"))->setText(QStringLiteral("1001"));
        child<QPushButton>(QStringLiteral("shoplib_import_start"))->click();
        ASSERT_TRUE(spinUntil([&] { return importer->job().has_value() && !importer->reading(); }));
    }
    void shot(const QString& name) {
        QApplication::processEvents();
        // The page is made as tall as its content plus 120 pixels, so nothing is scrolled out of
        // the picture. Events run before measuring and again before the grab to settle the layout.
        if (auto* scroll = view->findChild<QScrollArea*>()) view->resize(420, scroll->widget()->sizeHint().height() + 120);
        QApplication::processEvents();
        EXPECT_TRUE(view->grab().save(shotPath(name)));
    }

    QTemporaryDir dir;
    std::unique_ptr<Locales> locales;
    Themes* themes = nullptr;
    qint64 serverMs = 5'000'000;
    // Supplies the controller's clock and is declared above it, so it is still there when the
    // controller is destroyed.
    ManualTime time;
    peer::ShopPeer shop;
    peer::AdminPeer staff;
    peer::ShopIndustryPeer server{&staff, nullptr, &shop, &shop.clones};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::shared_ptr<ShopLibraryAdminApi> api;
    std::unique_ptr<ShopIndustryImportController> importer;
    std::unique_ptr<ShopIndustryImportView> view;
    QString opened;
};

// The store's id stays as typed, a twentieth digit too: the start refuses it under the field and nothing
// is imported, never into the store of a shorter id.
TEST_F(ShopIndustryImportViewTest, ATypedStoreStaysAsTypedAndIsRefused) {
    // All three begin with 1001, the store that SetUp prepared. Stopping at the first bad
    // character would turn "1001,2" and "1001x" into 1001, and dropping the comma would give
    // 10012; the long one cut to nineteen digits would be 1001234567890123456.
    for (const char* typed : {"10012345678901234567", "1001,2", "1001x"}) {
        QLineEdit* edit = child<QLineEdit>(QStringLiteral("shoplib_import_merchant"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        // Real key events pass through a validator or input mask one character at a time, so one
        // that swallowed characters would show here. setText would not be held back by a
        // validator.
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(typed));
        child<QPushButton>(QStringLiteral("shoplib_import_start"))->click();
        ASSERT_TRUE(spinUntil([&] { return importer->formError() == zk::tr(QStringLiteral("shoplib_import_err_id")); })) << typed;
        EXPECT_EQ(child<QLineEdit>(QStringLiteral("shoplib_import_merchant"))->text(), QString::fromLatin1(typed));
    }
    // No job and no recorded request: the refusal came before anything was sent.
    EXPECT_FALSE(importer->job().has_value());
    EXPECT_TRUE(server.bodies.value(QStringLiteral("/admin/shop/industry/import_store")).isEmpty());
}

TEST_F(ShopIndustryImportViewTest, AJobFollowedToItsEndOffersToOpenTheNewTemplate) {
    // Ten parts, and each has a box that is ticked from the beginning, so an untouched form
    // imports everything.
    ASSERT_EQ(importer->parts().size(), 10);
    for (const QString& part : importer->parts()) {
        QCheckBox* box = child<QCheckBox>(QStringLiteral("shoplib_import_part_") + part);
        ASSERT_NE(box, nullptr) << part.toStdString();
        EXPECT_TRUE(box->isChecked());
    }
    // The leading zero makes this id invalid.
    child<QLineEdit>(QStringLiteral("shoplib_import_merchant"))->setText(QStringLiteral("0123"));
    child<QPushButton>(QStringLiteral("shoplib_import_start"))->click();
    // The refusal shows under the field.
    ASSERT_TRUE(spinUntil([&] {
        // The label is found by its translated text, which zk::tr takes from the translator bound
        // in SetUp, so the page and the test use the same language.
        for (QLabel* l : view->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == zk::tr(QStringLiteral("shoplib_import_err_id"))) return true;
        return false;
    }));
    shot(QStringLiteral("industry-import-form"));

    start();
    if (HasFatalFailure()) return;
    // While the job runs its steps are shown, but there is no template to open yet.
    EXPECT_NE(child<QWidget>(QStringLiteral("shoplib_import_steps")), nullptr);
    EXPECT_EQ(child<QPushButton>(QStringLiteral("shoplib_import_open")), nullptr);
    // One step length for each step brings the job to its end on the server. The page learns of it
    // only when the 3000 ms below make the next read due.
    serverMs += peer::ShopIndustryPeer::kStepMs * peer::ClonePeer::steps().size();
    time.advance(3000);
    QPushButton* open = nullptr;
    // The lambda assigns `open` in each round, so after the wait it holds the button found last.
    ASSERT_TRUE(spinUntil([&] { return (open = child<QPushButton>(QStringLiteral("shoplib_import_open"))) != nullptr; }));
    shot(QStringLiteral("industry-import-done"));
    open->click();
    EXPECT_EQ(opened, importer->templateId());
    // The id handed to the callback must belong to a template that the server really has.
    EXPECT_NE(server.staffed(opened), nullptr);
}

TEST_F(ShopIndustryImportViewTest, AFailedJobShowsItsNoticeAndNoOpen) {
    // Set before the start, as it applies to the next import. The first status read still precedes
    // the failure; three steps of server time and one polling interval bring it to the page.
    server.failNextImportAt = 2;
    start();
    if (HasFatalFailure()) return;
    serverMs += peer::ShopIndustryPeer::kStepMs * 3;
    time.advance(3000);
    ASSERT_TRUE(spinUntil([&] { return child<QWidget>(QStringLiteral("shoplib_import_failed")) != nullptr; }));
    // The notice is already on screen at this point, so a missing button is not just a page that
    // has yet to redraw.
    EXPECT_EQ(child<QPushButton>(QStringLiteral("shoplib_import_open")), nullptr);
}

}  // namespace shop_industry_import_view_test_detail

}  // namespace zk::test
